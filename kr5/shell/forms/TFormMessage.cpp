/*
 * Routes status texts to the splash screen while Data points to one, and otherwise to this window,
 * centred over its owner. A text disappears through the wait loop, through TimerHide or through a
 * later call with an empty text. Alerts take a separate path into AdvAlertWindow, whose position
 * is read from Data->Persistence on construction and written back on destruction.
 */
#include "kr5/shell/forms/TFormMessage.h"

#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/forms/TAlertWindow.h"
#include "kr5/shell/forms/TFormSplashScreen.h"
#include "platform/sys/Clock.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <chrono>

TFormMessage::TFormMessage(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  // Logger stays null when there is no FormCodeSite; the destructor tests both before releasing
  // it.
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormMessage", "Progress Message Module", false, 0xEE709F);
  const TMethodLog log(Logger, "TFormMessage constructor");
  setObjectName("FormMessage");
  setWindowTitle("Please wait...");
  QFont font("Tahoma");
  font.setPointSize(8);
  setFont(font);
  setFixedSize(553, 61);

  BevelBox = new QFrame(this);
  BevelBox->setObjectName("BevelBox");
  BevelBox->setFrameShape(QFrame::Box);
  BevelBox->setFrameShadow(QFrame::Sunken);
  BevelBox->setGeometry(9, 9, 535, 41);
  HTMLabelMessage = new QLabel(this);
  HTMLabelMessage->setObjectName("HTMLabelMessage");
  HTMLabelMessage->setTextFormat(Qt::RichText);
  HTMLabelMessage->setGeometry(22, 21, 509, 17);

  TimerHide = new QTimer(this);
  TimerHide->setSingleShot(true);
  connect(TimerHide, &QTimer::timeout, this, &TFormMessage::TimerHideTimer);

  // A printf format with exactly one %s, which SetMessage fills with the UTF-8 text. A percent
  // sign in the text itself is an argument and is not interpreted.
  MessageTemplate = "<FONT face=\"Tahoma\" size = \"9\"><P align=\"center\"><B>%s</B></P></FONT>";
  AdvAlertWindow = new TAlertWindow(this);
  // The alert comes back where it last stood until an alert places it anew.
  if (const TAppPersistence* settings = Data ? Data->Persistence : nullptr;
      settings && settings->AlertLeft >= 0 && settings->AlertTop >= 0)
    AdvAlertWindow->move(settings->AlertLeft, settings->AlertTop);
  HTMLabelMessage->clear();
}

TFormMessage::~TFormMessage() {
  {
    // The inner block ends the log's life before Logger is released below.
    const TMethodLog log(Logger, "TFormMessage destructor");
    // The alert window is a child, so it still exists here: Qt deletes children only after this
    // body has run.
    if (Data && Data->Persistence && AdvAlertWindow->Shown()) {
      Data->Persistence->AlertLeft = AdvAlertWindow->x();
      Data->Persistence->AlertTop = AdvAlertWindow->y();
    }
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TFormMessage::SetMessage(const QString& text, int wait, int hideDelay, QWidget* focusWindow) {
  const TMethodLog log(Logger, "SetMessage");
  UiServices& ui = UiServices::Current();
  // A hide still pending from an earlier message would otherwise cut the new one short.
  TimerHide->stop();
  if (hideDelay > 0)
    TimerHide->start(hideDelay);

  TFormSplashScreen* splash = Data ? Data->SplashScreen : nullptr;
  if (!text.isEmpty()) {
    // With a splash screen, wait has no effect: the text is handed over and the caller goes on.
    if (splash) {
      splash->SetMessage(text);
    } else {
      HTMLabelMessage->setText(QString::asprintf(MessageTemplate.toUtf8().constData(), text.toUtf8().constData()));
      const bool shown = isVisible();
      if (!shown)
        show();
      // Centred once shown, when the frame's size is known.
      if (const QWidget* owner = parentWidget()) {
        // Frame sizes are used on both sides: an owner frame at left 100, 1000 wide, and a message
        // frame 559 wide give 100 + 441 / 2 = 320.
        const QRect o = owner->frameGeometry();
        move(o.left() + (o.width() - frameGeometry().width()) / 2,
             o.top() + (o.height() - frameGeometry().height()) / 2);
      }
      if (!shown) {
        raise();
        ui.ProcessEvents();
      }
      // A running timer takes over the hiding. Otherwise wait is rounded up to whole steps of 10
      // ms: 25 passes through 25, 15 and 5, which makes three sleeps, or 30 ms plus the time the
      // events take.
      if (!TimerHide->isActive() && wait > 0) {
        // Short sleeps on the program's clock with the events handled in
        // between: the interface stays alive and no nested loop runs.
        for (; wait > 0; wait -= 10) {
          kr::Clock::current().sleepFor(std::chrono::milliseconds(10));
          ui.ProcessEvents();
        }
        hide();
      }
    }
  } else if (!splash) {
    // Reached only without a splash screen; with one, an empty text changes neither this window
    // nor the focus.
    if (isVisible()) {
      hide();
      ui.ProcessEvents();
    }
    if (focusWindow) {
      focusWindow->activateWindow();
      focusWindow->setFocus();
    }
  }
  ui.ProcessEvents();
}

void TFormMessage::ShowAlert(const QString& text, QWidget* form) {
  const TMethodLog log(Logger, "ShowAlert");
  // The text goes in before the window is measured below, so that adjustSize can take it into
  // account.
  AdvAlertWindow->AddMessage(text);
  // An alert that is already up keeps its place and only gains the text.
  if (!AdvAlertWindow->isVisible()) {
    if (form) {
      AdvAlertWindow->adjustSize();
      const int w = AdvAlertWindow->width();
      const int h = AdvAlertWindow->height();
      const QRect f = form->frameGeometry();
      const int clientHeight = form->height();
      // Frame height minus client height is the room the frame takes. With f.top() 100, frame 839,
      // client 800 and h 100 this is 100 + 35 + 351 = 486.
      const int top = f.top() + (f.height() - clientHeight - 4) + (clientHeight - h + 2) / 2;
      const int left = f.left() + (f.width() - w) / 2;
      AdvAlertWindow->ShowAt(QPoint(left, top));
    } else {
      AdvAlertWindow->ShowBottomRight();
    }
  }
  AdvAlertWindow->ShowNewest();
}

void TFormMessage::TimerHideTimer() {
  TimerHide->stop();
  hide();
}
