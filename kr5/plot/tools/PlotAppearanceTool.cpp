/*
 * Controls the look of the plot: grid, axis and background colours, line styles, visibility and
 * the gradient. The constructor builds the panel, connects its controls to the handlers below,
 * then reads the surface's current look into the colour fields and reset values. Those fields hold
 * the chosen colours at full strength; the sliders blend from them and write only to the surface,
 * so moving a slider back and forth loses nothing. Changes go through the apply helpers or
 * straight to the surface, and colour changes are passed on to the window's annotations where they
 * depend on them.
 */
#include "kr5/plot/tools/PlotAppearanceTool.h"

#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/ColorSelectorButton.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "platform/plot/PlotSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <array>
#include <utility>

namespace {

// Packs red into the lowest byte, then green, then blue, and drops alpha: red 255, green 128, blue
// 0 becomes 0x0080FF.
TColor fromQColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
         (static_cast<TColor>(color.blue()) << 16);
}

QColor toQColor(TColor color) { return TFormPlotChannel::ToQColor(color); }

// The slider's position as a share of its maximum, so 25 of 100 gives 0.25. The lower bound of 1
// on the divisor prevents a division by zero when the maximum is 0.
double sliderFraction(const QSlider* slider) {
  return static_cast<double>(slider->value()) / std::max(slider->maximum(), 1);
}

// Major and minor grids are each handled as an X and Y pair, so one choice in the panel changes
// both directions.
std::array<kr::PlotGridKind, 2> gridKinds(bool major) {
  if (major)
    return {kr::PlotGridKind::MajorX, kr::PlotGridKind::MajorY};
  return {kr::PlotGridKind::MinorX, kr::PlotGridKind::MinorY};
}

// Blends towards black, while the grid and axis sliders blend towards the background's stop
// colour.
TColor scaled(TColor color, double fraction) { return BlendColors(color, 0x000000, fraction); }

} // namespace

PlotAppearanceTool::PlotAppearanceTool(TFormPlot& window, kr::PlotSurface& surface) : PlotTool(window, surface) {
  // The panel must exist first, because readAppearance fills its controls and reads its check
  // boxes.
  buildGridsPanel();
  readAppearance();
}

