/*
 * Checks how settings travel between the ini file and the running program. A test may lay down a
 * file with writeSettings, then start() builds the data module, which reads it, and shutDown()
 * deletes the settings object, which saves it. The result is read back from disk, or by a second
 * start() after data.reset(). Each test works in a folder of its own, handed to the program
 * through KR5_DATA_DIR, under a clock fixed on one day, with message boxes and log lines recorded
 * for comparison.
 */
#include "kr5/shell/TAppPersistence.h"

#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/TData.h"
#include "platform/ui/IniFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RecordingUiServices.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the \r\n line ends of the settings file reach the comparisons
// unchanged.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// 17 December 2026 is day 46373 counted from 30 December 1899.
constexpr int Today = 46373;

// Gives each test an empty data folder and the steps of a program run. The order matters:
// writeSettings() before start(), then changes through settings() or data, then shutDown(). After
// shutDown() the data module still lives, so its paths can be read, but settings() must wait for
// the next start().
class TAppPersistenceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("kr_settings_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would otherwise supply old settings.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Set before any test calls start(), because the data module settles its paths when it is
    // built.
    setenv("KR5_DATA_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    // The data module goes first, while its folder still exists.
    data.reset();
    fs::remove_all(dir);
  }

  // Starts the data module, which reads the settings file.
  void start() { data = std::make_unique<TData>(); }
  // Deletes the settings object, which writes the settings file.
  void shutDown() {
    delete data->Persistence;
    // Cleared so that the freed object can be neither used nor deleted a second time.
    data->Persistence = nullptr;
  }
  TAppPersistence& settings() { return *data->Persistence; }
  // Follows IniFileName, so it needs a living data module and also reflects a name that a test has
  // put there. Before start(), use settingsFile().
  fs::path iniFile() const { return data->IniFileName.toStdString(); }
  fs::path configDir() const { return dir / "Config"; }
  // The settings file name before the data module exists: the program's
  // base name + ".ini" in the configuration folder.
  fs::path settingsFile() const { return configDir() / (fs::read_symlink("/proc/self/exe").stem().string() + ".ini"); }
  // Creates the configuration folder itself, because it is called before the program has had a
  // chance to do so.
  void writeSettings(const std::string& text) {
    fs::create_directories(configDir());
    writeAll(settingsFile(), text);
  }

  fs::path dir;
  // The date has to be the day that Today stands for, as the expected Last Update values are
  // compared with it.
  kr::test::ManualClock clock{kr::test::ManualClock::localTime(2026, 12, 17, 9, 30, 5, 42)};
  kr::test::RecordingUiServices ui;
  kr::test::LogCapture log;
  kr::test::ProgramFolder program;
  // Declared last and therefore destroyed first, while the clock, the recorders and the program
  // folder still exist.
  std::unique_ptr<TData> data;
};

// Compares the whole file, which shows that start() alone writes the two update keys and nothing
// else; the other settings first appear with the save in shutDown(). The missing Last Update
// becomes the current day and the missing interval becomes -1.
TEST_F(TAppPersistenceTest, FirstStartLeavesOnlyTheUpdateSection) {
  start();
  EXPECT_EQ(readAll(iniFile()),
            "[Update Section]\r\nLast Update=" + std::to_string(Today) + "\r\nUpdate Interval=-1\r\n");
  EXPECT_EQ(settings().LastUpdate, Today);
  EXPECT_EQ(settings().UpdateInterval, -1);
  EXPECT_FALSE(settings().EEPROMEditor);
  EXPECT_TRUE(settings().DEBUGEditor);
}

TEST_F(TAppPersistenceTest, FirstShutdownMatchesTheGoldenFile) {
  start();
  shutDown();
  std::string golden = readAll(fs::path(KR_TEST_FIXTURES) / "settings" / "first_shutdown.ini");
  // The folders differ from run to run, so the golden file holds placeholders for them. The data
  // module can still be asked for its paths, since shutDown() deletes only the settings object.
  golden = replaceAll(golden, "{DATA}", data->DataPath.toStdString());
  golden = replaceAll(golden, "{PROGRAM}", data->ProgramPath.toStdString());
  EXPECT_EQ(readAll(iniFile()), golden);
}

