#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace kr {

// Builds an enhanced metafile record by record: the header (written last,
// when the size and record count are known), pens, brushes, fonts, object
// selection, polylines, polygons, text, clipping and the end-of-file record.
// Coordinates are device pixels of a 96 dpi reference device.
class EmfWriter {
public:
  // Object table slots the writer uses (slot 0 is the metafile itself).
  static constexpr std::uint32_t PenSlot = 1;
  static constexpr std::uint32_t BrushSlot = 2;
  static constexpr std::uint32_t FontSlot = 3;
  static constexpr std::uint32_t HandleCount = 4;
  // Stock objects.
  static constexpr std::uint32_t NullBrush = 0x80000005;
  static constexpr std::uint32_t NullPen = 0x80000008;
  static constexpr std::uint32_t SystemFont = 0x8000000D;

  // Pen styles (PS_*) and brush styles and hatches (BS_*, HS_*).
  enum PenStyle : std::uint32_t { PsSolid = 0, PsDash = 1, PsDot = 2, PsDashDot = 3, PsDashDotDot = 4, PsNull = 5 };
  enum BrushStyle : std::uint32_t { BsSolid = 0, BsNull = 1, BsHatched = 2 };

  explicit EmfWriter(QSize size);

  void CreatePen(std::uint32_t slot, PenStyle style, int width, QColor color);
  void CreateBrush(std::uint32_t slot, BrushStyle style, QColor color, std::uint32_t hatch);
  // escapement: the text's angle, counter-clockwise in tenths of a degree.
  void CreateFont(std::uint32_t slot, const QString& family, int pixelHeight, int escapement, int weight, bool italic,
                  bool underline);
  void SelectObject(std::uint32_t slot);
  void DeleteObject(std::uint32_t slot);
  void Polyline(const std::vector<QPoint>& points);
  void Polygon(const std::vector<QPoint>& points);
  void SetTextColor(QColor color);
  void SetBackgroundTransparent();
  void SetTextAlignBaseline();
  // Text with its left end of the baseline at the point; advances are the
  // distances from each character to the next.
  void TextOut(QPoint at, const QString& text, const std::vector<int>& advances);
  void SaveState();
  void RestoreState();
  void IntersectClip(QRect rect);

  // The whole file: header, the records so far, the end-of-file record.
  QByteArray Finish();

  static std::uint32_t ColorRef(QColor color);

private:
  void begin(std::uint32_t type);
  void end();
  void u32(std::uint32_t value);
  void i32(std::int32_t value);
  void f32(float value);
  void bounds(const std::vector<QPoint>& points);
  void points(std::uint32_t type, const std::vector<QPoint>& points);

  QSize size_;
  QByteArray body_;
  int recordStart_ = 0;
  std::uint32_t records_ = 0;
};

} // namespace kr
