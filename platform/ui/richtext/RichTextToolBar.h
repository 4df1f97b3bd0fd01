#pragma once

#include <QColor>
#include <QString>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QFontComboBox;
class QPrinter;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace kr {

// What the rich-text tool bar can do to its editor.
enum class RichTextCommand {
  Font,
  FontSize,
  Colour,
  Undo,
  Bold,
  Italic,
  Underline,
  StrikeOut,
  AlignLeft,
  AlignCentre,
  AlignRight,
  Bullets,
  Print,
  PrintSetup,
  Preview,
  DateTime,
};

// How a dialog shows one command; the tool bar shows them in the order given.
struct RichTextButton {
  RichTextCommand command;
  QString text;           // on the button; unused by the three selectors
  QString hint;           // its tool tip, may be empty
  QString accessibleName; // empty: the button's text
};

// The tool bar over a rich-text editor: the font, size and colour of the
// selection, bold, italic, underline, strike-out, alignment, bullets, undo,
// printing with its set-up and preview, and the date and time. The
// selectors and check states follow the text under the cursor. Nothing
// changes the editor while it is read-only. Dialogs run through showModal,
// so their owner decides how a modal dialog is shown.
class RichTextToolBar : public QToolBar {
  Q_OBJECT
public:
  using ShowModal = std::function<int(QDialog&)>;

  RichTextToolBar(QTextEdit& editor, const std::vector<RichTextButton>& buttons, ShowModal showModal, QWidget* parent);
  ~RichTextToolBar() override;

  // Null for a command the tool bar was not given.
  QAction* action(RichTextCommand command) const;
  QToolButton* button(RichTextCommand command) const;
  QFontComboBox* fontSelector() const { return fontSelector_; }
  QComboBox* fontSizeSelector() const { return fontSizeSelector_; }
  QToolButton* colourSelector() const { return colourSelector_; }

  // The colour the colour selector shows.
  QColor shownColour() const { return shownColour_; }

private:
  void addCommand(const RichTextButton& button);
  void addSelector(const RichTextButton& button, QWidget* selector);
  void connectCommand(RichTextCommand command, QAction* action);
  // Applies a character format to the selection, or to what is typed next.
  void merge(const QTextCharFormat& format);
  void chooseColour();
  void chooseFontSize(const QString& text);
  void print();
  void setUpPrinting();
  void preview();
  void insertDateTime();
  void toggleBullets(bool on);
  // The selectors and check states show the text under the cursor.
  void showSelection();
  void showColour(const QColor& colour);
  QPrinter& printer();

  QTextEdit& editor_;
  ShowModal showModal_;
  std::map<RichTextCommand, QAction*> actions_;
  QFontComboBox* fontSelector_ = nullptr;
  QComboBox* fontSizeSelector_ = nullptr;
  QToolButton* colourSelector_ = nullptr;
  QColor shownColour_;
  // Set while the switches show the text under the cursor.
  bool showing_ = false;
  QString shownFont_;
  int shownSize_ = 0;
  // Made on first use and kept, so the set-up holds for the next print.
  std::unique_ptr<QPrinter> printer_;
};

} // namespace kr
