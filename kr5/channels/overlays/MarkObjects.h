#pragma once

#include <QColor>
#include <QString>

namespace kr {
class PlotAnnotation;
class PlotLimit;
class PlotSurface;
} // namespace kr

// The plot objects of one mark, shared by the harmonic and IMD overlays.

// A mark's vertical dotted line on the X axis, at layer, hidden until an
// analysis places it; limitIndex gets its index in the plot.
kr::PlotLimit* AddMarkLine(kr::PlotSurface& plot, int& limitIndex, int layer, const QString& name);
// A mark's boxed label near the top of the data view, in the X axis labels'
// size and the given pen colour, tied to the channel's trace by name, hidden
// until an analysis places it.
kr::PlotAnnotation* AddMarkLabel(kr::PlotSurface& plot, const QColor& penColor, const QString& channelName,
                                 const QString& name);
