#include "kr5/readouts/TFormPlotReadoutsPanel.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/ModuleLogger.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/readouts/TFormACPRReadouts.h"
#include "kr5/readouts/TFormFFT2ToneReadouts.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TFormFFTReadouts.h"
#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TFormINLDNLReadouts.h"
#include "kr5/readouts/TFormTimeDomainReadouts.h"
#include "kr5/readouts/TPlotReadoutForms.h"

#include <QCheckBox>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBackgroundWidth = 277;
// Room beside a form hosted in the panel for the scroll bar.
constexpr int kScrollBarRoom = 19;

// A form's size is that of its bevel and the margin around it; a form
// without one is as large as its layout asks. Its own size says nothing: a
// form made without a parent starts out as wide as a new window, and its
// stretching value column then puts the figures out of the tab's sight.
QSize formSize(const QWidget* form) {
  if (const auto* bevel = form->findChild<QFrame*>(QStringLiteral("BevelBorder"), Qt::FindDirectChildrenOnly))
    return bevel->size() + 2 * QSize(bevel->x(), bevel->y());
  return form->sizeHint();
}

QScrollArea* toolPanel(const char* name, QWidget* form) {
  auto* area = new QScrollArea;
  area->setObjectName(QString::fromUtf8(name));
  area->setWidgetResizable(true);
  area->setWidget(form);
  // The tool tabs keep the width the channels need; a wider form scrolls
  // instead of pushing the plot aside.
  area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return area;
}

} // namespace