// Signals are connected with scope_ as their context object, so Qt drops the connections when
// scope_ is destroyed. The handlers are live from here on, which is why later code blocks signals
// when it sets some controls itself.
void PlotAppearanceTool::buildGridsPanel() {
  Grids = new TPlotGridsPanel(&window_);
  TPlotGridsPanel& g = *Grids;
  g.AdvOfficeColorSelectorMajorGrid->OnSelectColor = [this](const QColor& c) {
    AdvOfficeColorSelectorMajorGridSelectColor(fromQColor(c));
  };
  g.AdvOfficeColorSelectorMinorGrid->OnSelectColor = [this](const QColor& c) {
    AdvOfficeColorSelectorMinorGridSelectColor(fromQColor(c));
  };
  g.AdvOfficeColorSelectorAxis->OnSelectColor = [this](const QColor& c) {
    AdvOfficeColorSelectorAxisSelectColor(fromQColor(c));
  };
  g.AdvOfficeColorSelectorBackgroundStart->OnSelectColor = [this](const QColor& c) {
    AdvOfficeColorSelectorBackgroundStartSelectColor(fromQColor(c));
  };
  g.AdvOfficeColorSelectorBackgroundStop->OnSelectColor = [this](const QColor& c) {
    AdvOfficeColorSelectorBackgroundStopSelectColor(fromQColor(c));
  };
  QObject::connect(g.VrSliderMajorGrid, &QSlider::valueChanged, &scope_, [this] { VrSliderMajorGridChange(); });
  QObject::connect(g.VrSliderMinorGrid, &QSlider::valueChanged, &scope_, [this] { VrSliderMinorGridChange(); });
  QObject::connect(g.VrSliderAxis, &QSlider::valueChanged, &scope_, [this] { VrSliderAxisChange(); });
  QObject::connect(g.VrSliderBackground, &QSlider::valueChanged, &scope_, [this] { VrSliderBackgroundChange(); });
  // Connects one check box to one grid kind. The lines are read, changed and written back whole,
  // so toggling visibility keeps the colour and style.
  auto showGrid = [this](QCheckBox* box, kr::PlotGridKind kind) {
    QObject::connect(box, &QCheckBox::toggled, &scope_, [this, kind](bool shown) {
      kr::PlotGridLines lines = surface_.Grid(kind);
      lines.Visible = shown;
      surface_.SetGrid(kind, lines);
    });
  };
  showGrid(g.HTMLCheckBoxDisplayXMajor, kr::PlotGridKind::MajorX);
  showGrid(g.HTMLCheckBoxDisplayYMajor, kr::PlotGridKind::MajorY);
  showGrid(g.HTMLCheckBoxDisplayXMinor, kr::PlotGridKind::MinorX);
  showGrid(g.HTMLCheckBoxDisplayYMinor, kr::PlotGridKind::MinorY);
  QObject::connect(g.HTMLCheckBoxDisplayXAxis, &QCheckBox::toggled, &scope_,
                   [this] { HTMLCheckBoxDisplayAxisClick(); });
  QObject::connect(g.HTMLCheckBoxDisplayYAxis, &QCheckBox::toggled, &scope_,
                   [this] { HTMLCheckBoxDisplayAxisClick(); });
  QObject::connect(g.HTMLCheckBoxShowBackgroundGradient, &QCheckBox::toggled, &scope_,
                   [this] { HTMLCheckBoxShowBackgroundGradientClick(); });
  // The activated signal fires only when the user picks an item, so setting the selector from code
  // does not come back as a new style choice.
  QObject::connect(g.AdvOfficePenStyleSelectorMajorGrid, &QComboBox::activated, &scope_,
                   [this](int index) { AdvOfficePenStyleSelectorMajorGridSelect(index); });
  QObject::connect(g.AdvOfficePenStyleSelectorMinorGrid, &QComboBox::activated, &scope_,
                   [this](int index) { AdvOfficePenStyleSelectorMinorGridSelect(index); });
  QObject::connect(g.AdvOfficeComboBoxGradients, &QComboBox::activated, &scope_,
                   [this] { AdvOfficeComboBoxGradientsChange(); });
  QObject::connect(g.AdvGlowButtonAxisReset, &QPushButton::clicked, &scope_, [this] { AdvGlowButtonAxisResetClick(); });
  QObject::connect(g.AdvGlowButtonMajorGridReset, &QPushButton::clicked, &scope_,
                   [this] { AdvGlowButtonMajorGridResetClick(); });
  QObject::connect(g.AdvGlowButtonMinorGridReset, &QPushButton::clicked, &scope_,
                   [this] { AdvGlowButtonMinorGridResetClick(); });
  QObject::connect(g.AdvGlowButtonBackgroundReset, &QPushButton::clicked, &scope_,
                   [this] { AdvGlowButtonBackgroundResetClick(); });
  // The axis span field sits on this panel but belongs to zooming. The zoom tool is looked up when
  // editing finishes, not while this tool is being constructed.
  QObject::connect(g.AdvEditXAxisSpan, &QLineEdit::editingFinished, &scope_,
                   [this] { window_.Zoom().AdvEditXAxisSpanExit(); });
}

