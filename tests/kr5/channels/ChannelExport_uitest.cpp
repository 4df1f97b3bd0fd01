#include "tests/kr5/channels/PlotFixture.h"

#include "tests/support/TestFiles.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The export dialog proposes a name and is answered with the test's target.
struct ExportUi : kr::test::RecordingUiServices {
  int ShowModal(QDialog& dialog) override {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    proposed = files.selectedFiles().value(0);
    title = files.windowTitle();
    if (target.isEmpty())
      return QDialog::Rejected;
    files.selectFile(target);
    return QDialog::Accepted;
  }
  QString proposed, title, target;
};

TEST(ChannelExport, ProposedNameCarriesTheExtensionOfWhatThePlotShows) {
  struct Case {
    int plotType, dataType, channel;
    const char* name;
  };
  const Case cases[] = {{1, 0, 1, "Channel1.Time_Domain_Exported_Data"},
                        {2, 0, 1, "Channel1.FFT_Exported_Data"},
                        {6, 0, 3, "Channel3.2Tone_FFT_Exported_Data"},
                        {3, 0, 2, "Channel2.Histogram_Exported_Data"},
                        {4, 0, 1, "Channel1.Time_Domain_Exported_Data"},
                        {5, 0, 1, "Channel1.Time_Domain_Exported_Data"},
                        {3, 1, 1, "Channel1.Hardware_Histogram_Exported_Data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotFixture f(c.plotType == 6 ? 2 : c.plotType, c.dataType);
    f.plot->SetPlotType(c.plotType);
    ExportUi ui;
    TFormPlotChannel& channel = f.channel(c.channel);
    channel.ActionExportDataExecute();
    EXPECT_EQ(ui.title, QStringLiteral("Export Channel Data File"));
    EXPECT_EQ(QFileInfo(ui.proposed).fileName(), QString::fromLatin1(c.name));
    EXPECT_EQ(QFileInfo(ui.proposed).absolutePath(), QFileInfo(f.environment.ExportPath).absolutePath());
    // Cancelled: the name is kept, nothing is written.
    EXPECT_EQ(channel.Model.ExportName, QString::fromLatin1(c.name));
    EXPECT_FALSE(QFileInfo::exists(f.environment.ExportPath + c.name));
  }
}

// X, a tab and Y a line, "Null" where the trace has no value, against the
// golden file; writing over an export keeps the old one as its backup.
TEST(ChannelExport, WritesTheTraceAsTheGoldenFileAndKeepsTheOldAsBackup) {
  PlotFixture f(1);
  f.plot->Connect(1);
  f.link.Send({100.0, 2047.0, 4095.0, 7.0});
  TFormPlotChannel& channel = f.channel(1);
  channel.Model.PlotData.X = {0.0, 0.1, 1234567.891, 1e-7};
  channel.Model.PlotData.Y = {100.0, std::numeric_limits<double>::quiet_NaN(), -0.5, 1.0 / 3.0};
  ExportUi ui;
  const QString other = QString::fromStdString(f.folder / "other/");
  QDir().mkpath(other);
  ui.target = other + "run.Time_Domain_Exported_Data";
  ASSERT_TRUE(kr::test::writeFile(ui.target, "old export\r\n"));
  channel.Row->ActionExport->trigger();

  EXPECT_EQ(kr::test::readFile(ui.target),
            kr::test::readFile(QStringLiteral(KR_TEST_FIXTURES "/channels/Golden.Time_Domain_Exported_Data")));
  EXPECT_EQ(kr::test::readFile(ui.target + ".Backup"), QByteArray("old export\r\n"));
  EXPECT_EQ(channel.Model.ExportName, QStringLiteral("run.Time_Domain_Exported_Data"));
  // The next export is offered in the folder chosen last.
  EXPECT_EQ(f.plot->Environment.ExportPath, other);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(ChannelExport, AFailedWriteIsReportedAndKeepsTheOldFile) {
  PlotFixture f(1);
  f.plot->Connect(1);
  f.link.Send({1.0, 2.0});
  ExportUi ui;
  // A folder where the file should be cannot be written over.
  ui.target = QString::fromStdString(f.folder / "blocked.Time_Domain_Exported_Data");
  QDir().mkpath(ui.target);
  f.channel(1).ActionExportDataExecute();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("Can't write ")));
  EXPECT_TRUE(QFileInfo(ui.target).isDir());
}

} // namespace
