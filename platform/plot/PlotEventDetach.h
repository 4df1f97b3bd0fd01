#pragma once

#include <utility>

namespace kr {

// Detaches one of a plot surface's event handlers for the life of the
// object and attaches it again afterwards, also when the code in between
// throws: the plot's own changes made meanwhile raise nothing.
//   PlotEventDetach hold(surface.OnLimitLine1PositionChange);
template <class Handler> class PlotEventDetach {
public:
  explicit PlotEventDetach(Handler& handler) : handler_(handler), saved_(std::move(handler)) { handler_ = nullptr; }
  ~PlotEventDetach() { handler_ = std::move(saved_); }
  PlotEventDetach(const PlotEventDetach&) = delete;
  PlotEventDetach& operator=(const PlotEventDetach&) = delete;

private:
  Handler& handler_;
  Handler saved_;
};

} // namespace kr