// Takes the surface's present look as the starting point. The X grids and the X axis are read on
// behalf of both directions.
void PlotAppearanceTool::readAppearance() {
  BackgroundStartColor = fromQColor(surface_.BackgroundStartColor());
  BackgroundStopColor = fromQColor(surface_.BackgroundStopColor());
  MajorGridColor = fromQColor(surface_.Grid(kr::PlotGridKind::MajorX).Color);
  MinorGridColor = fromQColor(surface_.Grid(kr::PlotGridKind::MinorX).Color);
  AxisColor = fromQColor(surface_.XAxis().ScaleLinesColor());
  // The reset values start equal to the current colours, so a reset before any choice brings back
  // the initial look.
  AxisResetColor = AxisColor;
  BackgroundStartResetColor = BackgroundStartColor;
  BackgroundStopResetColor = BackgroundStopColor;
  MajorGridResetColor = MajorGridColor;
  MinorGridResetColor = MinorGridColor;
  TPlotGridsPanel& g = *Grids;
  g.AdvOfficeColorSelectorMajorGrid->SetSelectedColor(toQColor(MajorGridColor));
  g.AdvOfficeColorSelectorMinorGrid->SetSelectedColor(toQColor(MinorGridColor));
  g.AdvOfficeColorSelectorAxis->SetSelectedColor(toQColor(AxisColor));
  g.AdvOfficeColorSelectorBackgroundStart->SetSelectedColor(toQColor(BackgroundStartColor));
  g.AdvOfficeColorSelectorBackgroundStop->SetSelectedColor(toQColor(BackgroundStopColor));
  MajorGridResetStyle = surface_.Grid(kr::PlotGridKind::MajorX).Style;
  MinorGridResetStyle = surface_.Grid(kr::PlotGridKind::MinorX).Style;
  // The selectors are set from the styles just read, so the panel shows what the plot draws.
  SetStyleButtonStyle(g.AdvOfficePenStyleSelectorMajorGrid, MajorGridResetStyle);
  SetStyleButtonStyle(g.AdvOfficePenStyleSelectorMinorGrid, MinorGridResetStyle);
  {
    // The toggled signal is already connected, so without the blocker this would run the click
    // handler and write the gradient back to the surface. The inner block ends the blocking right
    // after the box is set.
    const QSignalBlocker hold(g.HTMLCheckBoxShowBackgroundGradient);
    g.HTMLCheckBoxShowBackgroundGradient->setChecked(surface_.BackgroundGradientEnabled());
  }
  // The blocked handler would have updated the direction list too, so its enabled state is set
  // here by hand.
  g.AdvOfficeComboBoxGradients->setEnabled(surface_.BackgroundGradientEnabled());
  // The tick lengths are saved now because hiding an axis sets them to 0, after which the surface
  // can no longer supply them.
  XAxisMajorLength = surface_.XAxis().MajorTickLength();
  XAxisMinorLength = surface_.XAxis().MinorTickLength();
  // The display boxes start checked: the plot shows every grid they claim,
  // and a saved plot records what is on the screen.
  for (const auto& [box, kind] : {std::pair{g.HTMLCheckBoxDisplayXMajor, kr::PlotGridKind::MajorX},
                                  std::pair{g.HTMLCheckBoxDisplayYMajor, kr::PlotGridKind::MajorY},
                                  std::pair{g.HTMLCheckBoxDisplayXMinor, kr::PlotGridKind::MinorX},
                                  std::pair{g.HTMLCheckBoxDisplayYMinor, kr::PlotGridKind::MinorY}}) {
    // Here the check boxes decide and the surface follows; the other grid settings are kept by
    // writing back the lines just read.
    kr::PlotGridLines lines = surface_.Grid(kind);
    lines.Visible = box->isChecked();
    surface_.SetGrid(kind, lines);
  }
}

// Only annotations tied to the plot take the grid colour. Those tied to a channel keep the
// channel's own colour.
void PlotAppearanceTool::UpdatePlotAnnotationColor(TColor color) {
  for (AnnotationInfo* info : window_.Annotations)
    if (info->Annotation->Reference() == kr::PlotReference::DataView)
      info->Annotation->SetPenColor(toQColor(color));
}