// The backup holds the file as it was before the first save at shutdown, here the bare update
// section. Later saves must leave it alone, or the oldest state would be lost.
TEST_F(TAppPersistenceTest, TheFirstBackupIsMadeOnceAndKept) {
  start();
  const std::string firstStart = readAll(iniFile());
  const fs::path backup = fs::path(iniFile()).replace_extension(".bak");
  EXPECT_FALSE(fs::exists(backup));
  shutDown();
  EXPECT_EQ(readAll(backup), firstStart);

  data.reset();
  start();
  // Makes the second save differ from the first start, so a backup taken again would be noticed.
  // The check for Top=77 below proves that this save really reached the file.
  settings().MainTop = 77;
  shutDown();
  EXPECT_EQ(readAll(backup), firstStart);
  EXPECT_NE(readAll(iniFile()).find("Top=77\r\n"), std::string::npos);
}

// Covers the lenient reading of numbers: a prefix of 0x or 0X means hexadecimal, malformed or
// empty text gives the default, and a negative number is taken as it stands. 257 is 256 + 1, so
// its low 8 bits leave 1, while 256 leaves 0.
TEST_F(TAppPersistenceTest, ReadsValuesAsTheFileGivesThem) {
  writeSettings("[General Section]\r\nMaximized=257\r\nTop=0x10\r\nLeft=abc\r\nHeight=\r\nWidth=-5\r\n"
                "Import File Sampling Rate=1,5\r\nImport File=\r\n"
                "[User Section]\r\nEEPROM Fill Value=256\r\nDEBUG Address=0X1F\r\n"
                "[FFT Section]\r\nACPR Power Calibration=garbage\r\nOverridden Sampling Rate=122880000.5\r\n"
                "[Plot Print Section]\r\nGrid Color=65280\r\n"
                "[Signal Generator 7 Section]\r\nFrequency=1000\r\nEnabled=2\r\n");
  start();
  const TAppPersistence& s = settings();
  EXPECT_EQ(s.MainMaximized, 1);   // only the low 8 bits count
  EXPECT_EQ(s.EEPROMFillValue, 0); // 256
  EXPECT_EQ(s.MainTop, 16);        // hexadecimal
  EXPECT_EQ(s.MainLeft, 40);       // malformed: default
  EXPECT_EQ(s.MainHeight, 624);    // empty: default
  EXPECT_EQ(s.MainWidth, -5);
  EXPECT_EQ(s.DEBUGAddress, 31);
  EXPECT_DOUBLE_EQ(s.ACPRPowerCalibration, 0.0712);
  EXPECT_DOUBLE_EQ(s.OverriddenSamplingRate, 122880000.5);
  // 65280 is 0xFF00, so the decimal number in the file and the hexadecimal color are the same
  // value.
  EXPECT_EQ(s.PlotPrintGridColor, 0x00FF00u);
  EXPECT_DOUBLE_EQ(data->ImportFileSamplingRate, 1.5); // a comma still reads
  EXPECT_EQ(data->ImportFile, "");                     // empty string stays empty
  EXPECT_DOUBLE_EQ(data->GetSigGenSettings(7)->Frequency, 1000);
  // A switch is on for a value other than 0 and 1 too, here 2.
  EXPECT_TRUE(data->GetSigGenSettings(7)->Enabled);
  // Only generator 7 has a section in this file, so generator 0 and the distortion coefficients
  // show their defaults.
  EXPECT_DOUBLE_EQ(data->GetSigGenSettings(0)->Frequency, 27905000);
  EXPECT_DOUBLE_EQ(data->SigGenInfo->DistortionCoefficients[3], -0.003);
}

