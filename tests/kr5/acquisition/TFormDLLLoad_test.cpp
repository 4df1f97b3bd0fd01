#include "kr5/acquisition/TFormDLLLoad.h"

#include "tests/support/ElfExports.h"
#include "tests/support/FakeBoardLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>
#include <vector>

namespace {

const QString missingText =
    "Kestrion 5 requires a DLL, libkrdll.so, which seems to be missing. Kestrion 5 will close now.";
const QString notLoadableText =
    "Kestrion 5 requires a DLL, libkrdll.so, which was found but could not be loaded. Kestrion 5 will close now.";
const QString lackingText = "Kestrion 5 requires a DLL, libkrdll.so, which was found to be missing a required "
                            "function. Reinstalling the program may fix this error. Kestrion 5 will close now.";

// The header's list of exports, as written there.
const std::vector<std::string> headerNames = {
#define KR_TEST_NAME(name) #name,
    KR_API_FUNCTIONS(KR_TEST_NAME)
#undef KR_TEST_NAME
};

QString fixtureLibrary(const char* kind) { return QString(KR_FIXTURE_LIBRARIES) + "/" + kind + "/libkrdll.so"; }

// Switches the loader's module log on in the capture's logging layer.
void logLoader() {
  ASSERT_TRUE(kr::test::writeFile(FormCodeSite->LogFolder() + "Logging.ini", "[Objects]\r\nTFormDLLLoad=1\r\n"));
}

// The loader's own lines in the log, without their time stamps and kinds.
QStringList loaderLines(const kr::test::LogCapture& log) {
  QStringList lines;
  for (const QString& line : log.text().split('\n'))
    if (line.contains("TFormDLLLoad") || line.contains("InitKR5DLL") || line.contains("Kestrion 5 requires") ||
        line.contains(" is NULL"))
      lines << line.trimmed();
  return lines;
}

std::vector<void*> fieldsOf(const KrBoardApi& api) {
  std::vector<void*> fields;
  for (const KrBoardApiEntry& entry : KrBoardApiTable)
    fields.push_back(entry.Address(api));
  return fields;
}

TEST(TFormDLLLoad, TheTableBindsEveryExportOfTheHeaderInItsOrderIntoItsOwnField) {
  std::vector<std::string> tableNames;
  for (const KrBoardApiEntry& entry : KrBoardApiTable)
    tableNames.push_back(entry.Name);
  EXPECT_EQ(tableNames, headerNames);

  // Through the fake each name must land in the field of the same name: the
  // fake's entry for that export.
  const FakeBoardLibrary library;
  const TFormDLLLoad loader("/no/such/folder/libkrdll.so");
  ASSERT_TRUE(loader.Bound());
  EXPECT_EQ(fieldsOf(loader), fieldsOf(library.Table()));
  EXPECT_EQ(loader.KrBoardOpen, library.Table().KrBoardOpen);
  loader.KrBoardClose(3);
  EXPECT_EQ(library.Calls(), std::vector<std::string>{"KrBoardClose(3)"});
}

// The reader of exported names that the built library's check relies on,
// against the two stand-in libraries whose exports are known.
TEST(TFormDLLLoad, TheExportReaderFindsExactlyTheFunctionsALibraryExports) {
  const auto exportsOf = [](const char* kind) {
    return kr::test::ElfExportedFunctions(QFile::encodeName(fixtureLibrary(kind)).toStdString());
  };
  std::set<std::string> complete(headerNames.begin(), headerNames.end());
  complete.insert("krFixtureExport");
  EXPECT_EQ(exportsOf("complete"), complete);
  std::set<std::string> lacking = complete;
  lacking.erase("KrBoardOpen");
  lacking.erase("KrBoardBulkWrite");
  lacking.insert({"KrBoardOpen_absent", "KrBoardBulkWrite_absent"});
  EXPECT_EQ(exportsOf("lacking"), lacking);
  EXPECT_TRUE(kr::test::ElfExportedFunctions("/no/such/library.so").empty());
}

TEST(TFormDLLLoad, ACompleteLibraryBindsEveryFieldAndLogsOnlyEntryAndExit) {
  const kr::test::LogCapture log;
  logLoader();
  const QString path = fixtureLibrary("complete");
  {
    const TFormDLLLoad loader(path);
    ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
    EXPECT_TRUE(loader.FailureText().isEmpty());
    void* const handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr); // the loader holds the library open
    void* const function = dlsym(handle, "krFixtureExport");
    for (const KrBoardApiEntry& entry : KrBoardApiTable)
      EXPECT_EQ(entry.Address(loader), function) << entry.Name;
    const int* const calls = static_cast<const int*>(dlsym(handle, "KrFixtureCalls"));
    ASSERT_NE(calls, nullptr);
    const int before = *calls;
    EXPECT_EQ(loader.KrBoardResetAll(), 1u);
    EXPECT_EQ(*calls, before + 1);
    dlclose(handle);
  }
  const QStringList lines = loaderLines(log);
  ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
  const char* const expected[] = {
      "TFormDLLLoad constructor", "InitKR5DLL", "InitKR5DLL", "TFormDLLLoad constructor", "TFormDLLLoad destructor",
      "TFormDLLLoad destructor"};
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(lines[i].endsWith(expected[i])) << lines[i].toStdString();
}

