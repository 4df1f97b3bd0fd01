#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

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

// The Y (percent of the data view) of the mark labels of one update: just
// below the top of the plot by the labels' font height, so a label whose top
// is placed there stays inside the data view.
double MarkLabelRow(const kr::PlotSurface& plot, const QFont& labelFont);
// Where a mark of a fractional spectrum bin stands on the X axis: at its
// frequency, or at the nearest whole bin.
double MarkPosition(double bin, double binWidth, bool frequency);
// Puts a mark's line and label at position and the label row, in colour, and
// shows both.
void ShowMark(kr::PlotLimit& line, kr::PlotAnnotation& label, double position, double labelRow, const QColor& color);
// Moves shown labels that would cover one before them in the list down by
// whole label rows until each stands clear, so the earlier labels (the
// fundamental first) stay readable at the top.
void StaggerMarkLabels(const kr::PlotSurface& plot, const std::vector<kr::PlotAnnotation*>& labels);
