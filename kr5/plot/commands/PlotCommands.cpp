#include "kr5/plot/commands/PlotCommands.h"

#include "kr5/channels/PlotTypeTable.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/tools/PlotAnnotationTool.h"
#include "kr5/plot/tools/PlotFileTool.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/plot/tools/PlotPrintTool.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"

#include <QAction>

namespace {

TFormPlot& plotOf(const CommandContext& context) { return static_cast<TFormPlot&>(context.window); }

template <int Type> void enterType(const CommandContext& context) { plotOf(context).ExecuteModeAction(Type); }

} // namespace

const std::vector<MenuEntry>& PlotMenus() {
  static const std::vector<MenuEntry> menus{
      {"AdvPopupMenuPlot", ""},
      {"PopupMenuPlotFFTExclusionAreas", "FFT Exclusion Areas", "AdvPopupMenuPlot", 4},
      {"PopupMenuPlotFFTInclusionAreas", "FFT Channel Areas", "AdvPopupMenuPlot", 4},
      {"PopupMenuReloadImported", "Reload ASCII Data File", "AdvPopupMenuPlot", 5},
      {"PopupMenuSaveImage", "Save Image", "AdvPopupMenuPlot", 7},
      {"AdvPopupMenuAnnotation", ""},
  };
  return menus;
}

