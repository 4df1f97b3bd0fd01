/*
 * Builds a dialog that reads and writes single registers or memory locations on attached capture
 * hardware and loads FPGA images into it. Radio buttons choose the address type and the address
 * and data widths, and a TFormBitEditor supplies address and value. A read or write request from
 * the bit editor makes gather() collect the current choices into one Access, which goes to the
 * board library; failures pass through failureText() and report(). SetUpHardware() fills the
 * hardware list at construction and again as the hardware-changed callback. The settings are
 * applied in the constructor and stored again in the destructor.
 */
#include "kr5/tools/TFormHardwareAccessPanel.h"

#include "kr5/acquisition/THardware.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/TFormBitEditor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Pairs a library access method with its printable name for logs and error texts. gather() indexes
// kMethods directly with the AddressType, so the rows must stay in the order of that enum's
// values; a row out of place would send accesses over the wrong bus.
struct Method {
  Kr_Debug_Access_Method method;
  const char* name;
};

// By the panel's own address-type number.
constexpr Method kMethods[] = {
    {KR_DEBUG_ACCESS_MEMORY_MAPPED, "KR_DEBUG_ACCESS_MEMORY_MAPPED"},
    {KR_DEBUG_ACCESS_PORT_FPGA_REGISTER, "KR_DEBUG_ACCESS_PORT_FPGA_REGISTER"},
    {KR_DEBUG_ACCESS_SPI, "KR_DEBUG_ACCESS_SPI"},
    {KR_DEBUG_ACCESS_I2C, "KR_DEBUG_ACCESS_I2C"},
    {KR_DEBUG_ACCESS_CYPRESS_SFR, "KR_DEBUG_ACCESS_CYPRESS_SFR"},
};

// The caption doubles as the accessible name; buildForm() replaces it for the width buttons, whose
// "8-Bit" and "16-Bit" captions each occur twice.
QRadioButton* radio(const QString& caption, const QString& hint, QWidget* parent) {
  auto* button = new QRadioButton(caption, parent);
  button->setToolTip(hint);
  button->setAccessibleName(caption);
  return button;
}

// An edit that holds no number counts as 0, both when an access is made and when the settings are
// stored.
int editNumber(const NumberEdit* edit) { return static_cast<int>(edit->number().value_or(0)); }

} // namespace

