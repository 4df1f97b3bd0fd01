/*
 * Builds the panel's whole widget tree once, in the constructor: one vertical column inside a
 * scroll area, filled from top to bottom in the order of the calls. File-local helpers make the
 * recurring pieces, and a lambda makes the two grid sections, which differ only in wording, object
 * names and target fields. No signal is connected here, so the starting slider, check box and
 * gradient states are just defaults until outside code works through the public pointers. Qt's
 * parent chain owns the widgets, so those pointers end with the panel.
 */
#include "kr5/plot/TPlotGridsPanel.h"

#include "kr5/plot/ColorSelectorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

// The array size is part of the class declaration, so adding a style means changing the header
// too; penStyleSelector loops over the array and follows without a change.
const char* const TPlotGridsPanel::kPenStyles[3] = {"Solid", "Square Dots", "Dash"};
const char* const TPlotGridsPanel::kGradients[12] = {"Bottom Left To Top Right",
                                                     "Bottom Right To Top Left",
                                                     "Bottom To Top",
                                                     "Circle In",
                                                     "Circle Out",
                                                     "Left To Right",
                                                     "Rectangle In",
                                                     "Rectangle Out",
                                                     "Right To Left",
                                                     "Top To Bottom",
                                                     "Top Left To Bottom Right",
                                                     "Top Right To Bottom Left"};

namespace {

// A QLabel normally lets its parent show through; filling the background is what makes the Mid
// colour visible as a title band.
QLabel* sectionTitle(const char* text, QWidget* parent) {
  auto* title = new QLabel(QString::fromUtf8(text), parent);
  title->setAutoFillBackground(true);
  title->setBackgroundRole(QPalette::Mid);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  return title;
}

QSlider* brightnessSlider(const char* name, const char* hint, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::fromUtf8(name));
  // The range must be set before the value: a new QSlider runs from 0 to 99, so 128 set first
  // would be cut to 99 and stay there.
  slider->setRange(0, 255);
  slider->setValue(128);
  slider->setToolTip(QString::fromUtf8(hint));
  slider->setAccessibleName(slider->toolTip());
  return slider;
}

QCheckBox* displayBox(const char* name, const char* text, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setChecked(checked);
  return box;
}

// The reset buttons share one letter as their face, so the hint, repeated as the accessible name,
// is what tells them apart.
QPushButton* resetButton(const char* name, const char* hint, QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("R"), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setToolTip(QString::fromUtf8(hint));
  button->setAccessibleName(button->toolTip());
  button->setFixedWidth(26);
  return button;
}

QComboBox* penStyleSelector(const char* name, const char* hint, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromUtf8(name));
  combo->setToolTip(QString::fromUtf8(hint));
  combo->setAccessibleName(combo->toolTip());
  for (const char* style : TPlotGridsPanel::kPenStyles) {
    combo->addItem(QString::fromUtf8(style));
    // count() - 1 is the row just appended, so the hint lands on its own item. Rows and kPenStyles
    // indexes stay equal: row 1 is "Square Dots".
    combo->setItemData(combo->count() - 1, QString::fromUtf8(style), Qt::ToolTipRole);
  }
  return combo;
}

} // namespace