// A save treats sections differently. Some are erased and written again from the values in memory,
// which drops foreign keys; the User Section keeps its lines, including those the program does not
// know. A value in an erased section survives only if it was read into memory first.
TEST_F(TAppPersistenceTest, KeysOfErasedSectionsAreRewrittenOthersStay) {
  writeSettings("[User Section]\r\nMy Key=kept\r\nEEPROM Fill Value=17\r\nMax Histogram Sample Width=12\r\n"
                "Direct Report Email Address=me@example.com\r\nDEBUG Editor=0\r\nDEBUG Address=5\r\n"
                "[Plot Print Section]\r\nBackground Color=1\r\nHand Added=1\r\n"
                "[Channel Import File Names]\r\nPlot1Channel2ImportFileName=/x/y.dat\r\n"
                "[General Section]\r\nKestrion URL=https://example.com/k5\r\n"
                "[FFT Section]\r\nAverage Buffer Count=3\r\nFundamental Bins To Omit=4\r\n");
  start();
  shutDown();
  const kr::IniFile ini(iniFile().string());
  // Hand Added disappears with its erased section, while Background Color comes back because it
  // was read at the start and written again.
  EXPECT_FALSE(ini.ValueExists("Plot Print Section", "Hand Added"));
  EXPECT_EQ(ini.ReadInteger("Plot Print Section", "Background Color", 0), 1);
  // Read but never written: their User Section lines stand as they were.
  EXPECT_EQ(ini.ReadString("User Section", "My Key", ""), "kept");
  EXPECT_EQ(ini.ReadInteger("User Section", "EEPROM Fill Value", 0), 17);
  EXPECT_EQ(ini.ReadInteger("User Section", "Max Histogram Sample Width", 0), 12);
  EXPECT_EQ(ini.ReadString("User Section", "Direct Report Email Address", ""), "me@example.com");
  EXPECT_EQ(ini.ReadString("User Section", "DEBUG Editor", ""), "0");
  EXPECT_EQ(ini.ReadInteger("User Section", "DEBUG Address", 0), 5);
  // A key that was absent from the file is not added with its default by the save.
  EXPECT_FALSE(ini.ValueExists("User Section", "DEBUG Address Width"));
  EXPECT_EQ(ini.ReadString("Channel Import File Names", "Plot1Channel2ImportFileName", ""), "/x/y.dat");
  // Kept by their users while the program runs, so they survive a rewrite.
  EXPECT_EQ(ini.ReadString("General Section", "Kestrion URL", ""), "https://example.com/k5");
  EXPECT_EQ(ini.ReadInteger("FFT Section", "Average Buffer Count", 0), 3);
  EXPECT_EQ(ini.ReadInteger("FFT Section", "Fundamental Bins To Omit", 0), 4);

  // The second run reads the file that the first one saved, so these checks cover the whole round
  // trip.
  data.reset();
  start();
  EXPECT_EQ(settings().EEPROMFillValue, 17);
  EXPECT_EQ(data->KestrionURL, "https://example.com/k5");
  EXPECT_EQ(settings().AverageBufferCount, 3);
  EXPECT_EQ(settings().FundamentalBinsToOmit, 4);
}

// An editor switch found in the General Section is copied to the User Section during start(), but
// the old key is removed only by the save at shutdown. Between the two steps the file holds both.
TEST_F(TAppPersistenceTest, EditorSwitchesMoveFromTheGeneralSection) {
  writeSettings("[General Section]\r\nEEPROM Editor=1\r\n[User Section]\r\nDEBUG Editor=0\r\n");
  start();
  EXPECT_TRUE(settings().EEPROMEditor);
  // The omit flags are the opposite of the switches: EEPROM Editor=1 gives false here, and DEBUG
  // Editor=0 gives true below.
  EXPECT_FALSE(settings().OmitEEPROMEditorKey);
  EXPECT_TRUE(settings().OmitDEBUGKeys);
  {
    // Lives only in this block; the state after shutDown() is read through a new object.
    const kr::IniFile ini(iniFile().string());
    EXPECT_EQ(ini.ReadString("User Section", "EEPROM Editor", ""), "1");
    EXPECT_TRUE(ini.ValueExists("General Section", "EEPROM Editor"));
  }
  shutDown();
  const kr::IniFile ini(iniFile().string());
  EXPECT_FALSE(ini.ValueExists("General Section", "EEPROM Editor"));
  EXPECT_EQ(ini.ReadString("User Section", "EEPROM Editor", ""), "1");
  EXPECT_EQ(ini.ReadString("User Section", "DEBUG Editor", ""), "0");
}