// The order of steps matters here: buildForm() connects handlers that use BitEditor, so no width
// or address-type button may be toggled until the bit editor has been created. The saved widths
// are applied before the saved address type, because selecting a type can change the widths.
TFormHardwareAccessPanel::TFormHardwareAccessPanel(QWidget* owner, THardware& hardware, const KrBoardApi& api,
                                                   THardwareAccessSettings settings, THardwareAccessHost host)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), hardware_(hardware), api_(api), settings_(settings),
      host_(std::move(host)) {
  // Logger stays null without FormCodeSite, so each direct use of it is guarded.
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormHardwareAccessPanel", "Hardware Access Panel Module", false, 0);
  const TMethodLog log(Logger, "TFormHardwareAccessPanel constructor");
  buildForm();
  // SetUpHardware() returns without touching this button when no board is attached, so it has to
  // start disabled; choose() enables it for an entry with a DUT.
  AdvGlowButtonSelectFPGAImagePath->setEnabled(false);
  SetUpHardware();

  // Created without a parent and deleted by the destructor. Its setup up to the saved address type
  // is bracketed by BeginUpdate() and EndUpdate().
  BitEditor = new TFormBitEditor;
  BitEditor->BeginUpdate();
  // The separator lies at (6, 61), which puts the bit editor at (17, 69). arrange() resizes the
  // separator but never moves it, so this position holds for both layouts.
  BitEditor->Left = Separator->x() + 11;
  BitEditor->Top = Separator->y() + 8;
  BitEditor->SetValue(0);
  BitEditor->SetAddress(static_cast<std::uint16_t>(settings_.DEBUGAddress));
  BitEditor->SetShowHeaders(true);
  BitEditor->SetAddrDisplayMode(TFormBitEditor::AddrEdit);
  // The bit editor takes 0 for 8 bits and 1 for 16 bits. A stored width other than 8 is treated as
  // 16, here and at the radio buttons below.
  BitEditor->SetAddressBits(settings_.DEBUGAddressWidth == 8 ? 0 : 1);
  BitEditor->SetDataBits(settings_.DEBUGDataWidth == 8 ? 0 : 1);
  BitEditor->OnReadRequest = [this](QObject* sender) { ReadClick(sender); };
  BitEditor->OnWriteRequest = [this](QObject* sender) { return WriteClick(sender); };
  BitEditor->SetRegisterType(TFormBitEditor::RegReadWrite);
  BitEditor->SetParentControl(AdvPanelBackground);
  BitEditor->SetInvisible(false);
  BitEditor->SetDisabled(false);

  // Gives the groups a first 8-bit layout. If the stored data width is 16, checking its button
  // below fires the toggled handler, which switches both bit editor and layout over.
  HTMLRadioButton8BitDataClick();
  (settings_.DEBUGAddressWidth == 8 ? HTMLRadioButton8BitAddress : HTMLRadioButton16BitAddress)->setChecked(true);
  (settings_.DEBUGDataWidth == 8 ? HTMLRadioButton8BitData : HTMLRadioButton16BitData)->setChecked(true);
  AdvEditSPIDeviceID->setNumber(settings_.DEBUGSPIDeviceID);
  AdvEditI2CDeviceID->setNumber(settings_.DEBUGI2CDeviceID);
  // Needed for Cypress memory: buildForm() has already checked that button, so checking it again
  // emits no signal and AddressTypeClick() does not run to disable the ID fields.
  enableDeviceIDs(false, false);

  // Checking a button other than Cypress memory runs AddressTypeClick(). For Cypress SFR this sets
  // both widths to 8 bits whatever was stored, while Cypress memory keeps the stored widths
  // because its button does not toggle.
  switch (settings_.DEBUGAddressType) {
  case FPGA:
    HTMLRadioButtonFPGA->setChecked(true);
    break;
  case SPI:
    HTMLRadioButtonSPI->setChecked(true);
    break;
  case I2C:
    HTMLRadioButtonI2C->setChecked(true);
    break;
  case CypressSFR:
    HTMLRadioButtonCypressSFR->setChecked(true);
    break;
  default:
    HTMLRadioButtonCypressMemory->setChecked(true);
    break;
  }
  BitEditor->EndUpdate();
  // The bit editor has its width only now that it is laid out.
  arrange(HTMLRadioButton16BitData->isChecked());
  // SetUpHardware() has already run once above; from here on it runs again when the hardware
  // changes. The binding holds this, so the destructor must remove it with an identical Bind
  // expression.
  hardware_.RegisterHardwareChangedCallback(
      false, THardwareChangedCallback::Bind<&TFormHardwareAccessPanel::SetUpHardware>(this));
}