TFormPlotReadoutsPanel::TFormPlotReadoutsPanel(TPlotReadoutForms& forms, QTabWidget* toolTabs)
    : forms_(forms), toolTabs_(toolTabs) {
  Logger = ObtainModuleLogger("TFormPlotReadoutsPanel", "Plot Readouts Panel Module", 0xA494FE);
  const TMethodLog log(Logger, "TFormPlotReadoutsPanel constructor");
  setObjectName(QStringLiteral("AdvToolPanelReadouts"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  ScrollBox->setFrameShape(QFrame::NoFrame);
  layout->addWidget(ScrollBox);
  AdvPanelBackground = new QWidget;
  AdvPanelBackground->setObjectName(QStringLiteral("AdvPanelBackground"));
  AdvPanelBackground->resize(kBackgroundWidth, 0);
  ScrollBox->setWidget(AdvPanelBackground);
  AdvPanel = new QWidget(AdvPanelBackground);
  AdvPanel->setObjectName(QStringLiteral("AdvPanel"));

  auto hosted = [this](QWidget* form) {
    form->setParent(AdvPanel);
    form->move(0, 0);
    form->hide();
    return formSize(form);
  };

  forms_.TimeDomainReadouts = new TFormTimeDomainReadouts;
  timeDomainSize_ = hosted(forms_.TimeDomainReadouts);
  forms_.HistogramReadouts = new TFormHistogramReadouts;
  histogramSize_ = hosted(forms_.HistogramReadouts);
  // The switch shows or hides the missing-code marks of every channel.
  connect(forms_.HistogramReadouts->HTMLCheckBoxDisplayMissingCodes, &QCheckBox::toggled, this, [this](bool on) {
    forms_.DisplayMissingCodes = on;
    for (TFormPlotChannel* channel : forms_.PlotChannels())
      channel->UpdateHistogramOverlay();
  });
  forms_.INLDNLReadouts = new TFormINLDNLReadouts;
  inlDnlSize_ = hosted(forms_.INLDNLReadouts);
  forms_.FFTControls = new TFormFFTControls(forms_.AppSession, forms_);
  AdvToolPanelControls = toolPanel("AdvToolPanelControls", forms_.FFTControls);
  forms_.FFTReadouts = new TFormFFTReadouts(forms_.AppSession, forms_);
  fftSize_ = hosted(forms_.FFTReadouts);
  forms_.ACPRReadouts = new TFormACPRReadouts(forms_.AppSession, forms_);
  AdvToolPanelACPR = toolPanel("AdvToolPanelACPR", forms_.ACPRReadouts);
  forms_.FFT2ToneReadouts = new TFormFFT2ToneReadouts(forms_.AppSession, forms_);
  twoToneSize_ = hosted(forms_.FFT2ToneReadouts);

  if (toolTabs_) {
    toolTabs_->addTab(this, QStringLiteral("Readouts"));
    toolTabs_->addTab(AdvToolPanelControls, QStringLiteral("FFT Controls"));
    toolTabs_->addTab(AdvToolPanelACPR, QStringLiteral("ACPR Readouts"));
  }
  SetPlotType(forms_.Context.PlotType);
  forms_.FFTControls->ApplyStoredUnits();
}

TFormPlotReadoutsPanel::~TFormPlotReadoutsPanel() {
  {
    const TMethodLog log(Logger, "TFormPlotReadoutsPanel destructor");
    delete forms_.TimeDomainReadouts;
    delete forms_.HistogramReadouts;
    delete forms_.INLDNLReadouts;
    // The FFT readout panels forward to the FFT controls until they go, so
    // the controls go last.
    delete forms_.FFT2ToneReadouts;
    delete AdvToolPanelACPR;
    delete forms_.FFTReadouts;
    delete AdvToolPanelControls;
    forms_.TimeDomainReadouts = nullptr;
    forms_.HistogramReadouts = nullptr;
    forms_.INLDNLReadouts = nullptr;
    forms_.FFT2ToneReadouts = nullptr;
    forms_.ACPRReadouts = nullptr;
    forms_.FFTReadouts = nullptr;
    forms_.FFTControls = nullptr;
  }
  ReleaseModuleLogger(Logger);
}

void TFormPlotReadoutsPanel::SetPlotType(int plotType) {
  const TMethodLog log(Logger, "SetPlotType");
  const PlotTypeRow* row = FindPlotType(plotType);
  if (row == nullptr) {
    if (Logger)
      Logger->Error("Unknown PlotType");
    FormResize();
    return;
  }
  const QString caption = QString::fromLatin1(row->ReadoutCaption);
  switch (row->Readout) {
  case ReadoutFormId::TimeDomain:
    showOnly(forms_.TimeDomainReadouts, timeDomainSize_, caption, false);
    break;
  case ReadoutFormId::FFT:
    showOnly(forms_.FFTReadouts, fftSize_, caption, true);
    break;
  case ReadoutFormId::TwoToneFFT:
    showOnly(forms_.FFT2ToneReadouts, twoToneSize_, caption, true);
    break;
  case ReadoutFormId::Histogram:
    showOnly(forms_.HistogramReadouts, histogramSize_, caption, false);
    break;
  case ReadoutFormId::INLDNL:
    showOnly(forms_.INLDNLReadouts, inlDnlSize_, caption, false);
    break;
  }
  FormResize();
}

int TFormPlotReadoutsPanel::WidestFormWidth() const {
  int widest = 0;
  for (const QSize& size : {timeDomainSize_, fftSize_, twoToneSize_, histogramSize_, inlDnlSize_})
    widest = std::max(widest, size.width());
  // The panel scrolls its forms: its own scroll bar and frame come on top.
  return std::max(kBackgroundWidth, widest + kScrollBarRoom) + ScrollBox->verticalScrollBar()->sizeHint().width() +
         2 * ScrollBox->frameWidth();
}

void TFormPlotReadoutsPanel::showOnly(QWidget* form, QSize size, const QString& caption, bool fftTools) {
  for (QWidget* each :
       std::initializer_list<QWidget*>{forms_.INLDNLReadouts, forms_.FFTReadouts, forms_.FFT2ToneReadouts,
                                       forms_.HistogramReadouts, forms_.TimeDomainReadouts})
    if (each != form)
      each->hide();
  AdvPanel->resize(std::max(kBackgroundWidth, size.width() + kScrollBarRoom), size.height());
  AdvPanelBackground->resize(AdvPanel->width(), AdvPanelBackground->height());
  form->resize(size);
  // The forms scroll inside the tool tabs rather than widen them: a tab as
  // wide as its widest form left the plot a sliver at the first-start size.
  setToolPanelsShown(fftTools);
  setCaption(caption);
  form->show();
}

void TFormPlotReadoutsPanel::setToolPanelsShown(bool shown) {
  controlsShown_ = shown;
  if (!toolTabs_)
    return;
  toolTabs_->setTabVisible(toolTabs_->indexOf(AdvToolPanelControls), shown);
  toolTabs_->setTabVisible(toolTabs_->indexOf(AdvToolPanelACPR), shown);
}

void TFormPlotReadoutsPanel::setCaption(const QString& caption) {
  caption_ = caption;
  if (toolTabs_)
    toolTabs_->setTabText(toolTabs_->indexOf(this), caption);
}

void TFormPlotReadoutsPanel::FormResize() {
  const int clientHeight = height() + 1;
  AdvPanelBackground->resize(AdvPanelBackground->width(), std::max(AdvPanel->height(), clientHeight));
}

void TFormPlotReadoutsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}
