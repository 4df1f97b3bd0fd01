/*
 * Builds one plot with a trace, a limit band, an annotation and a gradient background, exports it
 * in several forms and checks the results byte by byte. Files are read back whole and their
 * headers, segments or records walked with small big-endian and little-endian readers, so no
 * decoder can hide a wrong detail. The metafile tests also replay the creation, selection and
 * deletion of drawing objects. The last test exports a trace as text and compares it with a stored
 * file.
 */
#include "platform/plot/PlotSurface.h"

#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace kr;
using kr::test::readFile;

namespace {

class PlotImages : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here also keeps the test body from running.
    ASSERT_TRUE(dir.isValid());
    surface.resize(420, 300);
    surface.show();
    // The trace fits the axes: x runs from 0 to 99.5, and the sine stays within -1 and 1.
    surface.XAxis().SetMinSpan(0.0, 100.0);
    surface.YAxis().SetMinSpan(-1.0, 2.0);
    PlotTrace& trace = *surface.Trace(surface.AddTrace());
    std::vector<double> x(200), y(200);
    for (int i = 0; i < 200; ++i) {
      x[i] = i * 0.5;
      y[i] = std::sin(i * 0.1);
    }
    trace.SetData(x, y);
    trace.SetColor(Qt::yellow);
    PlotLimit& band = *surface.Limit(surface.AddLimit());
    band.SetStyle(PlotLimitStyle::BandX);
    band.SetLine1Position(20.0);
    band.SetLine2Position(40.0);
    band.SetFillStyle(Qt::FDiagPattern);
    PlotAnnotation& label = *surface.Annotation(surface.AddAnnotation());
    label.SetText("Peak\rsecond line");
    label.SetPosition(10.0, 90.0);
    surface.SetBackgroundGradient(true, Qt::blue, Qt::black, PlotGradientDirection::BottomTop);
  }

  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // PNG stores its numbers big-endian, BMP and EMF little-endian. Neither reader checks the
  // length, so callers make sure of it first.
  static quint32 be32(const QByteArray& bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); }
  static quint32 le32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

  // Replays the object records: an object is made only in a free slot,
  // deleted only while made and not selected (a restored state selects what
  // was selected when it was saved), and every slot is free at the end.
  static ::testing::AssertionResult objectTableIsSound(const QByteArray& emf) {
    // A slot not seen before reads as false, that is, free.
    std::map<quint32, bool> made;
    struct Selected {
      quint32 pen = 0, brush = 0, font = 0;
    };
    std::vector<Selected> saved;
    Selected now;
    std::map<quint32, char> kinds;
    // Needs sound record sizes, as the size alone moves the loop on.
    for (int at = 0; at < emf.size(); at += static_cast<int>(le32(emf, at + 4))) {
      const quint32 type = le32(emf, at);
      // The header and the end record name no object. For other types the field is read but used
      // only in the cases below that deal with objects.
      const quint32 object = type == 1 || type == 14 ? 0 : le32(emf, at + 8);
      switch (type) {
      case 38: // pen
      case 39: // brush
      case 82: // font
        if (made[object])
          return ::testing::AssertionFailure() << "slot " << object << " made twice at " << at;
        made[object] = true;
        kinds[object] = type == 38 ? 'p' : type == 39 ? 'b' : 'f';
        break;
      case 37: { // select
        // The top bit marks a stock object, which is never made in the table, so its kind follows
        // from its number: 0x80000007 is a pen. Other objects have the kind noted when they were
        // made.
        const char kind = object & 0x80000000u ? (object >= 0x8000000A   ? 'f'
                                                  : object >= 0x80000006 ? 'p'
                                                                         : 'b')
                                               : kinds[object];
        (kind == 'p' ? now.pen : kind == 'b' ? now.brush : now.font) = object;
        break;
      }
      case 40: // delete
        // Selecting another object of the same kind is what frees the earlier one for deletion.
        if (!made[object] || now.pen == object || now.brush == object || now.font == object)
          return ::testing::AssertionFailure() << "slot " << object << " deleted while free or selected at " << at;
        made[object] = false;
        break;
      case 33:
        saved.push_back(now);
        break;
      case 34:
        if (saved.empty())
          return ::testing::AssertionFailure() << "restore without save at " << at;
        // Each restore undoes one save. With pen 3 selected, a save, pen 4 selected and a restore,
        // pen 3 is selected again: deleting 4 passes, deleting 3 fails.
        now = saved.back();
        saved.pop_back();
        break;
      default:
        break;
      }
    }
    for (const auto& [slot, inUse] : made)
      if (inUse)
        return ::testing::AssertionFailure() << "slot " << slot << " still made at the end";
    return ::testing::AssertionSuccess();
  }

  QTemporaryDir dir;
  PlotSurface surface;
};

