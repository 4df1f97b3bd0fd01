#pragma once

class TChannelModel;
namespace kr {
class PlotSurface;
}

// Something a channel draws on its plot besides its trace: marks, bands,
// lines, read-outs or areas. An overlay adds its objects to the surface when
// attached, places them from the channel model's results and shows or hides
// them with the channel's markup. The channel owns its overlays; the surface
// owns their plot objects.
class TChannelOverlay {
public:
  virtual ~TChannelOverlay() = default;

  // Adds the overlay's objects to the surface, hidden, at layer; an overlay
  // with more than one layer places the others around it.
  virtual void Attach(kr::PlotSurface& plot, int layer) = 0;
  // Places the objects from the model's results.
  virtual void Update(const TChannelModel& model) = 0;
  // Hidden, none of the objects shows; shown, those the last update placed
  // show.
  virtual void SetShown(bool shown) = 0;
};