TPlotGridsPanel::TPlotGridsPanel(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("AdvToolPanelGrids"));
  // The content follows the width of the viewport. As the horizontal bar is off, content whose
  // minimum width exceeds the panel is cut off at the right instead of becoming scrollable.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AdvPanelScroll = new QWidget(this);
  AdvPanelScroll->setObjectName(QStringLiteral("AdvPanelScroll"));
  auto* column = new QVBoxLayout(AdvPanelScroll);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(3);

  // Takes the widget fields as references to pointers, so one body fills either the major or the
  // minor set. The word passed as which yields the hints as it stands and the object names with a
  // capital: "minor" gives "Select minor grid color" and VrSliderMinorGrid. Changing the word
  // therefore also changes the names by which the widgets can be found.
  auto addGridSection = [&](const char* title, const char* which, QSlider*& slider, ColorSelectorButton*& color,
                            QComboBox*& style, QPushButton*& reset, QCheckBox*& showX, QCheckBox*& showY) {
    const QString kind = QString::fromUtf8(which);
    const QString capital = kind.left(1).toUpper() + kind.mid(1);
    column->addWidget(sectionTitle(title, AdvPanelScroll));
    // The byte arrays from toUtf8() are temporaries that live until the end of this statement.
    // That is long enough, because the helper copies the text into a QString; keeping the
    // constData() pointer for later would leave it dangling.
    slider = brightnessSlider(("VrSlider" + capital + "Grid").toUtf8().constData(),
                              ("Slide to control " + kind + " grid brightness").toUtf8().constData(), AdvPanelScroll);
    column->addWidget(slider);
    auto* row = new QHBoxLayout;
    color = new ColorSelectorButton("AdvOfficeColorSelector" + capital + "Grid", "Select " + kind + " grid color",
                                    AdvPanelScroll);
    style = penStyleSelector(("AdvOfficePenStyleSelector" + capital + "Grid").toUtf8().constData(),
                             ("Select " + kind + " grid line style").toUtf8().constData(), AdvPanelScroll);
    reset = resetButton(("AdvGlowButton" + capital + "GridReset").toUtf8().constData(),
                        ("Reset " + kind + " grid color and style").toUtf8().constData(), AdvPanelScroll);
    row->addWidget(color);
    row->addWidget(style, 1);
    row->addWidget(reset);
    column->addLayout(row);
    // These names carry no "Grid" ending, unlike the others of the section: "Major" gives
    // HTMLCheckBoxDisplayXMajor, which matches the field.
    showX = displayBox(("HTMLCheckBoxDisplayX" + capital).toUtf8().constData(), "Display X Grid", true, AdvPanelScroll);
    showY = displayBox(("HTMLCheckBoxDisplayY" + capital).toUtf8().constData(), "Display Y Grid", true, AdvPanelScroll);
    column->addWidget(showX);
    column->addWidget(showY);
  };
  addGridSection("Major Grid", "major", VrSliderMajorGrid, AdvOfficeColorSelectorMajorGrid,
                 AdvOfficePenStyleSelectorMajorGrid, AdvGlowButtonMajorGridReset, HTMLCheckBoxDisplayXMajor,
                 HTMLCheckBoxDisplayYMajor);
  addGridSection("Minor Grid", "minor", VrSliderMinorGrid, AdvOfficeColorSelectorMinorGrid,
                 AdvOfficePenStyleSelectorMinorGrid, AdvGlowButtonMinorGridReset, HTMLCheckBoxDisplayXMinor,
                 HTMLCheckBoxDisplayYMinor);

  column->addWidget(sectionTitle("Axis", AdvPanelScroll));
  VrSliderAxis = brightnessSlider("VrSliderAxis", "Slide to control axis brightness", AdvPanelScroll);
  column->addWidget(VrSliderAxis);
  auto* axisRow = new QHBoxLayout;
  AdvOfficeColorSelectorAxis = new ColorSelectorButton(QStringLiteral("AdvOfficeColorSelectorAxis"),
                                                       QStringLiteral("Select axis color"), AdvPanelScroll);
  AdvGlowButtonAxisReset = resetButton("AdvGlowButtonAxisReset", "Reset axis color and style", AdvPanelScroll);
  axisRow->addWidget(AdvOfficeColorSelectorAxis);
  axisRow->addStretch(1);
  axisRow->addWidget(AdvGlowButtonAxisReset);
  column->addLayout(axisRow);
  HTMLCheckBoxDisplayXAxis = displayBox("HTMLCheckBoxDisplayXAxis", "Display X Axis", true, AdvPanelScroll);
  HTMLCheckBoxDisplayYAxis = displayBox("HTMLCheckBoxDisplayYAxis", "Display Y Axis", true, AdvPanelScroll);
  column->addWidget(HTMLCheckBoxDisplayXAxis);
  column->addWidget(HTMLCheckBoxDisplayYAxis);

  auto* spanRow = new QHBoxLayout;
  auto* spanLabel = new QLabel(QStringLiteral("X Axis Span:"), AdvPanelScroll);
  AdvEditXAxisSpan = new QLineEdit(AdvPanelScroll);
  AdvEditXAxisSpan->setObjectName(QStringLiteral("AdvEditXAxisSpan"));
  AdvEditXAxisSpan->setAccessibleName(spanLabel->text());
  // Limits typing to numbers from 0 to 1e18 with at most six decimals; 0 itself is accepted. An
  // empty field counts as unfinished input, so Return does not emit returnPressed for it. Text set
  // from code with setText is not checked. The field is the validator's parent because
  // setValidator does not take ownership.
  AdvEditXAxisSpan->setValidator(new QDoubleValidator(0.0, 1e18, 6, AdvEditXAxisSpan));
  spanLabel->setBuddy(AdvEditXAxisSpan);
  spanRow->addWidget(spanLabel);
  spanRow->addWidget(AdvEditXAxisSpan, 1);
  spanRow->addWidget(new QLabel(QStringLiteral("Samples"), AdvPanelScroll));
  column->addLayout(spanRow);

  column->addWidget(sectionTitle("Background", AdvPanelScroll));
  VrSliderBackground = brightnessSlider("VrSliderBackground", "Slide to control background brightness", AdvPanelScroll);
  column->addWidget(VrSliderBackground);
  auto* backgroundRow = new QHBoxLayout;
  AdvOfficeColorSelectorBackgroundStart =
      new ColorSelectorButton(QStringLiteral("AdvOfficeColorSelectorBackgroundStart"),
                              QStringLiteral("Select background gradient start color"), AdvPanelScroll);
  AdvOfficeColorSelectorBackgroundStop =
      new ColorSelectorButton(QStringLiteral("AdvOfficeColorSelectorBackgroundStop"),
                              QStringLiteral("Select background gradient stop color"), AdvPanelScroll);
  AdvGlowButtonBackgroundReset = resetButton("AdvGlowButtonBackgroundReset", "Reset background colors", AdvPanelScroll);
  backgroundRow->addWidget(AdvOfficeColorSelectorBackgroundStart);
  backgroundRow->addWidget(AdvOfficeColorSelectorBackgroundStop);
  backgroundRow->addStretch(1);
  backgroundRow->addWidget(AdvGlowButtonBackgroundReset);
  column->addLayout(backgroundRow);
  HTMLCheckBoxShowBackgroundGradient =
      displayBox("HTMLCheckBoxShowBackgroundGradient", "Display background gradient", false, AdvPanelScroll);
  column->addWidget(HTMLCheckBoxShowBackgroundGradient);
  AdvOfficeComboBoxGradients = new QComboBox(AdvPanelScroll);
  AdvOfficeComboBoxGradients->setObjectName(QStringLiteral("AdvOfficeComboBoxGradients"));
  AdvOfficeComboBoxGradients->setToolTip(QStringLiteral("Select gradient pattern"));
  AdvOfficeComboBoxGradients->setAccessibleName(AdvOfficeComboBoxGradients->toolTip());
  for (const char* gradient : kGradients)
    AdvOfficeComboBoxGradients->addItem(QString::fromUtf8(gradient));
  // Counted from 0, entry 9 of kGradients is "Top To Bottom"; inserting a pattern before it shifts
  // this default.
  AdvOfficeComboBoxGradients->setCurrentIndex(9);
  column->addWidget(AdvOfficeComboBoxGradients);
  // The stretch comes last to take up spare height, which keeps the sections packed at the top of
  // a tall panel.
  column->addStretch(1);
  // Called once the layout is in place, as QScrollArea requires. It also hands AdvPanelScroll over
  // to the scroll area, which then deletes it.
  setWidget(AdvPanelScroll);
}
