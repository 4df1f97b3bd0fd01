/*
 * Makes the named lock and tries to take it without waiting, turning either failure into a message
 * box and a null result.
 */
#include "kr5/shell/Mutex.h"

#include "kr5/shell/ProgramEntry.h"
#include "kr5/core/UiServices.h"

#include <exception>

std::unique_ptr<kr::NamedMutex> CheckSingleInstance() {
  std::unique_ptr<kr::NamedMutex> mutex;
  try {
    mutex = std::make_unique<kr::NamedMutex>(SingleInstanceMutexName);
  } catch (const std::exception& e) {
    // Ending without a word would look like a start that did nothing.
    UiServices::Current().MessageBox(QString("Kestrion 5 cannot start: %1").arg(QString::fromStdString(e.what())),
                                     ApplicationTitle, UiServices::mkError, UiServices::mbOK);
    return nullptr;
  }
  // A failed try means another holder exists; the local pointer then destroys this unheld lock
  // object on return.
  if (!mutex->tryLock()) {
    UiServices::Current().MessageBox("Another instance of Kestrion 5 is already running. Please use that instance.",
                                     ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
    return nullptr;
  }
  return mutex;
}