TEST_F(TAppPersistenceTest, DoublesWrittenUnderACommaLocaleReadBackUnderAPointLocale) {
  start();
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string behind the returned
  // pointer.
  const std::string saved = previous ? previous : "C";
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Takes the first comma locale that is installed. If none is, the C locale stays as it was and
  // only the Qt default locale is German.
  for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name))
      break;
  settings().ACPRPowerCalibration = 0.125;
  settings().OverriddenSamplingRate = 122880000.25;
  settings().HarmonicMapInputFrequency = 1.5e-3;
  data->GetSigGenSettings(3)->PhaseNoiseBandwidth = 0.0005;
  shutDown();
  // Both locales are restored before the second start(), so that the values are read under a
  // decimal point.
  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(QLocale::c());

  // The text itself is checked, because the reader also accepts a decimal comma: a file with 0,125
  // could pass the value checks below.
  EXPECT_NE(readAll(iniFile()).find("ACPR Power Calibration=0.125\r\n"), std::string::npos);
  data.reset();
  start();
  EXPECT_DOUBLE_EQ(settings().ACPRPowerCalibration, 0.125);
  EXPECT_DOUBLE_EQ(settings().OverriddenSamplingRate, 122880000.25);
  EXPECT_DOUBLE_EQ(settings().HarmonicMapInputFrequency, 1.5e-3);
  EXPECT_DOUBLE_EQ(data->GetSigGenSettings(3)->PhaseNoiseBandwidth, 0.0005);
}

// The save runs in a destructor, where an escaping exception would end the program. The error
// therefore has to turn into one message box and one log entry with the same text, which names the
// file.
TEST_F(TAppPersistenceTest, AFailedWriteIsLoggedAndReportedNotThrown) {
  start();
  // The folder is not created, so the write has to fail.
  data->IniFileName = QString::fromStdString((dir / "missing" / "KR5.ini").string());
  EXPECT_NO_THROW(shutDown());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkError);
  EXPECT_TRUE(ui.boxes[0].text.contains(data->IniFileName)) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(log.count(ui.boxes[0].text), 1);
}

// Called directly, WriteIniFile passes the error on to its caller; only the save in the destructor
// turns it into a message.
TEST_F(TAppPersistenceTest, WriteIniFileRaisesTheWriteError) {
  start();
  data->IniFileName = QString::fromStdString((dir / "missing" / "KR5.ini").string());
  EXPECT_THROW(settings().WriteIniFile(), kr::IniFileError);
  data->IniFileName = QString::fromStdString(iniFile().string());
}

// The plot folder exists and is saved as chosen, with a slash at its end. The image folder was
// never created, so the save writes the default Images folder in its place.
TEST_F(TAppPersistenceTest, AVanishedFolderIsWrittenAsItsDefault) {
  start();
  const fs::path plots = dir / "elsewhere";
  fs::create_directories(plots);
  data->SetPlotPath(QString::fromStdString(plots.string()));
  data->SetImagePath(QString::fromStdString((dir / "gone").string()));
  shutDown();
  const kr::IniFile ini(iniFile().string());
  EXPECT_EQ(ini.ReadString("General Section", "Plot Data Path", ""), plots.string() + "/");
  EXPECT_EQ(ini.ReadString("General Section", "Image Path", ""), (dir / "Images").string() + "/");
}

