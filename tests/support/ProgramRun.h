#pragma once

#include "kr5/acquisition/TFormDLLLoad.h"
#include "tests/support/QuietSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace kr::test {

// A program started by the test keeps to its own data and lock folders and
// finds the update question answered, so it asks nothing.
inline ::testing::AssertionResult useOwnProgramFolders(const QTemporaryDir& data, const QTemporaryDir& lock) {
  qputenv("KR5_DATA_DIR", data.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", lock.path().toUtf8());
  if (!writeQuietSettings(data.path()))
    return ::testing::AssertionFailure() << "cannot write the settings into " << data.path().toStdString();
  return ::testing::AssertionSuccess();
}

// The program's board library calls go to the built library at path.
inline ::testing::AssertionResult bindBuiltBoardLibrary(const QString& library) {
  void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    return ::testing::AssertionFailure() << dlerror();
  TFormDLLLoad::InstallSymbolSource([handle](const char* name) { return dlsym(handle, name); });
  return ::testing::AssertionSuccess();
}

} // namespace kr::test
