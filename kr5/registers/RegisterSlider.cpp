/*
 * Keeps the label under the track in step with it: a moved slider and a new format both end in
 * showPosition(), which rebuilds the text.
 */
#include "kr5/registers/RegisterSlider.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

RegisterSlider::RegisterSlider(QWidget* parent)
    : QWidget(parent), Track(new QSlider(Qt::Horizontal, this)), TrackLabel(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Track);
  layout->addWidget(TrackLabel, 0, Qt::AlignHCenter);
  connect(Track, &QSlider::valueChanged, this, [this] { showPosition(); });
  // valueChanged() is not emitted for the starting position, so the label is filled here.
  showPosition();
}

void RegisterSlider::setFormat(const QString& format) {
  format_ = format;
  showPosition();
}

void RegisterSlider::setShowImageAtSteps(int steps) {
  steps_ = steps;
  Track->setTickInterval(steps);
  // An interval of 0 makes Qt choose one itself, so ticks are switched off by position.
  Track->setTickPosition(steps > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
}

void RegisterSlider::showPosition() {
  // replace() changes the string in place; the copy keeps "%d" in format_ for the next move.
  QString shown = format_;
  TrackLabel->setText(shown.replace("%d", QString::number(Track->value())));
}
