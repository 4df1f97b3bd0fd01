#pragma once

#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TFFTArea.h"
#include "platform/plot/PlotTypes.h"

#include <QString>

#include <vector>

namespace kr {
class PlotSurface;
} // namespace kr

// The helpers of the Utility module that work on a plot surface. They live
// in their own library (kr_core_plot) because the plot surface brings Qt
// Widgets, which the core and the calculations build without; they log
// through the Utility module's logger.

// Adds an annotation to the plot with the look of a new user annotation (pen
// in the given colour, width 2, solid brush in the plot's background colour,
// font in the X axis's scale-line colour, outer margin 5, movable, own pop-up
// menu, at 50/50, lines left-aligned) and appends a new record of it and the
// channel (none for the plot's own) to the list, which owns the record. The
// caller sets text, style and position.
AnnotationInfo* CreateAnnotationInfoObject(kr::PlotSurface& plot, TFormPlotChannel* channel, TColor penColor,
                                           kr::PlotReference reference, std::vector<AnnotationInfo*>& list,
                                           const QString& channelName);

// Moves both line positions of an area's limit to a new X unit (0 bins, 1
// frequency) with the bin width in Hz: bins to frequency multiplies, frequency
// to bins divides, anything else changes nothing. XUnits is the caller's.
void ScaleExclusionAreaPositions(TExclusionAreaInfo& area, int newUnits, double binWidth);
void ScaleInclusionAreaPositions(TInclusionAreaInfo& area, int newUnits, double binWidth);
