#pragma once

#include <QWidget>

#include <vector>

class QLabel;

// The table of the program's keyboard commands. One instance lives for the
// whole run, made hidden by the program entry; the main window shows it and
// any key but Alt hides it again.
class TFormKeystrokeHelp : public QWidget {
  Q_OBJECT
public:
  // One row of the table; lines: how many lines of text the function takes.
  struct Row {
    const char* Key;
    const char* Function;
    int Lines;
  };
  static constexpr int RowCount = 28; // the header row and 27 key rows
  static const Row Rows[RowCount];

  explicit TFormKeystrokeHelp(QWidget* owner = nullptr);

  // The key-down handler: every key except Alt hides the window.
  void FormKeyDown(int key);

  // The function text as shown: "&x" underlines x, as a menu would.
  static QString DisplayText(const QString& text);
  // The row's function text naming the quick-access folder where the
  // quick-capture keys keep their files, and their data file as they name it.
  static QString FunctionText(const Row& row, const QString& quickAccessFolder);

  QLabel* LabelClose;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  static QString quickAccessFolder();
  std::vector<QLabel*> functions_;
};

// The program's one keystroke help, made by the program entry.
extern TFormKeystrokeHelp* FormKeystrokeHelp;

// Shows the keystroke help in front (when there is one), or hides it.
void ShowKeystrokeHelp(bool show);
