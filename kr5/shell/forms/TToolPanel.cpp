/*
 * Holds a panel's caption, width and content, and signals a change of caption or width only when
 * the value differs.
 */
#include "kr5/shell/forms/TToolPanel.h"

#include <QVBoxLayout>

TToolPanel::TToolPanel(const QString& caption, int openWidth, QWidget* parent)
    : QWidget(parent), caption_(caption), openWidth_(openWidth) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void TToolPanel::SetOpenWidth(int width) {
  if (width == openWidth_)
    return;
  openWidth_ = width;
  emit OpenWidthChanged();
}

void TToolPanel::SetCaption(const QString& caption) {
  if (caption == caption_)
    return;
  caption_ = caption;
  emit CaptionChanged();
}

void TToolPanel::SetContent(QWidget* content) {
  content_ = content;
  content->setParent(this);
  // Changing parent or window flags hides a widget, hence the show() at the end.
  content->setWindowFlags(Qt::Widget);
  layout()->addWidget(content);
  content->show();
}
