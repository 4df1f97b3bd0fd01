#pragma once

#include "platform/plot/EmfWriter.h"

#include <QBrush>
#include <QFont>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>

#include <memory>

namespace kr {

// Turns what a QPainter draws into enhanced-metafile records: lines and
// outlines become polylines, filled shapes polygons, text stays text (font,
// colour, advances). Gradients are written as their first colour and images
// are left out: a metafile of a plot holds its vector drawing.
class EmfPaintEngine : public QPaintEngine {
public:
  EmfPaintEngine();

  bool begin(QPaintDevice* device) override;
  bool end() override;
  void updateState(const QPaintEngineState& state) override;
  void drawPath(const QPainterPath& path) override;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawLines(const QLineF* lines, int count) override;
  void drawRects(const QRectF* rects, int count) override;
  void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
  Type type() const override { return QPaintEngine::User; }

  // The file after end().
  const QByteArray& Data() const { return data_; }

private:
  void releaseObjects();
  void selectPen();
  void selectBrush();
  void selectFont(const QFont& font);
  std::vector<QPoint> map(const QPointF* points, int count) const;

  std::unique_ptr<EmfWriter> writer_;
  QByteArray data_;
  QPen pen_;
  QBrush brush_;
  QTransform transform_;
  bool penDirty_ = true;
  bool brushDirty_ = true;
  bool penMade_ = false;
  bool brushMade_ = false;
  bool fontMade_ = false;
  QFont font_;
  int fontHeight_ = 0;
  int fontEscapement_ = 0;
  QColor textColor_;
  bool clipped_ = false;
};

} // namespace kr
