// The plot window's "Grids" panel: brightness, colour, line style and
// visibility of the grids and axes, and the background's colours and
// gradient. Printing swaps colours through the same colour handlers.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/ColorSelectorButton.h"
#include "kr5/plot/TPlotGridsPanel.h"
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

// Packs red into the low byte, green into the next and blue into the third; alpha is dropped. Red
// 255, green 128 and blue 0 give 255 + 128 * 256 = 33023, which is 0x0080FF.
TColor fromQColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
         (static_cast<TColor>(color.blue()) << 16);
}

QColor toQColor(TColor color) { return TFormPlotChannel::ToQColor(color); }

// Position 25 on a slider with maximum 100 gives 0.25. The cast comes before the division because
// integer division would give 0 everywhere below the maximum. A maximum of 0 counts as 1, so the
// division is always defined.
double sliderFraction(const QSlider* slider) {
  return static_cast<double>(slider->value()) / std::max(slider->maximum(), 1);
}

// Colour and style are set for the X and Y grids of a pair together, through this list. Visibility
// does not use it, as each of the four grids has its own check box.
std::array<kr::PlotGridKind, 2> gridKinds(bool major) {
  if (major)
    return {kr::PlotGridKind::MajorX, kr::PlotGridKind::MajorY};
  return {kr::PlotGridKind::MinorX, kr::PlotGridKind::MinorY};
}

// The background is blended against black, while the grid and axis sliders blend against
// BackgroundStopColor. The background cannot fade into itself.
TColor scaled(TColor color, double fraction) { return BlendColors(color, 0x000000, fraction); }

} // namespace

// Creates the panel and routes its controls to this window's handlers. It must run before
// readAppearance or any colour handler, since they use Grids without a check. The handlers in turn
// use Plot as soon as a control fires.
void TFormPlot::buildGridsPanel() {
  Grids = new TPlotGridsPanel(this);
  TPlotGridsPanel& g = *Grids;
  // The colour selectors report through a plain callback member, not a Qt signal. The lambdas
  // convert to TColor here so that the handlers deal in one colour type, whoever calls them.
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
  // valueChanged fires for setValue in code as well as for a drag. That is why the colour handlers
  // block a slider's signals while they move it to full.
  connect(g.VrSliderMajorGrid, &QSlider::valueChanged, this, [this] { VrSliderMajorGridChange(); });
  connect(g.VrSliderMinorGrid, &QSlider::valueChanged, this, [this] { VrSliderMinorGridChange(); });
  connect(g.VrSliderAxis, &QSlider::valueChanged, this, [this] { VrSliderAxisChange(); });
  connect(g.VrSliderBackground, &QSlider::valueChanged, this, [this] { VrSliderBackgroundChange(); });
  // Grid returns the whole line description, so the lambda changes Visible alone and writes the
  // rest back. Colour and style therefore survive hiding and showing a grid.
  auto showGrid = [this](QCheckBox* box, kr::PlotGridKind kind) {
    connect(box, &QCheckBox::toggled, this, [this, kind](bool shown) {
      kr::PlotGridLines lines = Plot->Grid(kind);
      lines.Visible = shown;
      Plot->SetGrid(kind, lines);
    });
  };
  showGrid(g.HTMLCheckBoxDisplayXMajor, kr::PlotGridKind::MajorX);
  showGrid(g.HTMLCheckBoxDisplayYMajor, kr::PlotGridKind::MajorY);
  showGrid(g.HTMLCheckBoxDisplayXMinor, kr::PlotGridKind::MinorX);
  showGrid(g.HTMLCheckBoxDisplayYMinor, kr::PlotGridKind::MinorY);
  // Both axis boxes share one handler, which reads the two boxes again and so needs no argument to
  // say which one changed.
  connect(g.HTMLCheckBoxDisplayXAxis, &QCheckBox::toggled, this, [this] { HTMLCheckBoxDisplayAxisClick(); });
  connect(g.HTMLCheckBoxDisplayYAxis, &QCheckBox::toggled, this, [this] { HTMLCheckBoxDisplayAxisClick(); });
  connect(g.HTMLCheckBoxShowBackgroundGradient, &QCheckBox::toggled, this,
          [this] { HTMLCheckBoxShowBackgroundGradientClick(); });
  // activated is sent when the user picks an item, not when code calls setCurrentIndex, so showing
  // a style in the selector does not apply it to the plot.
  connect(g.AdvOfficePenStyleSelectorMajorGrid, &QComboBox::activated, this,
          [this](int index) { AdvOfficePenStyleSelectorMajorGridSelect(index); });
  connect(g.AdvOfficePenStyleSelectorMinorGrid, &QComboBox::activated, this,
          [this](int index) { AdvOfficePenStyleSelectorMinorGridSelect(index); });
  connect(g.AdvOfficeComboBoxGradients, &QComboBox::activated, this, [this] { AdvOfficeComboBoxGradientsChange(); });
  connect(g.AdvGlowButtonAxisReset, &QPushButton::clicked, this, [this] { AdvGlowButtonAxisResetClick(); });
  connect(g.AdvGlowButtonMajorGridReset, &QPushButton::clicked, this, [this] { AdvGlowButtonMajorGridResetClick(); });
  connect(g.AdvGlowButtonMinorGridReset, &QPushButton::clicked, this, [this] { AdvGlowButtonMinorGridResetClick(); });
  connect(g.AdvGlowButtonBackgroundReset, &QPushButton::clicked, this, [this] { AdvGlowButtonBackgroundResetClick(); });
  connect(g.AdvEditXAxisSpan, &QLineEdit::editingFinished, this, [this] { AdvEditXAxisSpanExit(); });
}

