/*
 * Lays out the figures of a two-tone spectrum and fills them from the statistics the base form
 * hands to showFigures. The table kIMDRows ties a grid row to one product of the statistics, and
 * the constructor and showFigures walk it with the same index. The two IMD check boxes travel the
 * other way: storeIMDSwitches copies them into the settings of the FFT controls form, after which
 * the channels are told to redraw their markers. The destructor puts the same two switches into
 * the stored settings.
 */
#include "kr5/readouts/TFormFFT2ToneReadouts.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TReadoutServices.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/readouts/ReadoutValueAccessible.h"
#include "kr5/readouts/ReadoutWidgets.h"
#include "kr5/readouts/TFFTViewControls.h"
#include "kr5/readouts/TFormFFTControls.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/readouts/TReadoutPanelControls.h"
#include "kr5/readouts/TToneReadoutGroup.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// One row of the intermodulation grid: the object names and caption of its labels, and the place
// of its product in the statistics, read as imd[order][entry].
struct IMDRow {
  const char* nameLabel;
  const char* caption;
  const char* valueLabel;
  const char* unitLabel;
  int order; // 0: second order, 1: third order
  int entry;
};

// Row i describes IMDValueLabels[i] and IMDUnitLabels[i], so the rows must match those arrays in
// number and order. The order on screen is not the order of the entries: the third row, (2 - 1),
// reads imd[1][2], while the fifth, (2 + 1), reads imd[1][0].
constexpr IMDRow kIMDRows[] = {
    {"LabelIMD2Plus", "IMD2 (1 + 1):", "Label2ndOrderUpperIMD", "LabelIMD2PlusUnits", 0, 0},
    {"LabelIMD2Minus", "IMD2 (1 - 1):", "Label2ndOrderLowerIMD", "LabelIMD2MinusUnits", 0, 1},
    {"LabelIMDOrder3_2Minus1IMD", "IMD3 (2 - 1):", "Label3rdOrder2Minus1IMD", "LabelIMD3_2Minus1Units", 1, 2},
    {"LabelIMDOrder3_1Minus2IMD", "IMD3 (1 - 2):", "Label3rdOrder1Minus2IMD", "LabelIMD3_1Minus2Units", 1, 3},
    {"LabelIMDOrder3_2Plus1IMD", "IMD3 (2 + 1):", "Label3rdOrder2Plus1IMD", "LabelIMD3_2Plus1Units", 1, 0},
    {"LabelIMDOrder3_1Plus2IMD", "IMD3 (1 + 2):", "Label3rdOrder1Plus2IMD", "LabelIMD3_1Plus2Units", 1, 1},
};

} // namespace

