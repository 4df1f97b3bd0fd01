/*
 * A small frameless window that shows queued messages one at a time and takes itself away after a
 * while. messages_ and current_ are its whole reading state, with -1 for no message, and
 * showCurrent brings labels and buttons in line after each change. Adding a message does not show
 * the window: ShowAt or ShowBottomRight does that and starts the display timer. The timeout, the
 * close button and the deletion of the last message all end in finish.
 */
#include "kr5/shell/forms/TAlertWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* button(QWidget* parent, const char* text, const char* hint) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(text));
  b->setToolTip(QString::fromUtf8(hint));
  b->setAutoRaise(true);
  return b;
}
} // namespace

TAlertWindow::TAlertWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("AdvAlertWindow");
  // Together with the flag that refuses the focus, this keeps an alert from taking the keyboard
  // away from the window in use.
  setAttribute(Qt::WA_ShowWithoutActivating);
  QFont font("Tahoma");
  font.setPointSize(9);
  font.setBold(true);
  setFont(font);

  auto* body = new QFrame(this);
  body->setObjectName("AlertBody");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(body);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(8, 4, 8, 4);
  LabelMessage = new QLabel(body);
  // Messages are read as markup, so a plain "<" or "&" in a text has to be escaped by the caller.
  LabelMessage->setTextFormat(Qt::RichText);
  LabelMessage->setWordWrap(true);
  LabelMessage->setMinimumWidth(240);
  layout->addWidget(LabelMessage);
  auto* buttons = new QHBoxLayout;
  ButtonPrevious = button(body, "<", "Previous");
  LabelPosition = new QLabel(body);
  ButtonNext = button(body, ">", "Next");
  ButtonDelete = button(body, "Del", "Delete");
  ButtonClose = button(body, "X", "Close");
  buttons->addWidget(ButtonPrevious);
  buttons->addWidget(LabelPosition);
  buttons->addWidget(ButtonNext);
  buttons->addStretch();
  buttons->addWidget(ButtonDelete);
  buttons->addWidget(ButtonClose);
  layout->addLayout(buttons);

  TimerDisplay = new QTimer(this);
  TimerDisplay->setSingleShot(true);
  TimerDisplay->setInterval(DisplayTime);
  connect(TimerDisplay, &QTimer::timeout, this, &TAlertWindow::finish);
  connect(ButtonPrevious, &QToolButton::clicked, this, [this] { step(-1); });
  connect(ButtonNext, &QToolButton::clicked, this, [this] { step(1); });
  connect(ButtonDelete, &QToolButton::clicked, this, &TAlertWindow::deleteCurrent);
  connect(ButtonClose, &QToolButton::clicked, this, &TAlertWindow::finish);
}

// Only the first message becomes the current one; later ones just raise the count, so the reader
// keeps his place.
void TAlertWindow::AddMessage(const QString& text) {
  messages_ << text;
  if (current_ < 0)
    current_ = 0;
  showCurrent();
}

// Starts the display time anew, so the newest message gets the full time.
void TAlertWindow::ShowNewest() {
  current_ = static_cast<int>(messages_.size()) - 1;
  showCurrent();
  TimerDisplay->start();
}

void TAlertWindow::ShowAt(const QPoint& topLeft) {
  move(topLeft);
  show();
  shown_ = true;
  TimerDisplay->start();
}

void TAlertWindow::ShowBottomRight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  // The size must be settled first, as the position is reckoned from it. On a 1920 x 1080 screen
  // at the origin, a 260 x 80 window goes to x = 1920 - 192 - 260 = 1468 and y = 1080 - 108 - 80 =
  // 892. QRect's right() and bottom() are one less than the edge, hence the + 1.
  adjustSize();
  const QSize distance = ScreenDistance();
  ShowAt(QPoint(area.right() + 1 - distance.width() - width(), area.bottom() + 1 - distance.height() - height()));
}

QSize TAlertWindow::ScreenDistance() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
  return QSize(size.width() / 10, size.height() / 10);
}

QString TAlertWindow::PositionText() const {
  return QString::asprintf("%d of %d", current_ + 1, static_cast<int>(messages_.size()));
}

QString TAlertWindow::CurrentText() const { return current_ >= 0 ? messages_.value(current_) : QString(); }

void TAlertWindow::showCurrent() {
  LabelMessage->setText(CurrentText());
  LabelPosition->setText(messages_.isEmpty() ? QString() : PositionText());
  ButtonPrevious->setEnabled(current_ > 0);
  ButtonNext->setEnabled(current_ + 1 < messages_.size());
}

void TAlertWindow::step(int by) {
  // Stops at both ends instead of wrapping round.
  current_ = qBound(0, current_ + by, static_cast<int>(messages_.size()) - 1);
  showCurrent();
}

void TAlertWindow::deleteCurrent() {
  if (current_ < 0)
    return;
  messages_.removeAt(current_);
  if (messages_.isEmpty()) {
    finish();
    return;
  }
  // The next message has moved into the freed place, so the index stays; only after deleting the
  // last one, say index 2 of 3, does it fall back to 1.
  current_ = qMin(current_, static_cast<int>(messages_.size()) - 1);
  showCurrent();
}

void TAlertWindow::finish() {
  TimerDisplay->stop();
  hide();
  // The messages go with the window, so the next alert starts from an empty list.
  messages_.clear();
  current_ = -1;
  showCurrent();
}