TFormHardwareAccessPanel::~TFormHardwareAccessPanel() {
  if (Logger)
    Logger->EnterMethod("TFormHardwareAccessPanel destructor");
  // Done first, so that no hardware change can call into a panel that is being taken apart.
  hardware_.UnRegisterHardwareChangedCallback(
      THardwareChangedCallback::Bind<&TFormHardwareAccessPanel::SetUpHardware>(this));
  // The settings are collected from the live controls, so this must come before BitEditor is
  // deleted: the address is held there. Device IDs are stored even when their fields are disabled.
  settings_.DEBUGAddressWidth = HTMLRadioButton8BitAddress->isChecked() ? 8 : 16;
  settings_.DEBUGDataWidth = HTMLRadioButton8BitData->isChecked() ? 8 : 16;
  settings_.DEBUGAddress = BitEditor->Address();
  settings_.DEBUGAddressType = checkedType();
  settings_.DEBUGSPIDeviceID = editNumber(AdvEditSPIDeviceID);
  settings_.DEBUGI2CDeviceID = editNumber(AdvEditI2CDeviceID);
  delete BitEditor;
  if (Logger) {
    // Enter and exit are logged by hand instead of with TMethodLog, because Logger is released
    // before this scope ends.
    Logger->ExitMethod("TFormHardwareAccessPanel destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

// Creates the controls and connects them, but runs before BitEditor exists. The positions of the
// groups and of three of the address-type buttons are left to arrange(), since they depend on the
// data width.
void TFormHardwareAccessPanel::buildForm() {
  setWindowTitle(" Hardware Access Panel");
  AdvPanelBackground = new QFrame(this);
  auto* selectLabel = new QLabel("Select Hardware:", AdvPanelBackground);
  selectLabel->setGeometry(8, 10, 100, 16);
  AdvOfficeComboBoxHardwareSelect = new QComboBox(AdvPanelBackground);
  AdvOfficeComboBoxHardwareSelect->setGeometry(110, 6, 295, 22);
  AdvOfficeComboBoxHardwareSelect->setToolTip("Select the hardware to edit");
  AdvOfficeComboBoxHardwareSelect->setAccessibleName("Select the hardware to edit");
  AdvOfficeComboBoxHardwareSelect->setPlaceholderText("No hardware attached");
  selectLabel->setBuddy(AdvOfficeComboBoxHardwareSelect);
  // activated is emitted for a choice by the user, not for setCurrentIndex(), so SetUpHardware()
  // has to call choose() itself.
  connect(AdvOfficeComboBoxHardwareSelect, &QComboBox::activated, this,
          &TFormHardwareAccessPanel::AdvOfficeComboBoxHardwareSelectChange);

  auto* imageLabel = new QLabel("FPGA Image File:", AdvPanelBackground);
  imageLabel->setGeometry(8, 36, 100, 16);
  LabelFPGAImageName = new QLabel("Default image for selected hardware", AdvPanelBackground);
  LabelFPGAImageName->setGeometry(110, 36, 265, 16);
  AdvGlowButtonSelectFPGAImagePath = new QPushButton("...", AdvPanelBackground);
  AdvGlowButtonSelectFPGAImagePath->setGeometry(380, 33, 25, 22);
  AdvGlowButtonSelectFPGAImagePath->setToolTip("Select FPGA image to load");
  AdvGlowButtonSelectFPGAImagePath->setAccessibleName("Select FPGA image to load");
  connect(AdvGlowButtonSelectFPGAImagePath, &QPushButton::clicked, this,
          &TFormHardwareAccessPanel::AdvGlowButtonSelectFPGAImagePathClick);

  Separator = new QFrame(AdvPanelBackground);
  Separator->setFrameShape(QFrame::HLine);
  Separator->setGeometry(6, 61, 400, 2);

  // Radio buttons exclude each other among siblings of one parent. The separate group boxes let an
  // address width, a data width and an address type be checked at the same time.
  GroupAddressWidth = new QGroupBox("[ Address Width ]", AdvPanelBackground);
  GroupDataWidth = new QGroupBox("[ Data Width ]", AdvPanelBackground);
  HTMLRadioButton8BitAddress = radio("8-Bit", "Select 8-bit addresses", GroupAddressWidth);
  HTMLRadioButton16BitAddress = radio("16-Bit", "Select 16-bit addresses", GroupAddressWidth);
  HTMLRadioButton8BitData = radio("8-Bit", "Select 8-bit data", GroupDataWidth);
  HTMLRadioButton16BitData = radio("16-Bit", "Select 16-bit data", GroupDataWidth);
  HTMLRadioButton8BitAddress->setAccessibleName("8-Bit addresses");
  HTMLRadioButton16BitAddress->setAccessibleName("16-Bit addresses");
  HTMLRadioButton8BitData->setAccessibleName("8-Bit data");
  HTMLRadioButton16BitData->setAccessibleName("16-Bit data");
  for (QRadioButton* b : {HTMLRadioButton8BitAddress, HTMLRadioButton8BitData})
    b->setGeometry(10, 20, 60, 18);
  for (QRadioButton* b : {HTMLRadioButton16BitAddress, HTMLRadioButton16BitData})
    b->setGeometry(75, 20, 66, 18);
  // toggled fires for the button being switched off as well as for the one switched on; testing on
  // makes each change act once. Using toggled rather than clicked also lets setChecked() in
  // AddressTypeClick() reach the bit editor.
  connect(HTMLRadioButton8BitAddress, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      BitEditor->SetAddressBits(0);
  });
  connect(HTMLRadioButton16BitAddress, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      BitEditor->SetAddressBits(1);
  });
  connect(HTMLRadioButton8BitData, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      HTMLRadioButton8BitDataClick();
  });
  connect(HTMLRadioButton16BitData, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      HTMLRadioButton16BitDataClick();
  });

  GroupAddressType = new QGroupBox("[ Address Type ]", AdvPanelBackground);
  HTMLRadioButtonCypressMemory = radio("Cypress Memory", "Addresses are in the Cypress memory map", GroupAddressType);
  HTMLRadioButtonFPGA = radio("FPGA (Legacy)", "Addresses are FPGA addresses (legacy hardware only)", GroupAddressType);
  HTMLRadioButtonSPI = radio("SPI", "Addresses are SPI addresses", GroupAddressType);
  HTMLRadioButtonI2C = radio("I2C", "Addresses are I2C addresses", GroupAddressType);
  HTMLRadioButtonCypressSFR =
      radio("Cypress SFR", "Addresses are Cypress Special Function Registers", GroupAddressType);
  // Checked before the handlers are connected. Afterwards it would run AddressTypeClick(), which
  // needs the bit editor and the ID fields, and neither exists yet.
  HTMLRadioButtonCypressMemory->setChecked(true);
  const std::pair<QRadioButton*, AddressType> types[] = {{HTMLRadioButtonCypressMemory, CypressMemory},
                                                         {HTMLRadioButtonFPGA, FPGA},
                                                         {HTMLRadioButtonSPI, SPI},
                                                         {HTMLRadioButtonI2C, I2C},
                                                         {HTMLRadioButtonCypressSFR, CypressSFR}};
  // Each button's handler carries its own address type. The init-capture makes a copy, as the
  // structured binding lasts for one pass of the loop.
  for (const auto& [button, type] : types)
    connect(button, &QRadioButton::toggled, this, [this, chosen = type](bool on) {
      if (on)
        AddressTypeClick(chosen);
    });
  LabelSPIDeviceID = new QLabel("Device ID:", GroupAddressType);
  LabelI2CDeviceID = new QLabel("Device ID:", GroupAddressType);
  AdvEditSPIDeviceID = new NumberEdit(NumberEdit::Decimal, GroupAddressType);
  AdvEditI2CDeviceID = new NumberEdit(NumberEdit::Decimal, GroupAddressType);
  AdvEditSPIDeviceID->setToolTip("Enter SPI Device ID");
  AdvEditI2CDeviceID->setToolTip("Enter I2C Device ID");
  AdvEditSPIDeviceID->setAccessibleName("Enter SPI Device ID");
  AdvEditI2CDeviceID->setAccessibleName("Enter I2C Device ID");
  for (NumberEdit* edit : {AdvEditSPIDeviceID, AdvEditI2CDeviceID}) {
    // Three digits still allow numbers up to 999; deviceIDExit() enforces the limit of 255.
    edit->setMaxLength(3);
    edit->setReturnIsTab(true);
  }
  LabelSPIDeviceID->setBuddy(AdvEditSPIDeviceID);
  LabelI2CDeviceID->setBuddy(AdvEditI2CDeviceID);
  HTMLRadioButtonSPI->setGeometry(10, 50, 45, 18);
  LabelSPIDeviceID->setGeometry(56, 51, 62, 16);
  AdvEditSPIDeviceID->setGeometry(118, 49, 34, 20);
  HTMLRadioButtonI2C->setGeometry(170, 50, 45, 18);
  LabelI2CDeviceID->setGeometry(216, 51, 62, 16);
  AdvEditI2CDeviceID->setGeometry(278, 49, 34, 20);
  connect(AdvEditSPIDeviceID, &NumberEdit::exited, this, &TFormHardwareAccessPanel::AdvEditSPIDeviceIDExit);
  connect(AdvEditI2CDeviceID, &NumberEdit::exited, this, &TFormHardwareAccessPanel::AdvEditI2CDeviceIDExit);
}

