/*
 * Turns the scanned ADC channels into a list to pick from, and the pick, a size and a data format
 * into a capture request for the board manager. A hardware change refills HardwareList and the
 * hardware combo box in step, so one position serves both. Selecting the panel or a channel runs
 * through single-shot timers, the last of which stores the chosen board, DUT and channel in
 * hardware_ and refreshes sizes and sampling rate. Start and the continuous-mode update fill the
 * same CaptureRequest member. The rest of the program hears of changes through the Session's
 * signals.
 */
#include "kr5/acquisition/TFormADCPanel.h"

#include "kr5/acquisition/TADCHardwareEntry.h"
#include "kr5/acquisition/TAcquisitionSizes.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/TSignalSourceState.h"
#include "kr5/core/UiServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int ADCDUT = 1;

// The format sits in the low four bits, so higher bits are masked off first: 0x12 reads as 2,
// two's complement. A code above 2 gives an empty text. Used for the log alone.
const char* dataFormatName(int format) {
  switch (format & 0xF) {
  case 0:
    return "Binary";
  case 1:
    return "Offset binary";
  case 2:
    return "Two's complement";
  }
  return "";
}

// An empty board or DUT name drops out together with its comma, so the list text never starts with
// a separator.
QString namePart(const QString& name) { return name.isEmpty() ? QString() : name + ", "; }

} // namespace

TFormADCPanel::TFormADCPanel(THardware* hardware, Session& session, TADCPanelData data, TADCPanelHost host,
                             QWidget* parent)
    : QWidget(parent), hardware_(hardware), session_(session), data_(data), host_(std::move(host)) {
  setWindowTitle("ADC Panel");
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormADCPanel", "ADC Panel Module", false, 0xA6AC33);
  if (Logger)
    Logger->Info("TFormADCPanel constructor");
  // The controls must exist before the callbacks below are registered, because both callbacks
  // write to them.
  createControls();
  AdvOfficeComboBoxDataFormat->setCurrentIndex(1);
  // The spin box holds 2 to 50 and clamps what it is given: a stored count of 1 becomes 2, and the
  // destructor then writes 2 back.
  AdvEditFFTAverage->setValue(data_.AverageBufferCount ? *data_.AverageBufferCount : 10);
  HTMLCheckBoxFFTAveraging->setChecked(false);
  ClearHardwareList();
  if (hardware_)
    hardware_->ADCPanel = this;
  if (TFrequencyUnits* units = data_.FreqUnits)
    units->RegisterFreqUnitCallback(TFreqUnitsCallback::Bind<&TFormADCPanel::SetFreqUnits>(this));
  if (hardware_)
    hardware_->RegisterHardwareChangedCallback(
        true, THardwareChangedCallback::Bind<&TFormADCPanel::HardwareChangedCallback>(this));
  // SetSelected returns at once until this is set, so a call that arrives during construction
  // changes neither the selection nor the enabled states.
  Initialised = true;
}

