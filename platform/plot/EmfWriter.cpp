/*
 * Encodes drawing commands as little-endian metafile records in one growing byte buffer. Each
 * record is opened by begin(), filled through u32(), i32() and f32(), and closed by end(), which
 * settles its length and counts it; records are never nested, because only one start offset is
 * kept. A pen, brush or font is first created in a slot, then selected, and the drawing records
 * after that use it, so call order becomes playback order. Finish() wraps the buffer between a
 * header and an end-of-file record, both built by temporary writers.
 */
#include "platform/plot/EmfWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kr {

namespace {

// These values are the record numbers of the metafile format, so they can't be renumbered.
enum RecordType : std::uint32_t {
  EmrHeader = 1,
  EmrPolygon = 3,
  EmrPolyline = 4,
  EmrEof = 14,
  EmrSetBkMode = 18,
  EmrSetTextAlign = 22,
  EmrSetTextColor = 24,
  EmrIntersectClipRect = 30,
  EmrSaveDc = 33,
  EmrRestoreDc = 34,
  EmrSelectObject = 37,
  EmrCreatePen = 38,
  EmrCreateBrushIndirect = 39,
  EmrDeleteObject = 40,
  EmrExtCreateFontIndirectW = 82,
  EmrExtTextOutW = 84,
};

constexpr std::uint32_t EmfSignature = 0x464D4520; // " EMF"
// Counts the header record as Finish() writes it: 8 bytes of type and size plus 25 fields of 4
// bytes make 108. A field added there must be added here, or the file length in the header is
// wrong.
constexpr std::uint32_t HeaderSize = 108;
constexpr double Dpi = 96.0;

} // namespace

// An empty or negative size becomes at least 1 by 1, so the inclusive bounds in the header, width
// - 1 and height - 1, never drop below 0.
EmfWriter::EmfWriter(QSize size) : size_(size.expandedTo(QSize(1, 1))) {}

// Red goes in the lowest byte, the reverse of Qt's own packing: red 255, green 128, blue 0 gives
// 0x000080FF. Alpha is dropped.
std::uint32_t EmfWriter::ColorRef(QColor color) {
  const QColor rgb = color.toRgb();
  return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
         static_cast<std::uint32_t>(rgb.blue()) << 16;
}

void EmfWriter::u32(std::uint32_t value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  body_.append(bytes, 4);
}

void EmfWriter::i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }

// Copies the bits instead of casting the pointer, which would break the aliasing rules, so that
// the float gets the same byte order as the integers.
void EmfWriter::f32(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  u32(bits);
}

void EmfWriter::begin(std::uint32_t type) {
  // An offset and not a pointer, since appending may move the buffer.
  recordStart_ = static_cast<int>(body_.size());
  u32(type);
  u32(0); // size, filled in by end()
}

void EmfWriter::end() {
  // Record sizes must be multiples of 4. The padding comes before the size is stored, so the
  // stored size includes it.
  while ((body_.size() - recordStart_) % 4 != 0)
    body_.append('\0');
  qToLittleEndian(static_cast<std::uint32_t>(body_.size() - recordStart_), body_.data() + recordStart_ + 4);
  ++records_;
}

void EmfWriter::CreatePen(std::uint32_t slot, PenStyle style, int width, QColor color) {
  begin(EmrCreatePen);
  u32(slot);
  u32(style);
  // The width is a point in the format, of which only x counts; the zero after it is the unused y.
  i32(std::max(width, 1));
  i32(0);
  u32(ColorRef(color));
  end();
}

void EmfWriter::CreateBrush(std::uint32_t slot, BrushStyle style, QColor color, std::uint32_t hatch) {
  begin(EmrCreateBrushIndirect);
  u32(slot);
  u32(style);
  u32(ColorRef(color));
  u32(hatch);
  end();
}

