/*
 * Holds the module's logger for a tool's whole life: the constructor obtains it and the destructor
 * releases it.
 */
#include "kr5/plot/tools/PlotTool.h"

#include "kr5/channels/ModuleLogger.h"

PlotTool::PlotTool(TFormPlot& window, kr::PlotSurface& surface)
    : window_(window), surface_(surface), logger_(ObtainModuleLogger("TFormPlot", "Plot Module", 0x57B12A)) {}

PlotTool::~PlotTool() { ReleaseModuleLogger(logger_); }
