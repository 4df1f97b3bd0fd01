#include "acquisition/TFormDLLLoad.h"

#include "tests/app/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

KrBool modifyAll(KrBool) { return 1; }
KrBool setOutputFilename(KrString) { return 1; }

// Stands in for the board library for the loader's lifetime.
class FakeLibrary {
public:
  explicit FakeLibrary(bool withOutputFilename) {
    TFormDLLLoad::InstallSymbolSource([withOutputFilename](const char* name) -> void* {
      if (std::strcmp(name, "KrDebugModuleModifyAll") == 0)
        return reinterpret_cast<void*>(&modifyAll);
      if (withOutputFilename && std::strcmp(name, "KrDebugModuleSetOutputFilename") == 0)
        return reinterpret_cast<void*>(&setOutputFilename);
      return nullptr;
    });
  }
  ~FakeLibrary() { TFormDLLLoad::InstallSymbolSource(nullptr); }
};

// A shared library that is surely there and exports none of the Kr* names.
QString systemLibrary() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&std::strlen), &info);
  return QString::fromLocal8Bit(info.dli_fname);
}

const QString missingText =
    "Kestrion 5 requires a DLL, libkrdll.so, which seems to be missing. Kestrion 5 will close now.";
const QString notLoadableText =
    "Kestrion 5 requires a DLL, libkrdll.so, which was found but could not be loaded. Kestrion 5 will close now.";

TEST(TFormDLLLoad, AFileThatIsMissingOrNotALibraryIsReportedAndNothingIsBound) {
  const LogCapture log;
  QTemporaryDir folder;
  const QString library = folder.filePath("libkrdll.so");
  {
    const TFormDLLLoad loader(library);
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(loader.FailureText(), missingText);
    EXPECT_EQ(loader.KrDebugModuleModifyAll, nullptr);
    EXPECT_EQ(log.Count(missingText), 1);
  }
  QFile text(library);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a shared library\n");
  text.close();
  {
    const TFormDLLLoad loader(library);
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(loader.FailureText(), notLoadableText);
    EXPECT_EQ(log.Count(notLoadableText), 1);
    EXPECT_EQ(log.Count(" is NULL"), 0); // no look-up without a library
  }
}

TEST(TFormDLLLoad, ALibraryLackingFunctionsNamesEachOneAndStaysUnbound) {
  const LogCapture log;
  const QString library = systemLibrary();
  ASSERT_FALSE(library.isEmpty());
  const TFormDLLLoad loader(library);
  EXPECT_FALSE(loader.Bound());
  const QString name = library.mid(library.lastIndexOf('/') + 1);
  EXPECT_EQ(loader.FailureText(),
            QString("Kestrion 5 requires a DLL, %1, which was found to be missing a required function. Reinstalling "
                    "the program may fix this error. Kestrion 5 will close now.")
                .arg(name));
  const QString text = log.Text();
  const auto first = text.indexOf("KrDebugModuleModifyAll is NULL");
  const auto second = text.indexOf("KrDebugModuleSetOutputFilename is NULL");
  EXPECT_GE(first, 0);
  EXPECT_GT(second, first); // in binding order
}

TEST(TFormDLLLoad, BindsEveryFunctionByNameOrNone) {
  const LogCapture log;
  {
    const FakeLibrary library(true);
    const TFormDLLLoad loader("/no/such/folder/libkrdll.so");
    EXPECT_TRUE(loader.Bound());
    EXPECT_TRUE(loader.FailureText().isEmpty());
    EXPECT_EQ(loader.KrDebugModuleModifyAll, &modifyAll);
    EXPECT_EQ(loader.KrDebugModuleSetOutputFilename, &setOutputFilename);
  }
  {
    const FakeLibrary library(false);
    const TFormDLLLoad loader("/no/such/folder/libkrdll.so");
    EXPECT_FALSE(loader.Bound());
    EXPECT_EQ(log.Count("KrDebugModuleSetOutputFilename is NULL"), 1);
    EXPECT_EQ(log.Count("KrDebugModuleModifyAll is NULL"), 0);
  }
}

} // namespace