void EmfWriter::CreateFont(std::uint32_t slot, const QString& family, int pixelHeight, int escapement, int weight,
                           bool italic, bool underline) {
  begin(EmrExtCreateFontIndirectW);
  u32(slot);
  i32(-std::abs(pixelHeight)); // negative: character height without leading
  i32(0);                      // width
  i32(escapement);
  i32(escapement); // orientation of each character
  i32(weight);
  body_.append(static_cast<char>(italic ? 1 : 0));
  body_.append(static_cast<char>(underline ? 1 : 0));
  body_.append('\0'); // strike out
  body_.append('\1'); // default character set
  body_.append('\0'); // output precision
  body_.append('\0'); // clip precision
  body_.append('\0'); // quality
  body_.append('\0'); // pitch and family
  char face[64] = {};
  // The face name field holds 32 UTF-16 units. Cutting at 31 leaves the last one zero as the
  // terminator, and shorter names are padded by the zeroed array.
  const QString name = family.left(31);
  for (int i = 0; i < name.size(); ++i)
    qToLittleEndian(name.at(i).unicode(), face + 2 * i);
  body_.append(face, 64);
  end();
}

void EmfWriter::SelectObject(std::uint32_t slot) {
  begin(EmrSelectObject);
  u32(slot);
  end();
}

void EmfWriter::DeleteObject(std::uint32_t slot) {
  begin(EmrDeleteObject);
  u32(slot);
  end();
}

// Writes the smallest box around the points with inclusive edges: (2,3) and (10,7) give 2, 3, 10,
// 7. Each point counts as a 1 by 1 rectangle because united() ignores a null one, which also lets
// the empty starting box drop out.
void EmfWriter::bounds(const std::vector<QPoint>& points) {
  QRect box;
  for (const QPoint& p : points)
    box = box.united(QRect(p, QSize(1, 1)));
  i32(box.left());
  i32(box.top());
  i32(box.right());
  i32(box.bottom());
}

void EmfWriter::points(std::uint32_t type, const std::vector<QPoint>& points) {
  // Leaves before begin(), so an empty list adds neither bytes nor a record to the count.
  if (points.empty())
    return;
  begin(type);
  bounds(points);
  u32(static_cast<std::uint32_t>(points.size()));
  for (const QPoint& p : points) {
    i32(p.x());
    i32(p.y());
  }
  end();
}

void EmfWriter::Polyline(const std::vector<QPoint>& pts) { points(EmrPolyline, pts); }

void EmfWriter::Polygon(const std::vector<QPoint>& pts) { points(EmrPolygon, pts); }

void EmfWriter::SetTextColor(QColor color) {
  begin(EmrSetTextColor);
  u32(ColorRef(color));
  end();
}

void EmfWriter::SetBackgroundTransparent() {
  begin(EmrSetBkMode);
  u32(1); // TRANSPARENT
  end();
}

void EmfWriter::SetTextAlignBaseline() {
  begin(EmrSetTextAlign);
  u32(24); // TA_BASELINE | TA_LEFT
  end();
}

void EmfWriter::TextOut(QPoint at, const QString& text, const std::vector<int>& advances) {
  const auto chars = static_cast<std::uint32_t>(text.size());
  // Type and size take 8 bytes, bounds 16, graphics mode and two scales 12, and the text
  // description 40, 76 in all. Both offsets below are measured from the start of the record.
  constexpr std::uint32_t fixedPart = 8 + 16 + 12 + 40;
  // The string is rounded up to 4 bytes so that the advances start aligned: 3 characters take 6
  // bytes, padded to 8, and the advances begin at 76 + 8 = 84.
  const std::uint32_t stringBytes = (chars * 2 + 3) / 4 * 4;
  int total = 0;
  for (int a : advances)
    total += a;
  begin(EmrExtTextOutW);
  i32(at.x()); // bounds
  i32(at.y());
  i32(at.x() + total);
  i32(at.y());
  u32(1); // GM_COMPATIBLE
  f32(0.0f);
  f32(0.0f);
  i32(at.x()); // reference point
  i32(at.y());
  u32(chars);
  u32(fixedPart); // the string follows the fixed part
  u32(0);         // options
  i32(0);         // no clipping rectangle
  i32(0);
  i32(-1);
  i32(-1);
  u32(fixedPart + stringBytes); // the advances follow the string
  for (QChar c : text) {
    char unit[2];
    qToLittleEndian(c.unicode(), unit);
    body_.append(unit, 2);
  }
  while ((body_.size() - recordStart_) % 4 != 0)
    body_.append('\0');
  // Exactly one advance per character is written, as the reader expects; a list that is too short
  // is filled up with zeros.
  for (std::uint32_t i = 0; i < chars; ++i)
    i32(i < advances.size() ? advances[i] : 0);
  end();
}

