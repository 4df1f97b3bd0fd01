/*
 * Builds a tool bar whose buttons act on the editor's selection and whose check marks are set
 * again when the format at the cursor changes. The toggle lambda wires both directions for a
 * button from one function that writes its format.
 */
#include "kr5/registers/RichEditToolBar.h"

#include <QAction>
#include <QFont>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolBar>

QToolBar* MakeRichEditToolBar(QTextEdit& editor, QWidget* parent) {
  auto* const bar = new QToolBar(parent);
  bar->setObjectName("AdvToolBar");
  QTextEdit* const e = &editor;
  QAction* const undo = bar->addAction("Undo", e, &QTextEdit::undo);
  undo->setShortcut(QKeySequence::Undo);
  undo->setToolTip("Undo");
  const auto toggle = [&](const char* text, QKeySequence key, auto apply) {
    QAction* const action = bar->addAction(text);
    action->setShortcut(key);
    action->setToolTip(text);
    action->setCheckable(true);
    // triggered() fires for the user's clicks but not for setChecked(), so updating the check mark
    // below does not format the text again.
    QObject::connect(action, &QAction::triggered, e, [e, apply](bool on) {
      QTextCharFormat format;
      apply(format, on);
      // Merging touches only the properties that apply() set, so making a text bold leaves its
      // italics alone.
      e->mergeCurrentCharFormat(format);
    });
    QObject::connect(e, &QTextEdit::currentCharFormatChanged, action,
                     [action, apply](const QTextCharFormat& current) {
                       // The probe finds out which property the tool writes and with what value.
                       // The button is checked when that is exactly one property and the current
                       // format holds the same value; for Bold this is the font weight
                       // QFont::Bold.
                       QTextCharFormat probe;
                       apply(probe, true);
                       action->setChecked(probe.properties().keys().size() == 1 &&
                                          current.property(probe.properties().firstKey()) ==
                                              probe.properties().first());
                     });
  };
  toggle("Bold", QKeySequence::Bold, [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  toggle("Italic", QKeySequence::Italic, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
  toggle("Underline", QKeySequence::Underline, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
  return bar;
}