// Takes the plot's present look as the starting state: base colours for the sliders, reset values
// and what the panel displays. The X grid and the X axis speak for their Y partners, which are not
// read for colour, style or tick length.
void TFormPlot::readAppearance() {
  BackgroundStartColor = fromQColor(Plot->BackgroundStartColor());
  BackgroundStopColor = fromQColor(Plot->BackgroundStopColor());
  MajorGridColor = fromQColor(Plot->Grid(kr::PlotGridKind::MajorX).Color);
  MinorGridColor = fromQColor(Plot->Grid(kr::PlotGridKind::MinorX).Color);
  AxisColor = fromQColor(Plot->XAxis().ScaleLinesColor());
  // With the reset values equal to the base colours, a reset button pressed before any choice
  // brings back the look read here.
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
  MajorGridResetStyle = Plot->Grid(kr::PlotGridKind::MajorX).Style;
  MinorGridResetStyle = Plot->Grid(kr::PlotGridKind::MinorX).Style;
  SetStyleButtonStyle(g.AdvOfficePenStyleSelectorMajorGrid, MajorGridResetStyle);
  SetStyleButtonStyle(g.AdvOfficePenStyleSelectorMinorGrid, MinorGridResetStyle);
  {
    // Without the blocker, setChecked could emit toggled and run the gradient handler, which would
    // write the gradient back to the plot while it is still being read.
    const QSignalBlocker hold(g.HTMLCheckBoxShowBackgroundGradient);
    g.HTMLCheckBoxShowBackgroundGradient->setChecked(Plot->BackgroundGradientEnabled());
  }
  // The gradient handler normally does this, but its signal was just held back, so the direction
  // list has to be enabled or disabled here.
  g.AdvOfficeComboBoxGradients->setEnabled(Plot->BackgroundGradientEnabled());
  // Hiding an axis sets its tick lengths to 0, so the real lengths are kept here for showing it
  // again. Read them while the X axis still has its ticks; after hiding, the stored lengths would
  // be 0 too.
  XAxisMajorLength = Plot->XAxis().MajorTickLength();
  XAxisMinorLength = Plot->XAxis().MinorTickLength();
  // The display boxes start checked: the plot shows every grid they claim,
  // and a saved plot records what is on the screen.
  for (const auto& [box, kind] : {std::pair{g.HTMLCheckBoxDisplayXMajor, kr::PlotGridKind::MajorX},
                                  std::pair{g.HTMLCheckBoxDisplayYMajor, kr::PlotGridKind::MajorY},
                                  std::pair{g.HTMLCheckBoxDisplayXMinor, kr::PlotGridKind::MinorX},
                                  std::pair{g.HTMLCheckBoxDisplayYMinor, kr::PlotGridKind::MinorY}}) {
    // Here the panel decides and the plot follows, the reverse of the colours above. Colour and
    // style are carried over from the grid's current lines.
    kr::PlotGridLines lines = Plot->Grid(kind);
    lines.Visible = box->isChecked();
    Plot->SetGrid(kind, lines);
  }
}

