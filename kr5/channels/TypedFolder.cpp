/*
 * Checks a folder typed by the user and offers to create a missing one; mkpath also makes missing
 * parents, and if it fails the result is empty, as after No.
 */
#include "kr5/channels/TypedFolder.h"

#include "kr5/core/UiServices.h"

#include <QDir>

QString AcceptTypedFolder(const QString& typed) {
  if (QDir(typed).exists())
    return typed;
  const QString text = QStringLiteral("The directory:\n\n %1\n\ndoesn't exist. Shall I create it?").arg(typed);
  if (UiServices::Current().MessageBox(text, QString(), UiServices::mkWarning, UiServices::mbYes | UiServices::mbNo) ==
          UiServices::mbYes &&
      QDir().mkpath(typed))
    return typed;
  return {};
}
