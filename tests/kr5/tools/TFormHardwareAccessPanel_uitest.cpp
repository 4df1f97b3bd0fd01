/*
 * Tests the hardware access panel on a fake board library, from the choice of board and DUT to the
 * arguments of each register call and what the panel shows afterwards. The panel takes its address
 * type, widths and device IDs from its controls and the address and value from its bit editor, and
 * passes them on in one library call. Recorded calls are compared as text. The stored settings
 * live in the fixture, so they outlast the panel and can start a second one. Each test calls
 * open() before it touches the panel.
 */
#include "kr5/tools/TFormHardwareAccessPanel.h"

#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/TFormBitEditor.h"
#include "kr5/registers/TextColour.h"
#include "tests/support/HardwareBench.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// The panel starts from these values and leaves its final ones here when it is destroyed. The
// defaults mean 16-bit addresses and 8-bit data, which explains the 16 and 8 in many expected
// calls below.
struct StoredSettings {
  int address = 0;
  int addressWidth = 16;
  int dataWidth = 8;
  int addressType = 0;
  int spiID = 0;
  int i2cID = 0;
  QString fpgaPath = "/images/";
};

FakeDUT dut(const std::string& name) {
  FakeDUT d;
  d.Name = name;
  d.Captures = {FakeCapture{"Single", 1}};
  return d;
}

class HardwareAccessPanel : public HardwareBench {
protected:
  // An empty list stands for one board "B" with the DUT "X", whose error text turns up in the
  // failure messages. Calls made during set-up are cleared at the end.
  void open(std::vector<FakeBoard> boards = {}) {
    if (boards.empty()) {
      FakeBoard board;
      board.Name = "B";
      board.LastError = "no such register";
      board.DUTs = {dut("X")};
      boards.push_back(board);
    }
    fakes = std::make_unique<FakeBoardSet>(library, std::move(boards));
    start();
    THardwareAccessHost panelHost;
    // Status texts and alerts go to lists of their own, apart from the message boxes, so tests can
    // tell which way the panel reported something.
    panelHost.ShowMessage = [this](const QString& text) { shownMessages << text; };
    panelHost.ShowAlert = [this](const QString& text) { alerts << text; };
    panel = std::make_unique<TFormHardwareAccessPanel>(
        nullptr, *hardware, library.Table(),
        THardwareAccessSettings{stored.address, stored.addressWidth, stored.dataWidth, stored.addressType, stored.spiID,
                                stored.i2cID, stored.fpgaPath},
        panelHost);
    library.ClearCalls();
  }
  // Destroying the panel is what stores its settings.
  void close() { panel.reset(); }
  // Where the bit editor ends, with the margin the window keeps at its left.
  int rightOfBitEditor() const { return panel->BitEditor->Left + panel->BitEditor->Width + panel->Separator->x(); }
  ~HardwareAccessPanel() override { panel.reset(); }

  StoredSettings stored;
  std::unique_ptr<FakeBoardSet> fakes;
  std::unique_ptr<TFormHardwareAccessPanel> panel;
  QStringList shownMessages;
  QStringList alerts;
};

TEST_F(HardwareAccessPanel, ListsOneEntryPerDUTAndABoardWithoutDUTsOnce) {
  FakeBoard b;
  b.Name = "B";
  b.DUTs = {dut("X"), dut("")};
  FakeBoard c;
  c.Name = "C";
  open({b, c});
  QComboBox* list = panel->AdvOfficeComboBoxHardwareSelect;
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), "B: X");
  EXPECT_EQ(list->itemText(1), "B: Unnamed DUT");
  EXPECT_EQ(list->itemText(2), "C: No DUTs");
  EXPECT_TRUE(panel->AdvGlowButtonSelectFPGAImagePath->isEnabled());

  list->setCurrentIndex(1);
  panel->AdvOfficeComboBoxHardwareSelectChange();
  panel->BitEditor->AdvGlowButtonRead->click();
  // The arguments are board, DUT, access method, device ID, address width, address and data width.
  // The second entry gives DUT 1.
  EXPECT_EQ(library.CallsOf("KrNewHardwareRead").at(0), "KrNewHardwareRead(0, 1, 16777216, 0, 16, 0, 8)");

  // A board without DUTs can be selected, but there is no DUT to load an FPGA image into, so the
  // button is off.
  list->setCurrentIndex(2);
  panel->AdvOfficeComboBoxHardwareSelectChange();
  EXPECT_FALSE(panel->AdvGlowButtonSelectFPGAImagePath->isEnabled());
  EXPECT_EQ(panel->SelectedDUT(), nullptr);
}

