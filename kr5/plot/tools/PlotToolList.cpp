/*
 * Keeps the fixed table that pairs a tool's name with the function that makes it. Tools built from
 * just the window and the surface share one template, while the others use lambdas without
 * captures, which convert to the same plain function pointer and add their further arguments.
 */
#include "kr5/plot/tools/PlotToolList.h"

#include "kr5/channels/TPlotInfo.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/tools/PlotAnnotationTool.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotFileTool.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/plot/tools/PlotPrintTool.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"

#include <array>

namespace {

template <class Tool> std::unique_ptr<PlotTool> make(TFormPlot& window, kr::PlotSurface& surface) {
  return std::make_unique<Tool>(window, surface);
}

// The appearance panel comes first: the zoom and the file read its controls.
const std::array<PlotToolRow, 9> kTools{{
    {"Appearance", &make<PlotAppearanceTool>},
    {"Annotations", &make<PlotAnnotationTool>},
    {"Zoom",
     [](TFormPlot& window, kr::PlotSurface& surface) -> std::unique_ptr<PlotTool> {
       // The window goes in twice: as the tool's window and as the parent widget of the zoom bar.
       return std::make_unique<PlotZoomTool>(window, surface, &window);
     }},
    {"Print",
     [](TFormPlot& window, kr::PlotSurface& surface) -> std::unique_ptr<PlotTool> {
       // PlotInfo is dereferenced while the tool is made, so the window must have it before it
       // runs this row.
       return std::make_unique<PlotPrintTool>(window, surface, window.Environment, window.PlotInfo->ChannelCount);
     }},
    {"Pointer", &make<PlotPointerTool>},
    {"Readout", &make<PlotReadoutTool>},
    {"Exclusion areas",
     [](TFormPlot& window, kr::PlotSurface& surface) -> std::unique_ptr<PlotTool> {
       return std::make_unique<PlotAreaTool>(window, surface, PlotAreaTool::Kind::Exclusion);
     }},
    {"Inclusion areas",
     [](TFormPlot& window, kr::PlotSurface& surface) -> std::unique_ptr<PlotTool> {
       return std::make_unique<PlotAreaTool>(window, surface, PlotAreaTool::Kind::Inclusion);
     }},
    {"File", &make<PlotFileTool>},
}};

} // namespace

// The array has static storage, so the span stays valid after the call.
std::span<const PlotToolRow> PlotToolList() { return kTools; }
