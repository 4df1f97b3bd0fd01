/*
 * The Common Utility helpers are run before, during and after the unit's set-up, and the log file
 * on disk shows which calls left records. The fixture writes a Logging.ini, builds a logging layer
 * on that folder and publishes it through the global FormCodeSite, which initialization needs. A
 * manual clock fixes the date and with it the name of the log file that is read back.
 */
#include "kr5/core/CommonUtility.h"
#include "kr5/core/FormCodeSite.h"
#include "tests/support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using kr::test::ManualClock;

// The unit's helpers that log write their entry and exit through the
// "Common Utility" logger, and only while the unit is set up.
class CommonUtilityLoggingTest : public ::testing::Test {
protected:
  // The ini file is written and closed before the layer is built on the folder, so its settings
  // are on disk by then.
  void SetUp() override {
    QDir().mkpath(folder());
    QFile ini(folder() + QStringLiteral("Logging.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Objects]\r\nCommon Utility=1\r\n");
    ini.close();
    layer = std::make_unique<TFormCodeSite>(folder(), QString(), QString(), nullptr, nullptr);
    FormCodeSite = layer.get();
  }
  // The order matters: finalizing writes log records and so needs the layer, and the global is
  // cleared before the object it points to is destroyed. Finalizing here also has to cope with a
  // unit that was never set up or is already finalized.
  void TearDown() override {
    FinalizeCommonUtilityModule();
    FormCodeSite = nullptr;
    layer.reset();
  }
  QString folder() const { return dir.path() + QStringLiteral("/LogFiles/"); }
  // "kind text" of each record of the unit's logger.
  QStringList unitRecords() const {
    QFile file(folder() + QStringLiteral("LogFile_2026_12_07.csl"));
    QStringList out;
    // No log file yet simply means no records, which the check before initialization may rely on.
    if (!file.open(QIODevice::ReadOnly))
      return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      // Fields are separated by tabs: 1 is the kind, 2 the logger, 3 the colour, 4 the text.
      // value() gives an empty string for a missing field, so short lines are passed over.
      const QStringList f = line.split(u'\t');
      if (f.value(2) == QStringLiteral("Common Utility")) {
        EXPECT_EQ(f.value(3), QStringLiteral("#39AA39"));
        out << f.value(1) + u' ' + f.value(4);
      }
    }
    return out;
  }
  void callLoggingHelpers() {
    std::uint32_t word = 0x11223344;
    Change32BitEndianess(&word, 1);
    EXPECT_EQ(word, 0x44332211u);
    EXPECT_EQ(ConcatenateStringList({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(";")),
              QStringLiteral("a;b;"));
    IntToBinaryString(5); // does not log
  }

  // Declared before the layer, so the fixed time is in place when the layer is built.
  ManualClock clock{ManualClock::localTime(2026, 12, 7, 9, 30)};
  QTemporaryDir dir;
  std::unique_ptr<TFormCodeSite> layer;
};

TEST_F(CommonUtilityLoggingTest, HelpersLogOnlyWhileTheUnitIsSetUp) {
  EXPECT_EQ(CommonUtilityLogger(), nullptr);
  callLoggingHelpers();
  EXPECT_TRUE(unitRecords().isEmpty());

  InitializeCommonUtilityModule();
  ASSERT_NE(CommonUtilityLogger(), nullptr);
  callLoggingHelpers();
  FinalizeCommonUtilityModule();
  EXPECT_EQ(CommonUtilityLogger(), nullptr);
  // Called once more after finalizing; the eight records expected below come from the middle call
  // and from the set-up and finalizing themselves.
  callLoggingHelpers();

  EXPECT_EQ(unitRecords(),
            QStringList({"EnterMethod InitializeCommonUtilityModule", "ExitMethod InitializeCommonUtilityModule",
                         "EnterMethod Change32BitEndianess", "ExitMethod Change32BitEndianess",
                         "EnterMethod ConcatenateStringList", "ExitMethod ConcatenateStringList",
                         "EnterMethod FinalizeCommonUtilityModule", "ExitMethod FinalizeCommonUtilityModule"}));
  // The module list shows the unit by its display name.
  bool listed = false;
  for (const auto& row : layer->ModuleRows())
    listed = listed || (row.DisplayName == QStringLiteral("Common Utility Module") &&
                        row.LoggerName == QStringLiteral("Common Utility"));
  EXPECT_TRUE(listed);
}

TEST_F(CommonUtilityLoggingTest, WithoutALoggingLayerSetUpDoesNothing) {
  // Only the global is cleared. The layer still exists, and TearDown releases it.
  FormCodeSite = nullptr;
  InitializeCommonUtilityModule();
  EXPECT_EQ(CommonUtilityLogger(), nullptr);
  callLoggingHelpers();
}

} // namespace