void EmfWriter::SaveState() {
  begin(EmrSaveDc);
  end();
}

void EmfWriter::RestoreState() {
  begin(EmrRestoreDc);
  // Minus one means the most recently saved state, so saves and restores pair up like brackets.
  // Restoring is also how a clip is widened again, as IntersectClip() can only shrink it.
  i32(-1);
  end();
}

void EmfWriter::IntersectClip(QRect rect) {
  begin(EmrIntersectClipRect);
  i32(rect.left());
  i32(rect.top());
  // QRect's right() is the last pixel inside: x 10 and width 5 give 14, written as 15.
  i32(rect.right() + 1); // exclusive right and bottom
  i32(rect.bottom() + 1);
  end();
}

// Leaves body_ and the record count unchanged, so calling it again gives the same file.
QByteArray EmfWriter::Finish() {
  QByteArray file;
  EmfWriter header(size_);
  header.begin(EmrHeader);
  header.i32(0); // bounds, inclusive
  header.i32(0);
  header.i32(size_.width() - 1);
  header.i32(size_.height() - 1);
  // At 96 dpi, 96 pixels give 2540 hundredths of a millimetre; the device size below then reads 25
  // whole millimetres and 25400 micrometres.
  const auto hundredthsMm = [](int pixels) { return static_cast<std::int32_t>(pixels * 2540.0 / Dpi + 0.5); };
  header.i32(0); // frame in 0.01 mm
  header.i32(0);
  header.i32(hundredthsMm(size_.width()));
  header.i32(hundredthsMm(size_.height()));
  header.u32(EmfSignature);
  header.u32(0x10000); // version
  constexpr std::uint32_t eofSize = 20;
  header.u32(HeaderSize + static_cast<std::uint32_t>(body_.size()) + eofSize);
  // The two temporary writers count their records separately, hence the 2 added here.
  header.u32(records_ + 2);  // with header and end-of-file
  header.u32(HandleCount);   // handles (16 bits) and reserved (16 bits)
  header.u32(0);             // description length
  header.u32(0);             // description offset
  header.u32(0);             // palette entries
  header.i32(size_.width()); // reference device, pixels
  header.i32(size_.height());
  header.i32(hundredthsMm(size_.width()) / 100); // reference device, millimetres
  header.i32(hundredthsMm(size_.height()) / 100);
  header.u32(0);                                                            // pixel format size
  header.u32(0);                                                            // pixel format offset
  header.u32(0);                                                            // no OpenGL records
  header.u32(static_cast<std::uint32_t>(hundredthsMm(size_.width()) * 10)); // micrometres
  header.u32(static_cast<std::uint32_t>(hundredthsMm(size_.height()) * 10));
  header.end();
  file = header.body_;
  file += body_;
  EmfWriter eof(size_);
  eof.begin(EmrEof);
  eof.u32(0);  // palette entries
  eof.u32(16); // palette offset
  // The end-of-file record closes with its own size, which has to match the 20 bytes written: 8 of
  // type and size and three fields.
  eof.u32(eofSize);
  eof.end();
  file += eof.body_;
  return file;
}

} // namespace kr
