#pragma once

#include "platform/plot/AxisPixelMap.h"

#include <qcustomplot.h>

#include <QImage>
#include <QPen>
#include <QRect>
#include <QSize>

namespace kr {

// How a graph draws its reduced trace on the plot's buffer, taken on the
// thread that owns the plot: the buffer's size, the clip, the pen (after the
// graph's own changes to it) and where the axes put the points. With it the
// trace can be drawn into a picture of its own on another thread.
struct TracePictureSpec {
  QSize device;
  QRect clip;
  QPen pen;
  AxisPixelMap key;
  AxisPixelMap value;
  // Whether the points are joined from the last to the first.
  bool reversed = false;
  bool operator==(const TracePictureSpec&) const = default;
};

// A trace drawn into a transparent picture: the part of the buffer the line
// may have touched, and the picture of that part.
struct TracePicture {
  QImage image;
  QRect drawn;
};

// Draws lines as the graph draws them on the buffer, with spec, into a
// picture of its own the size of the buffer, and keeps the part touched: a polyline broken at every null point, neither
// smoothed nor blended. An opaque pen's pixels then come out as they would on the buffer, and the picture laid over the
// buffer changes no other pixel.
TracePicture DrawTracePicture(const QVector<QCPGraphData>& lines, const TracePictureSpec& spec);

} // namespace kr
