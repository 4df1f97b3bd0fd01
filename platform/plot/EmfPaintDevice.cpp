/*
 * Reports a fixed-size, 96 dpi, 32-bit surface to Qt and leaves the drawing to its engine.
 */
#include "platform/plot/EmfPaintDevice.h"

namespace kr {

namespace {
constexpr int Dpi = 96;
}

EmfPaintDevice::EmfPaintDevice(QSize size) : size_(size.expandedTo(QSize(1, 1))) {}

EmfPaintDevice::~EmfPaintDevice() = default;

int EmfPaintDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
  case PdmWidth:
    return size_.width();
  case PdmHeight:
    return size_.height();
  case PdmWidthMM:
    // Multiplying by 254 and dividing by ten times the dpi gives millimetres in whole numbers, cut
    // down: 96 pixels give 25, 960 give 254.
    return size_.width() * 254 / (Dpi * 10);
  case PdmHeightMM:
    return size_.height() * 254 / (Dpi * 10);
  case PdmNumColors:
    return 0x7fffffff;
  case PdmDepth:
    return 32;
  case PdmDpiX:
  case PdmDpiY:
  case PdmPhysicalDpiX:
  case PdmPhysicalDpiY:
    return Dpi;
  case PdmDevicePixelRatio:
    return 1;
  case PdmDevicePixelRatioScaled:
    return static_cast<int>(devicePixelRatioFScale());
  default:
    return QPaintDevice::metric(metric);
  }
}

} // namespace kr
