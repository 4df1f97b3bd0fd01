/*
 * Shows the capture board's and the DUT's EEPROM as two groups of fields and programs them through
 * the board library. Each EEPROM has a 256-byte buffer between device and fields: a read fills the
 * buffer and the display function parses it into the fields, while Program builds the buffer from
 * the fields and writes it. Load and Blank fill the buffer directly and write it without going
 * through the fields. The Updating flags keep the editor's own changes to the fields from counting
 * as edits, and the Changed flags record edits not yet programmed. After a successful write,
 * closing first leads to a warning panel.
 */
#include "kr5/tools/TFormEEPROMEditor.h"
#include "kr5/tools/EEPROMNumberValidator.h"

#include "kr5/acquisition/THardware.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DataFileItems.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Must equal the size of TEEPROMImage, since the library calls get the array's pointer and this
// count separately.
constexpr KrWord kImageSize = 256;
const char kBlankHint[] = "Fill the EEPROM with 0xFF so it looks like an unprogrammed (blank) EEPROM";

QString textFileName(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.path() + '/' + info.completeBaseName() + ".txt";
}

// How wide a field may grow to show its whole text.
constexpr int kWidestField = 360;

// A field widens to show its whole text, up to kWidestField, with a
// character's room to spare so the text stands clear of the frame; the
// window grows with it. A line edit's size hint is its frame and margins
// around the width of 17 'x', so those are what is added to the text's width.
void fitToText(QLineEdit& edit) {
  const QFontMetrics metrics = edit.fontMetrics();
  const int margins = edit.sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
  // With margins of 12, a text 100 wide and an average character of 7, the minimum is 119; a text
  // 400 wide stops at 360. A shorter text lowers the minimum again.
  edit.setMinimumWidth(
      std::min(kWidestField, margins + metrics.horizontalAdvance(edit.text()) + metrics.averageCharWidth()));
}

QPushButton* button(const QString& caption, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setToolTip(hint);
  b->setAccessibleName(caption);
  b->setAccessibleDescription(hint);
  return b;
}

} // namespace

// The order of the steps matters: the file names are set before buildForm, because the button
// hints quote them, and SetUpHardware needs the combo box that buildForm makes. No EEPROM is read
// here; that happens when the dialog is shown.
TFormEEPROMEditor::TFormEEPROMEditor(QWidget* owner, THardware& hardware, const KrBoardApi& api,
                                     TEEPROMEditorSettings settings)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), hardware_(hardware), api_(api),
      settings_(std::move(settings)) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormEEPROMEditor", "EEPROM Editor Module", false, 0x6D81B9);
  const TMethodLog log(Logger, "TFormEEPROMEditor constructor");
  // Raised until the form is complete, so that signals from clearing the new fields do not mark
  // them as edited.
  UpdatingCypress = UpdatingDUT = true;
  DUTFileName = settings_.DataDumpPath + "DUT_EEPROM.bin";
  CypressFileName = settings_.DataDumpPath + "Cypress_EEPROM.bin";
  buildForm();
  SetUpHardware();
  ClearCypressFields(true);
  ClearDUTFields(true);
  EnableDUTFields(true);
  UpdatingDUT = UpdatingCypress = false;
  hardware_.RegisterHardwareChangedCallback(false,
                                            THardwareChangedCallback::Bind<&TFormEEPROMEditor::SetUpHardware>(this));
}