// The pen colour goes to annotations placed relative to the data view; those with another
// reference keep theirs. Major and minor grid changes both come through here, so these annotations
// show whichever grid colour was applied last.
void TFormPlot::UpdatePlotAnnotationColor(TColor color) {
  for (AnnotationInfo* info : Annotations)
    if (info->Annotation->Reference() == kr::PlotReference::DataView)
      info->Annotation->SetPenColor(toQColor(color));
}

void TFormPlot::UpdateAnnotationFontColor(TColor color) {
  for (AnnotationInfo* info : Annotations)
    info->Annotation->SetFontColor(toQColor(color));
}

// Reads the colour from the plot, not from BackgroundStopColor, so callers must set the plot's
// background colour first or the annotations get the old one.
void TFormPlot::UpdatePlotAnnotationBackGroundColor() {
  for (AnnotationInfo* info : Annotations)
    info->Annotation->SetBrushColor(Plot->BackgroundColor());
}

// Changes what the plot shows but not MajorGridColor or MinorGridColor. The sliders depend on
// that: they apply blended colours here while the base colour stays intact. Callers that choose a
// new base store it themselves.
void TFormPlot::applyGridColor(bool major, TColor color) {
  for (kr::PlotGridKind kind : gridKinds(major)) {
    kr::PlotGridLines lines = Plot->Grid(kind);
    lines.Color = toQColor(color);
    Plot->SetGrid(kind, lines);
  }
  UpdatePlotAnnotationColor(color);
}

void TFormPlot::applyGridStyle(bool major, kr::PlotLineStyle style) {
  for (kr::PlotGridKind kind : gridKinds(major)) {
    kr::PlotGridLines lines = Plot->Grid(kind);
    lines.Style = style;
    Plot->SetGrid(kind, lines);
  }
}

// The labels' font is passed back unchanged because SetLabelsFont takes font and colour together.
// Text on the annotations follows the axis colour, whereas their lines follow the grids. AxisColor
// is left to the caller, as with the grid colours.
void TFormPlot::applyAxisColor(TColor color) {
  for (kr::PlotAxis* axis : {&Plot->XAxis(), &Plot->YAxis()}) {
    axis->SetScaleLinesColor(toQColor(color));
    axis->SetLabelsFont(axis->LabelsFont(), toQColor(color));
  }
  UpdateAnnotationFontColor(color);
}

// The gradient's on/off state and direction are read back from the plot so that only its colours
// change. The stop colour doubles as the plain background colour, and it must be set before the
// annotations copy it. The stored base colours are not touched.
void TFormPlot::applyBackground(TColor start, TColor stop) {
  Plot->SetBackgroundGradient(Plot->BackgroundGradientEnabled(), toQColor(start), toQColor(stop),
                              Plot->BackgroundGradientDirection());
  Plot->SetBackgroundColor(toQColor(stop));
  UpdatePlotAnnotationBackGroundColor();
}

