#pragma once

#include "platform/dataflow/XValues.h"
#include "platform/plot/ColumnEdges.h"
#include "platform/plot/TracePicture.h"
#include "platform/plot/TraceValueMap.h"

#include <qcustomplot.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kr {

// What a reduced trace was made for: the arrays a graph shared (counted by
// the graph on every change), its visible key range and where that range
// lies in pixels, and the axis' scale.
struct ReductionView {
  std::uint64_t shares = 0;
  double lower = 0.0;
  double upper = 0.0;
  double lowerPixel = 0.0;
  double upperPixel = 0.0;
  int scale = 0;
  bool operator==(const ReductionView&) const = default;
};

// The points of a shared trace that a draw joins, to be reduced to pixel
// columns: the arrays, held while the reduction reads them, the map of their
// Y values and the part of them the view shows; and, when the reduced trace
// is to be drawn too, how.
struct ReductionInput {
  XValues x;
  std::shared_ptr<const std::vector<double>> y;
  TraceValueMap map;
  std::size_t from = 0;
  std::size_t count = 0;
  ColumnEdges edges;
  std::optional<TracePictureSpec> picture;
};

// Reduces a graph's long shared trace to pixel columns on one worker thread
// that every graph shares, so that a draw never waits for a million points;
// asked to, it draws the reduced trace there too, so that a draw only lays
// the picture over the plot.
// The owner asks for a view's reduction; when it is done, arrived runs on the
// owner's thread, which swaps the reduced trace in and draws it. One request
// a graph is under way at a time: the owner asks again for the view it then
// shows, if the one reduced is no longer it.
class BackgroundReduction {
public:
  // owner: the object whose thread arrived runs on; arrived is never called
  // once this is gone.
  BackgroundReduction(QObject* owner, std::function<void()> arrived);
  ~BackgroundReduction();
  BackgroundReduction(const BackgroundReduction&) = delete;
  BackgroundReduction& operator=(const BackgroundReduction&) = delete;

  // The reduced trace of view, once it has arrived; null before.
  const QVector<QCPGraphData>* Ready(const ReductionView& view);
  // The picture of the reduced trace of view drawn with spec, once it has
  // arrived; null before, or when it was drawn otherwise or not at all.
  const TracePicture* ReadyPicture(const ReductionView& view, const TracePictureSpec& spec);
  // The trace reduced last, whatever it was made for (empty before the
  // first), to draw until the one asked for arrives.
  const QVector<QCPGraphData>& Latest();
  // Asks for the reduction of view unless one is under way.
  void Request(const ReductionView& view, ReductionInput input);
  // Whether the reduction of view is under way: asked for and not arrived.
  bool Awaits(const ReductionView& view);

private:
  struct Shared;
  // Takes a reduced trace that arrived since the last look.
  void takeArrived();

  std::shared_ptr<Shared> shared_;
  // The object the worker posts the news of an arrival to, on the owner's
  // thread; going before the owner's own objects, it takes unread news along.
  std::unique_ptr<QObject> post_;
  ReductionView readyView_;
  // The view of the request under way, if any.
  ReductionView pendingView_;
  bool pending_ = false;
  QVector<QCPGraphData> ready_;
  std::optional<std::pair<TracePictureSpec, TracePicture>> readyPicture_;
  bool haveReady_ = false;
};

} // namespace kr
