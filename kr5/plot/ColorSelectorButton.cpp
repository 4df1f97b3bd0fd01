/*
 * Keeps a colour and paints it as the button's icon; a click runs a modal colour dialog, and an
 * accepted choice is stored, shown and then reported.
 */
#include "kr5/plot/ColorSelectorButton.h"

#include "kr5/core/UiServices.h"

#include <QColorDialog>
#include <QPixmap>

ColorSelectorButton::ColorSelectorButton(const QString& name, const QString& hint, QWidget* parent)
    : QToolButton(parent) {
  setObjectName(name);
  setToolTip(hint);
  setAccessibleName(hint);
  setIconSize(QSize(28, 12));
  // Comes after setIconSize, because the swatch is made in the icon size of the moment.
  SetSelectedColor(color_);
  connect(this, &QToolButton::clicked, this, [this] { choose(); });
}

void ColorSelectorButton::SetSelectedColor(const QColor& color) {
  color_ = color;
  QPixmap swatch(iconSize());
  swatch.fill(color);
  setIcon(QIcon(swatch));
}

void ColorSelectorButton::choose() {
  QColorDialog dialog(color_, window());
  dialog.setWindowTitle(toolTip());
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  SetSelectedColor(dialog.selectedColor());
  if (OnSelectColor)
    OnSelectColor(color_);
}