// The window and the groups follow the data width: 16-bit data takes a
// second row of bit cells, which the window makes room for below. The window
// is never narrower than the bit editor, whose edits widen with the font.
void TFormHardwareAccessPanel::arrange(bool sixteenBitData) {
  // With the separator at y = 61 the window is 290 high for 8-bit data and 326 for 16-bit data.
  // The extra 36 pixels go to the bit editor, since the groups below are placed from the bottom
  // edge.
  const int height = Separator->y() + (sixteenBitData ? 265 : 229);
  // The editor starts at 17 and keeps a right margin of 6, so the minimum of 424 gives way once
  // the editor is wider than 401, and the minimum of 353 once it is wider than 330.
  const int width = std::max(sixteenBitData ? 353 : 424, BitEditor->Left + BitEditor->Width + Separator->x());
  setFixedSize(width, height);
  AdvPanelBackground->setGeometry(0, 0, width, height);
  const int groupWidth = sixteenBitData ? 146 : 181;
  // Offsets count from the window's bottom. At height 290 the width groups span 134 to 178 and the
  // type group 184 to 282, leaving 8 pixels below.
  GroupAddressWidth->setGeometry(8, height - 156, groupWidth, 44);
  GroupDataWidth->setGeometry(sixteenBitData ? 183 : 218, height - 156, groupWidth, 44);
  GroupAddressType->setGeometry(8, height - 106, width - 16, 78 + 20);
  // The 16-bit layout may be as narrow as 353, so the caption is shortened and the buttons of this
  // row move closer together.
  HTMLRadioButtonCypressMemory->setText(sixteenBitData ? "Cypress Mem" : "Cypress Memory");
  HTMLRadioButtonCypressMemory->setGeometry(10, 22, sixteenBitData ? 100 : 130, 18);
  HTMLRadioButtonCypressSFR->setGeometry(sixteenBitData ? 223 : 286, 22, 100, 18);
  HTMLRadioButtonFPGA->setGeometry(sixteenBitData ? 113 : 152, 22, 110, 18);
  LabelFPGAImageName->resize(sixteenBitData ? 184 : 265, LabelFPGAImageName->height());
  AdvOfficeComboBoxHardwareSelect->resize(width - 118, AdvOfficeComboBoxHardwareSelect->height());
  AdvGlowButtonSelectFPGAImagePath->move(width - 44, AdvGlowButtonSelectFPGAImagePath->y());
  Separator->resize(width - 12, 2);
}