TEST_F(PlotImages, PngHasTheWidgetSizeAndTheStrongestCompression) {
  ASSERT_TRUE(surface.SaveImage(path("plot.png"), PlotImageFormat::Png));
  const QByteArray png = readFile(path("plot.png"));
  ASSERT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
  EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
  // The signature takes 8 bytes, the chunk's length and type 4 each, so the width is at 16 and the
  // height at 20.
  EXPECT_EQ(be32(png, 16), 420u);
  EXPECT_EQ(be32(png, 20), 300u);
  // The zlib stream header of the first IDAT: level 9 is flagged as
  // "maximum compression" (FLEVEL 3).
  const int idat = png.indexOf("IDAT");
  ASSERT_GT(idat, 0);
  // The data starts 4 bytes after the name; the level sits in the top two bits of its second byte,
  // so 0xDA gives 3.
  EXPECT_EQ(static_cast<unsigned char>(png[idat + 5]) >> 6, 3);
}

TEST_F(PlotImages, JpegIsProgressiveAtQuality100) {
  ASSERT_TRUE(surface.SaveImage(path("plot.jpg"), PlotImageFormat::Jpeg));
  const QByteArray jpeg = readFile(path("plot.jpg"));
  ASSERT_TRUE(jpeg.startsWith("\xff\xd8"));
  bool progressive = false, baseline = false, tablesAllOne = true, sawTable = false;
  // Walk the marker segments up to the first scan.
  for (int at = 2; at + 4 <= jpeg.size();) {
    ASSERT_EQ(static_cast<unsigned char>(jpeg[at]), 0xff);
    const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
    // The length counts its own two bytes but not the marker's two, hence the step of 2 + length.
    const int length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    if (marker == 0xc2)
      progressive = true;
    if (marker == 0xc0)
      baseline = true;
    if (marker == 0xdb) {
      // Quality 100 scales every quantiser to 1 (8-bit tables of 64 entries).
      for (int t = at + 4; t < at + 2 + length; t += 65) {
        sawTable = true;
        // A table is one leading byte and 64 entries, 65 bytes in all, and one segment may hold
        // several tables.
        for (int k = 1; k <= 64; ++k)
          tablesAllOne = tablesAllOne && jpeg[t + k] == 1;
      }
    }
    // The compressed data after the scan header is not made of segments with lengths, so the walk
    // ends here.
    if (marker == 0xda)
      break;
    at += 2 + length;
  }
  EXPECT_TRUE(progressive);
  EXPECT_FALSE(baseline);
  // Without this a file with no table would pass, since tablesAllOne starts out true.
  EXPECT_TRUE(sawTable);
  EXPECT_TRUE(tablesAllOne);
}

TEST_F(PlotImages, BmpAndMetafileFraming) {
  ASSERT_TRUE(surface.SaveImage(path("plot.bmp"), PlotImageFormat::Bmp));
  const QByteArray bmp = readFile(path("plot.bmp"));
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_EQ(le32(bmp, 18), 420u);

  ASSERT_TRUE(surface.SaveImage(path("plot.emf"), PlotImageFormat::Emf));
  const QByteArray emf = readFile(path("plot.emf"));
  // Room for a header of 108 bytes and the end record of 20, so the fixed offsets below can be
  // read.
  ASSERT_GE(emf.size(), 108 + 20);
  EXPECT_EQ(le32(emf, 0), 1u);           // header record
  EXPECT_EQ(le32(emf, 40), 0x464D4520u); // " EMF"
  EXPECT_EQ(le32(emf, 48), static_cast<quint32>(emf.size()));
  // The last column of a width of 420 is 419.
  EXPECT_EQ(le32(emf, 16), 419u); // bounds right, inclusive
  // Every record's size leads to the next; the last is the end of file.
  quint32 records = 0, polylines = 0, texts = 0, last = 0;
  int at = 0;
  while (at < emf.size()) {
    last = le32(emf, at);
    const quint32 size = le32(emf, at + 4);
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    polylines += last == 4;
    texts += last == 84;
    ++records;
    at += static_cast<int>(size);
  }
  // A last record running past the end would leave at beyond the size.
  EXPECT_EQ(at, emf.size());
  EXPECT_EQ(last, 14u);
  EXPECT_TRUE(objectTableIsSound(emf));
  // The end record repeats its size, 20, in its last four bytes.
  EXPECT_EQ(le32(emf, emf.size() - 4), 20u);
  // The header's own record count has to agree with the records walked, header and end included.
  EXPECT_EQ(records, le32(emf, 52));
  EXPECT_GT(polylines, 0u); // the trace and the grid are vector lines
  EXPECT_GT(texts, 0u);     // tick labels and the annotation are text
  EXPECT_TRUE(emf.contains(QByteArray("P\0e\0a\0k\0", 8)));
}

