/*
 * Works the bit editor with real clicks and keystrokes and checks that the bit cells, the hex edit
 * and the decimal edit show one value. Beside it the editor keeps an original value, and whatever
 * differs from that is drawn red. Reads and writes go out through OnReadRequest and
 * OnWriteRequest, and changes of setup are gathered between BeginUpdate and EndUpdate. The tests
 * build on the Editor struct, whose window must be active because leaving an edit is one of the
 * events under test.
 */
#include "kr5/registers/TFormBitEditor.h"

#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/TextColour.h"
#include "tests/support/LogCapture.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// An editor set up the way its owners do: on a shown parent, laid out once.
struct Editor {
  // dataBits is a selector, not a count: 1 gives sixteen cells and 0 gives eight.
  explicit Editor(int dataBits = 1, int mode = TFormBitEditor::AddrEdit) {
    editor.Beep = [this] { ++beeps; };
    editor.BeginUpdate();
    editor.SetParentControl(&parent);
    editor.SetDataBits(dataBits);
    editor.SetAddrDisplayMode(mode);
    editor.EndUpdate();
    editor.SetInvisible(false);
    parent.resize(400, 200);
    parent.show();
    parent.activateWindow();
    // Focus changes reach the edits only in an active window. The check is an EXPECT because a
    // fatal assertion returns from its function, which a constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&parent));
  }
  // Bit 0 is the lowest bit, so cell(3) stands for the value 8.
  QPushButton* cell(int bit) const { return editor.PanelBit[static_cast<std::size_t>(bit)]; }
  // Counts hidden cells too, so a highlight left on a cell above the current width would show up.
  int redCells() const {
    int red = 0;
    for (const QPushButton* c : editor.PanelBit)
      red += TextColour(c) == kRed;
    return red;
  }

  kr::test::LogCapture log; // made first: the editor takes its logger when it is built
  // Declared before the editor, so it still exists when the editor is destroyed.
  QWidget parent;
  TFormBitEditor editor;
  int beeps = 0;
};

TEST(TFormBitEditor, ANewEditorShowsZeroInSixteenCellsWithBothButtonsReady) {
  Editor e;
  for (int bit = 0; bit < 16; ++bit) {
    EXPECT_TRUE(e.cell(bit)->isVisible()) << bit;
    EXPECT_EQ(e.cell(bit)->text(), "0");
  }
  EXPECT_EQ(e.editor.AdvEditHexAddress->text(), "0x0");
  EXPECT_EQ(e.editor.AdvEditDecimalAddress->text(), "0");
  EXPECT_EQ(e.editor.AdvGlowButtonRead->text(), "Read");
  EXPECT_EQ(e.editor.AdvGlowButtonWrite->text(), "Write");
  EXPECT_TRUE(e.editor.AdvGlowButtonRead->isEnabled());
  EXPECT_TRUE(e.editor.AdvGlowButtonWrite->isEnabled());
  EXPECT_EQ(e.redCells(), 0);
  // Header 14, bevel 2, gap 1, two rows of bits 71, plus 1.
  EXPECT_EQ(e.editor.Height, 89);
  // The value group follows the address group (at least the usual 46
  // pixels, more where its numbers need it) after a gap of 6.
  EXPECT_GE(e.editor.AdvGroupBoxAddress->width(), 46);
  EXPECT_EQ(e.editor.AdvGroupBoxValue->x(), e.editor.AdvGroupBoxAddress->width() + 6);
}

TEST(TFormBitEditor, ATypedValueAboveEightBitsIsCutTo255WithABeepAndNoHighlight) {
  Editor e(0);
  EXPECT_FALSE(e.cell(8)->isVisible());
  NumberEdit* decimal = e.editor.AdvEditDecimalValue;
  decimal->setFocus();
  decimal->selectAll();
  // The selected 0 is replaced by the first key. 3 and 30 are in range; only the third key makes
  // 300, hence exactly one beep.
  QTest::keyClicks(decimal, "300");
  EXPECT_EQ(e.beeps, 1);
  EXPECT_EQ(decimal->text(), "255");
  EXPECT_EQ(e.editor.AdvEditHexValue->text(), "0xFF");
  EXPECT_EQ(e.editor.Value(), 255);
  // The cut moves the original along with the value, so nothing differs and nothing turns red.
  EXPECT_EQ(e.editor.OriginalValue(), 255);
  EXPECT_EQ(e.redCells(), 0);
  EXPECT_EQ(TextColour(decimal), kBlack);
  EXPECT_EQ(e.log.count("Decimal value (300) out of range high on change"), 1);
}