// The bit editor is switched first, because arrange() takes the window width from
// BitEditor->Width.
void TFormHardwareAccessPanel::HTMLRadioButton8BitDataClick() {
  BitEditor->SetDataBits(0);
  arrange(false);
}

void TFormHardwareAccessPanel::HTMLRadioButton16BitDataClick() {
  BitEditor->SetDataBits(1);
  arrange(true);
}

// Applies what an address type implies. The two Cypress types set the widths by checking the radio
// buttons, whose handlers then update bit editor and layout; FPGA, SPI and I2C leave the widths as
// they are. The user can still change a width afterwards.
void TFormHardwareAccessPanel::AddressTypeClick(AddressType type) {
  switch (type) {
  case CypressMemory:
    HTMLRadioButton16BitAddress->setChecked(true);
    HTMLRadioButton8BitData->setChecked(true);
    enableDeviceIDs(false, false);
    break;
  case CypressSFR:
    HTMLRadioButton8BitAddress->setChecked(true);
    HTMLRadioButton8BitData->setChecked(true);
    enableDeviceIDs(false, false);
    break;
  case FPGA:
    enableDeviceIDs(false, false);
    break;
  case SPI:
    enableDeviceIDs(true, false);
    break;
  case I2C:
    enableDeviceIDs(false, true);
    break;
  }
}

