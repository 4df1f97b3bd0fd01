#include "kr5/shell/ProgramEntry.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/UiServices.h"
#include "kr5/readouts/TFormHarmonicMap.h"
#include "kr5/readouts/THarmonicMapSettings.h"
#include "kr5/shell/AllocatorSettings.h"
#include "kr5/shell/CheckButtonAccessibility.h"
#include "kr5/shell/Mutex.h"
#include "kr5/shell/QtUiServices.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/WindowAccessibility.h"
#include "kr5/shell/forms/TFormKeystrokeHelp.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/report/ProblemReportActions.h"
#include "platform/crash/CrashHandler.h"
#include "platform/dsp/FftPlans.h"

#include <QFile>

#include <unistd.h>

#include <exception>
#include <memory>

namespace {
void showException(const QString& message) {
  UiServices::Current().MessageBox(message, ApplicationTitle, UiServices::mkError, UiServices::mbOK);
}

THarmonicMapSettings harmonicMapSettings(const TAppPersistence& p) {
  return {
      p.HarmonicMapTop,          p.HarmonicMapLeft,           p.HarmonicMapHeight,         p.HarmonicMapWidth,
      p.HarmonicMapSamplingRate, p.HarmonicMapInputFrequency, p.HarmonicMapFrequencyUnits, p.HarmonicMapHarmonicCount};
}

void storeHarmonicMapSettings(const THarmonicMapSettings& s, TAppPersistence& p) {
  p.HarmonicMapTop = s.Top;
  p.HarmonicMapLeft = s.Left;
  p.HarmonicMapHeight = s.Height;
  p.HarmonicMapWidth = s.Width;
  p.HarmonicMapSamplingRate = s.SamplingRate;
  p.HarmonicMapInputFrequency = s.InputFrequency;
  p.HarmonicMapFrequencyUnits = s.FrequencyUnits;
  p.HarmonicMapHarmonicCount = s.HarmonicCount;
}
// The plans FFTW measured for this user's block lengths, so a later run starts
// with them; beside the settings, one file per user.
void learnFftPlans(const TData& data) {
  const QString path = data.ConfigPath + QString("FFTPlans.%1.wisdom").arg(::geteuid());
  TMyCodeSiteObject* logger = data.Logger;
  kr::FftPlans::learnInto(QFile::encodeName(path).toStdString(), [logger](const std::string& line) {
    if (logger)
      logger->Send(kr::csmError, line.c_str());
  });
}
} // namespace

int RunKR5(const std::function<void()>& messageLoop) {
  applyAllocatorSettings();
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
  std::unique_ptr<TFormMain> mainWindow;
  std::unique_ptr<TFormKeystrokeHelp> keystrokeHelp;
  THarmonicMapSettings mapSettings;
  std::unique_ptr<TFormHarmonicMap> harmonicMap;
  try {
    data = std::make_unique<TData>();
    // The loader has logged why; nothing may run on without the library.
    if (!KR5DLL || !KR5DLL->Bound())
      throw Exception(KR5DLL ? KR5DLL->FailureText() : QString());
    learnFftPlans(*data);
    // A report the last run left is offered before the main window clears it.
    OfferPendingCrashReport(*data);
    kr::CrashHandler::install(QFile::encodeName(data->LogPath + "BugReport.txt").toStdString(),
                              "Kestrion 5 crash report");
    if (FormCodeSite)
      kr::CrashHandler::setLogFile(QFile::encodeName(FormCodeSite->LogFileName()).toStdString());
    InstallWindowAccessibility();
    InstallCheckButtonAccessibility();
    mainWindow = std::make_unique<TFormMain>();
    keystrokeHelp = std::make_unique<TFormKeystrokeHelp>();
    FormKeystrokeHelp = keystrokeHelp.get();
    if (data->Persistence)
      mapSettings = harmonicMapSettings(*data->Persistence);
    harmonicMap = std::make_unique<TFormHarmonicMap>(mapSettings);
    FormHarmonicMap = harmonicMap.get();
    messageLoop();
  } catch (const std::exception& e) {
    showException(QString::fromStdString(e.what()));
  } catch (...) {
    showException(QString());
  }

  FormHarmonicMap = nullptr;
  if (harmonicMap) {
    harmonicMap.reset(); // stores its place and values
    if (data && data->Persistence)
      storeHarmonicMapSettings(mapSettings, *data->Persistence);
  }
  FormKeystrokeHelp = nullptr;
  keystrokeHelp.reset();
  mainWindow.reset();           // stores its placement and shuts the board library down
  kr::FftPlans::stopLearning(); // before the data module's logger goes
  data.reset();                 // writes the settings
  mutex.reset();
  return 0;
}