// The callback is bound to this object, so it has to be taken back with the same binding;
// otherwise hardware_ could call into a destroyed editor.
TFormEEPROMEditor::~TFormEEPROMEditor() {
  hardware_.UnRegisterHardwareChangedCallback(THardwareChangedCallback::Bind<&TFormEEPROMEditor::SetUpHardware>(this));
  if (Logger && FormCodeSite)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Builds two panels in one window, the editor and the power-cycle warning. The warning starts
// hidden, and reject and showEvent swap the two.
void TFormEEPROMEditor::buildForm() {
  setWindowTitle("EEPROM Editor");
  resize(691, 333);
  auto* outer = new QVBoxLayout(this);
  AdvPanel = new QFrame(this);
  AdvPanelWarning = new QFrame(this);
  outer->addWidget(AdvPanel);
  outer->addWidget(AdvPanelWarning);

  auto* panel = new QVBoxLayout(AdvPanel);
  auto* top = new QHBoxLayout;
  auto* selectLabel = new QLabel("Select Hardware:", AdvPanel);
  AdvOfficeComboBoxHardwareSelect = new QComboBox(AdvPanel);
  AdvOfficeComboBoxHardwareSelect->setToolTip("Select the hardware to edit");
  AdvOfficeComboBoxHardwareSelect->setAccessibleName("Select the hardware to edit");
  AdvOfficeComboBoxHardwareSelect->setPlaceholderText("No hardware attached");
  selectLabel->setBuddy(AdvOfficeComboBoxHardwareSelect);
  top->addWidget(selectLabel);
  top->addWidget(AdvOfficeComboBoxHardwareSelect, 1);
  panel->addLayout(top);
  auto* groups = new QHBoxLayout;
  groups->addWidget(buildCypressGroup());
  groups->addWidget(buildDUTGroup());
  panel->addLayout(groups);

  auto* warning = new QVBoxLayout(AdvPanelWarning);
  auto* text = new QLabel("<b>You have changed the contents of an EEPROM.</b><p><b>You may need to cycle power to the "
                          "hardware before these changes will take effect.</b>",
                          AdvPanelWarning);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  AdvGlowButtonWarning = button("OK", "OK", AdvPanelWarning);
  warning->addWidget(text, 1);
  warning->addWidget(AdvGlowButtonWarning, 0, Qt::AlignHCenter);
  AdvPanelWarning->hide();
  connect(AdvGlowButtonWarning, &QPushButton::clicked, this, &TFormEEPROMEditor::AdvGlowButtonWarningClick);
  // Has to run after both groups are built, since findChildren sees just the line edits that exist
  // by then. textChanged also fires for setText, so the widths follow texts read from an EEPROM as
  // well as typed ones.
  for (QLineEdit* edit : AdvPanel->findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::textChanged, edit, [edit] { fitToText(*edit); });
}

namespace {

QLineEdit* field(QGridLayout* grid, const QString& label, const QString& hint, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  auto* caption = new QLabel(label, parent);
  caption->setBuddy(edit);
  edit->setToolTip(hint);
  edit->setAccessibleName(label);
  // Taken once before anything is added: addWidget makes the grid grow, and a second rowCount call
  // would put the edit one row below its caption.
  const int row = grid->rowCount();
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

// Limits what the user types; the editor's own texts (the blank text) are
// shown whole.
void restrict(QLineEdit* edit, const char* characters, int length) {
  // For the VID this gives [abcdefABCDEF0-9]{0,4}, and an empty text matches too.
  const QString pattern = QString("[%1]{0,%2}").arg(characters).arg(length);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

} // namespace

// Builds the capture board's fields and buttons. A further field would also have to join the
// change connections below, ClearCypressFields, UpdateCypressBuffer, UpdateCypressDisplay and
// DumpCypressEEPROM.
QGroupBox* TFormEEPROMEditor::buildCypressGroup() {
  auto* group = new QGroupBox("[ Cypress ]", AdvPanel);
  auto* box = new QVBoxLayout(group);
  auto* grid = new QGridLayout;
  box->addLayout(grid);
  AdvEditVID = field(grid, "VID:", "Enter the device VID (USB Vendor ID)", group);
  restrict(AdvEditVID, "abcdefABCDEF0-9", 4);
  AdvEditPID = field(grid, "PID:", "Enter the device PID (USB Product ID)", group);
  restrict(AdvEditPID, "abcdefABCDEF0-9", 4);
  AdvEditCypressVersion = field(grid, "Version:", "Enter the Cypress version number", group);
  // The limit is the largest value the two version bytes hold; the 32-bit limits below match the
  // four-byte header numbers in the same way.
  AdvEditCypressVersion->setValidator(new EEPROMNumberValidator(0xFFFF, AdvEditCypressVersion));
  AdvEditDescription = field(grid, "Description:", "Enter the sampling board description", group);
  AdvEditMemoryDepth = field(grid, "Mem Depth (bytes):", "Enter the Cypress memory depth in bytes", group);
  AdvEditMemoryDepth->setValidator(new EEPROMNumberValidator(0xFFFFFFFF, AdvEditMemoryDepth));
  AdvEditMaxMemorySpeed = field(grid, "Max Mem Speed (MHz):", "Enter the max memory speed in Hertz", group);
  AdvEditMaxMemorySpeed->setValidator(new EEPROMNumberValidator(0xFFFFFFFF, AdvEditMaxMemorySpeed));
  AdvEditDUTFile = field(grid, "DUT EEPROM File:", "Enter the name of the DUT EEPROM file", group);
  // The pattern becomes a negated class that takes any character but the zero character, which
  // would end the text early in the image.
  restrict(AdvEditDUTFile, "^\\x00", 32);
  // The empty row after the last field takes the spare height, so the fields stay together at the
  // top.
  grid->setRowStretch(grid->rowCount(), 1);
  for (QLineEdit* edit : {AdvEditVID, AdvEditPID, AdvEditCypressVersion, AdvEditDescription, AdvEditMemoryDepth,
                          AdvEditMaxMemorySpeed, AdvEditDUTFile})
    connect(edit, &QLineEdit::textChanged, this, &TFormEEPROMEditor::CypressChange);

  auto* row = new QHBoxLayout;
  AdvGlowButtonRefreshCypress = button("Refresh", "Read the Cypress EEPROM", group);
  AdvGlowButtonProgramCypress = button("Program", "Program the Cypress EEPROM", group);
  AdvGlowButtonDumpCypress =
      button("Dump", QString("Dump the Cypress EEPROM contents to %1").arg(CypressFileName), group);
  AdvGlowButtonLoadCypress =
      button("Load", QString("Load the Cypress EEPROM contents from  %1").arg(CypressFileName), group);
  AdvGlowButtonBlankCypress = button("Blank", kBlankHint, group);
  for (QPushButton* b : {AdvGlowButtonRefreshCypress, AdvGlowButtonProgramCypress, AdvGlowButtonDumpCypress,
                         AdvGlowButtonLoadCypress, AdvGlowButtonBlankCypress})
    row->addWidget(b);
  box->addLayout(row);
  // CypressChange turns the button on at the first edit.
  AdvGlowButtonProgramCypress->setEnabled(false);
  connect(AdvGlowButtonRefreshCypress, &QPushButton::clicked, this, [this] {
    ReadCypressEEPROM();
    UpdateCypressDisplay();
  });
  connect(AdvGlowButtonProgramCypress, &QPushButton::clicked, this, [this] {
    // The buffer is written just when the fields fit; otherwise UpdateCypressBuffer has already
    // told the user and the device is left alone.
    if (UpdateCypressBuffer())
      WriteCypressEEPROM();
  });
  // An empty name selects the default dump file, the same one that Load reads.
  connect(AdvGlowButtonDumpCypress, &QPushButton::clicked, this, [this] { DumpCypressEEPROM({}); });
  connect(AdvGlowButtonLoadCypress, &QPushButton::clicked, this, [this] {
    LoadCypressEEPROM();
    AdvGlowButtonProgramCypress->setEnabled(false);
    CypressChanged = false;
  });
  connect(AdvGlowButtonBlankCypress, &QPushButton::clicked, this, &TFormEEPROMEditor::BlankCypressEEPROM);
  return group;
}

// Builds the DUT fields and buttons. Program gets its first state from EnableDUTFields in the
// constructor, not here.
QGroupBox* TFormEEPROMEditor::buildDUTGroup() {
  auto* group = new QGroupBox("[ DUT ]", AdvPanel);
  auto* box = new QVBoxLayout(group);
  auto* grid = new QGridLayout;
  box->addLayout(grid);
  AdvEditDevice = field(grid, "Device:", "Tnter device name", group);
  AdvEditBaseFirmware = field(grid, "Base Firmware:", "Enter firmware base name", group);
  AdvEditUnpackerName = field(grid, "Unpacker Name:", "Enter unpacker name", group);
  AdvEditUnpackerParams = field(grid, "Unpacker Params:", "Enter unpacker parameters", group);
  AdvEditControlPanel = field(grid, "Control Panel:", "Enter control panel name", group);
  AdvEditManualURL = field(grid, "Manual URL:", "Enter the URL to the part's manual", group);
  AdvEditRevision = field(grid, "Revision:", "Enter the revision number", group);
  AdvEditMfgDate = field(grid, "Mfg. Date:", "Enter the data of manufacture", group);
  AdvEditTestDate = field(grid, "Test Date:", "Enter the date tested", group);
  AdvGlowButtonToday = button("Today", "Today", group);
  // rowCount() - 1 is the row just added, so the button stands beside Test Date. It has to be
  // placed before another row is added.
  grid->addWidget(AdvGlowButtonToday, grid->rowCount() - 1, 2);
  auto* goodLabel = new QLabel("Good:", group);
  HTMLCheckBoxGood = new QCheckBox(group);
  HTMLCheckBoxGood->setAccessibleName("Good:");
  goodLabel->setBuddy(HTMLCheckBoxGood);
  const int goodRow = grid->rowCount();
  grid->addWidget(goodLabel, goodRow, 0);
  grid->addWidget(HTMLCheckBoxGood, goodRow, 1);
  for (QLineEdit* edit : {AdvEditDevice, AdvEditBaseFirmware, AdvEditUnpackerName, AdvEditUnpackerParams,
                          AdvEditControlPanel, AdvEditManualURL, AdvEditRevision, AdvEditMfgDate, AdvEditTestDate})
    connect(edit, &QLineEdit::textChanged, this, &TFormEEPROMEditor::DUTChange);
  // toggled also fires when the code sets the box, so setting it relies on UpdatingDUT just as the
  // text fields do.
  connect(HTMLCheckBoxGood, &QCheckBox::toggled, this, &TFormEEPROMEditor::DUTChange);
  connect(AdvGlowButtonToday, &QPushButton::clicked, this, &TFormEEPROMEditor::AdvGlowButtonTodayClick);

  auto* row = new QHBoxLayout;
  AdvGlowButtonRefreshDUT = button("Refresh", "Read the DUT EEPROM", group);
  AdvGlowButtonProgramDUT = button("Program", "Program the DUT EEPROM", group);
  AdvGlowButtonDumpDUT = button("Dump", QString("Dump the DUT EEPROM contents to %1").arg(DUTFileName), group);
  AdvGlowButtonLoadDUT = button("Load", QString("Load the DUT EEPROM contents from  %1").arg(DUTFileName), group);
  AdvGlowButtonBlankDUT = button("Blank", kBlankHint, group);
  for (QPushButton* b : {AdvGlowButtonRefreshDUT, AdvGlowButtonProgramDUT, AdvGlowButtonDumpDUT, AdvGlowButtonLoadDUT,
                         AdvGlowButtonBlankDUT})
    row->addWidget(b);
  box->addLayout(row);
  connect(AdvGlowButtonRefreshDUT, &QPushButton::clicked, this, [this] {
    ReadDUTEEPROM();
    UpdateDUTDisplay();
    // ReadDUTEEPROM returns before it clears these two when no DUT is attached. The fields have
    // been refilled from the buffer either way, so no edit is left to program.
    AdvGlowButtonProgramDUT->setEnabled(false);
    DUTChanged = false;
  });
  connect(AdvGlowButtonProgramDUT, &QPushButton::clicked, this, &TFormEEPROMEditor::WriteDUTEEPROM);
  connect(AdvGlowButtonDumpDUT, &QPushButton::clicked, this, [this] { DumpDUTEEPROM({}); });
  connect(AdvGlowButtonLoadDUT, &QPushButton::clicked, this, &TFormEEPROMEditor::LoadDUTEEPROM);
  connect(AdvGlowButtonBlankDUT, &QPushButton::clicked, this, &TFormEEPROMEditor::BlankDUTEEPROM);
  return group;
}

// Refills the hardware list. It runs from the constructor, from UpdateDisplay and as the hardware
// callback, and it leaves the fields and buffers as they are.
void TFormEEPROMEditor::SetUpHardware() {
  const TMethodLog log(Logger, "SetUpHardware");
  AdvOfficeComboBoxHardwareSelect->clear();
  for (const TBoardInfo& board : hardware_.BoardInfo) {
    if (board.DeviceCount < 1 || board.DUTInfo.empty()) {
      // A board without a DUT still gets an entry. The two-argument arg fills both places in one
      // pass, so a % sign in a name is not taken for a place marker.
      AdvOfficeComboBoxHardwareSelect->addItem(QString("%1: %2").arg(board.Name, "No DUTs"));
      continue;
    }
    for (const TDUTInfo& dut : board.DUTInfo)
      AdvOfficeComboBoxHardwareSelect->addItem(
          QString("%1: %2").arg(board.Name, dut.Name.isEmpty() ? QString("Unnamed DUT") : dut.Name));
  }
  // The editor works on the first entry; the list only shows what is attached.
  if (AdvOfficeComboBoxHardwareSelect->count() > 0)
    AdvOfficeComboBoxHardwareSelect->setCurrentIndex(0);
}

// The result points into hardware_'s own list, so it is fetched anew for each use rather than kept
// across a hardware change.
TBoardInfo* TFormEEPROMEditor::SelectedBoard() const {
  return hardware_.BoardInfo.empty() ? nullptr : &hardware_.BoardInfo.front();
}

TDUTInfo* TFormEEPROMEditor::SelectedDUT() const {
  TBoardInfo* board = SelectedBoard();
  // This is the reverse of the test in SetUpHardware, so a board listed with "No DUTs" gives null
  // here.
  return board && board->DeviceCount >= 1 && !board->DUTInfo.empty() ? &board->DUTInfo.front() : nullptr;
}

// Brings list, buffers and fields in line with the devices. Each read comes before its display
// function, which shows whatever the buffer holds; edits not yet programmed are overwritten.
void TFormEEPROMEditor::UpdateDisplay() {
  const TMethodLog log(Logger, "UpdateDisplay");
  SetUpHardware();
  EnableDUTFields(true);
  ReadDUTEEPROM();
  UpdateDUTDisplay();
  ReadCypressEEPROM();
  UpdateCypressDisplay();
}

void TFormEEPROMEditor::EnableDUTFields(bool enable) {
  if (!enable)
    ClearDUTFields(UpdatingDUT);
  for (QWidget* w : std::initializer_list<QWidget*>{
           AdvEditDevice, AdvEditBaseFirmware, AdvEditUnpackerName, AdvEditUnpackerParams, AdvEditControlPanel,
           AdvEditManualURL, AdvEditRevision, AdvEditMfgDate, AdvEditTestDate, HTMLCheckBoxGood, AdvGlowButtonToday,
           AdvGlowButtonRefreshDUT, AdvGlowButtonDumpDUT, AdvGlowButtonLoadDUT, AdvGlowButtonBlankDUT})
    w->setEnabled(enable);
  // Program differs from the other controls: it also needs an edit that waits to be programmed.
  AdvGlowButtonProgramDUT->setEnabled(enable && DUTChanged);
}

// updatingAfter is the state UpdatingDUT is left in. UpdateDUTDisplay passes true, because it goes
// on to fill the fields and lowers the flag itself at the end.
void TFormEEPROMEditor::ClearDUTFields(bool updatingAfter) {
  UpdatingDUT = true;
  for (QLineEdit* edit : {AdvEditDevice, AdvEditBaseFirmware, AdvEditUnpackerName, AdvEditUnpackerParams,
                          AdvEditControlPanel, AdvEditManualURL, AdvEditRevision, AdvEditMfgDate, AdvEditTestDate})
    edit->clear();
  HTMLCheckBoxGood->setChecked(false);
  UpdatingDUT = updatingAfter;
}

void TFormEEPROMEditor::ClearCypressFields(bool updatingAfter) {
  UpdatingCypress = true;
  for (QLineEdit* edit : {AdvEditVID, AdvEditPID, AdvEditCypressVersion, AdvEditDescription, AdvEditMemoryDepth,
                          AdvEditMaxMemorySpeed, AdvEditDUTFile})
    edit->clear();
  UpdatingCypress = updatingAfter;
}

// Logs the text when there is a logger, and shows a message box when always is set or the dialog
// is on screen. The reads pass false, so a read while the form is hidden fails without a box;
// loading and programming pass true.
void TFormEEPROMEditor::fail(const QString& text, bool always) {
  if (Logger)
    Logger->Error(text);
  if (always || FormShown)
    UiServices::Current().MessageBox(text, windowTitle(), UiServices::mkError, UiServices::mbOK);
}

// DUT EEPROM

void TFormEEPROMEditor::ReadDUTEEPROM() {
  const TMethodLog log(Logger, "ReadDUTEEPROM");
  const int board = SelectedBoard() ? SelectedBoard()->Index : -1;
  const int dut = SelectedDUT() ? SelectedDUT()->Index : -1;
  // Zeroed before the early return, so that without a DUT the display shows empty fields instead
  // of the previous contents.
  dutBuffer_.fill(0);
  if (board < 0 || dut < 0)
    return;
  AdvGlowButtonProgramDUT->setEnabled(false);
  DUTChanged = false;
  if (!api_.KrBoardReadDUTEEPROM(static_cast<KrHandle>(board), static_cast<KrHandle>(dut), dutBuffer_.data(),
                                 kImageSize))
    fail("Can't read the DUT EEPROM - DUT disconnected?", false);
}

// Collects the fields as they stand on screen. Each text goes to the index of its record tag,
// which is how Build and Parse find it.
TDUTEEPROMType::Fields TFormEEPROMEditor::dutFields() const {
  TDUTEEPROMType::Fields f;
  f.Text[TDUTEEPROMType::Device] = AdvEditDevice->text();
  f.Text[TDUTEEPROMType::Revision] = AdvEditRevision->text();
  f.Text[TDUTEEPROMType::MfgDate] = AdvEditMfgDate->text();
  f.Text[TDUTEEPROMType::TestDate] = AdvEditTestDate->text();
  f.Text[TDUTEEPROMType::UnpackerName] = AdvEditUnpackerName->text();
  f.Text[TDUTEEPROMType::UnpackerParams] = AdvEditUnpackerParams->text();
  f.Text[TDUTEEPROMType::BaseFirmware] = AdvEditBaseFirmware->text();
  f.Text[TDUTEEPROMType::ControlPanel] = AdvEditControlPanel->text();
  f.Text[TDUTEEPROMType::ManualURL] = AdvEditManualURL->text();
  f.Good = HTMLCheckBoxGood->isChecked();
  return f;
}

void TFormEEPROMEditor::UpdateDUTDisplay() {
  const TMethodLog log(Logger, "UpdateDUTDisplay");
  // Leaves UpdatingDUT raised, so the setText calls below do not reach DUTChange as edits. The
  // flag must be lowered at the end, or later typing would not enable Program.
  ClearDUTFields(true);
  TDUTEEPROMType::Fields f;
  TDUTEEPROMType::Parse(dutBuffer_, f, BlankText, [this](int tag) {
    if (Logger)
      Logger->ErrorFmt("Unknown TDUTEEPROMType: %d", tag);
  });
  AdvEditDevice->setText(f.Text[TDUTEEPROMType::Device]);
  AdvEditRevision->setText(f.Text[TDUTEEPROMType::Revision]);
  AdvEditMfgDate->setText(f.Text[TDUTEEPROMType::MfgDate]);
  AdvEditTestDate->setText(f.Text[TDUTEEPROMType::TestDate]);
  AdvEditUnpackerName->setText(f.Text[TDUTEEPROMType::UnpackerName]);
  AdvEditUnpackerParams->setText(f.Text[TDUTEEPROMType::UnpackerParams]);
  AdvEditBaseFirmware->setText(f.Text[TDUTEEPROMType::BaseFirmware]);
  AdvEditControlPanel->setText(f.Text[TDUTEEPROMType::ControlPanel]);
  AdvEditManualURL->setText(f.Text[TDUTEEPROMType::ManualURL]);
  HTMLCheckBoxGood->setChecked(f.Good);
  UpdatingDUT = false;
}

// Builds into a local image first: when the texts do not fit, dutBuffer_ keeps its contents and
// the edits stay pending.
void TFormEEPROMEditor::WriteDUTEEPROM() {
  const TMethodLog log(Logger, "WriteDUTEEPROM");
  TEEPROMImage image;
  if (!TDUTEEPROMType::Build(dutFields(), image)) {
    fail("The DUT EEPROM records do not fit in 256 bytes; shorten the texts. Nothing was programmed.", true);
    return;
  }
  dutBuffer_ = image;
  programDUT();
}

// An FRU image describes the DUT in a layout this editor does not build, so
// a tagged image must never replace it.
bool TFormEEPROMEditor::dutIsReadOnly(int board, int dut) {
  Kr_Dut_Eeprom_Type type = KR_DUT_EEPROM_STANDARD;
  // No query function, a failed query and any other kind all lead to the refusal below. type
  // starts out as standard, so its value counts just after a query that succeeded.
  if (api_.KrGetDutEepromType &&
      api_.KrGetDutEepromType(static_cast<KrHandle>(board), static_cast<KrHandle>(dut), &type) &&
      type == KR_DUT_EEPROM_STANDARD)
    return false;
  fail("The DUT EEPROM holds an FRU image or its kind is unknown; it is not programmed here.", true);
  return true;
}

// Programs dutBuffer_ as it is and reads it back. A write the library
// refuses changed nothing: the edits stay to be programmed again.
void TFormEEPROMEditor::programDUT() {
  const int board = SelectedBoard() ? SelectedBoard()->Index : -1;
  const int dut = SelectedDUT() ? SelectedDUT()->Index : -1;
  if (board < 0 || dut < 0 || dutIsReadOnly(board, dut))
    return;
  // Remembered because the flag is cleared before the write; a refused write puts both the flag
  // and the button back.
  const bool changed = DUTChanged;
  AdvGlowButtonProgramDUT->setEnabled(false);
  DUTChanged = false;
  SetWriteProtect(settings_.EEPROMPath, false, false, nullptr);
  // The library gets a copy, so dutBuffer_ stays the reference for the read-back comparison
  // whatever the call does to its array.
  TEEPROMImage written = dutBuffer_;
  const bool ok = api_.KrBoardWriteDUTEEPROM(static_cast<KrHandle>(board), static_cast<KrHandle>(dut), written.data(),
                                             kImageSize) != 0;
  // Called before ok is tested, so a refused write passes through it too.
  SetWriteProtect(settings_.EEPROMPath, true, false, nullptr);
  if (!ok) {
    DUTChanged = changed;
    AdvGlowButtonProgramDUT->setEnabled(changed);
    fail("Can't write the DUT EEPROM - DUT disconnected?", true);
    return;
  }
  // Set before the read-back: even when the comparison fails the device was written, and closing
  // should lead to the power-cycle warning.
  EEPROMWritten = true;
  TEEPROMImage readBack{};
  if (!api_.KrBoardReadDUTEEPROM(static_cast<KrHandle>(board), static_cast<KrHandle>(dut), readBack.data(),
                                 kImageSize) ||
      readBack != dutBuffer_)
    fail("The DUT EEPROM does not read back as programmed: its contents are uncertain.", true);
}

// Dumps what the device holds, not what was typed: the read refills the buffer and the display
// step replaces the fields. The text dump must come after UpdateDUTDisplay, since dutFields takes
// its texts from the widgets.
void TFormEEPROMEditor::DumpDUTEEPROM(const QString& fileName) {
  const TMethodLog log(Logger, "DumpDUTEEPROM");
  const QString name = fileName.isEmpty() ? DUTFileName : fileName;
  ReadDUTEEPROM();
  DumpBinaryData(name, dutBuffer_.data(), static_cast<int>(dutBuffer_.size()));
  UpdateDUTDisplay();
  TDUTEEPROMType::DumpText(dutFields(), textFileName(name));
}

// Fills buffer just on success; each failure is shown to the user and leaves buffer unchanged.
// From a file longer than 256 bytes the first 256 are taken.
bool TFormEEPROMEditor::loadFile(const QString& fileName, const char* kind, TEEPROMImage& buffer) {
  if (!QFileInfo::exists(fileName)) {
    fail(QString("Can't find %1 EEPROM dump file %2").arg(kind, fileName), true);
    return false;
  }
  QFile file(fileName);
  // A folder also passes the exists test above, so isFile sorts it out here.
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
    fail(QString("Can't open %1 EEPROM dump file %2").arg(kind, fileName), true);
    return false;
  }
  TEEPROMImage image{};
  const qint64 got = file.read(reinterpret_cast<char*>(image.data()), static_cast<qint64>(image.size()));
  // The comparison is signed, so the -1 of a failed read counts as too small as well.
  if (got < static_cast<qint64>(image.size())) {
    fail(QString("%1 EEPROM dump file %2 is too small (must be %3 bytes)").arg(kind, fileName).arg(kImageSize), true);
    return false;
  }
  buffer = image;
  return true;
}

void TFormEEPROMEditor::LoadDUTEEPROM() {
  const TMethodLog log(Logger, "LoadDUTEEPROM");
  // Loading also programs: when the file is good, its contents go to the fields and then straight
  // to the device.
  if (!loadFile(DUTFileName, "DUT", dutBuffer_))
    return;
  UpdateDUTDisplay();
  // The file's bytes go out as they are, so records this editor does not
  // show survive the round trip.
  programDUT();
}

void TFormEEPROMEditor::BlankDUTEEPROM() {
  const TMethodLog log(Logger, "BlankDUTEEPROM");
  // With a fill value of 0xFF, Parse reports a blank image and the fields show the blank text;
  // another value is parsed as if it were records.
  dutBuffer_.fill(settings_.FillValue);
  UpdateDUTDisplay();
  programDUT();
  // programDUT brings an earlier edit mark back after a refused write. Here it is dropped in
  // either case, because the fields no longer show those edits.
  AdvGlowButtonProgramDUT->setEnabled(false);
  DUTChanged = false;
}

// Capture-board EEPROM

void TFormEEPROMEditor::ReadCypressEEPROM() {
  const TMethodLog log(Logger, "ReadCypressEEPROM");
  // Without a board the call goes to index 0. Its failure is then not reported, since the message
  // below needs a BoardCount above 0.
  const int board = SelectedBoard() ? SelectedBoard()->Index : 0;
  cypressBuffer_.fill(0);
  const bool ok = api_.KrBoardReadCypressEEPROM(static_cast<KrHandle>(board), 0, cypressBuffer_.data(), kImageSize);
  AdvGlowButtonProgramCypress->setEnabled(false);
  CypressChanged = false;
  if (!ok && hardware_.BoardCount > 0)
    fail("Can't read the Cypress EEPROM.", false);
}

// A write the library refuses changed nothing: the edits stay to be
// programmed again.
void TFormEEPROMEditor::WriteCypressEEPROM() {
  const TMethodLog log(Logger, "WriteCypressEEPROM");
  const auto board = static_cast<KrHandle>(SelectedBoard() ? SelectedBoard()->Index : 0);
  // Works as in programDUT: the mark is cleared first and put back if the library refuses the
  // write.
  const bool changed = CypressChanged;
  AdvGlowButtonProgramCypress->setEnabled(false);
  CypressChanged = false;
  // A copy for the library, so that cypressBuffer_ remains what the read-back is compared with.
  TEEPROMImage written = cypressBuffer_;
  if (!api_.KrBoardWriteCypressEEPROM(board, 0, written.data(), kImageSize)) {
    CypressChanged = changed;
    AdvGlowButtonProgramCypress->setEnabled(changed);
    char* text = nullptr;
    // text stays null if the call sets nothing; the message then has empty brackets.
    api_.KrBoardReadLastError(board, &text);
    fail(QString("Can't write the Cypress EEPROM (%1).").arg(QString::fromLatin1(text ? text : "")), true);
    return;
  }
  EEPROMWritten = true;
  TEEPROMImage readBack{};
  if (!api_.KrBoardReadCypressEEPROM(board, 0, readBack.data(), kImageSize) || readBack != cypressBuffer_)
    fail("The Cypress EEPROM does not read back as programmed: its contents are uncertain.", true);
}

bool TFormEEPROMEditor::UpdateCypressBuffer() {
  const TMethodLog log(Logger, "UpdateCypressBuffer");
  // The order must follow the declaration of Fields: all seven members are QString, so two swapped
  // entries would compile and end up in each other's place in the image.
  const TCypressEEPROMType::Fields f{
      AdvEditVID->text(),         AdvEditPID->text(),         AdvEditCypressVersion->text(),
      AdvEditDescription->text(), AdvEditMemoryDepth->text(), AdvEditMaxMemorySpeed->text(),
      AdvEditDUTFile->text()};
  TEEPROMImage image;
  if (!TCypressEEPROMType::Build(f, image)) {
    fail("The Cypress EEPROM records do not fit in 256 bytes; shorten the description. Nothing was programmed.", true);
    return false;
  }
  // Replaced just after Build has succeeded, so a refused build leaves the buffer as it was.
  cypressBuffer_ = image;
  return true;
}

void TFormEEPROMEditor::UpdateCypressDisplay() {
  const TMethodLog log(Logger, "UpdateCypressDisplay");
  // Keeps UpdatingCypress raised while the fields are filled; it is lowered after the last
  // setText.
  ClearCypressFields(true);
  TCypressEEPROMType::Fields f;
  TCypressEEPROMType::Parse(cypressBuffer_, f, BlankText, [this](int tag) {
    if (Logger)
      Logger->ErrorFmt("Unknown TCypressEEPROMType: %d", tag);
  });
  AdvEditVID->setText(f.VID);
  AdvEditPID->setText(f.PID);
  AdvEditCypressVersion->setText(f.Version);
  AdvEditDescription->setText(f.Description);
  AdvEditMemoryDepth->setText(f.MemoryDepth);
  AdvEditMaxMemorySpeed->setText(f.MaxMemorySpeed);
  AdvEditDUTFile->setText(f.DUTFile);
  UpdatingCypress = false;
}

// Reads the device again, so edits not yet programmed are replaced on screen. The binary file
// comes from the buffer and the text file from the refreshed fields, in the order in which Fields
// declares them.
void TFormEEPROMEditor::DumpCypressEEPROM(const QString& fileName) {
  const TMethodLog log(Logger, "DumpCypressEEPROM");
  const QString name = fileName.isEmpty() ? CypressFileName : fileName;
  ReadCypressEEPROM();
  DumpBinaryData(name, cypressBuffer_.data(), static_cast<int>(cypressBuffer_.size()));
  UpdateCypressDisplay();
  TCypressEEPROMType::DumpText({AdvEditVID->text(), AdvEditPID->text(), AdvEditCypressVersion->text(),
                                AdvEditDescription->text(), AdvEditMemoryDepth->text(), AdvEditMaxMemorySpeed->text(),
                                AdvEditDUTFile->text()},
                               textFileName(name));
}

// Writes the file's bytes unchanged, without a pass through Build, so records of unknown kinds
// reach the device too.
void TFormEEPROMEditor::LoadCypressEEPROM() {
  const TMethodLog log(Logger, "LoadCypressEEPROM");
  if (!loadFile(CypressFileName, "Cypress", cypressBuffer_))
    return;
  UpdateCypressDisplay();
  WriteCypressEEPROM();
}

void TFormEEPROMEditor::BlankCypressEEPROM() {
  const TMethodLog log(Logger, "BlankCypressEEPROM");
  // The buffer goes out as filled, bypassing Build, which would write a header and records instead
  // of a uniform image.
  cypressBuffer_.fill(settings_.FillValue);
  UpdateCypressDisplay();
  WriteCypressEEPROM();
}

// Handlers

void TFormEEPROMEditor::DUTChange() {
  // Clearing and refilling the fields fire the same signals as typing; this test is what tells
  // them apart.
  if (UpdatingDUT)
    return;
  AdvGlowButtonProgramDUT->setEnabled(true);
  DUTChanged = true;
}

void TFormEEPROMEditor::CypressChange() {
  // The same guard for the capture board's fields; the two groups have separate flags, so
  // refilling one does not hide an edit in the other.
  if (UpdatingCypress)
    return;
  AdvGlowButtonProgramCypress->setEnabled(true);
  CypressChanged = true;
}

void TFormEEPROMEditor::AdvGlowButtonTodayClick() {
  // Set with UpdatingDUT lowered, so a changed date counts as an edit and enables Program.
  AdvEditTestDate->setText(QLocale::system().toString(QDateTime::currentDateTime(), "dd MMM yyyy"));
}

void TFormEEPROMEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimized window is
  // restored. Reading again then would throw away the user's edits.
  if (event->spontaneous())
    return;
  const TMethodLog log(Logger, "FormShow");
  // Raised before the reads below, so that a failing one shows its message box.
  FormShown = true;
  AdvPanel->show();
  AdvPanelWarning->hide();
  EEPROMWritten = false;
  UpdateDisplay();
  // These two dumps keep the contents from before any editing. They have names of their own, so
  // the files that Load reads are not overwritten.
  DumpDUTEEPROM(settings_.DataDumpPath + "DUT_EEPROM_Edit_Start.bin");
  DumpCypressEEPROM(settings_.DataDumpPath + "Cypress_EEPROM_Edit_Start.bin");
}

void TFormEEPROMEditor::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Once the dialog is really hidden, failed reads go to the log without a message box; minimizing
  // does not count as hiding.
  if (!event->spontaneous())
    FormShown = false;
}

// QDialog comes here for Escape and for the window's close button. After a write the dialog stays
// open and shows the warning, and trying to close again leads back here until the OK button clears
// EEPROMWritten.
void TFormEEPROMEditor::reject() {
  if (EEPROMWritten) {
    AdvPanel->hide();
    AdvPanelWarning->show();
    AdvGlowButtonWarning->setFocus();
    return;
  }
  QDialog::reject();
}

void TFormEEPROMEditor::AdvGlowButtonWarningClick() {
  // Must be cleared before reject is called, which would otherwise show the warning again instead
  // of closing.
  EEPROMWritten = false;
  reject();
}