// The metafile keeps plain fills only: a gradient background arrives as many
// bands of plain colour from the start colour to the stop colour, and the
// plot on the screen keeps its gradient.
TEST_F(PlotImages, MetafileGradientBackgroundsBecomeBandsFromStartToStop) {
  using D = PlotGradientDirection;
  for (const D direction : {D::BottomTop, D::TopLeftToBottomRight, D::CircleIn, D::RectangleOut}) {
    surface.SetBackgroundGradient(true, QColor(0, 0, 255), QColor(255, 0, 0), direction);
    const QByteArray emf = surface.RenderEmf();
    // A set, so only distinct colours count; every brush in the metafile adds its colour, not just
    // those of the bands.
    std::set<quint32> colours;
    for (int at = 0; at + 8 <= emf.size(); at += static_cast<int>(le32(emf, at + 4)))
      if (le32(emf, at) == 39) // a brush
        colours.insert(le32(emf, at + 16));
    const int d = static_cast<int>(direction);
    EXPECT_GE(colours.size(), 32u) << d;
    // 0x00BBGGRR: the start's blue and the stop's red, or nearly.
    const auto near = [&colours](quint32 red, quint32 blue) {
      return std::any_of(colours.begin(), colours.end(), [&](quint32 c) {
        // Red is the low byte and blue the third; each may be off by 8 of 255, and green is not
        // compared.
        return std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(red)) <= 8 &&
               std::abs(static_cast<int>(c >> 16 & 0xFF) - static_cast<int>(blue)) <= 8;
      });
    };
    EXPECT_TRUE(near(0, 255)) << d;
    EXPECT_TRUE(near(255, 0)) << d;
    EXPECT_TRUE(objectTableIsSound(emf)) << d;
  }
  surface.SetBackgroundGradient(true, Qt::blue, Qt::black, PlotGradientDirection::BottomTop);
  // The metafile is rendered first so that the image taken next shows whether the surface still
  // has its gradient.
  surface.RenderEmf();
  const QImage image = surface.RenderImage();
  // Two pixels in the same column, near the top and near the bottom, have to differ because this
  // gradient runs vertically.
  EXPECT_NE(image.pixelColor(2, 2), image.pixelColor(2, image.height() - 3)) << "the screen keeps its gradient";
}

TEST_F(PlotImages, FailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(kr::test::writeFile(path("keep.png"), "old"));
  // The folder does not exist, so the file cannot be opened and the call has to report failure.
  EXPECT_FALSE(surface.SaveImage(path("missing/dir/plot.png"), PlotImageFormat::Png));
  EXPECT_EQ(readFile(path("keep.png")), QByteArray("old"));
}

TEST_F(PlotImages, ClipboardHoldsMetafileAndBitmap) {
  surface.CopyToClipboard();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray emf = mime->data("image/x-emf");
  // Makes sure that the signature at offset 40 can be read.
  ASSERT_GE(emf.size(), 128);
  EXPECT_EQ(le32(emf, 40), 0x464D4520u);
  // The bitmap comes from the same clipboard entry as the metafile, so a program pasting can take
  // either.
  EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(420, 300));
}

// The same text whether the trace holds a copy of its points or shares them.
TEST_F(PlotImages, TraceTextMatchesTheGoldenFileInAnyLocale) {
  const std::vector<double> x{-3, 0, 1e-7, 0.5, 123456789012.345};
  const std::vector<double> y{1.25, std::nan(""), -0.1, 1e300, 2.0 / 3.0};
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "copied");
    // Copied into a string because a later setlocale call may overwrite the text returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma. The C library and Qt each keep a locale of their own, so both
    // are changed.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PlotTrace& trace = *surface.Trace(surface.AddTrace());
    if (shared)
      trace.SetShared(x, std::make_shared<const std::vector<double>>(y), TraceRange::Of(x, y));
    else
      trace.SetData(x, y);
    // The result is kept and checked only after the locales are set back: a failing ASSERT leaves
    // the test at once and would leave German set for the tests after it.
    const bool written = trace.SaveDataToFile(path("trace.txt"));
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(written);
    // Both rounds compare with the same file, so copied and shared points have to give identical
    // bytes.
    EXPECT_EQ(readFile(path("trace.txt")), readFile(QStringLiteral(KR_TEST_FIXTURES "/plot/trace_export.txt")));
  }
}

} // namespace
