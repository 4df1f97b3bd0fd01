/*
 * Switches the program between the capture hardware and the signal generators and passes Start and
 * Stop to the one in use. A change of source arrives as a session signal, which updates the data
 * link, the selection of the two panels and the link into SLAdd; from there the blocks run to the
 * dump stage, which can write them to a file. A change of hardware arrives through a callback and
 * chooses the source by whether a board is present.
 */
#include "kr5/shell/panels/TFormSigSrcPanel.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/siggen/TFormSigGenPanel.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

TFormSigSrcPanel::TFormSigSrcPanel(TFormADCPanel* adcPanel, TFormSigGenPanel* sigGenPanel, THardware* hardware,
                                   TSLDataLink& dataLink, Session& session, QWidget* parent)
    : QWidget(parent), ADCPanel(adcPanel), SigGenPanel(sigGenPanel), session_(session), hardware_(hardware),
      dataLink_(dataLink) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormSigSrcPanel", "Signal Source Panel Module", false, 0);
  SLAdd.Output().Link(SLGenericRealDataDump.Input());
  // The handler reads the block and sets send to false, so the stage passes nothing on.
  SLGenericRealDataDump.OnProcessData = [this](const kr::RealBuffer& in, kr::RealBuffer&, bool& send) {
    SLGenericRealDataDumpProcessData(in);
    send = false;
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel("Signal Source");
  title->setObjectName("LabelTitle");
  title->setStyleSheet("font-weight: bold");
  layout->addWidget(title);
  layout->addWidget(ADCPanel);
  layout->addWidget(SigGenPanel, 1);
  QObject::connect(&session, &Session::signalSourceChanged, this, [this](int kind) { SignalSourceChanged(kind); });
  // With no hardware object there is nothing to register with, so the callback is run once by
  // hand; it then selects the generators.
  if (hardware_)
    hardware_->RegisterHardwareChangedCallback(
        false, THardwareChangedCallback::Bind<&TFormSigSrcPanel::HardwareChangedCallback>(this));
  else
    HardwareChangedCallback();
}

TFormSigSrcPanel::~TFormSigSrcPanel() {
  // The callback is bound to this object, and the hardware outlives the panel: left registered, it
  // would be called on a destroyed panel. The same method and object are bound again to identify
  // the entry.
  if (hardware_)
    hardware_->UnRegisterHardwareChangedCallback(
        THardwareChangedCallback::Bind<&TFormSigSrcPanel::HardwareChangedCallback>(this));
  if (Logger && FormCodeSite)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Comes after the capture panel's own request whenever a source panel's
// needs change, so the wider of the two source panels sets the width.
bool TFormSigSrcPanel::event(QEvent* event) {
  // The base class handles the event first, so the size hint is read after the layout has dealt
  // with the request.
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
    emit session_.signalSourcePanelResizeRequested(sizeHint().width());
  return handled;
}

void TFormSigSrcPanel::SignalSourceChanged(int kind) {
  // Recorded for whatever kind arrives; selection and links change only for the two kinds tested
  // below.
  dataLink_.DataSource = kind;
  if (kind == ssADC) {
    if (Logger)
      Logger->Info("Setting signal type to ssADC");
    SigGenPanel->SetSelected(false);
    ADCPanel->SetSelected(true);
    // The other source is unlinked before the new one is linked, so that SLAdd is fed by one
    // source at a time and the dump never mixes their blocks.
    SigGenPanel->SLGenericRealDataDump.Output().Unlink(SLAdd.Input());
    dataLink_.SLGenericReal.Output().Link(SLAdd.Input());
  } else if (kind == ssSigGen) {
    if (Logger)
      Logger->Info("Setting signal type to ssSigGen");
    SigGenPanel->SetSelected(true);
    ADCPanel->SetSelected(false);
    dataLink_.SLGenericReal.Output().Unlink(SLAdd.Input());
    SigGenPanel->SLGenericRealDataDump.Output().Link(SLAdd.Input());
  }
}

void TFormSigSrcPanel::Start(bool single) {
  if (ADCPanel->Selected) {
    ADCPanel->Start(single);
    return;
  }
  // Reached whenever the capture panel is not selected, so the generators are the fallback. The
  // single flag has no meaning for them and is dropped.
  SigGenPanel->SetSelected(true);
  SigGenPanel->Start();
}

// A generator block is complete when Start returns: only a capture has
// anything to stop.
void TFormSigSrcPanel::Stop() {
  if (!SigGenPanel->SelectedAsSource)
    ADCPanel->Stop();
}

void TFormSigSrcPanel::HardwareChangedCallback() {
  // A missing hardware object counts as no boards: with BoardCount 0 or no hardware the source
  // becomes ssSigGen, with one board or more ssADC.
  const bool boards = hardware_ && hardware_->BoardCount > 0;
  ADCPanel->SetSelected(boards);
  SigGenPanel->SetSelected(!boards);
  dataLink_.DataSource = boards ? ssADC : ssSigGen;
}

// Each block overwrites the last: the file always holds the block that passed
// most recently.
void TFormSigSrcPanel::SLGenericRealDataDumpProcessData(const kr::RealBuffer& block) {
  // The file name is appended directly, so the folder has to end with a separator. An empty folder
  // turns the dump off even when DumpNumericData is set.
  const QString folder = numericDumpFolder();
  if (DumpNumericData && !folder.isEmpty())
    DumpChannelData(block, folder + QStringLiteral("SignalSourceData.txt"), false);
}