// Undoes the constructor's registrations with the same bound callbacks, so neither hardware_ nor
// the frequency units keep a way into a dead panel. The logger goes last because ClearHardwareList
// still logs through it.
TFormADCPanel::~TFormADCPanel() {
  if (data_.AverageBufferCount)
    *data_.AverageBufferCount = AdvEditFFTAverage->value();
  ClearHardwareList();
  if (hardware_)
    hardware_->UnRegisterHardwareChangedCallback(
        THardwareChangedCallback::Bind<&TFormADCPanel::HardwareChangedCallback>(this));
  if (TFrequencyUnits* units = data_.FreqUnits)
    units->UnRegisterFreqUnitCallback(TFreqUnitsCallback::Bind<&TFormADCPanel::SetFreqUnits>(this));
  // Another panel may have taken the place since, so the pointer is cleared only while it still
  // names this one.
  if (hardware_ && hardware_->ADCPanel == this)
    hardware_->ADCPanel = nullptr;
  if (Logger && FormCodeSite)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TFormADCPanel::createControls() {
  LabelADCCaption = new QLabel("No ADC Devices Connected", this);
  QFont bold = LabelADCCaption->font();
  bold.setBold(true);
  LabelADCCaption->setFont(bold);
  LabelADCCaption->installEventFilter(this);
  RadioButtonSelect = new QRadioButton(this);
  // The button shares its parent with the three unit buttons, and Qt would group them all as
  // mutually exclusive. Outside that group it can be checked beside a unit, and SetSelected can
  // uncheck it, which Qt refuses for the checked button of an exclusive group.
  RadioButtonSelect->setAutoExclusive(false);
  AdvOfficeComboBoxHardwareSelect = new QComboBox(this);
  AdvOfficeComboBoxHardwareSelect->setPlaceholderText("No hardware attached");
  AdvOfficeComboBoxHardwareSelect->setToolTip("Select the signal source hardware");
  AdvOfficeComboBoxHardwareSelect->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ActionScanHardware = new QAction("HW", this);
  ActionScanHardware->setToolTip("Click to scan attached hardware");
  AdvGlowButtonScanHardware = new QToolButton(this);
  AdvGlowButtonScanHardware->setDefaultAction(ActionScanHardware);
  LabelSamplingRateLabel = new QLabel("Sampling Rate:", this);
  LabelSamplingRate = new QLabel(this);
  LabelFreqUnits = new QLabel("MHz", this);
  LabelResolutionLabel = new QLabel("Sample Width:", this);
  LabelResolution = new QLabel(this);
  LabelResolutionUnits = new QLabel("Bits", this);
  LabelBufferSizeLabel = new QLabel("Acquisition Size:", this);
  AdvOfficeComboBoxAcquisitionSize = new QComboBox(this);
  AdvOfficeComboBoxAcquisitionSize->setToolTip("Select the number of samples to acquire");
  LabelDataFormat = new QLabel("Data Format:", this);
  AdvOfficeComboBoxDataFormat = new QComboBox(this);
  AdvOfficeComboBoxDataFormat->setToolTip("Select the format in which the data is sent.");
  // The order of the items matters: HardwareChangedCallback uses the channel's format code 0, 1 or
  // 2 directly as the item position. The request takes its format from the item data instead.
  AdvOfficeComboBoxDataFormat->addItem("Binary", static_cast<int>(KrBinaryFormat));
  AdvOfficeComboBoxDataFormat->addItem("Offset Binary", static_cast<int>(KrOffsetBinaryFormat));
  AdvOfficeComboBoxDataFormat->addItem("2's Complement", static_cast<int>(KrTwosComplementFormat));
  LabelFFTAverage = new QLabel("FFT buffers to average:", this);
  AdvEditFFTAverage = new QSpinBox(this);
  AdvEditFFTAverage->setRange(2, 50);
  AdvEditFFTAverage->setAlignment(Qt::AlignRight);
  AdvEditFFTAverage->setButtonSymbols(QAbstractSpinBox::NoButtons);
  AdvEditFFTAverage->setToolTip("Enter the number of buffers to average for FFT displays.");
  HTMLCheckBoxFFTAveraging = new QCheckBox(this);
  HTMLCheckBoxFFTAveraging->setToolTip("Check to enable buffer averaging");
  RadioButtonKilohertz = new QRadioButton("KHz", this);
  RadioButtonKilohertz->setToolTip("Sampling Rate value is entered in kilohertz.");
  RadioButtonMegahertz = new QRadioButton("MHz", this);
  RadioButtonMegahertz->setToolTip("Sampling Rate value is entered in megahertz.");
  RadioButtonMegahertz->setChecked(true);
  RadioButtonGigahertz = new QRadioButton("GHz", this);
  RadioButtonGigahertz->setToolTip("Sampling Rate value is entered in gigahertz.");
  // Both timers fire once per start. startTimer passes an interval with each start, which replaces
  // the one set here.
  TimerHardwareSelectCall = new QTimer(this);
  TimerHardwareSelectCall->setSingleShot(true);
  TimerHardwareSelectCall->setInterval(500);
  TimerChannelSelect = new QTimer(this);
  TimerChannelSelect->setSingleShot(true);
  TimerChannelSelect->setInterval(10);

  auto* layout = new QVBoxLayout(this);
  auto* caption = new QHBoxLayout;
  caption->addWidget(RadioButtonSelect);
  caption->addWidget(LabelADCCaption, 1);
  // The scan button beside the caption leaves the hardware names the whole
  // width.
  caption->addWidget(AdvGlowButtonScanHardware);
  layout->addLayout(caption);
  layout->addWidget(AdvOfficeComboBoxHardwareSelect);
  auto* grid = new QGridLayout;
  grid->addWidget(LabelSamplingRateLabel, 0, 0);
  grid->addWidget(LabelSamplingRate, 0, 1);
  grid->addWidget(LabelFreqUnits, 0, 2);
  grid->addWidget(LabelResolutionLabel, 1, 0);
  grid->addWidget(LabelResolution, 1, 1);
  grid->addWidget(LabelResolutionUnits, 1, 2);
  grid->addWidget(LabelBufferSizeLabel, 2, 0);
  grid->addWidget(AdvOfficeComboBoxAcquisitionSize, 2, 1, 1, 2);
  grid->addWidget(LabelDataFormat, 3, 0);
  grid->addWidget(AdvOfficeComboBoxDataFormat, 3, 1, 1, 2);
  layout->addLayout(grid);
  // A row of its own: in the grid the combo boxes' column left the caption
  // too little room.
  auto* averaging = new QHBoxLayout;
  averaging->addWidget(LabelFFTAverage);
  averaging->addWidget(AdvEditFFTAverage);
  averaging->addWidget(HTMLCheckBoxFFTAveraging);
  averaging->addStretch(1);
  layout->addLayout(averaging);
  auto* units = new QHBoxLayout;
  units->addWidget(RadioButtonKilohertz);
  units->addWidget(RadioButtonMegahertz);
  units->addWidget(RadioButtonGigahertz);
  layout->addLayout(units);
  layout->addStretch(1);

  // The click has already toggled the button, so its mark is first put back to the real state and
  // SetSelected decides from there. Clicking the button of a selected panel therefore leaves it
  // checked.
  connect(RadioButtonSelect, &QRadioButton::clicked, this, [this] {
    RadioButtonSelect->setChecked(Selected);
    SetSelected(true);
  });
  // The signal activated comes from user choices, not from setCurrentIndex, so refilling the combo
  // boxes in code does not run these handlers.
  connect(AdvOfficeComboBoxHardwareSelect, &QComboBox::activated, this,
          [this] { AdvOfficeComboBoxHardwareSelectChange(); });
  connect(ActionScanHardware, &QAction::triggered, this, [this] { ActionScanHardwareExecute(); });
  connect(AdvOfficeComboBoxAcquisitionSize, &QComboBox::activated, this, [this] { AcquisitionSizeChange(); });
  connect(AdvOfficeComboBoxDataFormat, &QComboBox::activated, this, [this] { DataFormatChange(); });
  connect(HTMLCheckBoxFFTAveraging, &QCheckBox::clicked, this,
          [this](bool checked) { emit session_.fftAveragingRequested(checked); });
  // A click changes just the shared units object. The panel's own display follows through
  // SetFreqUnits, the callback registered in the constructor. setChecked there emits no clicked
  // signal, so the two cannot call each other in a loop.
  const auto unitButton = [this](QRadioButton* button, int unit) {
    connect(button, &QRadioButton::clicked, this, [this, unit] {
      if (TFrequencyUnits* units = data_.FreqUnits)
        units->SetFreqUnits(unit);
    });
  };
  unitButton(RadioButtonKilohertz, TFrequencyUnits::fuKilohertz);
  unitButton(RadioButtonMegahertz, TFrequencyUnits::fuMegahertz);
  unitButton(RadioButtonGigahertz, TFrequencyUnits::fuGigahertz);
  connect(TimerHardwareSelectCall, &QTimer::timeout, this, [this] { AdvOfficeComboBoxHardwareSelectChange(); });
  connect(TimerChannelSelect, &QTimer::timeout, this, [this] { TimerChannelSelectTimer(); });
}

// Board, DUT and channel names are long and captions grow with the style:
// when the panel shows and whenever its content changes, the tool panel
// opens as wide as it needs.
bool TFormADCPanel::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
    emit session_.signalSourcePanelResizeRequested(sizeHint().width());
  return handled;
}