// The quick-capture files go to the user's own folder, closed to others; a
// stored shared system temp folder gives way to it, a folder of the user's
// choice stays.
TEST_F(TAppPersistenceTest, TheQuickAccessFolderIsTheUsersOwn) {
  // The test does not create this folder, and the stored path must still be kept.
  const std::string chosen = (dir / "chosen").string() + "/";
  const struct {
    const char* name;
    std::string stored; // empty: no settings file
    bool openFolderBefore;
    std::string expected;
  } cases[] = {
      {"first start", "", false, (dir / "Temp").string() + "/"},
      {"a folder an older run left open", "", true, (dir / "Temp").string() + "/"},
      {"the shared temp folder", QDir::tempPath().toStdString() + "/", false, (dir / "Temp").string() + "/"},
      {"a folder of the user's", chosen, false, chosen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins without a folder, or the Temp folder and settings of the previous one would
    // influence it.
    fs::remove_all(dir);
    if (c.openFolderBefore) {
      fs::create_directories(dir / "Temp");
      // Open to everyone, mode 0777, so that start() has to tighten an existing folder to 0700 and
      // not merely create a new one correctly.
      fs::permissions(dir / "Temp", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    }
    if (!c.stored.empty())
      writeSettings("[General Section]\r\nQuick Access Path=" + c.stored + "\r\n");
    start();
    EXPECT_EQ(data->QuickAccessPath.toStdString(), c.expected);
    // Checked in all four cases: the Temp folder is there and closed even when the user's own
    // folder is the one in use.
    const fs::perms rights = fs::status(dir / "Temp").permissions();
    EXPECT_EQ(rights & fs::perms::all, fs::perms::owner_all);
    data.reset();
  }
}

// The file is read while the settings object is still alive, so the values can only come from the
// setters, not from the save at shutdown.
TEST_F(TAppPersistenceTest, UpdateKeysAreWrittenAtOnce) {
  start();
  settings().SetUpdateInterval(7);
  settings().SetLastUpdate(Today - 3);
  const kr::IniFile ini(iniFile().string());
  EXPECT_EQ(ini.ReadInteger("Update Section", "Update Interval", 0), 7);
  EXPECT_EQ(ini.ReadInteger("Update Section", "Last Update", 0), Today - 3);
}

TEST_F(TAppPersistenceTest, ChannelImportFileNamesAreKeptOnlyForExistingFiles) {
  start();
  const fs::path imported = dir / "imported.dat";
  writeAll(imported, "1\r\n");
  EXPECT_EQ(settings().ReadChannelImportFileName(3, 4), "");
  settings().WriteChannelImportFileName(3, 4, QString::fromStdString(imported.string()));
  // The file does not exist, so this call must neither store the name nor remove the valid one
  // stored just before. For plot 12 there is no earlier name, and reading it gives an empty
  // string.
  settings().WriteChannelImportFileName(3, 4, QString::fromStdString((dir / "none.dat").string()));
  settings().WriteChannelImportFileName(12, 1, QString::fromStdString((dir / "none.dat").string()));
  EXPECT_EQ(settings().ReadChannelImportFileName(3, 4).toStdString(), imported.string());
  EXPECT_EQ(settings().ReadChannelImportFileName(12, 1), "");
  const kr::IniFile ini(iniFile().string());
  EXPECT_TRUE(ini.ValueExists("Channel Import File Names", "Plot3Channel4ImportFileName"));
}

TEST_F(TAppPersistenceTest, FrequencyUnitsAreTakenFromTheFrequencyUnitsObject) {
  start();
  TFrequencyUnits units(settings().FrequencyUnits);
  // Lends the data module a local units object for the save. The owned one is put back afterwards,
  // because the local object ends with this function and the module must not keep a pointer to it.
  TFrequencyUnits* const owned = std::exchange(data->FreqUnits, &units);
  units.SetFreqUnits(TFrequencyUnits::fuGigahertz);
  shutDown();
  data->FreqUnits = owned;
  const kr::IniFile ini(iniFile().string());
  // The gigahertz unit is stored as 3. The harmonic map has a key of the same name in its own
  // section, which must stay at 2.
  EXPECT_EQ(ini.ReadInteger("General Section", "Frequency Units", 0), 3);
  EXPECT_EQ(ini.ReadInteger("Harmonic Map Section", "Frequency Units", 0), 2);
}

// Changes values held in the settings object, the data module and the signal generators, since one
// save has to gather them from all three places.
TEST_F(TAppPersistenceTest, SettingsSurviveARestart) {
  start();
  settings().FFTWindow = 3;
  settings().DisplayNoise = true;
  settings().PlotPrintChannel4Color = 0x123456;
  settings().HarmonicMapFrequencyUnits = 1;
  settings().MainMaximized = 1;
  data->AppStyle = 13;
  data->ImportFile2sComplement = true;
  data->SigGenInfo->DistortionCoefficients[5] = 2.5;
  data->GetSigGenSettings(7)->WaveformType = 2;
  data->GetSigGenSettings(7)->Amplitude = -3.25;
  shutDown();
  data.reset();
  start();
  EXPECT_EQ(settings().FFTWindow, 3);
  EXPECT_TRUE(settings().DisplayNoise);
  EXPECT_EQ(settings().PlotPrintChannel4Color, 0x123456u);
  // The two units share a key name in different sections; 1 here and 2 below show that they are
  // not mixed up.
  EXPECT_EQ(settings().HarmonicMapFrequencyUnits, 1);
  EXPECT_EQ(settings().FrequencyUnits, 2);
  EXPECT_EQ(settings().MainMaximized, 1);
  EXPECT_EQ(data->AppStyle, 13);
  EXPECT_TRUE(data->ImportFile2sComplement);
  EXPECT_DOUBLE_EQ(data->SigGenInfo->DistortionCoefficients[5], 2.5);
  EXPECT_EQ(data->GetSigGenSettings(7)->WaveformType, 2);
  EXPECT_DOUBLE_EQ(data->GetSigGenSettings(7)->Amplitude, -3.25);
}

// A settings file that exists but cannot be read: the program starts with
// the defaults, says so, and never writes the file back.
TEST_F(TAppPersistenceTest, ASettingsFileThatIsNotARegularFileIsReportedAndLeftAsItIs) {
  const std::string saved = "[General Section]\r\nStyle=3\r\n";
  struct Case {
    const char* name;
    // Puts the unreadable thing in the place of the settings file.
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
      {"too large",
       [&](const fs::path& p) {
         // Begins with a valid Style=3, so a program that read the file in spite of its size would
         // show style 3 and not the default 0.
         writeAll(p, saved);
         // One byte over the limit; the file grows without its content being written out.
         fs::resize_file(p, kr::IniFile::MaxFileSize + 1);
       },
       "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(configDir());
    c.make(settingsFile());
    const auto type = fs::symlink_status(settingsFile()).type();
    // The recorder lives through all the cases, so the boxes of the previous one have to go.
    ui.boxes.clear();
    ASSERT_NO_THROW(start());
    EXPECT_EQ(data->AppStyle, 0) << "the defaults are used";
    EXPECT_EQ(settings().LastUpdate, Today);
    shutDown();
    // One box comes from the failed read in start(), the other from the save refused in
    // shutDown().
    ASSERT_EQ(ui.boxes.size(), 2u);
    const QString file = QString::fromStdString(settingsFile().string());
    EXPECT_EQ(ui.boxes[0].text, "The settings file " + file + " could not be read (" + c.reason +
                                    "): the defaults are used and the file is left as it is");
    EXPECT_EQ(ui.boxes[1].text, "TAppPersistence destructor: settings not saved: Not writing " + file +
                                    ": the file could not be read (" + c.reason + ") and is left as it is");
    // A save that replaced the folder or the FIFO would leave a regular file here.
    EXPECT_EQ(fs::symlink_status(settingsFile()).type(), type);
    EXPECT_FALSE(fs::exists(fs::path(settingsFile()).replace_extension(".bak")));
    data.reset();
    // Clears the place for the next case; remove_all also copes with a folder.
    fs::remove_all(settingsFile());
  }
}

TEST_F(TAppPersistenceTest, ASettingsFileWithoutReadPermissionKeepsEverySetting) {
  const std::string saved = "[General Section]\r\nStyle=3\r\n[FFT Section]\r\nWindow=4\r\n";
  writeSettings(saved);
  // The child runs as another user when the test runs as root: it may write
  // everywhere but may not read the settings file.
  fs::permissions(dir, fs::perms::all);
  fs::permissions(configDir(), fs::perms::all);
  fs::permissions(settingsFile(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  // The child collects what went wrong as text and returns it, and an empty text means success.
  // Window=4 in the file differs from the default, so finding 4 would show that the file had been
  // read.
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    std::string failures;
    start();
    if (settings().FFTWindow == 4)
      failures += "the file was read; ";
    shutDown();
    if (ui.boxes.size() != 2 || !ui.boxes[0].text.contains("could not be read (Permission denied)") ||
        !ui.boxes[1].text.contains("settings not saved"))
      failures += "not reported as expected; ";
    data.reset();
    return failures;
  }));
  // The file was write-only until now; the owner needs the read right back to compare it.
  fs::permissions(settingsFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readAll(settingsFile()), saved);
}

// The settings file is a link to a file in another folder. Saving must change the target and leave
// the link in place; putting a new file over the link would cut the connection.
TEST_F(TAppPersistenceTest, ASaveKeepsTheFilesModeAndItsLink) {
  writeSettings("[General Section]\r\nStyle=3\r\n");
  const fs::path real = dir / "dotfiles" / "KR5.ini";
  fs::create_directories(real.parent_path());
  fs::rename(settingsFile(), real);
  // Mode 0600 must survive as well, so that a save does not open a private file to others.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, settingsFile());
  start();
  data->AppStyle = 5;
  shutDown();
  EXPECT_TRUE(fs::is_symlink(settingsFile()));
  EXPECT_NE(readAll(real).find("Style=5\r\n"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