TEST(TFormBitEditor, ClickingABitTogglesItAndHighlightsWhatDiffersFromTheOriginal) {
  Editor e;
  QTest::mouseClick(e.cell(3), Qt::LeftButton);
  EXPECT_EQ(e.cell(3)->text(), "1");
  EXPECT_EQ(e.editor.Value(), 8);
  EXPECT_EQ(e.editor.AdvEditDecimalValue->text(), "8");
  EXPECT_EQ(e.editor.AdvEditHexValue->text(), "0x8");
  EXPECT_EQ(TextColour(e.cell(3)), kRed);
  EXPECT_EQ(e.redCells(), 1);
  EXPECT_EQ(TextColour(e.editor.AdvEditHexValue), kRed);
  EXPECT_EQ(TextColour(e.editor.AdvEditDecimalValue), kRed);

  // The second click brings the value back to the original 0 and the red goes away: the colour
  // follows the comparison, not the fact that a bit was clicked.
  QTest::mouseClick(e.cell(3), Qt::LeftButton);
  EXPECT_EQ(e.editor.Value(), 0);
  EXPECT_EQ(e.redCells(), 0);
  EXPECT_EQ(TextColour(e.editor.AdvEditHexValue), kBlack);
}

TEST(TFormBitEditor, LeavingAValueEditRebuildsTheBitsFromTheTypedValue) {
  Editor e;
  NumberEdit* hex = e.editor.AdvEditHexValue;
  hex->setFocus();
  hex->selectAll();
  // 0xA5 is 1010 0101 in binary, so bits 0, 2, 5 and 7 are set and bit 1 is clear.
  QTest::keyClicks(hex, "0xA5");
  EXPECT_EQ(e.cell(0)->text(), "0"); // while typing only the colours follow
  EXPECT_EQ(TextColour(e.cell(0)), kRed);
  // Moving the focus away is what rewrites the cells and brings the other edit into line: 10 * 16
  // + 5 = 165.
  e.editor.AdvEditDecimalValue->setFocus();
  EXPECT_EQ(e.cell(0)->text(), "1");
  EXPECT_EQ(e.cell(2)->text(), "1");
  EXPECT_EQ(e.cell(1)->text(), "0");
  EXPECT_EQ(e.editor.AdvEditDecimalValue->text(), "165");
}

TEST(TFormBitEditor, OnlyAWriteThatReachedTheRegisterClearsTheHighlights) {
  Editor e;
  // The write handler returns this, so the test decides whether a write counts as having reached
  // the register.
  bool written = false;
  int writes = 0;
  int reads = 0;
  e.editor.OnWriteRequest = [&](QObject* sender) {
    EXPECT_EQ(sender, &e.editor);
    ++writes;
    return written;
  };
  e.editor.OnReadRequest = [&](QObject*) {
    ++reads;
    // SetValue has to move the original as well. The original is 0x8000 when the read happens, so
    // otherwise the differing bits would be red afterwards.
    e.editor.SetValue(0x1234);
  };
  QTest::mouseClick(e.cell(15), Qt::LeftButton);
  e.editor.AdvGlowButtonWrite->click();
  EXPECT_EQ(writes, 1);
  // After a refused write the original stays 0 and bit 15 stays red, so the user still sees that
  // the change is not in the register.
  EXPECT_EQ(e.editor.OriginalValue(), 0);
  EXPECT_EQ(e.redCells(), 1);

  written = true;
  e.editor.AdvGlowButtonWrite->click();
  EXPECT_EQ(e.editor.OriginalValue(), 0x8000);
  EXPECT_EQ(e.redCells(), 0);

  e.editor.AdvGlowButtonRead->click();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(e.editor.AdvEditHexValue->text(), "0x1234");
  EXPECT_EQ(e.redCells(), 0);
}

