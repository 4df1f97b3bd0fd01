/*
 * Checks how the loader finds the board library and what it reports when it can't. Each test
 * builds a TFormDLLLoad on a path and reads Bound, FailureText or the function pointers, with a
 * LogCapture made first so that lines logged while loading are caught. The cases run from no file,
 * through a file that is no library and a library without the functions, to a fake symbol source
 * and the built board library.
 */
#include "acquisition/TFormDLLLoad.h"

#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

// A shared library that is surely there and exports none of the Kr* names.
QString systemLibrary() {
  // dladdr names the loaded file that holds strlen's address, so no path is written here. If it
  // finds nothing, dli_fname stays null from the empty initialiser and the caller's isEmpty check
  // stops the test.
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&std::strlen), &info);
  return QString::fromLocal8Bit(info.dli_fname);
}

const QString missingText =
    "Kestrion 5 requires a DLL, libkrdll.so, which seems to be missing. Kestrion 5 will close now.";
const QString notLoadableText =
    "Kestrion 5 requires a DLL, libkrdll.so, which was found but could not be loaded. Kestrion 5 will close now.";

TEST(TFormDLLLoad, AFileThatIsMissingOrNotALibraryIsReportedAndNothingIsBound) {
  const kr::test::LogCapture log;
  QTemporaryDir folder;
  const QString library = folder.filePath("libkrdll.so");
  {
    const TFormDLLLoad loader(library);
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(loader.FailureText(), missingText);
    EXPECT_EQ(loader.KrDebugModuleModifyAll, nullptr);
    EXPECT_EQ(log.count(missingText), 1);
  }
  // The path stays the same, so the file's presence alone turns the outcome from missing to not
  // loadable.
  QFile text(library);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a shared library\n");
  text.close();
  {
    const TFormDLLLoad loader(library);
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(loader.FailureText(), notLoadableText);
    EXPECT_EQ(log.count(notLoadableText), 1);
    EXPECT_EQ(log.count(" is NULL"), 0); // no look-up without a library
  }
}

TEST(TFormDLLLoad, ALibraryLackingFunctionsNamesEachOneAndStaysUnbound) {
  const kr::test::LogCapture log;
  const QString library = systemLibrary();
  ASSERT_FALSE(library.isEmpty());
  const TFormDLLLoad loader(library);
  EXPECT_FALSE(loader.Bound());
  // The message gives the file name without its folder: /lib/libx.so.6 becomes libx.so.6. With no
  // slash, lastIndexOf is -1 and mid(0) keeps the whole text.
  const QString name = library.mid(library.lastIndexOf('/') + 1);
  EXPECT_EQ(loader.FailureText(),
            QString("Kestrion 5 requires a DLL, %1, which was found to be missing a required function. Reinstalling "
                    "the program may fix this error. Kestrion 5 will close now.")
                .arg(name));
  const QString text = log.text();
  const auto first = text.indexOf("KrDebugModuleModifyAll is NULL");
  const auto second = text.indexOf("KrDebugModuleSetOutputFilename is NULL");
  // indexOf gives -1 for an absent text, so these two checks prove that both lines were logged as
  // well as their order.
  EXPECT_GE(first, 0);
  EXPECT_GT(second, first); // in binding order
}

TEST(TFormDLLLoad, BindsEveryFunctionByNameOrNone) {
  const kr::test::LogCapture log;
  {
    const kr::test::FakeBoardLibrary library;
    // No file has this path, so being bound shows that the functions came from the fake, which
    // must be installed before the loader is built.
    const TFormDLLLoad loader("/no/such/folder/libkrdll.so");
    EXPECT_TRUE(loader.Bound());
    EXPECT_TRUE(loader.FailureText().isEmpty());
    EXPECT_EQ(loader.KrDebugModuleModifyAll, &kr::test::FakeBoardLibrary::modifyAll);
    EXPECT_EQ(loader.KrDebugModuleSetOutputFilename, &kr::test::FakeBoardLibrary::setOutputFilename);
  }
  {
    const kr::test::FakeBoardLibrary library("KrDebugModuleSetOutputFilename");
    const TFormDLLLoad loader("/no/such/folder/libkrdll.so");
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(log.count("KrDebugModuleSetOutputFilename is NULL"), 1);
    EXPECT_EQ(log.count("KrDebugModuleModifyAll is NULL"), 0);
  }
}

// The board library as the build makes it, next to KR5 in bin/ (the tests
// are one folder beside): it must export what the loader binds, and its debug
// log must go to the file it is handed.
TEST(TFormDLLLoad, TheBuiltBoardLibraryBindsAndWritesItsDebugLog) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  const kr::test::LogCapture log;
  QTemporaryDir folder;
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  {
    const TFormDLLLoad loader(library);
    // An ASSERT, because the calls below go through pointers that an unbound loader can leave
    // null.
    ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
    // The file name is handed over before the switch is turned on, so that what the switch call
    // logs lands in this folder.
    EXPECT_EQ(loader.KrDebugModuleSetOutputFilename(logFile.data()), 1);
    EXPECT_EQ(loader.KrDebugModuleModifyAll(1), 1);
    EXPECT_EQ(loader.KrDebugModuleModifyAll(0), 1);
  }
  QFile written(QString::fromLocal8Bit(logFile));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("Dll_Debug_Module_Modify_All"));
  EXPECT_EQ(log.count(" is NULL"), 0);
}

} // namespace