// Disabling a field keeps its number, so it is there again when the type is reselected; gather()
// ignores it meanwhile.
void TFormHardwareAccessPanel::enableDeviceIDs(bool spi, bool i2c) {
  LabelSPIDeviceID->setEnabled(spi);
  AdvEditSPIDeviceID->setEnabled(spi);
  LabelI2CDeviceID->setEnabled(i2c);
  AdvEditI2CDeviceID->setEnabled(i2c);
}

// Rebuilds the list and selects its first entry, so an earlier choice is not kept. entries_ runs
// parallel to the combo box rows: a board with two DUTs followed by one with none gives rows 0 and
// 1 for the DUTs and row 2 with a null DUT. The entries point into hardware_'s own records, so
// they must be rebuilt whenever those change.
void TFormHardwareAccessPanel::SetUpHardware() {
  const TMethodLog log(Logger, "SetUpHardware");
  entries_.clear();
  AdvOfficeComboBoxHardwareSelect->clear();
  if (hardware_.BoardCount == 0) {
    // Clears pointers to boards that are gone; gather() then falls back to index 0 for board and
    // DUT.
    selectedBoard_ = nullptr;
    selectedDUT_ = nullptr;
    return;
  }
  for (TBoardInfo& board : hardware_.BoardInfo) {
    if (board.DeviceCount == 0) {
      entries_.push_back({&board, nullptr});
      AdvOfficeComboBoxHardwareSelect->addItem(QString("%1: %2").arg(board.Name, "No DUTs"));
      continue;
    }
    for (TDUTInfo& dut : board.DUTInfo) {
      entries_.push_back({&board, &dut});
      AdvOfficeComboBoxHardwareSelect->addItem(
          QString("%1: %2").arg(board.Name, dut.Name.isEmpty() ? QString("Unnamed DUT") : dut.Name));
    }
  }
  if (!entries_.empty()) {
    AdvOfficeComboBoxHardwareSelect->setCurrentIndex(0);
    choose(0);
  }
}

void TFormHardwareAccessPanel::AdvOfficeComboBoxHardwareSelectChange() {
  if (!entries_.empty())
    choose(AdvOfficeComboBoxHardwareSelect->currentIndex());
}

void TFormHardwareAccessPanel::choose(int index) {
  // A combo box without a current row reports -1; the previous selection then stays.
  if (index < 0 || index >= static_cast<int>(entries_.size()))
    return;
  selectedBoard_ = entries_[static_cast<std::size_t>(index)].board;
  selectedDUT_ = entries_[static_cast<std::size_t>(index)].dut;
  // A board listed as "No DUTs" can be selected for register access, but not for loading an FPGA
  // image.
  AdvGlowButtonSelectFPGAImagePath->setEnabled(selectedBoard_ && selectedDUT_);
}

TFormHardwareAccessPanel::AddressType TFormHardwareAccessPanel::checkedType() const {
  if (HTMLRadioButtonFPGA->isChecked())
    return FPGA;
  if (HTMLRadioButtonSPI->isChecked())
    return SPI;
  if (HTMLRadioButtonI2C->isChecked())
    return I2C;
  if (HTMLRadioButtonCypressSFR->isChecked())
    return CypressSFR;
  // Cypress memory is the fallback when none of the other four buttons is checked.
  return CypressMemory;
}

