/*
 * Sets a widget's text colour, and optionally its background, in both palette and style sheet, and
 * reads the text colour back from the palette.
 */
#include "kr5/registers/TextColour.h"

#include <QPalette>
#include <QWidget>

void SetTextColour(QWidget* widget, const QColor& text, const QColor& background) {
  if (!widget)
    return;
  QPalette palette = widget->palette();
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, text);
  QString sheet = QString("color: %1;").arg(text.name());
  if (background.isValid()) {
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Window, background);
    sheet +=
        QString(" background: %1; border: 1px solid #a0a0a0; padding: 0px; border-radius: 0px;").arg(background.name());
  } else {
    // Without a valid background the earlier one is kept: everything from " background:" on is
    // carried over, so the leading space must match the text appended above.
    const QString old = widget->styleSheet();
    const qsizetype at = old.indexOf(" background:");
    if (at >= 0)
      sheet += old.mid(at);
  }
  widget->setPalette(palette);
  widget->setStyleSheet(sheet);
}

QColor TextColour(const QWidget* widget) { return widget ? widget->palette().color(QPalette::WindowText) : QColor(); }
