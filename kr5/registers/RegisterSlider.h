#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

// The slider of the register panels: a horizontal track with tick marks and,
// below it, a label that shows the position through a format whose "%d"
// takes the position ("%d MHz").
class RegisterSlider : public QWidget {
  Q_OBJECT
public:
  explicit RegisterSlider(QWidget* parent = nullptr);
  QSlider* Track;
  QLabel* TrackLabel;
  void setFormat(const QString& format);
  QString format() const { return format_; }
  // A tick stands every steps positions; 0 shows none.
  void setShowImageAtSteps(int steps);
  int showImageAtSteps() const { return steps_; }

private:
  void showPosition();
  QString format_ = "%d";
  int steps_ = 0;
};
