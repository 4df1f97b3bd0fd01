#include "platform/plot/PlotImageWriter.h"

#include <QImageWriter>
#include <QSaveFile>

namespace kr {

bool PlotImageWriter::Write(const QString& fileName, const QImage& image, PlotImageFormat format) {
  QByteArray kind;
  switch (format) {
  case PlotImageFormat::Png:
    kind = "png";
    break;
  case PlotImageFormat::Jpeg:
    kind = "jpeg";
    break;
  case PlotImageFormat::Bmp:
    kind = "bmp";
    break;
  case PlotImageFormat::Emf:
    return false;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QImageWriter writer(&file, kind);
  if (format == PlotImageFormat::Png) {
    // The PNG writer takes its zlib level from the quality: 0 is level 9.
    writer.setQuality(0);
  } else if (format == PlotImageFormat::Jpeg) {
    writer.setQuality(100);
    writer.setProgressiveScanWrite(true);
  }
  if (!writer.write(image))
    return false;
  return file.commit();
}

bool PlotImageWriter::WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(bytes) != bytes.size())
    return false;
  return file.commit();
}

} // namespace kr