// The font colour follows the axis colour for annotations of both kinds, just as a newly added
// annotation takes its font colour from AxisColor.
void PlotAppearanceTool::UpdateAnnotationFontColor(TColor color) {
  for (AnnotationInfo* info : window_.Annotations)
    info->Annotation->SetFontColor(toQColor(color));
}

// Reads the colour from the surface, so callers must set the new background colour before calling
// this.
void PlotAppearanceTool::UpdatePlotAnnotationBackGroundColor() {
  for (AnnotationInfo* info : window_.Annotations)
    info->Annotation->SetBrushColor(surface_.BackgroundColor());
}

// Changes the surface and the plot's annotations but not MajorGridColor or MinorGridColor. A
// caller that wants the colour to become the new base for the slider must store it itself.
void PlotAppearanceTool::applyGridColor(bool major, TColor color) {
  for (kr::PlotGridKind kind : gridKinds(major)) {
    kr::PlotGridLines lines = surface_.Grid(kind);
    lines.Color = toQColor(color);
    surface_.SetGrid(kind, lines);
  }
  UpdatePlotAnnotationColor(color);
}

// Sets the style in both directions and keeps colour and visibility. The pen-style selector is not
// updated here.
void PlotAppearanceTool::applyGridStyle(bool major, kr::PlotLineStyle style) {
  for (kr::PlotGridKind kind : gridKinds(major)) {
    kr::PlotGridLines lines = surface_.Grid(kind);
    lines.Style = style;
    surface_.SetGrid(kind, lines);
  }
}

void PlotAppearanceTool::applyAxisColor(TColor color) {
  for (kr::PlotAxis* axis : {&surface_.XAxis(), &surface_.YAxis()}) {
    axis->SetScaleLinesColor(toQColor(color));
    // The labels' font is set together with their colour, so the present font is passed back in to
    // leave it unchanged.
    axis->SetLabelsFont(axis->LabelsFont(), toQColor(color));
  }
  UpdateAnnotationFontColor(color);
}

// Keeps the gradient's on or off state and its direction, and changes only the two colours.
void PlotAppearanceTool::applyBackground(TColor start, TColor stop) {
  surface_.SetBackgroundGradient(surface_.BackgroundGradientEnabled(), toQColor(start), toQColor(stop),
                                 surface_.BackgroundGradientDirection());
  // The plain background uses the stop colour. It has to be set before the annotations are
  // updated, since they copy it from the surface.
  surface_.SetBackgroundColor(toQColor(stop));
  UpdatePlotAnnotationBackGroundColor();
}

void PlotAppearanceTool::VrSliderMajorGridChange() {
  const TMethodLog log(logger_, "VrSliderMajorGridChange");
  // Blends from the stored colour, not from what the surface shows, so repeated slider moves do
  // not add up.
  applyGridColor(true, BlendColors(MajorGridColor, BackgroundStopColor, sliderFraction(Grids->VrSliderMajorGrid)));
}

void PlotAppearanceTool::VrSliderMinorGridChange() {
  const TMethodLog log(logger_, "VrSliderMinorGridChange");
  applyGridColor(false, BlendColors(MinorGridColor, BackgroundStopColor, sliderFraction(Grids->VrSliderMinorGrid)));
}

void PlotAppearanceTool::VrSliderAxisChange() {
  const TMethodLog log(logger_, "VrSliderAxisChange");
  // The stop colour is the blending partner because it is also the plain background colour, so the
  // axis fades towards its surroundings.
  applyAxisColor(BlendColors(AxisColor, BackgroundStopColor, sliderFraction(Grids->VrSliderAxis)));
}

void PlotAppearanceTool::VrSliderBackgroundChange() {
  const TMethodLog log(logger_, "VrSliderBackgroundChange");
  // One slider dims both ends of the gradient by the same share.
  const double fraction = sliderFraction(Grids->VrSliderBackground);
  applyBackground(scaled(BackgroundStartColor, fraction), scaled(BackgroundStopColor, fraction));
}

