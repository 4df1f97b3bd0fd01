#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/TFormHardwareError.h"
#include "kr5/acquisition/TFormMessageTarget.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/Session.h"
#include "kr5/registers/GUIChangeTrampoline.h"
#include "kr5/registers/TFormRegisterInterface.h"
#include "tests/support/ElfExports.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The captions of the register tabs the image directory's register
// descriptions declare, in file and declaration order.
QStringList declaredTabCaptions(const QString& imageDirectory) {
  QStringList captions;
  const QDir scripts(imageDirectory + "/scripts");
  for (const QString& name : scripts.entryList({"*.reg.xml"}, QDir::Files, QDir::Name)) {
    QFile file(scripts.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
      continue;
    QXmlStreamReader xml(&file);
    xml.setNamespaceProcessing(false); // attribute names such as "address:value" are plain names
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("tab"))
        captions << xml.attributes().value("caption").toString();
  }
  return captions;
}

// The register window over the board library as the build makes it, with its
// shipped image directory and the default user options: every tab a
// description declares is in the DUT's tab set, has room on the strip, and
// shows its page when chosen. The library cannot be used again once shut
// down, so this is the one test of its program.
TEST(ShippedRegisterTabs, EveryDeclaredTabOfTheSimulatedDUTCanBeChosen) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  if (!kr::test::ElfExportedFunctions(QFile::encodeName(library).toStdString()).contains("KrBoardEnum"))
    GTEST_SKIP() << "the built board library does not export KrBoardEnum yet: it cannot be scanned";
  const QStringList declared = declaredTabCaptions(QFileInfo(library).absolutePath() + "/hardware");
  ASSERT_FALSE(declared.isEmpty());

  kr::test::RecordingUiServices ui;
  QTemporaryDir folder;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
  Session session;
  TFormMessageTarget target(session);
  const TFormDLLLoad loader(library);
  ASSERT_TRUE(loader.Bound()) << loader.FailureText().toStdString();
  QByteArray logFile = QFile::encodeName(folder.filePath("DLLLog.txt"));
  ASSERT_EQ(loader.KrDebugModuleSetOutputFilename(logFile.data()), 1u);
  ASSERT_EQ(loader.KrDebugModuleModifyAll(0), 1u);

  TRegisterWindowSettings settings;
  settings.Api = &loader;
  settings.Files = {folder.path(), KrVersionNumber{5, 2, 0, 118}};
  TFormRegisterInterface window(settings);
  window.resize(400, 600);
  window.show();
  THardwareHost host;
  QStringList errors;
  host.ShowModal = [&errors](QDialog& dialog) {
    const auto& error = dynamic_cast<TFormHardwareError&>(dialog);
    errors << error.HTMLabelErrorLine1->text() + " / " + error.HTMLabelErrorLine2->text();
  };
  host.GUIChangeCallback = &GUIChangeCallback;
  host.RegisterPanel = window.AdvPanel;
  host.CreateRegisterTab = [&window](int board, int dut, int tab, int level, const QString& caption,
                                     const QString& tags, TDUTInfo& record) {
    return window.CreateRegisterTab(board, dut, tab, level, caption, tags, record);
  };
  host.RegisterTabSetCreated = [&window](QTabBar& tabSet) { window.AttachTabSet(tabSet); };
  {
    THardware hardware(loader, session, host);
    ASSERT_EQ(hardware.BoardCount, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    window.Refresh();
    QCoreApplication::processEvents();
    ASSERT_EQ(hardware.BoardInfo[0].DeviceCount, 1);
    QTabBar* const tabSet = hardware.BoardInfo[0].DUTInfo[0].TabSet.get();
    ASSERT_NE(tabSet, nullptr);
    QStringList shown;
    for (int i = 0; i < tabSet->count(); ++i)
      shown << tabSet->tabText(i);
    EXPECT_EQ(shown, declared);
    for (int i = 0; i < tabSet->count(); ++i) {
      SCOPED_TRACE(tabSet->tabText(i).toStdString());
      EXPECT_TRUE(tabSet->isTabVisible(i));
      EXPECT_FALSE(tabSet->tabRect(i).isEmpty());
      tabSet->setCurrentIndex(i);
      QCoreApplication::processEvents();
      auto* const page = qobject_cast<QWidget*>(tabSet->tabData(i).value<QObject*>());
      ASSERT_NE(page, nullptr);
      EXPECT_TRUE(page->isVisibleTo(window.AdvPanel));
    }
  }
  EXPECT_EQ(THardware::Instance, nullptr);
}

} // namespace
