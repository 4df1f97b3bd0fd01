#pragma once

#include <QScrollArea>

class ColorSelectorButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;

// The controls of a plot window's "Grids" tool panel, top to bottom: the
// major grid, the minor grid, the axes, the typed X span and the background,
// each with its brightness slider (0 .. 255), colour, reset button and
// display switches, inside a scroll box. The plot window owns the handlers.
class TPlotGridsPanel : public QScrollArea {
public:
  explicit TPlotGridsPanel(QWidget* parent);

  // The pen-style selectors' items, in this order; their hints carry the
  // same texts.
  static const char* const kPenStyles[3];
  // The gradient patterns of AdvOfficeComboBoxGradients, in the order of
  // the plot surface's gradient directions.
  static const char* const kGradients[12];

  QWidget* AdvPanelScroll;
  QSlider* VrSliderMajorGrid;
  ColorSelectorButton* AdvOfficeColorSelectorMajorGrid;
  QComboBox* AdvOfficePenStyleSelectorMajorGrid;
  QPushButton* AdvGlowButtonMajorGridReset;
  QCheckBox* HTMLCheckBoxDisplayXMajor;
  QCheckBox* HTMLCheckBoxDisplayYMajor;
  QSlider* VrSliderMinorGrid;
  ColorSelectorButton* AdvOfficeColorSelectorMinorGrid;
  QComboBox* AdvOfficePenStyleSelectorMinorGrid;
  QPushButton* AdvGlowButtonMinorGridReset;
  QCheckBox* HTMLCheckBoxDisplayXMinor;
  QCheckBox* HTMLCheckBoxDisplayYMinor;
  QSlider* VrSliderAxis;
  ColorSelectorButton* AdvOfficeColorSelectorAxis;
  QPushButton* AdvGlowButtonAxisReset;
  QCheckBox* HTMLCheckBoxDisplayXAxis;
  QCheckBox* HTMLCheckBoxDisplayYAxis;
  QLineEdit* AdvEditXAxisSpan;
  QSlider* VrSliderBackground;
  ColorSelectorButton* AdvOfficeColorSelectorBackgroundStart;
  ColorSelectorButton* AdvOfficeColorSelectorBackgroundStop;
  QPushButton* AdvGlowButtonBackgroundReset;
  QCheckBox* HTMLCheckBoxShowBackgroundGradient;
  QComboBox* AdvOfficeComboBoxGradients;
};