// Each colour choice keeps what the plot showed before it as the reset
// colour, and puts the element's brightness slider at full.
void PlotAppearanceTool::AdvOfficeColorSelectorMajorGridSelectColor(TColor color) {
  const TMethodLog log(logger_, "AdvOfficeColorSelectorMajorGridSelectColor");
  // The shown colour and style must be saved before the new colour is applied, or the reset would
  // restore the new colour. What is saved is the colour on the surface, including any blending by
  // the slider.
  MajorGridResetColor = fromQColor(surface_.Grid(kr::PlotGridKind::MajorX).Color);
  MajorGridResetStyle = surface_.Grid(kr::PlotGridKind::MajorX).Style;
  applyGridColor(true, color);
  MajorGridColor = color;
  // Moving the slider would otherwise trigger its handler and apply the grid colour a second time.
  // The blocker lasts until the method returns.
  const QSignalBlocker hold(Grids->VrSliderMajorGrid);
  Grids->VrSliderMajorGrid->setValue(Grids->VrSliderMajorGrid->maximum());
  Grids->AdvOfficeColorSelectorMajorGrid->SetSelectedColor(toQColor(color));
}

void PlotAppearanceTool::AdvOfficeColorSelectorMinorGridSelectColor(TColor color) {
  const TMethodLog log(logger_, "AdvOfficeColorSelectorMinorGridSelectColor");
  // The same order as for the major grid: save what is shown, apply, then store the new base
  // colour for the slider.
  MinorGridResetColor = fromQColor(surface_.Grid(kr::PlotGridKind::MinorX).Color);
  MinorGridResetStyle = surface_.Grid(kr::PlotGridKind::MinorX).Style;
  applyGridColor(false, color);
  MinorGridColor = color;
  const QSignalBlocker hold(Grids->VrSliderMinorGrid);
  Grids->VrSliderMinorGrid->setValue(Grids->VrSliderMinorGrid->maximum());
  Grids->AdvOfficeColorSelectorMinorGrid->SetSelectedColor(toQColor(color));
}

void PlotAppearanceTool::AdvOfficeColorSelectorAxisSelectColor(TColor color) {
  const TMethodLog log(logger_, "AdvOfficeColorSelectorAxisSelectColor");
  // The X axis supplies the reset colour for both axes, which applyAxisColor keeps the same.
  AxisResetColor = fromQColor(surface_.XAxis().ScaleLinesColor());
  applyAxisColor(color);
  AxisColor = color;
  const QSignalBlocker hold(Grids->VrSliderAxis);
  // With the slider at its maximum the fraction is 1, matching the unblended colour just applied.
  Grids->VrSliderAxis->setValue(Grids->VrSliderAxis->maximum());
  Grids->AdvOfficeColorSelectorAxis->SetSelectedColor(toQColor(color));
}

void PlotAppearanceTool::AdvOfficeColorSelectorBackgroundStartSelectColor(TColor color) {
  const TMethodLog log(logger_, "AdvOfficeColorSelectorBackgroundStartSelectColor");
  BackgroundStartResetColor = fromQColor(surface_.BackgroundStartColor());
  // Replaces only the start colour. The plain background colour follows the stop colour, so
  // neither it nor the annotations need updating here.
  surface_.SetBackgroundGradient(surface_.BackgroundGradientEnabled(), toQColor(color), surface_.BackgroundStopColor(),
                                 surface_.BackgroundGradientDirection());
  BackgroundStartColor = color;
  // Background start and stop share one slider, so either choice moves it to its maximum, with its
  // handler held back.
  const QSignalBlocker hold(Grids->VrSliderBackground);
  Grids->VrSliderBackground->setValue(Grids->VrSliderBackground->maximum());
  Grids->AdvOfficeColorSelectorBackgroundStart->SetSelectedColor(toQColor(color));
}

