#pragma once

#include <qcustomplot.h>

namespace kr {

// A graph whose adaptive sampling keeps null points: the component's own
// reduction takes a column's minimum and maximum by comparison, which a NaN
// never wins, so a gap inside a pixel column vanished when zoomed out. The
// reduction is redone from the full data on every draw, so zooming in shows
// every point again.
class ColumnReducedGraph : public QCPGraph {
public:
  ColumnReducedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

protected:
  void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                            const QCPGraphDataContainer::const_iterator& end) const override;
};

} // namespace kr
