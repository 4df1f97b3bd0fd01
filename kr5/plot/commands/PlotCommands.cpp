/*
 * Holds the plot window's menus and commands as two constant tables, which PlotCommandBar turns
 * into actions, menus and tool buttons. Each handler gets the window through its CommandContext,
 * casts it to TFormPlot and passes the call on to the window or to one of its tools, so the tables
 * hold no state of any particular window and several windows can share them. Menus and commands
 * are tied together by their id strings alone: a misspelt menu id compiles, but the command then
 * appears in no menu.
 */
#include "kr5/plot/commands/PlotCommands.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/tools/PlotAnnotationTool.h"
#include "kr5/plot/tools/PlotFileTool.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/plot/tools/PlotPrintTool.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"

#include <QAction>
#include <QIcon>
#include <QStyle>
#include <QWidget>

namespace {

// The cast is not checked at run time. These commands may be run only with a context whose window
// really is a TFormPlot; any other widget would be undefined behaviour.
TFormPlot& plotOf(const CommandContext& context) { return static_cast<TFormPlot&>(context.window); }

// The plot type is a template argument so that each instance has the plain signature that run
// expects, with no capture needed. The type commands are checkable, so PlotCommandBar connects
// them to toggled: this runs when an action is switched off as well as on, and also when code
// changes the check state without a click.
template <int Type> void enterType(const CommandContext& context) { plotOf(context).ExecuteModeAction(Type); }

// The commands' buttons carry a glyph and their hint, the plot types their
// captions: so the whole bar fits the window at the first-start size.
template <QStyle::StandardPixmap Pixmap> QIcon standard(const QWidget& window) {
  // The pixmap is a template argument because the table's icon function receives nothing but the
  // window. The glyph comes from that window's style at the moment the action is created. Commands
  // that give nullptr instead are left without an icon.
  return window.style()->standardIcon(Pixmap);
}

} // namespace

// The two entries without a parent are the popup menus themselves; the others hang below
// AdvPopupMenuPlot. No command names the two FFT area menus or PopupMenuReloadImported as its
// menu, so PlotCommandBar creates these three empty, and their contents have to be added through
// its menu() lookup.
const std::vector<MenuEntry>& PlotMenus() {
  // The group numbers are shared with the commands' menu places. In AdvPopupMenuPlot, group 0
  // holds the zoom commands, 1 annotations, areas and output, 2 the readouts, 3 loading, saving
  // and reloading, and 4 Close Plot, which makes four separators. A new number opens a new
  // section.
  static const std::vector<MenuEntry> menus{
      {"AdvPopupMenuPlot", ""},
      {"PopupMenuPlotFFTExclusionAreas", "FFT Exclusion Areas", "AdvPopupMenuPlot", 1, nullptr, "ActionAnnotationAdd"},
      {"PopupMenuPlotFFTInclusionAreas", "FFT Channel Areas", "AdvPopupMenuPlot", 1, nullptr,
       "PopupMenuPlotFFTExclusionAreas"},
      {"PopupMenuReloadImported", "Reload ASCII Data File", "AdvPopupMenuPlot", 3, nullptr, "ActionSavePlot"},
      {"PopupMenuSaveImage", "Save Image", "AdvPopupMenuPlot", 1, nullptr, "ActionCopyToClipboard"},
      {"AdvPopupMenuAnnotation", ""},
  };
  // The table is built on the first call and lives until the program ends, which PlotCommandBar
  // relies on because it keeps only a reference.
  return menus;
}

