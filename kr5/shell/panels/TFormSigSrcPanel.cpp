#include "kr5/shell/panels/TFormSigSrcPanel.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/siggen/TFormSigGenPanel.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

TFormSigSrcPanel::TFormSigSrcPanel(TFormADCPanel* adcPanel, TFormSigGenPanel* sigGenPanel, THardware* hardware,
                                   TSLDataLink& dataLink, Session& session, QWidget* parent)
    : QWidget(parent), ADCPanel(adcPanel), SigGenPanel(sigGenPanel), session_(session), hardware_(hardware),
      dataLink_(dataLink) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel("Signal Source");
  title->setObjectName("LabelTitle");
  title->setStyleSheet("font-weight: bold");
  layout->addWidget(title);
  layout->addWidget(ADCPanel);
  layout->addWidget(SigGenPanel, 1);
  QObject::connect(&session, &Session::signalSourceChanged, this, [this](int kind) { SignalSourceChanged(kind); });
  if (hardware_)
    hardware_->RegisterHardwareChangedCallback(
        false, THardwareChangedCallback::Bind<&TFormSigSrcPanel::HardwareChangedCallback>(this));
  else
    HardwareChangedCallback();
}

TFormSigSrcPanel::~TFormSigSrcPanel() {
  if (hardware_)
    hardware_->UnRegisterHardwareChangedCallback(
        THardwareChangedCallback::Bind<&TFormSigSrcPanel::HardwareChangedCallback>(this));
}

// Comes after the capture panel's own request whenever a source panel's
// needs change, so the wider of the two source panels sets the width.
bool TFormSigSrcPanel::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
    emit session_.signalSourcePanelResizeRequested(sizeHint().width());
  return handled;
}

void TFormSigSrcPanel::SignalSourceChanged(int kind) {
  dataLink_.DataSource = kind;
  if (kind == ssADC) {
    SigGenPanel->SetSelected(false);
    ADCPanel->SetSelected(true);
    SigGenPanel->SLGenericRealCookedData.Output().Unlink(SLAdd.Input());
    dataLink_.SLGenericReal.Output().Link(SLAdd.Input());
  } else if (kind == ssSigGen) {
    SigGenPanel->SetSelected(true);
    ADCPanel->SetSelected(false);
    dataLink_.SLGenericReal.Output().Unlink(SLAdd.Input());
    SigGenPanel->SLGenericRealCookedData.Output().Link(SLAdd.Input());
  }
}

void TFormSigSrcPanel::Start(bool single) {
  if (ADCPanel->Selected) {
    ADCPanel->Start(single);
    return;
  }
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
  const bool boards = hardware_ && hardware_->BoardCount > 0;
  ADCPanel->SetSelected(boards);
  SigGenPanel->SetSelected(!boards);
  dataLink_.DataSource = boards ? ssADC : ssSigGen;
}