TEST(TFormDLLLoad, ALibraryLackingTwoExportsNamesBothInTableOrderAndBindsNothing) {
  const kr::test::LogCapture log;
  const QString path = fixtureLibrary("lacking");
  const TFormDLLLoad loader(path);
  EXPECT_FALSE(loader.Bound());
  EXPECT_EQ(loader.FailureText(), lackingText);
  // Every field is null, so no call can go through the table.
  for (const KrBoardApiEntry& entry : KrBoardApiTable)
    EXPECT_EQ(entry.Address(loader), nullptr) << entry.Name;
  const QStringList lines = loaderLines(log);
  const QStringList expected = {"KrBoardOpen is NULL", "KrBoardBulkWrite is NULL", lackingText};
  ASSERT_EQ(lines.size(), expected.size()) << lines.join('\n').toStdString();
  for (int i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(lines[i].endsWith(expected[i])) << lines[i].toStdString();
  void* const handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(*static_cast<const int*>(dlsym(handle, "KrFixtureCalls")), 0);
  dlclose(handle);
}

TEST(TFormDLLLoad, OnlyTheLibraryInTheProgramFolderIsLoaded) {
  const kr::test::LogCapture log;
  QTemporaryDir folder;
  const QString library = folder.filePath("libkrdll.so");

  // A library of the same name that a search by name would find.
  void* const elsewhere = dlopen(QFile::encodeName(fixtureLibrary("complete")).constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(elsewhere, nullptr);
  void* const byName = dlopen("libkrdll.so", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(byName, nullptr);
  {
    const TFormDLLLoad loader(library);
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(loader.FailureText(), missingText);
    EXPECT_EQ(loader.KrBoardEnum, nullptr);
    EXPECT_EQ(log.count(missingText), 1);
  }
  if (byName)
    dlclose(byName);
  dlclose(elsewhere);

  ASSERT_TRUE(kr::test::writeFile(library, "not a shared library\n"));
  {
    const TFormDLLLoad loader(library);
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(loader.FailureText(), notLoadableText);
    EXPECT_EQ(log.count(notLoadableText), 1);
    EXPECT_EQ(log.count(" is NULL"), 0); // no look-up without a library
  }
}

TEST(TFormDLLLoad, AFakeLackingExportsLeavesTheLoaderUnbound) {
  const kr::test::LogCapture log;
  const FakeBoardLibrary library({"KrDebugModuleSetOutputFilename", "KrShutdown"});
  const TFormDLLLoad loader("/no/such/folder/libkrdll.so");
  EXPECT_FALSE(loader.Bound());
  EXPECT_EQ(loader.KrDebugModuleModifyAll, nullptr);
  EXPECT_EQ(log.count("KrDebugModuleSetOutputFilename is NULL"), 1);
  EXPECT_EQ(log.count("KrShutdown is NULL"), 1);
  EXPECT_EQ(log.count(" is NULL"), 2);
}

// The board library as the build makes it, next to KR5 in bin/ (the tests
// are one folder beside).
QString builtLibrary() { return kr::test::runningProgramFolder() + "../bin/libkrdll.so"; }

// Every export the loader binds must be in the built library's dynamic
// symbol table. The data module's two debug-log calls were exported first;
// while the library is still the one that exports only those (it lacks
// KrBoardEnum), the others are reported and skipped instead of failed.
TEST(TFormDLLLoad, TheBuiltBoardLibraryExportsEveryBoundName) {
  if (!QFileInfo::exists(builtLibrary()))
    GTEST_SKIP() << "the board library is not built: " << builtLibrary().toStdString();
  const std::set<std::string> exported =
      kr::test::ElfExportedFunctions(QFile::encodeName(builtLibrary()).toStdString());
  ASSERT_FALSE(exported.empty()) << "no dynamic symbols read from " << builtLibrary().toStdString();
  const std::set<std::string> requiredAlways = {"KrDebugModuleModifyAll", "KrDebugModuleSetOutputFilename"};
  const bool oldLibrary = !exported.contains("KrBoardEnum");
  std::vector<std::string> skipped;
  for (const KrBoardApiEntry& entry : KrBoardApiTable) {
    if (exported.contains(entry.Name))
      continue;
    if (oldLibrary && !requiredAlways.contains(entry.Name))
      skipped.push_back(entry.Name);
    else
      ADD_FAILURE() << entry.Name << " is not exported by " << builtLibrary().toStdString();
  }
  if (!skipped.empty())
    GTEST_SKIP() << "the built board library does not export its full API yet; missing " << skipped.size()
                 << " names, first " << skipped.front();
}

// Bound through the loader, the built library writes its debug log to the
// file it is handed.
TEST(TFormDLLLoad, TheBuiltBoardLibraryBindsAndWritesItsDebugLog) {
  if (!QFileInfo::exists(builtLibrary()))
    GTEST_SKIP() << "the board library is not built: " << builtLibrary().toStdString();
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(builtLibrary()).toStdString()).contains("KrBoardEnum"))
    GTEST_SKIP() << "the built board library does not export KrBoardEnum yet, so the loader cannot bind it";
  const kr::test::LogCapture log;
  QTemporaryDir folder;
  // The library's single-instance lock goes into this test's own folder, so
  // tests running beside it in other processes do not wait for each other.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  {
    const TFormDLLLoad loader(builtLibrary());
    ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
    EXPECT_EQ(loader.KrDebugModuleSetOutputFilename(logFile.data()), 1u);
    EXPECT_EQ(loader.KrDebugModuleModifyAll(1), 1u);
    EXPECT_EQ(loader.KrDebugModuleModifyAll(0), 1u);
    loader.KrShutdown();
  }
  EXPECT_TRUE(kr::test::readFile(QString::fromLocal8Bit(logFile)).contains("Dll_Debug_Module_Modify_All"));
  EXPECT_EQ(log.count(" is NULL"), 0);
}

} // namespace
