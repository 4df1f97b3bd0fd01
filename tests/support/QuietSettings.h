#pragma once

#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace kr::test {

// Writes the settings file that the program under test reads from the data
// folder dataFolder, with the first-start question about automatic update
// checks already answered "no", so a start asks nothing and reaches no server.
inline bool writeQuietSettings(const QString& dataFolder) {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return writeFile(dataFolder + "/Config/" + name + ".ini", "[Update Section]\r\nUpdate Interval=0\r\n");
}

} // namespace kr::test
