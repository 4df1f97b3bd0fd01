/*
 * Checks the keystroke help window: its table of keys and functions, the two text conversions on
 * the way to the screen, its layout and how it closes. FunctionText puts the real quick-access
 * folder into a stored text, and DisplayText turns ampersands into underlines. The tests call both
 * directly with a row or a string, while the layout and key tests show the window itself.
 */
#include "kr5/shell/forms/TFormKeystrokeHelp.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The texts of the window's labels, top to bottom, pairs of key and function.
QStringList labelTexts(const TFormKeystrokeHelp& window) {
  // The order relies on findChildren returning the labels as they were created, so creating them
  // in another order would break the pairs.
  QStringList texts;
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (label != window.LabelClose)
      texts << label->text();
  return texts;
}

TEST(KeystrokeHelp, TheTableHoldsEveryKeyCommandInOrder) {
  TFormKeystrokeHelp window;
  EXPECT_EQ(window.windowTitle(), "Keystrokes");
  EXPECT_EQ(window.LabelClose->text(), "(Press any key to close this window)");
  // The count includes the heading row, "Keystroke" and "Function", so 28 rows make 56 labels. Row
  // i has its key at text 2 * i and its function right after it.
  ASSERT_EQ(TFormKeystrokeHelp::RowCount, 28);
  const QStringList texts = labelTexts(window);
  ASSERT_EQ(texts.size(), 2 * TFormKeystrokeHelp::RowCount);
  const char* const keys[] = {"Keystroke", "Alt-C",           "Alt-E",  "Alt-K",     "Alt-L",   "Ctrl-A",
                              "Ctrl-C",    "Ctrl-D",          "Ctrl-E", "Ctrl-F",    "Ctrl-H",  "Ctrl-I",
                              "Ctrl-L",    "Ctrl-M",          "Ctrl-P", "Ctrl-R",    "Ctrl-S",  "Ctrl-T",
                              "Ctrl-W",    "Ctrl-Y",          "Ctrl-Z", "Shift",     "Shift-?", "1, 2, 3, or 4",
                              "0",         "Ctrl-1 - Ctrl-4", "Ctrl-0", "Arrow Keys"};
  for (int i = 0; i < TFormKeystrokeHelp::RowCount; ++i)
    EXPECT_EQ(texts[2 * i], keys[i]) << "row " << i;
  // The stored texts, blanks and ampersands included.
  const std::pair<int, const char*> functions[] = {
      {0, "Function"},
      {1, "&Capture data from the selected hardware, save it to C:\\Temp\\Data.dat and display it as an FFT plot."},
      {4, "&Load C:\\Temp\\Data.dat and display it as an FFT plot (for Kestrion 4 data or 1 or 2 column ASCII text."},
      {18, "&Write FFT stats to Data/Exports/FFTStats.txt."},
      {22, "Display this list."},
      {25, "Reloads the last channel &1, &2, &3 or &4  imported data file."},
      {27, "Move the cursor on the plot. Ctrl, Shift & Alt accelerate accelerate cursor motion to varying degrees."},
  };
  // Compared in the table and not on the labels, whose texts have been converted for display.
  for (const auto& [row, text] : functions)
    EXPECT_STREQ(TFormKeystrokeHelp::Rows[row].Function, text) << "row " << row;
}

// The quick-capture rows name the folder and the file the keys really use;
// the others stay as stored.
TEST(KeystrokeHelp, TheQuickCaptureRowsNameTheRealFolder) {
  const QString folder = "/home/user/Kestrion 5/Temp/";
  const std::pair<int, QString> rows[] = {
      {1, "&Capture data from the selected hardware, save it to /home/user/Kestrion 5/Temp/Data.Dat and display it "
          "as an FFT plot."},
      {4, "&Load /home/user/Kestrion 5/Temp/Data.Dat and display it as an FFT plot (for Kestrion 4 data or 1 or 2 "
          "column ASCII text."},
      {18, "&Write FFT stats to Data/Exports/FFTStats.txt."},
  };
  // Rows 1 and 4 have their stored path C:\Temp\Data.dat replaced by the folder plus Data.Dat. Row
  // 18 names no such path and comes back unchanged, ampersand included.
  for (const auto& [row, text] : rows)
    EXPECT_EQ(TFormKeystrokeHelp::FunctionText(TFormKeystrokeHelp::Rows[row], folder), text) << "row " << row;
}

TEST(KeystrokeHelp, AnAmpersandUnderlinesTheLetterAfterIt) {
  // An ampersand before a space stays a visible character and is escaped. Angle brackets are
  // escaped too, or rich text would take <dir> for a tag and not show it.
  const std::pair<const char*, const char*> cases[] = {
      {"&Capture data", "<u>C</u>apture data"},
      {"channel &1, &2", "channel <u>1</u>, <u>2</u>"},
      {"Ctrl, Shift & Alt", "Ctrl, Shift &amp; Alt"},
      {"Save to <dir>", "Save to &lt;dir&gt;"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(TFormKeystrokeHelp::DisplayText(text), shown) << text;
}

TEST(KeystrokeHelp, EveryRowAndTheHintFitTheFixedWidthWindow) {
  TFormKeystrokeHelp window;
  window.show();
  EXPECT_EQ(window.width(), 372);
  int rows = 0;
  for (const TFormKeystrokeHelp::Row& row : TFormKeystrokeHelp::Rows)
    rows += row.Lines == 0 ? 22 : row.Lines == 1 ? 19 : 33;
  EXPECT_GE(window.height(), rows + window.LabelClose->height());
  EXPECT_TRUE(window.rect().contains(window.LabelClose->geometry()));
  // No function text is cut off, whatever the font makes of its lines.
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->wordWrap()) {
      // For a wrapping label, heightForWidth gives the height its text needs at the present width;
      // more than the label's own height would mean a cut text.
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
    }
  }
}

TEST(KeystrokeHelp, AltKeepsTheWindowOpenAndAnyOtherKeyHidesIt) {
  TFormKeystrokeHelp window;
  // Shift and Control are in the list because they close the window although they are modifiers
  // like Alt. The window is shown again for each key, since the one before has hidden it.
  for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Question, Qt::Key_Escape, Qt::Key_A}) {
    window.show();
    QTest::keyClick(&window, Qt::Key_Alt);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, key);
    EXPECT_FALSE(window.isVisible()) << key;
  }
}

} // namespace
