#pragma once

#include "platform/plot/EmfPaintEngine.h"

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

namespace kr {

// A paint device whose drawing becomes an enhanced metafile (96 dpi), so a
// plot paints into it as into any device. The file is complete once the
// painter on it has ended.
class EmfPaintDevice : public QPaintDevice {
public:
  explicit EmfPaintDevice(QSize size);
  ~EmfPaintDevice() override;

  QPaintEngine* paintEngine() const override { return &engine_; }
  const QByteArray& Data() const { return engine_.Data(); }

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  QSize size_;
  mutable EmfPaintEngine engine_;
};

} // namespace kr
