#include "kr5/acquisition/TFormHardwareError.h"
#include "kr5/acquisition/TFormMessageTarget.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/acquisition/THardwareBusyScope.h"
#include "kr5/acquisition/THardwareState.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"

#include <QTextDocument>

#include <optional>
#include <utility>

namespace {

QString describe(const Kr_Dll_Event_Param& event) {
  switch (event.id) {
  case KR_DLL_EVENT_HW_CHANGE: {
    const Kr_Hw_Change_Param& change = event.param.hw_change;
    QString text = QString("Hardware Change, Board: %1, DUT: %2").arg(change.board_index).arg(change.dut_index);
    switch (change.id) {
    case KR_HW_CHANGE_BOARD_DISCONNECT:
      return text + ", Board Disconnect";
    case KR_HW_CHANGE_BOARD_CONNECT:
      return text + ", Board Connect";
    case KR_HW_CHANGE_DUT_DISCONNECT:
      return text + ", DUT Disconnect";
    case KR_HW_CHANGE_DUT_CONNECT:
      return text + ", DUT Connect";
    case KR_HW_CHANGE_POWER_ON:
      return text + ", Power On";
    case KR_HW_CHANGE_POWER_OFF:
      return text + ", Power Off";
    }
    return text;
  }
  case KR_DLL_EVENT_MESSAGE_BOX:
    return "Message Box";
  case KR_DLL_EVENT_DUT_EEPROM_RELOADED:
    return "DUT EEPROM Reloaded";
  case KR_DLL_EVENT_CYPRESS_EEPROM_RELOADED:
    return "Cypress EEPROM Reloaded";
  default:
    return QString();
  }
}

// A message box takes text that looks like markup as markup; the library's
// text is shown as it is, so such text goes as markup that shows it.
QString asShownText(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace

KrBool DLLEventCallback(Kr_Dll_Event_Param* event) {
  TMyCodeSiteObject* const log = FormCodeSite ? &FormCodeSite->DefaultLogger() : nullptr;
  if (log)
    log->EnterMethod("DLLEventCallback");
  const KrBoardApi* const api = hardware_state::CallbackApi().load();
  if (api)
    api->KrEnableCallbacks(0);
  if (event) {
    if (log)
      log->InfoFmt("Param->id: %d (%s)", static_cast<int>(event->id), describe(*event));
    // Copied before the callback returns: the library's texts end with it.
    TDLLEvent copy(*event);
    std::function<bool(QEvent::Type)> post;
    {
      TDataGuard guard(hardware_state::DataGuard(), false);
      if (!guard.TryEnterBounded()) {
        if (log)
          log->Error("Timed out waiting to enter DataGuard in DLLEventCallback");
      } else if (THardware::Instance) {
        hardware_state::DLLEventQueue().push_back(std::move(copy));
        post = THardware::Instance->host_.PostToMessageTarget;
      }
    }
    // Posted, never sent: the user-interface thread may itself be waiting
    // for the library's worker thread.
    if (post)
      post(WM_USER_DLL_EVENT);
  }
  if (api)
    api->KrEnableCallbacks(1);
  if (log)
    log->ExitMethod("DLLEventCallback");
  return 1;
}

void THardware::ProcessDLLEvent() {
  const TMethodLog log(Logger, "ProcessDLLEvent");
  if (busy_ > 0) {
    ++deferredEvents_;
    return;
  }
  std::optional<TDLLEvent> event;
  {
    TDataGuard guard(hardware_state::DataGuard(), false);
    if (!guard.TryEnterBounded()) {
      if (Logger)
        Logger->Error("Timed out waiting to enter DataGuard in ProcessDLLEvent");
      return;
    }
    auto& queue = hardware_state::DLLEventQueue();
    if (queue.empty())
      return;
    event.emplace(std::move(queue.front()));
    queue.pop_front();
  }
  const BusyScope busy(*this);
  handleEvent(*event);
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
    if (boxKind == KR_MESSAGE_BOX_CONFIRMATION)
      api_.KrBoardMessageBoxResponse(answer == UiServices::mbYes ? 1 : 0);
    return;
  }
  default:
    if (Logger)
      Logger->ErrorFmt("Unknown Parameters.id: %d", static_cast<int>(event.Param.id));
  }
}

void THardware::leaveBusy() {
  if (--busy_ > 0 || deferredEvents_ == 0 || !host_.PostToMessageTarget)
    return;
  // One message per event that waited, so each is handled on its own.
  const int deferred = std::exchange(deferredEvents_, 0);
  for (int i = 0; i < deferred; ++i)
    host_.PostToMessageTarget(WM_USER_DLL_EVENT);
}

void THardware::ShowDLLError(int board, const QString& text) {
  const BusyScope busy(*this);
  const TMethodLog log(Logger, "ShowDLLError");
  QString libraryText;
  if (board >= 0) {
    char* lastError = nullptr;
    if (!api_.KrBoardReadLastError(board, &lastError)) {
      libraryText = "Unknown hardware error (DUT EEPROM unprogrammed?)";
      if (Logger)
        Logger->Error("KrBoardReadLastError returned false");
    } else if (lastError) {
      libraryText = QString::fromLocal8Bit(lastError);
    }
  }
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
