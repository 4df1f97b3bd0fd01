#pragma once

#include <QString>
#include <QWidget>

class QImage;
class QLabel;

// The picture with one line of status text that stands in front of
// everything while the main window starts and scans the hardware. While it
// exists the data module's SplashScreen points to it, and the message window
// sends its status texts here instead of showing itself.
class TFormSplashScreen : public QWidget {
  Q_OBJECT
public:
  // Made hidden, centred on owner; the status line runs margin + 1 pixels in
  // from either side.
  TFormSplashScreen(QWidget* owner, int margin);
  ~TFormSplashScreen() override;

  // Shows text (HTML allowed) as the status line and paints it at once; an
  // empty text hides the line.
  void SetMessage(const QString& text);
  // Marks the picture and the window for repainting.
  void RepaintSplash();

  // The splash picture, 730 x 514 pixels.
  static QImage SplashImage();

  static constexpr int MessageHeight = 25;

  QString Message;
  QString MessageFormat;
  QString VersionText;
  QLabel* ImageLogo;
  QLabel* HTMLabelMessage;

protected:
  void showEvent(QShowEvent* event) override;

private:
  QString shownMessage() const;
};