// Blends from MajorGridColor, not from the colour on the plot, so moves do not add up. Going from
// 40 to 80 on a slider of 100 passes 0.4 and then 0.8, each time with the same base colour.
void TFormPlot::VrSliderMajorGridChange() {
  const TMethodLog log(Logger, "VrSliderMajorGridChange");
  applyGridColor(true, BlendColors(MajorGridColor, BackgroundStopColor, sliderFraction(Grids->VrSliderMajorGrid)));
}

void TFormPlot::VrSliderMinorGridChange() {
  const TMethodLog log(Logger, "VrSliderMinorGridChange");
  applyGridColor(false, BlendColors(MinorGridColor, BackgroundStopColor, sliderFraction(Grids->VrSliderMinorGrid)));
}

void TFormPlot::VrSliderAxisChange() {
  const TMethodLog log(Logger, "VrSliderAxisChange");
  applyAxisColor(BlendColors(AxisColor, BackgroundStopColor, sliderFraction(Grids->VrSliderAxis)));
}

// One slider drives both ends of the gradient with the same fraction. BackgroundStartColor and
// BackgroundStopColor keep their full values, so moving the slider back up restores them.
void TFormPlot::VrSliderBackgroundChange() {
  const TMethodLog log(Logger, "VrSliderBackgroundChange");
  const double fraction = sliderFraction(Grids->VrSliderBackground);
  applyBackground(scaled(BackgroundStartColor, fraction), scaled(BackgroundStopColor, fraction));
}

// Each colour choice keeps what the plot showed before it as the reset
// colour, and puts the element's brightness slider at full.
void TFormPlot::AdvOfficeColorSelectorMajorGridSelectColor(TColor color) {
  const TMethodLog log(Logger, "AdvOfficeColorSelectorMajorGridSelectColor");
  // Must be read before applyGridColor overwrites it. The value comes from the plot, so if the
  // slider had blended the grid, reset returns to that blended colour and not to the base.
  MajorGridResetColor = fromQColor(Plot->Grid(kr::PlotGridKind::MajorX).Color);
  // The reset button restores colour and style together, so the current style is saved along with
  // the colour.
  MajorGridResetStyle = Plot->Grid(kr::PlotGridKind::MajorX).Style;
  applyGridColor(true, color);
  // From here on the slider blends from the new colour.
  MajorGridColor = color;
  // Blocks the slider until the function returns. Otherwise setValue would run
  // VrSliderMajorGridChange and colour the grid a second time through the blend.
  const QSignalBlocker hold(Grids->VrSliderMajorGrid);
  Grids->VrSliderMajorGrid->setValue(Grids->VrSliderMajorGrid->maximum());
  Grids->AdvOfficeColorSelectorMajorGrid->SetSelectedColor(toQColor(color));
}

// Same order as for the major grid: save what the plot shows, apply, store the new base, then move
// the slider silently.
void TFormPlot::AdvOfficeColorSelectorMinorGridSelectColor(TColor color) {
  const TMethodLog log(Logger, "AdvOfficeColorSelectorMinorGridSelectColor");
  MinorGridResetColor = fromQColor(Plot->Grid(kr::PlotGridKind::MinorX).Color);
  MinorGridResetStyle = Plot->Grid(kr::PlotGridKind::MinorX).Style;
  applyGridColor(false, color);
  MinorGridColor = color;
  const QSignalBlocker hold(Grids->VrSliderMinorGrid);
  Grids->VrSliderMinorGrid->setValue(Grids->VrSliderMinorGrid->maximum());
  Grids->AdvOfficeColorSelectorMinorGrid->SetSelectedColor(toQColor(color));
}

