/*
 * Encodes an image in memory first and hands the finished bytes to the file replacement, so a
 * failed encoding returns before the target file is touched. Ready-made contents enter at
 * WriteBytes, the last step of both ways.
 */
#include "platform/plot/PlotImageWriter.h"

#include "platform/sys/SafeFileWrite.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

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
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, kind);
  if (format == PlotImageFormat::Png) {
    // The PNG writer takes its zlib level from the quality: 0 is level 9.
    writer.setQuality(0);
  } else if (format == PlotImageFormat::Jpeg) {
    writer.setQuality(100);
    writer.setProgressiveScanWrite(true);
  }
  if (!writer.write(image))
    return false;
  return WriteBytes(fileName, bytes);
}

bool PlotImageWriter::WriteBytes(const QString& fileName, const QByteArray& bytes) {
  // The view borrows the bytes without copying them and carries their length, so zero bytes inside
  // the data do not cut it short.
  return ReplaceFileSafely(QFile::encodeName(fileName).toStdString(),
                           std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
      .ok();
}

} // namespace kr