void PlotAppearanceTool::AdvOfficeColorSelectorBackgroundStopSelectColor(TColor color) {
  const TMethodLog log(logger_, "AdvOfficeColorSelectorBackgroundStopSelectColor");
  BackgroundStopResetColor = fromQColor(surface_.BackgroundStopColor());
  surface_.SetBackgroundGradient(surface_.BackgroundGradientEnabled(), surface_.BackgroundStartColor(), toQColor(color),
                                 surface_.BackgroundGradientDirection());
  // Unlike the start colour, the stop colour is also the plain background, so the surface and then
  // the annotations' fill must follow it.
  surface_.SetBackgroundColor(toQColor(color));
  BackgroundStopColor = color;
  UpdatePlotAnnotationBackGroundColor();
  const QSignalBlocker hold(Grids->VrSliderBackground);
  Grids->VrSliderBackground->setValue(Grids->VrSliderBackground->maximum());
  Grids->AdvOfficeColorSelectorBackgroundStop->SetSelectedColor(toQColor(color));
}

void PlotAppearanceTool::AdvGlowButtonAxisResetClick() {
  const TMethodLog log(logger_, "AdvGlowButtonAxisResetClick");
  applyAxisColor(AxisResetColor);
  // The restored colour becomes the base for the slider. AxisResetColor itself stays, so pressing
  // the button again gives the same colour.
  AxisColor = AxisResetColor;
}

void PlotAppearanceTool::AdvGlowButtonMajorGridResetClick() {
  const TMethodLog log(logger_, "AdvGlowButtonMajorGridResetClick");
  applyGridColor(true, MajorGridResetColor);
  MajorGridColor = MajorGridResetColor;
  // Colour and style are restored together, though their reset values may come from different
  // moments: picking a style saves only the style, while picking a colour saves both.
  applyGridStyle(true, MajorGridResetStyle);
}

void PlotAppearanceTool::AdvGlowButtonMinorGridResetClick() {
  const TMethodLog log(logger_, "AdvGlowButtonMinorGridResetClick");
  applyGridColor(false, MinorGridResetColor);
  MinorGridColor = MinorGridResetColor;
  // Works as for the major grid, with the minor grid's own pair of reset values.
  applyGridStyle(false, MinorGridResetStyle);
}

void PlotAppearanceTool::AdvGlowButtonBackgroundResetClick() {
  const TMethodLog log(logger_, "AdvGlowButtonBackgroundResetClick");
  // Both ends of the gradient are restored in one step, each to the value saved when that end was
  // last chosen, or to the initial one if it never was.
  BackgroundStartColor = BackgroundStartResetColor;
  BackgroundStopColor = BackgroundStopResetColor;
  applyBackground(BackgroundStartColor, BackgroundStopColor);
}

void PlotAppearanceTool::HTMLCheckBoxDisplayAxisClick() {
  const TMethodLog log(logger_, "HTMLCheckBoxDisplayAxisClick");
  // Handles both axes whichever box was clicked; the other axis simply gets its present state
  // again.
  for (auto [axis, box] : {std::pair{&surface_.XAxis(), Grids->HTMLCheckBoxDisplayXAxis},
                           std::pair{&surface_.YAxis(), Grids->HTMLCheckBoxDisplayYAxis}}) {
    const bool shown = box->isChecked();
    axis->SetVisible(shown);
    // Hiding an axis also sets its tick lengths to 0. Showing it brings back the lengths read from
    // the X axis at construction, which serve both axes.
    axis->SetTickLengths(shown ? XAxisMajorLength : 0, shown ? XAxisMinorLength : 0);
  }
}

void PlotAppearanceTool::HTMLCheckBoxShowBackgroundGradientClick() {
  const TMethodLog log(logger_, "HTMLCheckBoxShowBackgroundGradientClick");
  const bool on = Grids->HTMLCheckBoxShowBackgroundGradient->isChecked();
  // The colours and direction are passed back unchanged, so switching the gradient off and on
  // again restores the same gradient.
  surface_.SetBackgroundGradient(on, surface_.BackgroundStartColor(), surface_.BackgroundStopColor(),
                                 surface_.BackgroundGradientDirection());
  // A direction can be chosen only while the gradient is on.
  Grids->AdvOfficeComboBoxGradients->setEnabled(on);
}

