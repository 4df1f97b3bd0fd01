/*
 * Carries out events the library has sent and shows its errors to the user. ProcessDLLEvent holds
 * back further events and passes the event on: a hardware change closes and rescans everything, a
 * message box is shown and, if it asked a question, answered. ShowDLLError is the scan's way to
 * report a failed call, adding the library's own explanation where a board can be asked for it.
 */
#include "kr5/acquisition/TFormHardwareError.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/acquisition/THardwareBusyScope.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"

#include <QTextDocument>

namespace {

// A message box takes text that looks like markup as markup; the library's
// text is shown as it is, so such text goes as markup that shows it.
QString asShownText(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace

void THardware::ProcessDLLEvent(TDLLEvent event) {
  const TMethodLog log(Logger, "ProcessDLLEvent");
  // Spans the whole handling, including the gap between CloseHardware and OpenHardware, whose own
  // scopes cover only themselves.
  const BusyScope busy(*this);
  handleEvent(event);
}

void THardware::handleEvent(const TDLLEvent& event) {
  switch (event.Param.id) {
  case KR_DLL_EVENT_HW_CHANGE:
    // Whatever changed, every board is closed and the hardware scanned again.
    if (Logger)
      Logger->Info("KR_DLL_EVENT_HW_CHANGE");
    CloseHardware();
    OpenHardware();
    return;
  case KR_DLL_EVENT_MESSAGE_BOX: {
    if (Logger)
      Logger->Info("KR_DLL_EVENT_MESSAGE_BOX");
    // These defaults serve the information box and also an unknown type, which is logged but still
    // shown.
    UiServices::MessageKind kind = UiServices::mkInformation;
    int buttons = UiServices::mbOK;
    const Kr_Mesage_Box_Id boxKind = event.Param.param.message_box.id;
    switch (boxKind) {
    case KR_MESSAGE_BOX_WARNING:
      if (Logger)
        Logger->Info("KR_MESSAGE_BOX_WARNING");
      kind = UiServices::mkWarning;
      break;
    case KR_MESSAGE_BOX_ERROR:
      if (Logger)
        Logger->Info("KR_MESSAGE_BOX_ERROR");
      kind = UiServices::mkError;
      break;
    case KR_MESSAGE_BOX_INFORMATION:
      if (Logger)
        Logger->Info("KR_MESSAGE_BOX_INFORMATION");
      break;
    case KR_MESSAGE_BOX_CONFIRMATION:
      if (Logger)
        Logger->Info("KR_MESSAGE_BOX_CONFIRMATION");
      kind = UiServices::mkConfirmation;
      buttons = UiServices::mbYes | UiServices::mbNo;
      break;
    default:
      if (Logger)
        Logger->ErrorFmt("Unknown message box type (%d)", static_cast<int>(boxKind));
    }
    const int answer = UiServices::Current().MessageBox(asShownText(QString::fromLocal8Bit(event.Message)),
                                                        QString::fromLocal8Bit(event.Caption), kind, buttons);
    // Only a confirmation sends a response. Anything but Yes, including a box closed another way,
    // is sent as 0.
    if (boxKind == KR_MESSAGE_BOX_CONFIRMATION)
      api_.KrBoardMessageBoxResponse(answer == UiServices::mbYes ? 1 : 0);
    return;
  }
  default:
    if (Logger)
      Logger->ErrorFmt("Unknown Parameters.id: %d", static_cast<int>(event.Param.id));
  }
}

void THardware::ShowDLLError(int board, const QString& text) {
  const BusyScope busy(*this);
  const TMethodLog log(Logger, "ShowDLLError");
  QString libraryText;
  // A negative board means there is none to ask: OpenHardware passes count - 1, which is -1 when
  // nothing was counted.
  if (board >= 0) {
    char* lastError = nullptr;
    // A failed read gets a substitute text, while a successful one with a null pointer leaves the
    // second line out.
    if (!api_.KrBoardReadLastError(board, &lastError)) {
      libraryText = "Unknown hardware error (DUT EEPROM unprogrammed?)";
      if (Logger)
        Logger->Error("KrBoardReadLastError returned false");
    } else if (lastError) {
      libraryText = QString::fromLocal8Bit(lastError);
    }
  }
  // Clears the progress message before the dialog waits for the user.
  setMessage(QString(), 0);
  {
    TFormHardwareError dialog(host_.DialogOwner);
    dialog.SetErrorLine1(text);
    if (!libraryText.isEmpty())
      dialog.SetErrorLine2(libraryText);
    host_.ShowModal(dialog);
  }
  if (Logger) {
    Logger->Error(text);
    if (!libraryText.isEmpty())
      Logger->Error(libraryText);
  }
}