TEST_F(HardwareAccessPanel, AnI2CReadPassesDeviceWidthsAndAddressAndLoadsTheValue) {
  open();
  panel->HTMLRadioButtonI2C->setChecked(true);
  EXPECT_TRUE(panel->AdvEditI2CDeviceID->isEnabled());
  EXPECT_FALSE(panel->AdvEditSPIDeviceID->isEnabled());
  panel->AdvEditI2CDeviceID->setText("80");
  panel->BitEditor->SetAddress(0x20);
  library.On<&KrBoardApi::KrNewHardwareRead>(
      [](KrHandle, KrHandle, Kr_Debug_Access_Method, KrWord, KrWord, KrWord, KrWord, KrWord* value) -> KrBool {
        *value = 0x1AB;
        return 1;
      });
  panel->BitEditor->AdvGlowButtonRead->click();
  EXPECT_EQ(library.CallsOf("KrNewHardwareRead"),
            std::vector<std::string>{"KrNewHardwareRead(0, 0, 16777219, 80, 16, 32, 8)"});
  EXPECT_EQ(panel->BitEditor->Value(), 0xAB);
  EXPECT_TRUE(ui.boxes.empty());
}

// The value a read loads, as the bit cells, the Hex and the Dec edit show it.
struct ShownValue {
  int cells = 0;
  std::optional<double> hex, dec;
  bool operator==(const ShownValue&) const = default;
};

// Cells that are hidden don't count, so at 8 bits a stale upper cell can't add to the sum. Cell i
// is worth 1 << i. The panel must be on screen, since isVisible is false for the children of a
// hidden window.
ShownValue shownValue(TFormBitEditor& editor) {
  ShownValue shown;
  for (int i = 0; i < 16; ++i)
    if (editor.PanelBit[static_cast<std::size_t>(i)]->isVisible() &&
        editor.PanelBit[static_cast<std::size_t>(i)]->text() == "1")
      shown.cells |= 1 << i;
  shown.hex = editor.AdvEditHexValue->number();
  shown.dec = editor.AdvEditDecimalValue->number();
  return shown;
}

// One read is one number in every view, at the data width chosen before or
// after it.
TEST_F(HardwareAccessPanel, EveryViewShowsTheOneValueReadAtTheChosenWidth) {
  // In the last case the upper byte was dropped when the value was read at 8 bits, so widening
  // afterwards leaves 0x34 and does not bring 0x1234 back.
  const struct {
    const char* name;
    bool eightBitsWhenRead;
    bool eightBitsAfter;
    int shown;
  } cases[] = {
      {"16-bit read", false, false, 0x1234},
      {"8-bit read of a wider value", true, true, 0x34},
      {"16-bit read, then 8-bit data", false, true, 0x34},
      {"8-bit read, then 16-bit data", true, false, 0x34},
  };
  open();
  panel->show();
  library.On<&KrBoardApi::KrNewHardwareRead>(
      [](KrHandle, KrHandle, Kr_Debug_Access_Method, KrWord, KrWord, KrWord, KrWord, KrWord* value) -> KrBool {
        *value = 0x1234;
        return 1;
      });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (c.eightBitsWhenRead ? panel->HTMLRadioButton8BitData : panel->HTMLRadioButton16BitData)->click();
    panel->BitEditor->AdvGlowButtonRead->click();
    (c.eightBitsAfter ? panel->HTMLRadioButton8BitData : panel->HTMLRadioButton16BitData)->click();
    EXPECT_EQ(shownValue(*panel->BitEditor), (ShownValue{c.shown, c.shown, c.shown}));
    EXPECT_EQ(panel->BitEditor->Value(), c.shown);
  }
}

// The bit editor's edits widen with the font; the window keeps the whole
// editor, Read and Write included, at either data width, from the start on.
TEST_F(HardwareAccessPanel, TheWindowHoldsTheWholeBitEditorAtEitherDataWidth) {
  open();
  panel->show();
  // Maps each button into the panel's coordinates, as the buttons need not be direct children of
  // the panel, and asks for the whole rectangle, not just a corner.
  const auto buttonsInside = [this] {
    for (const QWidget* button : {panel->BitEditor->AdvGlowButtonRead, panel->BitEditor->AdvGlowButtonWrite})
      EXPECT_TRUE(panel->rect().contains(QRect(button->mapTo(panel.get(), QPoint(0, 0)), button->size())));
  };
  // The stored width is 8, so the first check covers the layout the panel starts with, before any
  // width is clicked.
  ASSERT_TRUE(panel->HTMLRadioButton8BitData->isChecked());
  buttonsInside();
  for (QRadioButton* width : {panel->HTMLRadioButton16BitData, panel->HTMLRadioButton8BitData}) {
    SCOPED_TRACE(width->text().toStdString());
    width->click();
    buttonsInside();
  }
}