namespace {

// The grid line style an item of a pen-style selector names by its hint.
bool styleOfItem(const QComboBox* selector, int index, kr::PlotLineStyle& style) {
  // The item's tooltip decides the style, not its position. A changed or translated tooltip would
  // no longer match; the function then returns false and leaves the output untouched.
  const QString hint = selector->itemData(index, Qt::ToolTipRole).toString();
  if (hint == QLatin1String("Solid"))
    style = kr::PlotLineStyle::Solid;
  else if (hint == QLatin1String("Dash"))
    style = kr::PlotLineStyle::Dash;
  else if (hint == QLatin1String("Square Dots"))
    style = kr::PlotLineStyle::Dot;
  else
    return false;
  return true;
}

} // namespace

void PlotAppearanceTool::AdvOfficePenStyleSelectorMajorGridSelect(int index) {
  const TMethodLog log(logger_, "AdvOfficePenStyleSelectorMajorGridSelect");
  // Saved before the new style is applied, so the reset button can go back one choice. This
  // happens even if the item turns out not to name a known style.
  MajorGridResetStyle = surface_.Grid(kr::PlotGridKind::MajorX).Style;
  kr::PlotLineStyle style{};
  // An item that is not recognised leaves the grid's style as it is.
  if (styleOfItem(Grids->AdvOfficePenStyleSelectorMajorGrid, index, style))
    applyGridStyle(true, style);
}

void PlotAppearanceTool::AdvOfficePenStyleSelectorMinorGridSelect(int index) {
  const TMethodLog log(logger_, "AdvOfficePenStyleSelectorMinorGridSelect");
  // Only the style is saved here; the minor grid's reset colour stays from the last colour choice
  // or from construction.
  MinorGridResetStyle = surface_.Grid(kr::PlotGridKind::MinorX).Style;
  kr::PlotLineStyle style{};
  if (styleOfItem(Grids->AdvOfficePenStyleSelectorMinorGrid, index, style))
    applyGridStyle(false, style);
}

// The reverse of styleOfItem, but by position: the selector's items must stand in the order solid,
// dot, dash, or the panel would show the wrong style.
void PlotAppearanceTool::SetStyleButtonStyle(QComboBox* selector, kr::PlotLineStyle style) {
  const QSignalBlocker hold(selector);
  switch (style) {
  case kr::PlotLineStyle::Solid:
    selector->setCurrentIndex(0);
    break;
  case kr::PlotLineStyle::Dash:
    selector->setCurrentIndex(2);
    break;
  case kr::PlotLineStyle::Dot:
    selector->setCurrentIndex(1);
    break;
  // A style without an item of its own is logged, and the selector keeps its present choice.
  default:
    if (logger_)
      logger_->Error("Unknown ButtonStyle");
  }
}

void PlotAppearanceTool::AdvOfficeComboBoxGradientsChange() {
  const TMethodLog log(logger_, "AdvOfficeComboBoxGradientsChange");
  const int index = Grids->AdvOfficeComboBoxGradients->currentIndex();
  // The index is cast straight to a gradient direction below, so only 0 to 11 may pass. This also
  // stops -1, which the combo box returns when nothing is selected.
  if (index < 0 || index > 11) {
    if (logger_)
      logger_->Error("Unknown BackGroundGradientDirection");
    return;
  }
  // The list's order must match the numeric values of PlotGradientDirection: item 3 becomes the
  // direction with value 3. The gradient's state and colours are kept.
  surface_.SetBackgroundGradient(surface_.BackgroundGradientEnabled(), surface_.BackgroundStartColor(),
                                 surface_.BackgroundStopColor(), static_cast<kr::PlotGradientDirection>(index));
}