// A QLabel has no clicked signal, so releasing the mouse on the caption stands in for the select
// button. The filter sees events before the label does, even when it is disabled, hence the
// explicit isEnabled test; HardwareChangedCallback disables the caption when there is no ADC DUT.
bool TFormADCPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelADCCaption && event->type() == QEvent::MouseButtonRelease && LabelADCCaption->isEnabled()) {
    SetSelected(true);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A host that supplies no MainWindowReady callback counts as ready.
bool TFormADCPanel::ready() const { return !host_.MainWindowReady || host_.MainWindowReady(); }

// Until the main window is ready the wait shrinks to 1 ms, so SetSelected's 500 ms delay applies
// only afterwards. Starting a running timer restarts it, so repeated requests merge into one.
void TFormADCPanel::startTimer(QTimer* timer, int readyInterval) { timer->start(ready() ? readyInterval : 1); }

// The list and the combo box are emptied together because a combo position is used as an index
// into HardwareList.
void TFormADCPanel::ClearHardwareList() {
  const TMethodLog log(Logger, "ClearHardwareList");
  HardwareList.clear();
  AdvOfficeComboBoxHardwareSelect->clear();
  AdvOfficeComboBoxHardwareSelect->setEnabled(false);
  // Resetting the flag makes the next SetSelected(true) count as a change, so a refilled list goes
  // through the full selection again even if the panel was selected before.
  Selected = false;
}

// Rebuilds the panel from the scan's records. Without an ADC DUT it shows N/A and disables the
// controls; otherwise it lists each channel of each ADC DUT and selects the panel, which leads to
// TimerChannelSelectTimer through the timers.
void TFormADCPanel::HardwareChangedCallback() {
  const TMethodLog log(Logger, "HardwareChangedCallback");
  ClearHardwareList();
  if (!hardware_ || hardware_->ADCDeviceCount < 1) {
    LabelADCCaption->setText("No ADC DUTs Connected");
    AdvOfficeComboBoxHardwareSelect->setPlaceholderText("No Hardware Connected");
    AdvOfficeComboBoxAcquisitionSize->clear();
    AdvOfficeComboBoxAcquisitionSize->setPlaceholderText("N/A");
    LabelSamplingRate->setText("N/A");
    LabelResolution->setText("N/A");
    if (data_.Source)
      data_.Source->AcquiredChannels = 1;
    // Boards may be present without any ADC DUT. The first then becomes the selected board, unless
    // one is selected already.
    if (hardware_ && hardware_->BoardCount > 0 && !hardware_->SelectedADCBoard)
      hardware_->SelectedADCBoard = &hardware_->BoardInfo.front();
    RadioButtonSelect->setEnabled(false);
    LabelADCCaption->setEnabled(false);
    // ClearHardwareList has already reset Selected, so this call skips the change branch and just
    // runs SetDisabled(true, false): the controls go grey, yet scanning stays possible unless a
    // capture is running.
    SetSelected(false);
    emit session_.captionSuffixChanged("  [No Hardware Connected]");
    return;
  }
  const int count = hardware_->ADCDeviceCount;
  LabelADCCaption->setText(QString("%1 ADC %2 Connected").arg(count).arg(count == 1 ? "DUT" : "DUTs"));
  for (TBoardInfo& board : hardware_->BoardInfo) {
    if (Logger)
      Logger->InfoFmt("Hardware changed to: %s", board.Name);
    for (TDUTInfo& dut : board.DUTInfo) {
      if (Logger)
        Logger->InfoFmt("DUT: %s", dut.Name);
      // A DUT of another kind keeps its ADC list empty and gets no entry here.
      if (dut.Type != ADCDUT)
        continue;
      if (Logger)
        Logger->InfoFmt("DUT channel count: %d", dut.ChannelCount);
      for (std::size_t i = 0; i < dut.ADCChannelInfo.size(); ++i) {
        TADCChannelInfo& channel = dut.ADCChannelInfo[i];
        // The entry owns nothing: it points into the hardware's records, which stay put until the
        // next scan or close. The list must therefore be rebuilt after either.
        HardwareList.push_back(std::make_unique<TADCHardwareEntry>(TADCHardwareEntry{&board, &dut, &channel}));
        if (Logger) {
          Logger->InfoFmt("Channel                           %d", static_cast<int>(i));
          Logger->InfoFmt("Name:                             %s", channel.Name);
          Logger->InfoFmt("Index:                            %d", channel.Index);
          Logger->InfoFmt("Simultaneously acquired channels: %d", channel.AcquiredChannels);
          Logger->InfoFmt("Min transfer size:                %d", channel.MinTransferSize);
          Logger->InfoFmt("Max transfer size:                %d", channel.MaxTransferSize);
          Logger->InfoFmt("Data format:                      %s", dataFormatName(channel.DataFormat));
          Logger->InfoFmt("Sampling rate changes:            %s", channel.SamplingFreqChanges ? "True" : "False");
          Logger->Info("Sampling rate:                    " + QLocale().toString(channel.ClockFrequency, 'f', 2));
          Logger->InfoFmt("Sample width:                     %d", channel.SampleWidth);
        }
        // Codes 0 to 2 match the three items of the format box; a higher code leaves the present
        // choice alone.
        if (i == 0 && (channel.DataFormat & 0xF) <= 2)
          AdvOfficeComboBoxDataFormat->setCurrentIndex(channel.DataFormat & 0xF);
        const QString text = namePart(board.Name) + namePart(dut.Name) + channel.Name;
        if (i == 0)
          emit session_.captionSuffixChanged("  [" + text + " Selected]");
        // The item data is the channel's own index, which goes into the capture request. It is
        // separate from the item's position, which finds the entry in HardwareList: with two DUTs
        // the second one's channel 0 may sit at position 4.
        AdvOfficeComboBoxHardwareSelect->addItem(text, channel.Index);
      }
    }
  }
  AdvOfficeComboBoxHardwareSelect->setCurrentIndex(0);
  AdvOfficeComboBoxHardwareSelect->setEnabled(true);
  RadioButtonSelect->setEnabled(true);
  LabelADCCaption->setEnabled(true);
  SetSelected(true);
}

// Makes the hardware the signal source or gives that role up. The signals and the timer run only
// when the state changes, but SetDisabled runs on each call, so repeating a call still brings the
// enabled states up to date.
void TFormADCPanel::SetSelected(bool select) {
  if (!Initialised)
    return;
  const TMethodLog log(Logger, "SetSelected");
  if (select != Selected) {
    if (select) {
      Selected = true;
      RadioButtonSelect->setChecked(true);
      emit session_.plotsClearRequested();
      // This merely schedules the work: the timer leads to AdvOfficeComboBoxHardwareSelectChange,
      // which starts the 10 ms timer whose handler stores the channel. With the main window ready
      // that is some 510 ms from here, and hardware_ holds its earlier selection meanwhile.
      startTimer(TimerHardwareSelectCall, 500);
      emit session_.signalSourceChanged(ssADC);
      HTMLCheckBoxFFTAveraging->setChecked(false);
    } else {
      RadioButtonSelect->setChecked(false);
      Selected = false;
    }
    if (Logger)
      Logger->InfoFmt("ADCPanel is %sselected", select ? "" : "not ");
  }
  // The scan action stays available on an unselected panel, so hardware can be looked for while
  // another source is in use.
  SetDisabled(!select, false);
}

// The select button and the caption are left out of the list below, because they are the way back
// to an unselected panel; HardwareChangedCallback switches those two.
void TFormADCPanel::SetDisabled(bool disabled, bool scanDisabled) {
  const TMethodLog log(Logger, "SetDisabled");
  // Nothing of a running capture is changed from here: only its end enables
  // the controls again.
  if (hardware_ && hardware_->CaptureInProgress)
    disabled = scanDisabled = true;
  ActionScanHardware->setEnabled(!scanDisabled);
  for (QWidget* control : std::initializer_list<QWidget*>{
           AdvOfficeComboBoxHardwareSelect, AdvOfficeComboBoxAcquisitionSize, AdvOfficeComboBoxDataFormat,
           AdvEditFFTAverage, RadioButtonKilohertz, RadioButtonMegahertz, RadioButtonGigahertz, LabelSamplingRate,
           LabelSamplingRateLabel, LabelFreqUnits, LabelResolution, LabelResolutionLabel, LabelResolutionUnits,
           LabelBufferSizeLabel, LabelDataFormat, LabelFFTAverage})
    control->setEnabled(!disabled);
  // Averaging also needs the host's consent. Without an FFTAveragingAllowed callback the box stays
  // disabled.
  HTMLCheckBoxFFTAveraging->setEnabled(!disabled && host_.FFTAveragingAllowed && host_.FFTAveragingAllowed());
  QPalette palette = LabelADCCaption->palette();
  // The caption label itself stays enabled to take clicks, so its grey look has to come from the
  // palette.
  palette.setColor(QPalette::WindowText, disabled ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
  LabelADCCaption->setPalette(palette);
}

// Handles the size box alone; SetDisabled looks at hardware_->CaptureInProgress for the other
// controls.
void TFormADCPanel::SetCaptureInProgress(bool inProgress) {
  const TMethodLog log(Logger, "SetCaptureInProgress");
  AdvOfficeComboBoxAcquisitionSize->setEnabled(!inProgress);
}

// Reached from a user's choice, from the 500 ms timer and from a finished scan. It defers the real
// work to TimerChannelSelectTimer, so several calls in quick succession end in one channel change.
void TFormADCPanel::AdvOfficeComboBoxHardwareSelectChange() {
  const TMethodLog log(Logger, "AdvOfficeComboBoxHardwareSelectChange");
  const TSetCursor busy;
  // A choice made while the delayed call is still pending replaces it; otherwise the same
  // selection would run a second time.
  TimerHardwareSelectCall->stop();
  startTimer(TimerChannelSelect, 10);
  emit session_.activePlotRoutingRequested();
}

// Puts the combo box's channel into effect: it stores the selection in hardware_, then refreshes
// what depends on it. A position of -1, or one beyond HardwareList, counts as nothing selected.
void TFormADCPanel::TimerChannelSelectTimer() {
  const TMethodLog log(Logger, "TimerChannelSelectTimer");
  TimerChannelSelect->stop();
  const int index = AdvOfficeComboBoxHardwareSelect->currentIndex();
  TADCHardwareEntry* entry =
      index >= 0 && index < static_cast<int>(HardwareList.size()) ? HardwareList[index].get() : nullptr;
  if (!entry) {
    if (hardware_) {
      // All three pointers are cleared together, so none keeps naming a board, DUT or channel that
      // is no longer chosen.
      hardware_->SelectedADCBoard = nullptr;
      hardware_->SelectedADCDUT = nullptr;
      hardware_->SelectedADCChannel = nullptr;
    }
    if (data_.Source)
      data_.Source->AcquiredChannels = 1;
    if (Logger)
      Logger->Info("Nothing selected");
  } else if (entry->DUT->Type != ADCDUT) {
    if (Logger)
      Logger->Error("Non-ADC DUT in ADC hardware list!");
  } else {
    if (hardware_) {
      // These come first because later steps read them: DisplaySamplingRateValue(0) takes its rate
      // from SelectedADCChannel.
      hardware_->SelectedADCBoard = entry->Board;
      hardware_->SelectedADCDUT = entry->DUT;
      hardware_->SelectedADCChannel = entry->Channel;
    }
    LabelResolution->setText(QString::number(entry->Channel->SampleWidth));
    // The position is saved before FormatAcquisitionSize empties the box, with -1 raised to 0.
    // What is kept is the position, not the sample count: position 3 means 4096 samples for a
    // channel starting at 512, but 8000 for one starting at 1000.
    const int sizeIndex = std::max(AdvOfficeComboBoxAcquisitionSize->currentIndex(), 0);
    FormatAcquisitionSize(entry->Channel->MinTransferSize, entry->Channel->MaxTransferSize,
                          AdvOfficeComboBoxAcquisitionSize);
    emit session_.hardwareChanged();
    if (data_.Source)
      data_.Source->AcquiredChannels = entry->Channel->AcquiredChannels;
    const QString text = AdvOfficeComboBoxHardwareSelect->currentText();
    emit session_.captionSuffixChanged("  [" + text + " Selected]");
    if (Logger)
      Logger->InfoFmt("%s selected", text);
    UpdateHardwareIfContinuousCaptureMode();
    DisplaySamplingRateValue(0);
    // The new channel may offer fewer sizes. If the saved position is past the end the first size
    // is taken, and with no sizes at all the box shows its placeholder at -1.
    AdvOfficeComboBoxAcquisitionSize->setCurrentIndex(AdvOfficeComboBoxAcquisitionSize->count() > sizeIndex
                                                          ? sizeIndex
                                                          : (AdvOfficeComboBoxAcquisitionSize->count() ? 0 : -1));
    emit session_.defaultRegistersRequested(entry->DUT);
  }
  // Sent in all three cases, since whatever the plot shows belongs to the previous selection.
  emit session_.activePlotClearRequested();
}

// Each item carries its exact sample count as data. The requests read that number, not the rounded
// text, so an item reading 1.95 K-Smp still asks for 2000 samples.
void TFormADCPanel::FormatAcquisitionSize(std::int64_t minimum, std::int64_t maximum, QComboBox* combo) {
  combo->clear();
  for (const TAcquisitionSize& size : AcquisitionSizes(minimum, maximum))
    combo->addItem(size.Text, QVariant::fromValue<qint64>(size.Size));
  combo->setPlaceholderText("N/A");
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Copies the three choices into CaptureRequest and turns the histogram off. The choices are
// checked first, so a false result means that the request was left as it was.
bool TFormADCPanel::fillRequest() {
  if (AdvOfficeComboBoxAcquisitionSize->currentIndex() < 0 || AdvOfficeComboBoxHardwareSelect->currentIndex() < 0 ||
      AdvOfficeComboBoxDataFormat->currentIndex() < 0)
    return false;
  CaptureRequest.TransferSize = static_cast<KrWord>(AdvOfficeComboBoxAcquisitionSize->currentData().toLongLong());
  CaptureRequest.ChannelDataIndex = static_cast<KrWord>(AdvOfficeComboBoxHardwareSelect->currentData().toInt());
  CaptureRequest.HistogramEnable = 0;
  CaptureRequest.HistogramMaxBin = 0;
  CaptureRequest.DataFormat = static_cast<KrDataFormat>(AdvOfficeComboBoxDataFormat->currentData().toInt());
  return true;
}

// In continuous mode the request is refreshed from the controls first. Otherwise, or when the host
// gives no ContinuousMode callback, hardware_ receives it as last filled, since new choices are
// then picked up by Start.
void TFormADCPanel::UpdateHardwareIfContinuousCaptureMode() {
  const TMethodLog log(Logger, "UpdateHardwareIfContinuousCaptureMode");
  if (host_.ContinuousMode && host_.ContinuousMode())
    fillRequest();
  if (hardware_)
    hardware_->CaptureParametersChanged(&CaptureRequest);
}

void TFormADCPanel::AcquisitionSizeChange() {
  const TMethodLog log(Logger, "AcquisitionSizeChange");
  if (AdvOfficeComboBoxAcquisitionSize->currentIndex() >= 0)
    UpdateHardwareIfContinuousCaptureMode();
  emit session_.activePlotClearRequested();
}

void TFormADCPanel::DataFormatChange() {
  const TMethodLog log(Logger, "DataFormatChange");
  UpdateHardwareIfContinuousCaptureMode();
}

// Checks the choices one at a time rather than through fillRequest, so that the message can name
// the missing one. The request is filled along the way, so a refusal may leave the earlier fields
// already updated.
void TFormADCPanel::Start(bool singleShot) {
  const TMethodLog log(Logger, "Start");
  CaptureRequest.HistogramEnable = 0;
  CaptureRequest.HistogramMaxBin = 0;
  const auto refuse = [this](const char* text) {
    if (Logger)
      Logger->Error(text);
    UiServices::Current().MessageBox(text, "ADC Panel", UiServices::mkError, UiServices::mbOK);
  };
  if (AdvOfficeComboBoxAcquisitionSize->currentIndex() < 0)
    return refuse("Please select acquisition buffer size before capturing data.");
  CaptureRequest.TransferSize = static_cast<KrWord>(AdvOfficeComboBoxAcquisitionSize->currentData().toLongLong());
  const int index = AdvOfficeComboBoxHardwareSelect->currentIndex();
  if (index < 0)
    return refuse("Please select hardware device before capturing data.");
  CaptureRequest.ChannelDataIndex = static_cast<KrWord>(AdvOfficeComboBoxHardwareSelect->currentData().toInt());
  if (AdvOfficeComboBoxDataFormat->currentIndex() < 0)
    return refuse("Please select the DUT data format before capturing data.");
  CaptureRequest.DataFormat = static_cast<KrDataFormat>(AdvOfficeComboBoxDataFormat->currentData().toInt());
  // The combo box and HardwareList are filled together, so a position beyond the list is an
  // internal error and not a user's omission. It is therefore thrown instead of shown as a
  // message.
  if (index >= static_cast<int>(HardwareList.size())) {
    const QString text =
        QString("HardwareList index out of range (index: %1, max: %2)").arg(index).arg(HardwareList.size());
    if (Logger)
      Logger->Error(text);
    throw Exception(text);
  }
  // Both pointers refer to objects the panel owns: ClearHardwareList destroys the entry, and later
  // changes to the controls may rewrite the request.
  if (hardware_)
    hardware_->StartAcquisition(singleShot, HardwareList[index].get(), &CaptureRequest);
}

void TFormADCPanel::Stop() {
  const TMethodLog log(Logger, "Stop");
  if (hardware_)
    hardware_->StopAcquisition();
}

// Shows a rate in the user's unit, or N/A while the source is not the ADC hardware or no units
// object exists. The rate is divided by the unit's Multiplier: with a Multiplier of 1,000,000, a
// rate of 250,000,000 becomes 250 before formatting.
void TFormADCPanel::DisplaySamplingRateValue(double rate) {
  const TMethodLog log(Logger, "DisplaySamplingRateValue");
  TFrequencyUnits* units = data_.FreqUnits;
  if (!(data_.Source && data_.Source->DataSource == ssADC) || !units) {
    LabelSamplingRate->setText("N/A");
    return;
  }
  // Zero stands for the selected channel's clock frequency. If no channel is selected it stays
  // zero and is shown as such.
  if (rate == 0 && hardware_ && hardware_->SelectedADCChannel)
    rate = hardware_->SelectedADCChannel->ClockFrequency;
  LabelFreqUnits->setText(units->UnitAbbreviation);
  LabelSamplingRate->setText(FormatFloatTrimmed(rate / units->Multiplier, static_cast<int>(units->Exponent)));
}

void TFormADCPanel::SetFreqUnits() {
  const TMethodLog log(Logger, "SetFreqUnits");
  if (TFrequencyUnits* units = data_.FreqUnits) {
    // The unit buttons are auto-exclusive, and Qt ignores setChecked(false) on the checked one of
    // such a group. The call that passes true is what moves the mark, unchecking the old button by
    // itself.
    RadioButtonKilohertz->setChecked(units->CurrentUnit == TFrequencyUnits::fuKilohertz);
    RadioButtonMegahertz->setChecked(units->CurrentUnit == TFrequencyUnits::fuMegahertz);
    RadioButtonGigahertz->setChecked(units->CurrentUnit == TFrequencyUnits::fuGigahertz);
  }
  DisplaySamplingRateValue(0);
}

// Scans again and tries to return to the channel chosen before. The button is disabled for the
// duration so that a second scan cannot be started from it.
void TFormADCPanel::ActionScanHardwareExecute() {
  const TMethodLog log(Logger, "ActionScanHardwareExecute");
  if (!hardware_)
    return;
  AdvGlowButtonScanHardware->setEnabled(false);
  const TSetCursor busy;
  emit session_.signalSourcePanelShowRequested();
  // The choice is remembered by its text, because closing the hardware invalidates the records
  // behind the entries and a new scan may list the channels in another order.
  const QString chosen =
      AdvOfficeComboBoxHardwareSelect->currentIndex() >= 0 ? AdvOfficeComboBoxHardwareSelect->currentText() : QString();
  hardware_->CloseHardware();
  hardware_->OpenHardware();
  if (!chosen.isEmpty()) {
    // If the device is gone findText gives -1, and TimerChannelSelectTimer then clears the
    // selection in hardware_.
    AdvOfficeComboBoxHardwareSelect->setCurrentIndex(AdvOfficeComboBoxHardwareSelect->findText(chosen));
    emit session_.registersRefreshRequested();
  } else {
    AdvOfficeComboBoxHardwareSelect->setCurrentIndex(hardware_->ADCDeviceCount >= 1 ? 0 : -1);
  }
  // Setting the index in code emits no activated signal, so the handler is called directly. It
  // also stops a delayed call still pending from SetSelected, leaving one channel change after the
  // scan.
  AdvOfficeComboBoxHardwareSelectChange();
  // The button follows the action's present state instead of simply being enabled, because
  // SetDisabled may have switched the action off in the meantime.
  AdvGlowButtonScanHardware->setEnabled(ActionScanHardware->isEnabled());
}
