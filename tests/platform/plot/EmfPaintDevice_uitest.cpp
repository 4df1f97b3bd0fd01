/*
 * Paints on a metafile device with QPainter and checks the bytes it returns, without playing them.
 * The bytes are cut into records by the size each one states, the first record of a type is looked
 * up, and its fields are read as little-endian integers at fixed offsets.
 */
#include "platform/plot/EmfPaintDevice.h"

#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace kr;

namespace {

struct Record {
  quint32 type;
  QByteArray bytes; // the whole record
  // The offset counts from the start of the record, with the type at 0 and the size at 4; four
  // bytes have to remain after it.
  qint32 at(int offset) const { return qFromLittleEndian<qint32>(bytes.constData() + offset); }
};

std::vector<Record> records(const QByteArray& emf) {
  std::vector<Record> out;
  for (int at = 0; at + 8 <= emf.size();) {
    const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
    // A size below 8 cannot cover its own type and size, and 0 would keep the loop in place.
    if (size < 8)
      break;
    out.push_back({qFromLittleEndian<quint32>(emf.constData() + at), emf.mid(at, static_cast<int>(size))});
    at += static_cast<int>(size);
  }
  return out;
}

// The result points into the list, so the list has to stay alive and unchanged while it is used.
const Record* first(const std::vector<Record>& list, quint32 type) {
  for (const Record& r : list)
    if (r.type == type)
      return &r;
  return nullptr;
}

// What a painter draws arrives as records in device pixels: the painter's
// transform applied, pens and brushes with their colours, text with its
// angle, the clip as a rectangle.
TEST(EmfPaintDevice, PainterDrawingBecomesRecords) {
  EmfPaintDevice device(QSize(200, 100));
  {
    QPainter painter(&device);
    painter.setPen(QPen(QColor(0x11, 0x22, 0x33), 3, Qt::DashLine));
    painter.translate(10, 20);
    painter.drawLine(QPointF(0, 0), QPointF(50, 5));
    painter.setBrush(QBrush(Qt::red, Qt::DiagCrossPattern));
    painter.setClipRect(QRect(0, 0, 100, 50));
    painter.drawRect(QRectF(5, 5, 20, 10));
    painter.setFont(QFont("Liberation Sans", 12));
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), "Volts");
  }
  // The painter's block has closed by now, which ends the painting before the data is taken.
  const std::vector<Record> list = records(device.Data());
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list.front().type, 1u);
  EXPECT_EQ(list.back().type, 14u);

  const Record* pen = first(list, 38);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->at(12), 1);        // dashed
  EXPECT_EQ(pen->at(16), 3);        // width
  EXPECT_EQ(pen->at(24), 0x332211); // 0x00BBGGRR

  const Record* line = first(list, 4);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->at(24), 2); // two points, moved by the translation
  EXPECT_EQ(line->at(28), 10);
  EXPECT_EQ(line->at(32), 20);
  EXPECT_EQ(line->at(36), 60);
  EXPECT_EQ(line->at(40), 25);

  const Record* brush = first(list, 39);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->at(12), 2);        // hatched
  EXPECT_EQ(brush->at(16), 0x0000FF); // red
  EXPECT_EQ(brush->at(20), 5);        // diagonal cross

  const Record* clip = first(list, 30);
  ASSERT_NE(clip, nullptr);
  // The rectangle 0, 0 to 100, 50 moved by 10, 20.
  EXPECT_EQ(clip->at(8), 10);
  EXPECT_EQ(clip->at(12), 20);
  EXPECT_EQ(clip->at(16), 110);
  EXPECT_EQ(clip->at(20), 70);

  const Record* font = first(list, 82);
  ASSERT_NE(font, nullptr);
  // In tenths of a degree: rotate(-90) gives 900.
  EXPECT_EQ(font->at(20), 900); // turned a quarter counter-clockwise
  const Record* text = first(list, 84);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->at(44), 5); // characters
  // The field at 48 is the text's offset from the start of the record; five UTF-16 characters take
  // ten bytes.
  EXPECT_EQ(text->bytes.mid(text->at(48), 10), QByteArray("V\0o\0l\0t\0s\0", 10));
  // The text is drawn at the origin, which the rotation leaves where the translation put it.
  EXPECT_EQ(text->at(36), 10); // reference point
  EXPECT_EQ(text->at(40), 20);
}

} // namespace