TEST(TFormBitEditor, TheRegisterTypeDecidesCaptionsHintsAndWhatCanBeEdited) {
  struct Case {
    int type;
    const char* read;
    bool readEnabled;
    const char* write;
    const char* writeHint;
    bool writeEnabled;
    bool editable;
  };
  const Case cases[] = {
      {TFormBitEditor::RegReadOnly, "Read", true, "Read Only", "Register is read only, can't write", false, false},
      {TFormBitEditor::RegReadWrite, "Read", true, "Write", "Write value to register", true, true},
      {TFormBitEditor::RegWriteOnly, "Write Only", false, "Write", "Write value to register", true, true},
  };
  // One editor goes through all the types in turn, so each step must also undo what the type
  // before it disabled.
  Editor e;
  for (const Case& c : cases) {
    e.editor.SetRegisterType(c.type);
    EXPECT_EQ(e.editor.AdvGlowButtonRead->text(), c.read) << c.type;
    EXPECT_EQ(e.editor.AdvGlowButtonRead->isEnabled(), c.readEnabled) << c.type;
    EXPECT_EQ(e.editor.AdvGlowButtonWrite->text(), c.write) << c.type;
    EXPECT_EQ(e.editor.AdvGlowButtonWrite->toolTip(), c.writeHint) << c.type;
    EXPECT_EQ(e.editor.AdvGlowButtonWrite->isEnabled(), c.writeEnabled) << c.type;
    EXPECT_EQ(e.cell(0)->isEnabled(), c.editable) << c.type;
    EXPECT_EQ(e.editor.AdvEditHexValue->isEnabled(), c.editable) << c.type;
  }
  // An unknown type is stored, but the buttons keep the look of the last known one, here the
  // write-only type that ended the table.
  e.editor.SetRegisterType(7);
  EXPECT_EQ(e.editor.RegisterType(), 7);
  EXPECT_EQ(e.editor.AdvGlowButtonRead->text(), "Write Only");
  EXPECT_EQ(e.log.count("Unknown register type"), 0); // an info line: the module is off
}

TEST(TFormBitEditor, TypingAnAddressMakesAReadOnlyEditorReadWriteAgain) {
  Editor e;
  e.editor.SetRegisterType(TFormBitEditor::RegReadOnly);
  NumberEdit* address = e.editor.AdvEditDecimalAddress;
  address->setFocus();
  address->selectAll();
  // Each key changes the address at once, without leaving the edit: 42 is 2 * 16 + 10, shown as
  // 0x2A. The read-only mark belonged to the former address and is dropped.
  QTest::keyClicks(address, "42");
  EXPECT_EQ(e.editor.Address(), 42);
  EXPECT_EQ(e.editor.AdvEditHexAddress->text(), "0x2A");
  EXPECT_EQ(e.editor.RegisterType(), TFormBitEditor::RegReadWrite);
  EXPECT_TRUE(e.editor.AdvGlowButtonWrite->isEnabled());
}

TEST(TFormBitEditor, TheAddressDisplayModesPlaceTheValueGroup) {
  Editor label(1, TFormBitEditor::AddrLabel);
  // The label pads to four hex digits, so 26 reads 0x001A; the hex edit shows no padding.
  label.editor.SetAddress(26);
  EXPECT_EQ(label.editor.LabelAddressLabel->text(), "0x001A");
  EXPECT_TRUE(label.editor.LabelAddressLabel->isVisible());
  EXPECT_FALSE(label.editor.AdvEditHexAddress->isVisible());

  Editor none(0, TFormBitEditor::AddrNone);
  EXPECT_EQ(none.editor.AdvGroupBoxValue->x(), 0);
  EXPECT_FALSE(none.editor.AdvGroupBoxAddress->isVisible());
  EXPECT_FALSE(none.editor.LabelAddress->isVisible());
  // Header, bevel and gap make 17, and eight bits need a single row of 35 where sixteen take 71
  // for two.
  EXPECT_EQ(none.editor.Height, 17 + 35 + 1);
}

