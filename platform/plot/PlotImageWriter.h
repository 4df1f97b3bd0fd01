#pragma once

#include "platform/plot/PlotImageFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kr {

// Writes plot images. A file is replaced whole (temporary file, then rename),
// so a failed write leaves an existing file as it was.
class PlotImageWriter {
public:
  // PNG at the strongest compression, JPEG at quality 100 with progressive
  // scans, or BMP. False when the file cannot be written (or for EMF, which
  // is vector data: see WriteBytes).
  static bool Write(const QString& fileName, const QImage& image, PlotImageFormat format);
  // Writes ready-made file contents (an enhanced metafile).
  static bool WriteBytes(const QString& fileName, const QByteArray& bytes);
};

} // namespace kr
