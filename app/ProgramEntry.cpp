#include "app/ProgramEntry.h"

#include "acquisition/TFormDLLLoad.h"
#include "app/Mutex.h"
#include "app/QtUiServices.h"
#include "app/TData.h"
#include "app/core/Exception.h"
#include "app/core/UiServices.h"

#include <QMainWindow>

#include <exception>
#include <memory>

namespace {
void showException(const QString& message) {
  UiServices::Current().MessageBox(message, ApplicationTitle, UiServices::mkError, UiServices::mbOK);
}
} // namespace

QString MainWindowCaption(const TData& data) {
  const KrVersionNumber& v = data.SoftwareVersion;
  return QString::asprintf("Kestrion%u.%u.%u.%u (P2R1 Beta)", v.Major, v.Minor, v.Release, v.Build) + data.PatchRevText;
}

int RunKR5(const std::function<void()>& messageLoop) {
  // The program's message boxes and file dialogs exist only while it runs;
  // services a test installed still take precedence.
  static QtUiServices qtServices;
  const struct DefaultServices {
    DefaultServices() { UiServices::SetDefault(&qtServices); }
    ~DefaultServices() { UiServices::SetDefault(nullptr); }
  } defaultServices;

  std::unique_ptr<kr::NamedMutex> mutex = CheckSingleInstance();
  if (!mutex)
    return 0;

  std::unique_ptr<TData> data;
  std::unique_ptr<QMainWindow> mainWindow;
  try {
    data = std::make_unique<TData>();
    // The loader has logged why; nothing may run on without the library.
    if (!KR5DLL || !KR5DLL->Bound())
      throw Exception(KR5DLL ? KR5DLL->FailureText() : QString());
    mainWindow = std::make_unique<QMainWindow>();
    mainWindow->setWindowTitle(MainWindowCaption(*data));
    mainWindow->show();
    messageLoop();
  } catch (const std::exception& e) {
    showException(QString::fromStdString(e.what()));
  } catch (...) {
    showException(QString());
  }

  mainWindow.reset();
  data.reset(); // writes the settings
  mutex.reset();
  return 0;
}