// Takes one snapshot of the controls, so the library call, the log and any failure text describe
// the same access. Without a selection, board and DUT are 0; the device ID is 0 unless the type is
// SPI or I2C.
TFormHardwareAccessPanel::Access TFormHardwareAccessPanel::gather() const {
  const AddressType type = checkedType();
  const Method& m = kMethods[type];
  Access a{};
  a.board = selectedBoard_ ? selectedBoard_->Index : 0;
  a.dut = selectedDUT_ ? selectedDUT_->Index : 0;
  a.method = m.method;
  a.methodName = m.name;
  a.deviceID = type == SPI ? editNumber(AdvEditSPIDeviceID) : type == I2C ? editNumber(AdvEditI2CDeviceID) : 0;
  a.addressWidth = HTMLRadioButton8BitAddress->isChecked() ? 8 : 16;
  a.address = BitEditor->Address();
  a.dataWidth = HTMLRadioButton8BitData->isChecked() ? 8 : 16;
  return a;
}

QString TFormHardwareAccessPanel::failureText(const char* call, const Access& a, const QString& value) const {
  // The value is empty for a read and carries its own comma for a write: with 8-bit data the list
  // ends in "8)" or, for value 18, in "8, 18)". The address appears in hexadecimal, so 57856 reads
  // 0xE200, while the written value stays decimal.
  return QString("%1(%2, %3, %4 (%5), %6, %7, 0x%8, %9%10) failed, invalid address or method?")
      .arg(call)
      .arg(a.board)
      .arg(a.dut)
      .arg(static_cast<int>(a.method))
      .arg(a.methodName)
      .arg(a.deviceID)
      .arg(a.addressWidth)
      .arg(QString::number(a.address, 16).toUpper())
      .arg(a.dataWidth)
      .arg(value);
}

// The library's own text says why the access failed; it follows the
// panel's text when the library has one.
void TFormHardwareAccessPanel::report(int board, const QString& text) {
  QString shown = text;
  char* reason = nullptr;
  // The text is used only if the library offers this call, reports success with 1, and returns a
  // string that is neither null nor empty. Otherwise the panel's own text is shown alone.
  if (api_.KrBoardReadLastError && api_.KrBoardReadLastError(board, &reason) == 1 && reason && *reason)
    shown += "\n\n" + QString::fromLocal8Bit(reason);
  if (Logger)
    Logger->Error(shown);
  UiServices::Current().MessageBox(shown, QString(), UiServices::mkInformation, UiServices::mbOK);
}

// Serves the bit editor's read request. The value is shown only when the library returns 1; after
// a failure the editor keeps what it had.
void TFormHardwareAccessPanel::ReadClick(QObject*) {
  const TMethodLog log(Logger, "ReadClick");
  const Access a = gather();
  KrWord value = 0;
  if (api_.KrNewHardwareRead(a.board, a.dut, a.method, static_cast<KrWord>(a.deviceID),
                             static_cast<KrWord>(a.addressWidth), static_cast<KrWord>(a.address),
                             static_cast<KrWord>(a.dataWidth), &value) == 1) {
    if (Logger)
      Logger->InfoFmt("Return Data: %d", static_cast<int>(value));
    // The editor holds 16 bits, so the library's word is cut to its low half-word.
    BitEditor->SetValue(static_cast<std::uint16_t>(value & 0xFFFF));
    return;
  }
  report(a.board, failureText("KrHardwareRead", a, QString()));
}

// Serves the bit editor's write request and returns to it whether the library accepted the write.
// The value is not read back here.
bool TFormHardwareAccessPanel::WriteClick(QObject*) {
  const TMethodLog log(Logger, "WriteClick");
  const Access a = gather();
  const int value = BitEditor->Value();
  // Logged before the call, so the parameters are on record even if the write fails.
  if (Logger) {
    Logger->InfoFmt("BoardIndex:  %d", a.board);
    Logger->InfoFmt("DeviceIndex: %d", a.dut);
    Logger->InfoFmt("Method:      %d (%s)", static_cast<int>(a.method), a.methodName);
    Logger->InfoFmt("Device ID:   %d", a.deviceID);
    Logger->InfoFmt("AddressBits: %d", a.addressWidth);
    Logger->InfoFmt("Address:     %d", a.address);
    Logger->InfoFmt("DataBits:    %d", a.dataWidth);
    Logger->InfoFmt("Data:        %d", value);
  }
  if (api_.KrNewHardwareWrite(a.board, a.dut, a.method, static_cast<KrWord>(a.deviceID),
                              static_cast<KrWord>(a.addressWidth), static_cast<KrWord>(a.address),
                              static_cast<KrWord>(a.dataWidth), static_cast<KrWord>(value)) == 1)
    return true;
  report(a.board, failureText("KrHardwareWrite", a, QString(", %1").arg(value)));
  return false;
}