// clang-format off
const std::vector<Command>& PlotCommands() {
  // The order of entries is visible to the user: buttons appear in table order, with a separator
  // wherever the tool group changes. Groups 0, 0, 1, 1, 1, 2, six times 3, then 4 give twelve
  // buttons and four separators; an entry of group 1 placed after the plot types would add stray
  // ones. Ids must be unique, as action() returns the first match, whereas captions may repeat,
  // like "R" and "F". Two entries must not share a key, because Qt treats such a shortcut as
  // ambiguous and triggers neither. Designated initializers must also follow the member order of
  // Command.
  static const std::vector<Command> commands{
      {.id = "ActionAnnotationAdd", .caption = "Add Annotation...", .shortcut = "Ctrl+A",
       .hint = "Add a new annotation to the plot", .menu = {"AdvPopupMenuPlot", 1},
       .run = [](const CommandContext& c) { plotOf(c).UserAnnotations().ActionAnnotationAddExecute(); }},
      {.id = "ActionLoadPlot", .caption = "Load Plot...", .shortcut = "Ctrl+L", .hint = "Load a plot into this window",
       .menu = {"AdvPopupMenuPlot", 3}, .tool = {"AdvGlowButtonLoad", standard<QStyle::SP_DialogOpenButton>, 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionLoadPlotExecute(); }},
      {.id = "ActionSavePlot", .caption = "Save Plot...", .shortcut = "Ctrl+S",
       .hint = "Edit plot information & save to disk", .menu = {"AdvPopupMenuPlot", 3},
       .tool = {"AdvGlowButtonSave", standard<QStyle::SP_DialogSaveButton>, 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSavePlotExecute(); }},
      {.id = "ActionResetZoom", .caption = "Reset Zoom", .shortcut = "Ctrl+Z", .hint = "Fit both axes to the data",
       .menu = {"AdvPopupMenuPlot", 0}, .tool = {"ToolButtonResetZoom", standard<QStyle::SP_TitleBarNormalButton>, 1},
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionResetZoomExecute(); }},
      {.id = "ActionYFullScale", .caption = "Zoom Y Full Scale", .shortcut = "Ctrl+Y",
       .hint = "Zoom the Y axis to the converter's full scale", .menu = {"AdvPopupMenuPlot", 0},
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionYFullScaleExecute(); }},
      {.id = "ActionClearChannels", .caption = "Clear", .shortcut = "", .hint = "Clear data on all channels",
       .tool = {"ToolButtonClear", standard<QStyle::SP_TrashIcon>, 1},
       .run = [](const CommandContext& c) { plotOf(c).ActionClearChannelsExecute(); }},
      {.id = "ActionPrintPlot", .caption = "Print...", .shortcut = "Ctrl+P", .hint = "Print the plot",
       .menu = {"AdvPopupMenuPlot", 1}, .tool = {"ToolButtonPrint", nullptr, 1},
       .run = [](const CommandContext& c) { plotOf(c).Printing().ActionPrintPlotExecute(); }},
      {.id = "ActionCopyToClipboard", .caption = "Copy To Clipboard (EMF)", .shortcut = "Ctrl+E",
       .hint = "Copy the plot image to the clipboard", .menu = {"AdvPopupMenuPlot", 1},
       .run = [](const CommandContext& c) { plotOf(c).Printing().ActionCopyToClipboardExecute(); }},
      // A single arrow: a double one reads as a tool bar's overflow button.
      {.id = "ActionSendToDAC", .caption = "Send To DAC", .shortcut = "Ctrl+D",
       .hint = "Send the active channel to the DAC", .tool = {"ToolButtonSendToDAC", standard<QStyle::SP_ArrowRight>, 2},
       .run = [](const CommandContext& c) { plotOf(c).ActionSendToDACExecute(); }},
      {.id = "ActionPlotReadouts", .caption = "Plot Readouts", .shortcut = "Ctrl+R",
       .hint = "Show or hide plot readouts panel", .menu = {"AdvPopupMenuPlot", 2}, .checkable = true,
       .run = [](const CommandContext& c) { plotOf(c).ReadoutBox().ReadoutChanged(); }},
      {.id = "ActionCursorReadout", .caption = "Cursor Readout", .shortcut = "Ctrl+C",
       .hint = "Show or hide the cursor readout box", .menu = {"AdvPopupMenuPlot", 2}, .checkable = true,
       .run = [](const CommandContext& c) {
         // Runs on the toggle in both directions, so the new state has to be read from the action,
         // not assumed to be on.
         plotOf(c).Pointer().CursorReadoutSwitched();
         // Both readout switches end in this same call; ActionPlotReadouts makes it alone.
         plotOf(c).ReadoutBox().ReadoutChanged();
       }},
      // The image formats in the order the Save Image menu lists them.
      {.id = "ActionSaveImageBitmap", .caption = "Save as BMP...", .shortcut = "",
       .hint = "Save the plot image as a bitmap file", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImageBitmapExecute(); }},
      {.id = "ActionSaveImageJPG", .caption = "Save as JPG...", .shortcut = "",
       .hint = "Save the plot image as a JPG file", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImageJPGExecute(); }},
      {.id = "ActionSaveImagePNG", .caption = "Save as PNG...", .shortcut = "Ctrl+I",
       .hint = "Save the plot image as a PNG file", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImagePNGExecute(); }},
      {.id = "ActionSaveImageEMF", .caption = "Save as EMF...", .shortcut = "",
       .hint = "Save the plot image as a Windows enhanced metafile (EMF)", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImageEMFExecute(); }},
      // The plot types sit between the channel commands and Close Plot.
      {.id = "ActionTimeDomain", .caption = "Time Domain", .shortcut = "Ctrl+T", .hint = "View data in time domain mode",
       .tool = {"ToolButtonTimeDomain", nullptr, 3}, .checkable = true, .run = &enterType<kTimeDomainPlot>},
      {.id = "ActionFFT", .caption = "FFT", .shortcut = "Ctrl+F", .hint = "View FFT", .tool = {"ToolButtonFFT", nullptr, 3},
       .checkable = true, .run = &enterType<kFFTPlot>},
      {.id = "Action2ToneFFT", .caption = "2-Tone FFT", .shortcut = "", .hint = "View 2-tone FFT",
       .tool = {"ToolButton2ToneFFT", nullptr, 3}, .checkable = true, .run = &enterType<kTwoToneFFTPlot>},
      {.id = "ActionHistogram", .caption = "Histogram", .shortcut = "Ctrl+H", .hint = "View histogram",
       .tool = {"ToolButtonHistogram", nullptr, 3}, .checkable = true, .run = &enterType<kHistogramPlot>},
      {.id = "ActionDNL", .caption = "DNL", .shortcut = "", .hint = "View DNL", .tool = {"ToolButtonDNL", nullptr, 3},
       .checkable = true, .run = &enterType<kDNLPlot>},
      {.id = "ActionINL", .caption = "INL", .shortcut = "", .hint = "View INL", .tool = {"ToolButtonINL", nullptr, 3},
       .checkable = true, .run = &enterType<kINLPlot>},

      {.id = "ActionClosePlot", .caption = "Close Plot", .shortcut = "", .hint = "Close this plot window",
       .menu = {"AdvPopupMenuPlot", 4}, .tool = {"ToolButtonClosePlot", standard<QStyle::SP_TitleBarCloseButton>, 4},
       .run = [](const CommandContext& c) { emit plotOf(c).closeRequested(); }},

      {.id = "ActionAnnotationEdit", .caption = "Edit", .shortcut = "", .hint = "Edit this annotation",
       .menu = {"AdvPopupMenuAnnotation", 0},
       .run = [](const CommandContext& c) { plotOf(c).UserAnnotations().ActionAnnotationEditExecute(); }},
      {.id = "ActionAnnotationDelete", .caption = "Delete", .shortcut = "", .hint = "Delete this annotation",
       .menu = {"AdvPopupMenuAnnotation", 1},
       .run = [](const CommandContext& c) { plotOf(c).UserAnnotations().ActionAnnotationDeleteExecute(); }},

      // The zoom bar's buttons.
      {.id = "ActionResetYAxisZoom", .caption = "R", .shortcut = "", .hint = "Reset Y axis zoom",
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionResetYAxisZoomExecute(); }},
      {.id = "ActionYAxisZoomToFit", .caption = "F", .shortcut = "", .hint = "Fit Y axis to the data",
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionYAxisZoomToFitExecute(); }},
      {.id = "ActionResetXAxisZoom", .caption = "R", .shortcut = "", .hint = "Reset X axis zoom",
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionResetXAxisZoomExecute(); }},
      {.id = "ActionXAxisZoomToFit", .caption = "F", .shortcut = "", .hint = "Fit X axis to the data",
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionXAxisZoomToFitExecute(); }},
  };
  // The zoom bar's four commands have neither a menu nor a tool place, so they are reached through
  // PlotCommandBar::action() by id.
  return commands;
}
// clang-format on
