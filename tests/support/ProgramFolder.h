#pragma once

#include <QFileInfo>
#include <QString>

#include <filesystem>

// The running test program's folder with a trailing '/': what the data module
// takes as the program's folder (help, patch revision, board library).
inline QString ProgramFolder() {
  return QFileInfo(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string())).absolutePath() +
         '/';
}
