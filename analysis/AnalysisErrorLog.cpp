/*
 * Sends analysis errors to the default logger, or to Qt's warning output while FormCodeSite is
 * null.
 */
#include "analysis/AnalysisErrorLog.h"

#include "app/core/FormCodeSite.h"
#include "app/core/TMyCodeSiteObject.h"

#include <QString>
#include <QtGlobal>

void LogAnalysisError(const QString& text) {
  if (FormCodeSite)
    FormCodeSite->DefaultLogger().Error(text);
  else
    qWarning("%s", qUtf8Printable(text));
}