void TFormPlot::AdvOfficeColorSelectorAxisSelectColor(TColor color) {
  const TMethodLog log(Logger, "AdvOfficeColorSelectorAxisSelectColor");
  // Taken from the X axis alone; applyAxisColor gives both axes the same colour, so one reading
  // serves for the two.
  AxisResetColor = fromQColor(Plot->XAxis().ScaleLinesColor());
  applyAxisColor(color);
  AxisColor = color;
  const QSignalBlocker hold(Grids->VrSliderAxis);
  Grids->VrSliderAxis->setValue(Grids->VrSliderAxis->maximum());
  Grids->AdvOfficeColorSelectorAxis->SetSelectedColor(toQColor(color));
}

void TFormPlot::AdvOfficeColorSelectorBackgroundStartSelectColor(TColor color) {
  const TMethodLog log(Logger, "AdvOfficeColorSelectorBackgroundStartSelectColor");
  BackgroundStartResetColor = fromQColor(Plot->BackgroundStartColor());
  // The stop colour is passed back as the plot has it. The plain background colour and the
  // annotation brushes follow the stop colour, so a new start colour leaves them alone.
  Plot->SetBackgroundGradient(Plot->BackgroundGradientEnabled(), toQColor(color), Plot->BackgroundStopColor(),
                              Plot->BackgroundGradientDirection());
  BackgroundStartColor = color;
  const QSignalBlocker hold(Grids->VrSliderBackground);
  Grids->VrSliderBackground->setValue(Grids->VrSliderBackground->maximum());
  Grids->AdvOfficeColorSelectorBackgroundStart->SetSelectedColor(toQColor(color));
}

void TFormPlot::AdvOfficeColorSelectorBackgroundStopSelectColor(TColor color) {
  const TMethodLog log(Logger, "AdvOfficeColorSelectorBackgroundStopSelectColor");
  BackgroundStopResetColor = fromQColor(Plot->BackgroundStopColor());
  Plot->SetBackgroundGradient(Plot->BackgroundGradientEnabled(), Plot->BackgroundStartColor(), toQColor(color),
                              Plot->BackgroundGradientDirection());
  // Has to precede UpdatePlotAnnotationBackGroundColor, which reads this colour back from the
  // plot.
  Plot->SetBackgroundColor(toQColor(color));
  BackgroundStopColor = color;
  UpdatePlotAnnotationBackGroundColor();
  const QSignalBlocker hold(Grids->VrSliderBackground);
  Grids->VrSliderBackground->setValue(Grids->VrSliderBackground->maximum());
  Grids->AdvOfficeColorSelectorBackgroundStop->SetSelectedColor(toQColor(color));
}

// The restored colour also becomes the slider's base, so the next slider move blends from it.
// AxisResetColor itself stays, and pressing the button again gives the same result.
void TFormPlot::AdvGlowButtonAxisResetClick() {
  const TMethodLog log(Logger, "AdvGlowButtonAxisResetClick");
  applyAxisColor(AxisResetColor);
  AxisColor = AxisResetColor;
}

void TFormPlot::AdvGlowButtonMajorGridResetClick() {
  const TMethodLog log(Logger, "AdvGlowButtonMajorGridResetClick");
  applyGridColor(true, MajorGridResetColor);
  MajorGridColor = MajorGridResetColor;
  // Style is restored as well as colour, even if only one of them was changed since the last save.
  applyGridStyle(true, MajorGridResetStyle);
}

void TFormPlot::AdvGlowButtonMinorGridResetClick() {
  const TMethodLog log(Logger, "AdvGlowButtonMinorGridResetClick");
  applyGridColor(false, MinorGridResetColor);
  MinorGridColor = MinorGridResetColor;
  applyGridStyle(false, MinorGridResetStyle);
}

// Start and stop have separate reset colours, each saved when its own selector was last used, but
// this button restores both at once.
void TFormPlot::AdvGlowButtonBackgroundResetClick() {
  const TMethodLog log(Logger, "AdvGlowButtonBackgroundResetClick");
  BackgroundStartColor = BackgroundStartResetColor;
  BackgroundStopColor = BackgroundStopResetColor;
  applyBackground(BackgroundStartColor, BackgroundStopColor);
}