TEST_F(HardwareAccessPanel, AFailedReadNamesTheCallItsArgumentsAndTheLibrarysReason) {
  open();
  panel->HTMLRadioButtonI2C->setChecked(true);
  panel->AdvEditI2CDeviceID->setText("80");
  panel->BitEditor->SetAddress(0x20);
  // A marker: the failed read must leave this value alone.
  panel->BitEditor->SetValue(7);
  library.Returns<&KrBoardApi::KrNewHardwareRead>(0);
  panel->BitEditor->AdvGlowButtonRead->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The message gives the address in hexadecimal and names the method, while the recorded call has
  // plain decimals; the board's error text follows after a blank line.
  EXPECT_EQ(ui.boxes[0].text, "KrHardwareRead(0, 0, 16777219 (KR_DEBUG_ACCESS_I2C), 80, 16, 0x20, 8) failed, "
                              "invalid address or method?\n\nno such register");
  EXPECT_EQ(panel->BitEditor->Value(), 7);
}

TEST_F(HardwareAccessPanel, AFailedWriteIsShownAndItsBitsStayHighlightedAsNotWritten) {
  open();
  panel->HTMLRadioButtonCypressSFR->setChecked(true);
  panel->BitEditor->SetAddress(0x81);
  QTest::mouseClick(panel->BitEditor->PanelBit[2], Qt::LeftButton);
  library.Returns<&KrBoardApi::KrNewHardwareWrite>(0);
  panel->BitEditor->AdvGlowButtonWrite->click();
  // This address type forces 8-bit addresses. 0x81 is 129, and cell 2 alone gives the value 4.
  EXPECT_EQ(library.CallsOf("KrNewHardwareWrite"),
            std::vector<std::string>{"KrNewHardwareWrite(0, 0, 16777220, 0, 8, 129, 8, 4)"});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith(
      "KrHardwareWrite(0, 0, 16777220 (KR_DEBUG_ACCESS_CYPRESS_SFR), 0, 8, 0x81, 8, 4) failed, invalid address"));
  // Red marks a bit that differs from what was last written. A refused write must not clear it;
  // the successful one below turns it black.
  EXPECT_EQ(TextColour(panel->BitEditor->PanelBit[2]), QColor(255, 0, 0));

  library.Returns<&KrBoardApi::KrNewHardwareWrite>(1);
  panel->BitEditor->AdvGlowButtonWrite->click();
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(TextColour(panel->BitEditor->PanelBit[2]), QColor(0, 0, 0));
}

TEST_F(HardwareAccessPanel, TheAddressTypeForcesOrKeepsTheWidths) {
  // Pointers to members let the table be written before open() creates the panel.
  struct Case {
    QRadioButton* TFormHardwareAccessPanel::*button;
    bool address8;
    bool data8;
    int windowWidth;
  };
  const Case cases[] = {
      {&TFormHardwareAccessPanel::HTMLRadioButtonCypressSFR, true, true, 424},
      {&TFormHardwareAccessPanel::HTMLRadioButtonCypressMemory, false, true, 424},
      {&TFormHardwareAccessPanel::HTMLRadioButtonFPGA, false, false, 353},
      {&TFormHardwareAccessPanel::HTMLRadioButtonSPI, false, false, 353},
  };
  open();
  for (const Case& c : cases) {
    // Set anew on each pass, so 8-bit data afterwards can come only from the address type chosen
    // next.
    panel->HTMLRadioButton16BitData->setChecked(true);
    (panel.get()->*c.button)->setChecked(true);
    EXPECT_EQ(panel->HTMLRadioButton8BitAddress->isChecked(), c.address8) << c.windowWidth;
    EXPECT_EQ(panel->HTMLRadioButton8BitData->isChecked(), c.data8);
    // The window's width for the data width, or the bit editor's where its edits
    // need more.
    EXPECT_EQ(panel->width(), std::max(c.windowWidth, rightOfBitEditor()));
    // Cell 8 is the first of the upper byte. The panel is not on screen here, so visibility is
    // asked relative to it.
    EXPECT_EQ(panel->BitEditor->PanelBit[8]->isVisibleTo(panel.get()), !c.data8);
  }
  EXPECT_EQ(panel->HTMLRadioButtonCypressMemory->text(), "Cypress Mem");
}