TFormFFT2ToneReadouts::TFormFFT2ToneReadouts(Session& session, TPlotReadoutForms& forms)
    : TFFTReadoutsForm(session, forms, "TFormFFT2ToneReadouts", "FFT 2 Tone Readouts Panel Module",
                       QStringLiteral("FFT 2-Tone Readouts"), true) {
  const TMethodLog log(Logger, "TFormFFT2ToneReadouts constructor");
  auto* layout = new QVBoxLayout(this);
  AdvOfficeTabSetTones = new QTabBar(this);
  AdvOfficeTabSetTones->setObjectName(QStringLiteral("AdvOfficeTabSetTones"));
  AdvOfficeTabSetTones->setAccessibleName(QStringLiteral("Tones"));
  AdvOfficeTabSetTones->addTab(QStringLiteral("1st Tone"));
  AdvOfficeTabSetTones->addTab(QStringLiteral("2nd Tone"));
  layout->addWidget(AdvOfficeTabSetTones);
  AdvGroupBoxTone1 = new TToneReadoutGroup(QStringLiteral("Tone1"), this);
  AdvGroupBoxTone2 = new TToneReadoutGroup(QStringLiteral("Tone2"), this);
  // A new tab bar makes its first tab current, so the second tone's group starts hidden to match.
  AdvGroupBoxTone2->hide();
  layout->addWidget(AdvGroupBoxTone1);
  layout->addWidget(AdvGroupBoxTone2);

  layout->addWidget(new QLabel(QStringLiteral("Intermodulation Distortion"), this));
  auto* imd = new QGridLayout;
  layout->addLayout(imd);
  for (std::size_t i = 0; i < IMDValueLabels.size(); ++i) {
    const IMDRow& row = kIMDRows[i];
    imd->addWidget(MakeLabel(this, row.nameLabel, QString::fromUtf8(row.caption)), static_cast<int>(i), 0);
    // Chopping one character drops the colon: "IMD2 (1 + 1):" becomes "IMD2 (1 + 1)".
    IMDValueLabels[i] =
        MakeValueLabel(this, QString::fromUtf8(row.valueLabel), QString::fromUtf8(row.caption).chopped(1));
    imd->addWidget(IMDValueLabels[i], static_cast<int>(i), 1);
    IMDUnitLabels[i] = MakeLabel(this, row.unitLabel, QStringLiteral("dBFS"));
    SetReadoutValueUnit(IMDValueLabels[i], IMDUnitLabels[i]);
    imd->addWidget(IMDUnitLabels[i], static_cast<int>(i), 2);
  }
  imd->setColumnStretch(1, 1);

  // In front of the readouts while shown, so its text is seen.
  AdvPanelFundPowersSpread = new QFrame(this);
  // The frame is not put in the layout, so nothing sizes it but the setGeometry calls in
  // resizeEvent and showFigures.
  AdvPanelFundPowersSpread->setObjectName(QStringLiteral("AdvPanelFundPowersSpread"));
  // Without its own background the figures behind would show through the text.
  AdvPanelFundPowersSpread->setAutoFillBackground(true);
  AdvPanelFundPowersSpread->setFrameShape(QFrame::StyledPanel);
  auto* warning = new QLabel(QStringLiteral("<b><font size=\"+1\">Warning:</font><br>The fundamental amplitudes of "
                                            "the tones differ too greatly to calculate meaningful statistics.</b>"),
                             AdvPanelFundPowersSpread);
  warning->setObjectName(QStringLiteral("HTMLabelFundPowersSpread"));
  warning->setWordWrap(true);
  auto* warningLayout = new QVBoxLayout(AdvPanelFundPowersSpread);
  warningLayout->addWidget(warning);
  warningLayout->addStretch(1);
  AdvPanelFundPowersSpread->hide();

  addSettings(*layout);
  // Toggled, not clicked: a screen reader's toggle switches them too.
  connect(View->HTMLCheckBoxDisplay2ndOrderIMD, &QCheckBox::toggled, this,
          &TFormFFT2ToneReadouts::HTMLCheckBoxDisplay2ndOrderIMDClick);
  connect(View->HTMLCheckBoxDisplay3rdOrderIMD, &QCheckBox::toggled, this,
          &TFormFFT2ToneReadouts::HTMLCheckBoxDisplay3rdOrderIMDClick);
  connect(AdvOfficeTabSetTones, &QTabBar::currentChanged, this, &TFormFFT2ToneReadouts::AdvOfficeTabSetTonesChanging);
  // Tab 0 is already current here, so this emits no currentChanged; the groups were shown and
  // hidden to match above.
  AdvOfficeTabSetTones->setCurrentIndex(0);
  // Hands over the switches as they stand now, since the channels would otherwise wait for the
  // first toggle to learn them.
  storeIMDSwitches();
  // Set last, so that a check box toggled during the set-up does not reach the channels.
  Constructed = Controls->Constructed = true;
}

TFormFFT2ToneReadouts::~TFormFFT2ToneReadouts() {
  // Read first and written back whole, so the fields this panel does not own keep their stored
  // values.
  TFFTSectionSettings stored = forms_.Services.ReadFFTSettings();
  stored.Display2ndOrderIMD = View->HTMLCheckBoxDisplay2ndOrderIMD->isChecked();
  stored.Display3rdOrderIMD = View->HTMLCheckBoxDisplay3rdOrderIMD->isChecked();
  forms_.Services.WriteFFTSettings(stored);
}

void TFormFFT2ToneReadouts::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AdvPanelFundPowersSpread->setGeometry(rect());
}