// The largest value and address of each width show whole in their edits,
// and the edits stay clear of their neighbours.
TEST(TFormBitEditor, TheLargestNumbersShowWholeInTheirEdits) {
  struct Case {
    int dataBits;
    int addressBits;
    std::uint16_t value;
    std::uint16_t address;
  };
  const auto shownWhole = [](const NumberEdit* edit) {
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // What is left for text after both frames, two pixels on each side and one more; a longer
    // number would be partly scrolled out of view.
    const int room = edit->width() - 2 * frame - 2 * 2 - 1;
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room) << edit->text().toStdString();
  };
  const auto rightOf = [](const QWidget* widget) { return widget->x() + widget->width(); };
  // The last case pairs a sixteen-bit value with an eight-bit address, so the two groups have to
  // be sized independently.
  for (const Case c : {Case{1, 1, 0xFFFF, 0xFFFF}, Case{0, 0, 0xFF, 0xFF}, Case{1, 0, 0xBDDB, 0xDB}}) {
    SCOPED_TRACE(c.dataBits);
    Editor e(c.dataBits);
    e.editor.BeginUpdate();
    e.editor.SetAddressBits(c.addressBits);
    e.editor.EndUpdate();
    e.editor.SetValue(c.value);
    e.editor.SetAddress(c.address);
    for (const NumberEdit* edit : {e.editor.AdvEditHexValue, e.editor.AdvEditDecimalValue, e.editor.AdvEditHexAddress,
                                   e.editor.AdvEditDecimalAddress})
      shownWhole(edit);
    // Positions are relative to the parent widget, so a child's right edge is compared with the
    // group's width. The edits must stop short of the button, while the other pairs may touch.
    EXPECT_LT(rightOf(e.editor.AdvEditHexValue), e.editor.AdvGlowButtonRead->x());
    EXPECT_LT(rightOf(e.editor.AdvEditDecimalValue), e.editor.AdvGlowButtonRead->x());
    EXPECT_LE(rightOf(e.editor.AdvGlowButtonRead), e.editor.AdvGroupBoxValue->width());
    EXPECT_LE(rightOf(e.editor.AdvEditDecimalAddress), e.editor.AdvGroupBoxAddress->width());
    EXPECT_LE(rightOf(e.editor.AdvGroupBoxAddress), e.editor.AdvGroupBoxValue->x());
  }
}

TEST(TFormBitEditor, SettersBetweenBeginAndEndUpdateLayOutOnlyAtTheEnd) {
  Editor e;
  const QRect before = e.editor.AdvGroupBoxValue->geometry();
  e.editor.BeginUpdate();
  // Updates are not counted: after two calls of BeginUpdate the single EndUpdate below already
  // lays out.
  e.editor.BeginUpdate();
  e.editor.Left = 17;
  e.editor.Top = 69;
  e.editor.SetDataBits(0);
  e.editor.SetShowHeaders(false);
  EXPECT_EQ(e.editor.AdvGroupBoxValue->geometry(), before);
  e.editor.EndUpdate();
  const QRect address = e.editor.AdvGroupBoxAddress->geometry();
  EXPECT_EQ(address.topLeft(), QPoint(17, 69));
  EXPECT_GE(address.width(), 95);
  const QRect value = e.editor.AdvGroupBoxValue->geometry();
  // The value group starts at the left edge plus the address group's real width plus the gap of 6,
  // so it moves when the address numbers need more room.
  EXPECT_EQ(value.topLeft(), QPoint(17 + address.width() + 6, 69));
  EXPECT_GE(value.width(), 284);
  // Without headers the 17 pixels above the bits fall away and only the one row remains.
  EXPECT_EQ(value.height(), 35);
  EXPECT_EQ(e.editor.Width, address.width() + 6 + value.width() + 1);
}

} // namespace