TEST_F(HardwareAccessPanel, ADeviceIDAbove255IsReportedAndCut) {
  open();
  panel->HTMLRadioButtonSPI->setChecked(true);
  panel->AdvEditSPIDeviceID->setText("300");
  // Called directly in place of moving the focus away, which is when the ID is checked. 300 is
  // reported as typed, then cut to 255.
  panel->AdvEditSPIDeviceIDExit();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "SPI Device ID out of range (0 -  255): 300");
  EXPECT_EQ(panel->AdvEditSPIDeviceID->text(), "255");
}

TEST_F(HardwareAccessPanel, TheSettingsSurviveARestart) {
  open();
  panel->HTMLRadioButtonSPI->setChecked(true);
  // An 8-bit address with SPI, which does not force a width, shows that the stored width survives
  // next to the address type.
  panel->HTMLRadioButton8BitAddress->setChecked(true);
  panel->HTMLRadioButton16BitData->setChecked(true);
  panel->AdvEditSPIDeviceID->setText("5");
  panel->BitEditor->SetAddress(0x42);
  close();
  EXPECT_EQ(stored.addressWidth, 8);
  EXPECT_EQ(stored.dataWidth, 16);
  // SPI is stored as 2.
  EXPECT_EQ(stored.addressType, 2);
  EXPECT_EQ(stored.spiID, 5);
  EXPECT_EQ(stored.address, 0x42);

  // Built from the values just stored, with no host callbacks given.
  panel = std::make_unique<TFormHardwareAccessPanel>(
      nullptr, *hardware, library.Table(),
      THardwareAccessSettings{stored.address, stored.addressWidth, stored.dataWidth, stored.addressType, stored.spiID,
                              stored.i2cID, stored.fpgaPath});
  EXPECT_TRUE(panel->HTMLRadioButtonSPI->isChecked());
  EXPECT_TRUE(panel->HTMLRadioButton8BitAddress->isChecked());
  EXPECT_TRUE(panel->HTMLRadioButton16BitData->isChecked());
  EXPECT_TRUE(panel->AdvEditSPIDeviceID->isEnabled());
  EXPECT_EQ(panel->AdvEditSPIDeviceID->text(), "5");
  EXPECT_EQ(panel->BitEditor->Address(), 0x42);
  EXPECT_EQ(panel->width(), std::max(353, rightOfBitEditor()));
}

TEST_F(HardwareAccessPanel, AnFPGAImageLoadsIntoTheChosenDUTOrAlertsWhyNot) {
  open();
  // An empty choice stands for a cancelled dialog: the stored folder stays and no load is tried.
  ui.pick = QString();
  panel->AdvGlowButtonSelectFPGAImagePath->click();
  EXPECT_EQ(ui.suggested, "/images/");
  EXPECT_EQ(ui.offeredFilter, "FPGA Image (*.bit)");
  EXPECT_EQ(stored.fpgaPath, "/images/");
  EXPECT_TRUE(library.CallsOf("KrBoardLoadFPGA").empty());

  ui.pick = "/fpga/new.bit";
  library.Returns<&KrBoardApi::KrBoardLoadFPGA>(0);
  panel->AdvGlowButtonSelectFPGAImagePath->click();
  // The folder is remembered even though the load fails.
  EXPECT_EQ(stored.fpgaPath, "/fpga/");
  EXPECT_EQ(library.CallsOf("KrBoardLoadFPGA"), std::vector<std::string>{"KrBoardLoadFPGA(0, 0, \"/fpga/new.bit\")"});
  EXPECT_EQ(alerts, QStringList{"FPGA load failed (no such register)"});
  // The empty text takes the progress message away again, after a failure as well.
  EXPECT_EQ(shownMessages, (QStringList{"Loading new FPGA image...", ""}));
  EXPECT_EQ(panel->LabelFPGAImageName->text(), "Default image for selected hardware");

  library.Returns<&KrBoardApi::KrBoardLoadFPGA>(1);
  panel->AdvGlowButtonSelectFPGAImagePath->click();
  // Only a successful load changes the label, and it shows the file name without its folder.
  EXPECT_EQ(panel->LabelFPGAImageName->text(), "new.bit");
  EXPECT_EQ(alerts.size(), 1);
}

TEST_F(HardwareAccessPanel, FollowsARescan) {
  open();
  EXPECT_EQ(panel->AdvOfficeComboBoxHardwareSelect->count(), 1);
  // The board data goes first, then the panel is told. It has to drop its selected board along
  // with the list, or it would keep a pointer to deleted data.
  hardware->DeleteHardwareInfo();
  hardware->HardwareChanged();
  EXPECT_EQ(panel->AdvOfficeComboBoxHardwareSelect->count(), 0);
  EXPECT_EQ(panel->AdvOfficeComboBoxHardwareSelect->placeholderText(), "No hardware attached");
  EXPECT_EQ(panel->SelectedBoard(), nullptr);
}

} // namespace
