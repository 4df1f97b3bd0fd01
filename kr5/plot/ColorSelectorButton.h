#pragma once

#include <QColor>
#include <QToolButton>

#include <functional>

// A button showing a colour; a click offers the colour dialog (through the
// UI services, so tests choose without a window) and reports the colour
// chosen.
class ColorSelectorButton : public QToolButton {
public:
  ColorSelectorButton(const QString& name, const QString& hint, QWidget* parent);

  QColor SelectedColor() const { return color_; }
  // Shows the colour without reporting it.
  void SetSelectedColor(const QColor& color);

  std::function<void(const QColor&)> OnSelectColor;

private:
  void choose();

  QColor color_ = Qt::black;
};
