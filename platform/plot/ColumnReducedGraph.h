#pragma once

#include "platform/dataflow/XValues.h"
#include "platform/plot/BackgroundReduction.h"
#include "platform/plot/TracePicture.h"
#include "platform/plot/TraceValueMap.h"

#include <qcustomplot.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kr {

// A graph whose adaptive sampling keeps null points: the component's own
// reduction takes a column's minimum and maximum by comparison, which a NaN
// never wins, so a gap inside a pixel column vanished when zoomed out. The
// reduction is redone from the full data on every draw, so zooming in shows
// every point again.
//
// It can also draw X and Y arrays it shares with their owner instead of a
// copy of its own: a trace of a million points then takes no memory here.
// Shared points are drawn as a line with the graph's pen; the component's
// functions that read the graph's own data (selection, rescaling to the
// data, the legend) see none, and the plot uses none of them.
//
// On screen, shared points too many to draw as they are are reduced on a
// worker thread: a draw shows the view's reduced trace once it is there and,
// until then, the one reduced last, and the graph draws again when the new
// one arrives. A picture for a file or a printer is reduced as it is drawn.
// A line that comes out the same pixel for pixel either way (an opaque pen,
// not smoothed, on a plain buffer) is drawn on the worker too, into a picture
// the draw lays over the plot: the user-interface thread never walks the
// hundreds of pixels a column of a dense trace covers.
class ColumnReducedGraph : public QCPGraph {
public:
  ColumnReducedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

  // Draws x and y from now on (equal length, X ascending; the shorter one
  // counts otherwise) instead of the graph's own data, which is left empty,
  // each Y through map. Null arrays hold no points.
  void Share(XValues x, std::shared_ptr<const std::vector<double>> y, TraceValueMap map = {});
  // Lets go of shared arrays: the graph draws its own data again.
  void Unshare();
  bool Sharing() const { return sharing_; }
  // The shared points, of equal length; none when not sharing. SharedY
  // holds the values before the map.
  XSpan SharedX() const;
  std::span<const double> SharedY() const;
  const TraceValueMap& SharedMap() const { return map_; }
  // Whether the reduction of the view shown is under way, so that a draw
  // now would show an older one; the graph then asks for the plot's draw
  // itself when it arrives.
  bool HoldsDraw();
  // How the graph asks for the plot's draw when a reduction arrives; the
  // plot's queued replot unless set.
  void SetDrawRequest(std::function<void()> request) { drawRequest_ = std::move(request); }

protected:
  void draw(QCPPainter* painter) override;
  void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                            const QCPGraphDataContainer::const_iterator& end) const override;
  // The shared points a draw joins, in X order: the visible ones and one
  // beyond each side, reduced to pixel columns as the graph's own are.
  void getSharedLineData(QVector<QCPGraphData>* lineData) const;

private:
  // The range of shared points a draw joins: first index and count.
  std::pair<std::size_t, std::size_t> joinedShared() const;
  // Whether the shared points a draw joins are too many to draw as they are.
  bool reduced() const;
  // Asks the worker for the reduction of the view shown, when it needs one.
  void requestReduction();
  // What getSharedLineData gives, with a reduction taken from the worker.
  void getScreenLineData(QVector<QCPGraphData>* lineData);
  ReductionView currentView() const;
  // Where a draw on painter puts its line, when the line can be drawn into a
  // picture of its own with no pixel changed; none otherwise.
  static std::optional<QRect> pictureClip(const QCPPainter& painter);
  // How the worker is to draw the reduced trace for the buffer the graph was
  // drawn on last; none when it is not to.
  std::optional<TracePictureSpec> pictureSpec() const;
  // Lays the worker's picture of the view shown over the plot, when there is
  // one for the way the line is drawn now; false otherwise.
  bool drawPicture(QCPPainter* painter);
  std::size_t sharedCount() const;
  // Whether count points from firstKey to lastKey are few enough for their
  // pixel columns to be drawn as they are.
  bool drawnAsTheyAre(std::size_t count, double firstKey, double lastKey) const;

  XValues x_;
  std::shared_ptr<const std::vector<double>> y_;
  bool sharing_ = false;
  TraceValueMap map_;
  // Counts the changes of the shared arrays, so a reduction made for arrays
  // gone never passes for one of those that came after them.
  std::uint64_t shares_ = 0;
  // The last draw showed a reduction made for another view: the one asked
  // for is drawn when it arrives.
  bool drewStale_ = false;
  // A draw was held back for the reduction under way.
  bool heldDraw_ = false;
  std::function<void()> drawRequest_;
  // The buffer and clip of the last draw on screen, when the line could go
  // into a picture.
  QSize pictureDevice_;
  std::optional<QRect> pictureClip_;
  BackgroundReduction reduction_;
};

} // namespace kr
