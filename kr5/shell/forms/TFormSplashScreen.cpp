/*
 * Paints the start-up picture and keeps one status line in its middle. The constructor enters the
 * window in Data->SplashScreen, which is how TFormMessage finds it, and the destructor takes it
 * out again. A status text is wrapped in MessageFormat, kept in Message, adapted by shownMessage()
 * and painted at once by processing events, since the caller may be busy for long.
 */
#include "kr5/shell/forms/TFormSplashScreen.h"

#include "kr5/shell/TData.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/UiServices.h"
#include "krdll/api/krdll_defs.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

TFormSplashScreen::TFormSplashScreen(QWidget* owner, int margin)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("FormSplashScreen");
  MessageFormat = "<P align=\"center\"><FONT color=\"#C0C0C0\"  size=\"14\"><B>%s</B></FONT></P>";
  QFont font("Tahoma");
  font.setPixelSize(11);
  setFont(font);

  ImageLogo = new QLabel(this);
  ImageLogo->setObjectName("ImageLogo");
  ImageLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // As a child of ImageLogo the line is placed in the picture's coordinates and stays in front of
  // it.
  HTMLabelMessage = new QLabel(ImageLogo);
  HTMLabelMessage->setObjectName("HTMLabelMessage");
  HTMLabelMessage->setTextFormat(Qt::RichText);
  HTMLabelMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  HTMLabelMessage->setAutoFillBackground(true);
  HTMLabelMessage->setStyleSheet("background: #000000;");
  HTMLabelMessage->hide();

  // Zeroed first, so a field that is not filled in prints as 0.
  KrVersionNumber version{};
  GetSoftwareVersion(version);
  VersionText = QString::asprintf("Version %u.%u.%u.%u", version.Major, version.Minor, version.Release, version.Build);
  // Needs MessageFormat and HTMLabelMessage, which are therefore set up above.
  SetMessage(VersionText);
  if (Data)
    Data->SplashScreen = this;

  const QImage picture = SplashImage();
  setFixedSize(picture.size());
  ImageLogo->setGeometry(rect());
  HTMLabelMessage->setFixedHeight(MessageHeight);
  // With margin 10 the line is 730 - 22 = 708 pixels wide and starts at x = 11, leaving 11 on the
  // right as well; its top is (514 - 25) / 2 = 244.
  HTMLabelMessage->setFixedWidth(width() - 2 * (margin + 1));
  HTMLabelMessage->move(margin + 1, (height() - MessageHeight) / 2);
  ImageLogo->setPixmap(QPixmap::fromImage(picture));
  ImageLogo->lower();
  HTMLabelMessage->raise();
  HTMLabelMessage->setText(shownMessage());
  UiServices::Current().ProcessEvents();
}

// Rich text reads a font size above 7 as the largest HTML size, far taller
// than the status line; the line shows the format's size in pixels instead.
QString TFormSplashScreen::shownMessage() const {
  // Works on a copy, so Message keeps the original markup. The searched text must match the
  // spelling in MessageFormat exactly, or the size is left unreplaced.
  return QString(Message).replace("size=\"14\"", "style=\"font-size:14px\"");
}

TFormSplashScreen::~TFormSplashScreen() {
  // Clears the pointer only while it still names this window, so a splash screen registered later
  // stays registered.
  if (Data && Data->SplashScreen == this)
    Data->SplashScreen = nullptr;
}

void TFormSplashScreen::SetMessage(const QString& text) {
  // The text goes in as HTML, so the callers' tags take effect.
  Message = QString::asprintf(MessageFormat.toUtf8().constData(), text.toUtf8().constData());
  HTMLabelMessage->setVisible(!text.isEmpty());
  HTMLabelMessage->setText(shownMessage());
  UiServices::Current().ProcessEvents();
}

// update() only queues the painting; it happens when events are next processed.
void TFormSplashScreen::RepaintSplash() {
  ImageLogo->update();
  update();
}

QImage TFormSplashScreen::SplashImage() {
  // A new QImage holds undefined pixels; the gradient below covers its whole area.
  QImage image(730, 514, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient background(0, 0, 0, image.height());
  background.setColorAt(0.0, QColor(16, 24, 48));
  background.setColorAt(1.0, QColor(0, 0, 0));
  painter.fillRect(image.rect(), background);
  painter.setPen(QColor(192, 192, 192));
  QFont title("Liberation Sans");
  title.setPixelSize(64);
  title.setBold(true);
  painter.setFont(title);
  // Centred in their rectangles, the title lies around y = 120 and the subtitle around y = 190.
  painter.drawText(QRect(0, 60, image.width(), 120), Qt::AlignCenter, "Kestrion 5");
  QFont subtitle("Liberation Sans");
  subtitle.setPixelSize(20);
  painter.setFont(subtitle);
  painter.drawText(QRect(0, 170, image.width(), 40), Qt::AlignCenter, "High-speed converter evaluation");
  return image;
}

void TFormSplashScreen::showEvent(QShowEvent* event) {
  // Placed at show time, so a move of the owner since construction counts. Half the picture, (364,
  // 256), is taken from the centre of the owner's frame.
  if (const QWidget* owner = parentWidget())
    move(owner->frameGeometry().center() - rect().center());
  QWidget::showEvent(event);
}