// clang-format off
const std::vector<Command>& PlotCommands() {
  static const std::vector<Command> commands{
      // The plot types come first: at the first-start size the commands after
      // them may only fit in the tool bar's overflow menu.
      {.id = "ActionTimeDomain", .caption = "Time Domain", .shortcut = "Ctrl+T", .hint = "View data in time domain mode",
       .tool = {"ToolButtonTimeDomain"}, .checkable = true, .run = &enterType<kTimeDomainPlot>},
      {.id = "ActionFFT", .caption = "FFT", .shortcut = "Ctrl+F", .hint = "View FFT", .tool = {"ToolButtonFFT"},
       .checkable = true, .run = &enterType<kFFTPlot>},
      {.id = "Action2ToneFFT", .caption = "2-Tone FFT", .shortcut = "", .hint = "View 2-tone FFT",
       .tool = {"ToolButton2ToneFFT"}, .checkable = true, .run = &enterType<kTwoToneFFTPlot>},
      {.id = "ActionHistogram", .caption = "Histogram", .shortcut = "Ctrl+H", .hint = "View histogram",
       .tool = {"ToolButtonHistogram"}, .checkable = true, .run = &enterType<kHistogramPlot>},
      {.id = "ActionINL", .caption = "INL", .shortcut = "", .hint = "View INL", .tool = {"ToolButtonINL"},
       .checkable = true, .run = &enterType<kINLPlot>},
      {.id = "ActionDNL", .caption = "DNL", .shortcut = "", .hint = "View DNL", .tool = {"ToolButtonDNL"},
       .checkable = true, .run = &enterType<kDNLPlot>},

      {.id = "ActionAnnotationAdd", .caption = "Add Annotation...", .shortcut = "Ctrl+A",
       .hint = "Add a new annotation to the plot", .menu = {"AdvPopupMenuPlot", 0},
       .run = [](const CommandContext& c) { plotOf(c).UserAnnotations().ActionAnnotationAddExecute(); }},
      {.id = "ActionLoadPlot", .caption = "Load Plot...", .shortcut = "Ctrl+L", .hint = "Load a plot into this window",
       .menu = {"AdvPopupMenuPlot", 6}, .tool = {"AdvGlowButtonLoad", nullptr, 1},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionLoadPlotExecute(); }},
      {.id = "ActionSavePlot", .caption = "Save Plot...", .shortcut = "Ctrl+S",
       .hint = "Edit plot information & save to disk", .menu = {"AdvPopupMenuPlot", 6},
       .tool = {"AdvGlowButtonSave", nullptr, 1},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSavePlotExecute(); }},
      {.id = "ActionResetZoom", .caption = "Reset Zoom", .shortcut = "Ctrl+Z", .hint = "Fit both axes to the data",
       .menu = {"AdvPopupMenuPlot", 1}, .tool = {"ToolButtonResetZoom", nullptr, 1},
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionResetZoomExecute(); }},
      {.id = "ActionYFullScale", .caption = "Zoom Y Full Scale", .shortcut = "Ctrl+Y",
       .hint = "Zoom the Y axis to the converter's full scale", .menu = {"AdvPopupMenuPlot", 1},
       .run = [](const CommandContext& c) { plotOf(c).Zoom().ActionYFullScaleExecute(); }},
      {.id = "ActionClearChannels", .caption = "Clear", .shortcut = "", .hint = "Clear data on all channels",
       .tool = {"ToolButtonClear", nullptr, 1},
       .run = [](const CommandContext& c) { plotOf(c).ActionClearChannelsExecute(); }},
      {.id = "ActionPrintPlot", .caption = "Print...", .shortcut = "Ctrl+P", .hint = "Print the plot",
       .menu = {"AdvPopupMenuPlot", 2}, .tool = {"ToolButtonPrint", nullptr, 1},
       .run = [](const CommandContext& c) { plotOf(c).Printing().ActionPrintPlotExecute(); }},
      {.id = "ActionCopyToClipboard", .caption = "Copy To Clipboard (EMF)", .shortcut = "Ctrl+E",
       .hint = "Copy the plot image to the clipboard", .menu = {"AdvPopupMenuPlot", 2},
       .run = [](const CommandContext& c) { plotOf(c).Printing().ActionCopyToClipboardExecute(); }},
      {.id = "ActionSendToDAC", .caption = "Send To DAC", .shortcut = "Ctrl+D",
       .hint = "Send the active channel to the DAC", .tool = {"ToolButtonSendToDAC", nullptr, 2},
       .run = [](const CommandContext& c) { plotOf(c).ActionSendToDACExecute(); }},
      {.id = "ActionPlotReadouts", .caption = "Plot Readouts", .shortcut = "Ctrl+R",
       .hint = "Show or hide plot readouts panel", .menu = {"AdvPopupMenuPlot", 3}, .checkable = true,
       .run = [](const CommandContext& c) { plotOf(c).ReadoutBox().ReadoutChanged(); }},
      {.id = "ActionCursorReadout", .caption = "Cursor Readout", .shortcut = "Ctrl+C",
       .hint = "Show or hide the cursor readout box", .menu = {"AdvPopupMenuPlot", 3}, .checkable = true,
       .run = [](const CommandContext& c) {
         plotOf(c).Pointer().CursorReadoutSwitched();
         plotOf(c).ReadoutBox().ReadoutChanged();
       }},
      {.id = "ActionSaveImageEMF", .caption = "Save as EMF...", .shortcut = "",
       .hint = "Save the plot image as a Windows enhanced metafile (EMF)", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImageEMFExecute(); }},
      {.id = "ActionSaveImageJPG", .caption = "Save as JPG...", .shortcut = "",
       .hint = "Save the plot image as a JPG file", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImageJPGExecute(); }},
      {.id = "ActionSaveImagePNG", .caption = "Save as PNG...", .shortcut = "Ctrl+I",
       .hint = "Save the plot image as a PNG file", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImagePNGExecute(); }},
      {.id = "ActionSaveImageBitmap", .caption = "Save as BMP...", .shortcut = "",
       .hint = "Save the plot image as a bitmap file", .menu = {"PopupMenuSaveImage", 0},
       .run = [](const CommandContext& c) { plotOf(c).File().ActionSaveImageBitmapExecute(); }},
      {.id = "ActionClosePlot", .caption = "Close Plot", .shortcut = "", .hint = "Close this plot window",
       .menu = {"AdvPopupMenuPlot", 8}, .tool = {"ToolButtonClosePlot", nullptr, 3},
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
  return commands;
}
// clang-format on