// Checks an ID as its field is left. An empty field counts as 0 and passes; 300 brings up the
// message, is replaced by 255, and the focus returns to the field for correction.
void TFormHardwareAccessPanel::deviceIDExit(NumberEdit* edit, const char* bus) {
  const int id = editNumber(edit);
  if (id <= 255)
    return;
  UiServices::Current().MessageBox(QString("%1 Device ID out of range (0 -  255): %2").arg(bus).arg(id), QString(),
                                   UiServices::mkInformation, UiServices::mbOK);
  edit->setNumber(255);
  edit->setFocus();
}

void TFormHardwareAccessPanel::AdvGlowButtonSelectFPGAImagePathClick() {
  const TMethodLog log(Logger, "AdvGlowButtonSelectFPGAImagePathClick");
  const QString file =
      UiServices::Current().GetOpenFileName(this, "Select FPGA Image", settings_.FPGAImagePath, "FPGA Image (*.bit)");
  // An empty name means the dialog was cancelled; the remembered folder and the loaded image stay
  // as they are.
  if (file.isEmpty())
    return;
  // Stored before the load is attempted, so the next dialog opens in this folder even if the image
  // is rejected.
  settings_.FPGAImagePath = QFileInfo(file).absolutePath() + "/";
  // The row is read after the dialog closes, so it matches entries_ as it is now, even if
  // SetUpHardware() rebuilt the list in the meantime. An emptied list gives -1 and ends here.
  const int index = AdvOfficeComboBoxHardwareSelect->currentIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    if (Logger)
      Logger->Error("AdvGlowButtonSelectFPGAImagePathClick - ItemIndex out of range");
    return;
  }
  const Entry& entry = entries_[static_cast<std::size_t>(index)];
  if (!entry.board) {
    if (Logger)
      Logger->Error("AdvGlowButtonSelectFPGAImagePathClick - Hardware item is NULL");
    return;
  }
  if (host_.ShowMessage)
    host_.ShowMessage("Loading new FPGA image...");
  KrVersionNumber version{};
  // Holds the bytes that the library is given a pointer to, so it must live until the call
  // returns. The const_cast is there because the parameter is a plain char*.
  const QByteArray name = file.toLocal8Bit();
  const int dut = entry.dut ? entry.dut->Index : 0;
  if (api_.KrBoardLoadFPGA(entry.board->Index, dut, const_cast<char*>(name.constData()), &version) != 1) {
    char* reason = nullptr;
    // Falls back to "Unknown error" when the library has no text to give, so the alert always
    // names some cause.
    const QString text = api_.KrBoardReadLastError(entry.board->Index, &reason) == 1 && reason
                             ? QString::fromLocal8Bit(reason)
                             : QString("Unknown error");
    // An empty text takes down the "Loading" message. Both outcomes must do this, here before the
    // alert and below after success.
    if (host_.ShowMessage)
      host_.ShowMessage(QString());
    if (Logger)
      Logger->ErrorFmt("AdvGlowButtonSelectFPGAImagePathClick::KrBoardLoadFPGA(%s) failed with message %s", file, text);
    if (host_.ShowAlert)
      host_.ShowAlert(QString("FPGA load failed (%1)").arg(text));
    return;
  }
  // Reached only after a successful load, so a failed one leaves the previous name on display.
  LabelFPGAImageName->setText(QFileInfo(file).fileName());
  if (host_.ShowMessage)
    host_.ShowMessage(QString());
  if (Logger)
    Logger->InfoFmt("FPGA image %s loaded", file);
}