void TFormPlot::HTMLCheckBoxDisplayAxisClick() {
  const TMethodLog log(Logger, "HTMLCheckBoxDisplayAxisClick");
  for (auto [axis, box] : {std::pair{&Plot->XAxis(), Grids->HTMLCheckBoxDisplayXAxis},
                           std::pair{&Plot->YAxis(), Grids->HTMLCheckBoxDisplayYAxis}}) {
    const bool shown = box->isChecked();
    axis->SetVisible(shown);
    // A hidden axis gets zero tick lengths as well as being invisible. On showing, both axes
    // receive the lengths that readAppearance took from the X axis.
    axis->SetTickLengths(shown ? XAxisMajorLength : 0, shown ? XAxisMinorLength : 0);
  }
}

void TFormPlot::HTMLCheckBoxShowBackgroundGradientClick() {
  const TMethodLog log(Logger, "HTMLCheckBoxShowBackgroundGradientClick");
  const bool on = Grids->HTMLCheckBoxShowBackgroundGradient->isChecked();
  // Colours and direction pass through unchanged, so switching the gradient off and on again
  // brings back the same one.
  Plot->SetBackgroundGradient(on, Plot->BackgroundStartColor(), Plot->BackgroundStopColor(),
                              Plot->BackgroundGradientDirection());
  Grids->AdvOfficeComboBoxGradients->setEnabled(on);
}

namespace {

// The grid line style an item of a pen-style selector names by its hint.
bool styleOfItem(const QComboBox* selector, int index, kr::PlotLineStyle& style) {
  // The hint identifies the style, so the item order does not matter here. An invalid index yields
  // an empty hint and ends in false with style untouched.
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

void TFormPlot::AdvOfficePenStyleSelectorMajorGridSelect(int index) {
  const TMethodLog log(Logger, "AdvOfficePenStyleSelectorMajorGridSelect");
  // Saved before the new style is applied, and saved even when the item names no known style. The
  // saved colour is not renewed here, so reset may go back further for the colour than for the
  // style.
  MajorGridResetStyle = Plot->Grid(kr::PlotGridKind::MajorX).Style;
  kr::PlotLineStyle style{};
  if (styleOfItem(Grids->AdvOfficePenStyleSelectorMajorGrid, index, style))
    applyGridStyle(true, style);
}

void TFormPlot::AdvOfficePenStyleSelectorMinorGridSelect(int index) {
  const TMethodLog log(Logger, "AdvOfficePenStyleSelectorMinorGridSelect");
  MinorGridResetStyle = Plot->Grid(kr::PlotGridKind::MinorX).Style;
  kr::PlotLineStyle style{};
  if (styleOfItem(Grids->AdvOfficePenStyleSelectorMinorGrid, index, style))
    applyGridStyle(false, style);
}

// Shows a style without applying it. The fixed indexes assume the selector lists solid, dots and
// dash in that order: 0, 1, 2. An unknown style leaves the selection as it was and is logged.
void TFormPlot::SetStyleButtonStyle(QComboBox* selector, kr::PlotLineStyle style) {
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
  default:
    if (Logger)
      Logger->Error("Unknown ButtonStyle");
  }
}

void TFormPlot::AdvOfficeComboBoxGradientsChange() {
  const TMethodLog log(Logger, "AdvOfficeComboBoxGradientsChange");
  const int index = Grids->AdvOfficeComboBoxGradients->currentIndex();
  // The list position is cast straight to the direction, so the list must keep the order of
  // PlotGradientDirection's values 0 to 11. An empty selection gives -1 and is rejected here.
  if (index < 0 || index > 11) {
    if (Logger)
      Logger->Error("Unknown BackGroundGradientDirection");
    return;
  }
  Plot->SetBackgroundGradient(Plot->BackgroundGradientEnabled(), Plot->BackgroundStartColor(),
                              Plot->BackgroundStopColor(), static_cast<kr::PlotGradientDirection>(index));
}