// The flag integrated picks the SFDR, the tone figures and the IMD table together, so figures of
// the two methods are not mixed. For the IMD rows dBFS changes the unit text alone; the amplitude
// is shown as it comes.
void TFormFFT2ToneReadouts::showFigures(const TFFTStatistics& s, bool integrated, bool dBFS) {
  if (s.FundPowersSpread) {
    // Clearing a box that was on emits toggled, which redraws the markers; a box already off emits
    // nothing, so further blocks with the same spread cause no redraw. Nothing here turns the
    // switches on again when the warning goes.
    View->HTMLCheckBoxDisplay2ndOrderIMD->setChecked(false);
    View->HTMLCheckBoxDisplay3rdOrderIMD->setChecked(false);
    storeIMDSwitches();
    AdvPanelFundPowersSpread->setGeometry(rect());
    // Widgets made after the frame, such as the settings, would otherwise be stacked above it.
    AdvPanelFundPowersSpread->raise();
    AdvPanelFundPowersSpread->show();
  } else {
    AdvPanelFundPowersSpread->hide();
  }
  const double sfdr = integrated ? s.IntegratedSFDR : s.PeakSFDR;
  AdvGroupBoxTone1->UpdateDisplay(s, toneOf(s, false, integrated), sfdr, dBFS);
  AdvGroupBoxTone2->UpdateDisplay(s, toneOf(s, true, integrated), sfdr, dBFS);
  const TFFTIMDTable& imd = integrated ? s.IntegratedIMD : s.PeakIMD;
  const QString units = dBFS ? QStringLiteral("dBFS") : QStringLiteral("dBc");
  for (std::size_t i = 0; i < IMDValueLabels.size(); ++i) {
    const TFFTIMDProduct& product = imd[kIMDRows[i].order][kIMDRows[i].entry];
    IMDValueLabels[i]->setText(product.Measurable ? FormatPadded(QStringLiteral("%0.3n"), 8, product.Amplitude)
                                                  : PadText(8, QStringLiteral("N/A")));
    IMDUnitLabels[i]->setText(units);
  }
}

// Clears the figures alone: the IMD unit labels and the warning stay as the last showFigures left
// them.
void TFormFFT2ToneReadouts::clearFigures() {
  for (QLabel* label : IMDValueLabels)
    label->setText(QStringLiteral(" N/A"));
  AdvGroupBoxTone1->ResetDisplay();
  AdvGroupBoxTone2->ResetDisplay();
}

void TFormFFT2ToneReadouts::storeIMDSwitches() {
  if (forms_.FFTControls == nullptr)
    return;
  forms_.FFTControls->Settings.Display2ndOrderIMD = View->HTMLCheckBoxDisplay2ndOrderIMD->isChecked();
  forms_.FFTControls->Settings.Display3rdOrderIMD = View->HTMLCheckBoxDisplay3rdOrderIMD->isChecked();
}

void TFormFFT2ToneReadouts::HTMLCheckBoxDisplay2ndOrderIMDClick() {
  if (!Constructed)
    return;
  // Stored before the channels are called, because they read the switches from those settings.
  storeIMDSwitches();
  for (TFormPlotChannel* channel : forms_.PlotChannels())
    channel->UpdateIMDMarkers();
}

// One handler serves both boxes, as storeIMDSwitches copies the two together.
void TFormFFT2ToneReadouts::HTMLCheckBoxDisplay3rdOrderIMDClick() { HTMLCheckBoxDisplay2ndOrderIMDClick(); }

void TFormFFT2ToneReadouts::AdvOfficeTabSetTonesChanging(int entered) {
  // A tab bar reports -1 when it has no current tab; the groups then stay as they are.
  if (entered != 0 && entered != 1) {
    if (Logger)
      Logger->Error("FFT2ToneReadout::TabSetTonesChanging - invalie tab number");
    return;
  }
  // Painting is held back during the swap, so the moment with both groups hidden is not seen.
  setUpdatesEnabled(false);
  AdvGroupBoxTone1->setVisible(entered == 0);
  AdvGroupBoxTone2->setVisible(entered == 1);
  setUpdatesEnabled(true);
  update();
}
