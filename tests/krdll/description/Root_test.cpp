/*
 * Tests the top of the description tree: loading documents, reporting errors with their location,
 * passing calls on to the host's callbacks, the pass that applies defaults, and extract_bits. A
 * load reads a file into a Root, which can take several documents one after another, and a failed
 * load must not disturb the next. Controls report to the host through gui_cb, and a flag holds
 * these reports back while defaults are applied. The callback tests share static counters, so they
 * compare against a count taken earlier.
 */
#include "krdll/description/formulas/Extract_Bits.h"
#include "krdll/description/tree/Root.h"
#include "tests/support/DescriptionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using kr::test::DebugLogCapture;
using kr::test::load;
using kr::test::TempFile;

TEST(Root_Loading, DocumentElementWithVersion) {
  Root root;
  ASSERT_TRUE(load(root, "<kr5 version=\"2.1\">\n</kr5>\n"));
  // The nines reveal which members are written. The call returns how many numbers it read, here
  // two.
  KrVersionNumber version{9, 9, 9, 9};
  EXPECT_EQ(root.parse_version(&version), 2);
  EXPECT_EQ(version.Major, 2u);
  EXPECT_EQ(version.Minor, 1u);
  EXPECT_EQ(version.Release, 9u) << "fields that were not read stay";
  EXPECT_EQ(version.Build, 9u);
  EXPECT_FALSE(root.defaults_flag());

  Root fresh;
  KrVersionNumber zeros{1, 1, 1, 1};
  // Before a load the version is four zeros, and all four count as read.
  EXPECT_EQ(fresh.parse_version(&zeros), 4);
  EXPECT_EQ(zeros.Major + zeros.Minor + zeros.Release + zeros.Build, 0u);
}

TEST(Root_Loading, UndefinedAttributeOfTheDocumentElement) {
  DebugLogCapture capture;
  Root root;
  EXPECT_FALSE(load(root, "<kr5\n  revision=\"1\">\n</kr5>\n"));
  const std::string log = capture.text();
  EXPECT_NE(log.find(":XML_LIB:[Line:1 Element:kr5] Undefined attribute\n"), std::string::npos) << log;
  EXPECT_NE(log.find(":XML_LIB:[Line:1 Element:kr5] Top level entry invalid\n"), std::string::npos) << log;
}

TEST(Root_Loading, ParseErrorsGoToStandardErrorAndTheLogWithTheLocation) {
  DebugLogCapture capture;
  Root root;
  TempFile file("<kr5>\n<boot_seq id=\"b1\">\n</kr5>\n");
  // Capturing has to begin before the load and ends when the text is fetched.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(root.load_description_file(file.path()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parse error at line 3:\nmismatched tag\n");
  EXPECT_NE(capture.text().find(":XML_LIB:[Line:3 Element:boot_seq ID:b1] Parse error at line 3: mismatched tag\n"),
            std::string::npos)
      << capture.text();
}

TEST(Root_Loading, UnknownElementStopsTheLoad) {
  DebugLogCapture capture;
  Root root;
  EXPECT_FALSE(load(root, "<kr5>\n  <widgets/>\n</kr5>\n"));
  // The handler refuses the element and makes the parser stop, so the log has the specific reason
  // and also the parser's own "parsing aborted".
  EXPECT_NE(capture.text().find("[Line:2 Element:kr5] Unknown element:widgets\n"), std::string::npos);
  EXPECT_NE(capture.text().find("Parse error at line 2: parsing aborted"), std::string::npos);
}

TEST(Root_Loading, EmptyOrMissingFile) {
  DebugLogCapture capture;
  Root root;
  TempFile empty;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(root.load_description_file(empty.path()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Parse error at line 1:\nno element found\n");
  EXPECT_FALSE(root.load_description_file(empty.path() + ".missing"));
  // There is no location in this message, because no document was opened.
  EXPECT_NE(capture.text().find("XML_LIB:Could not open file:" + empty.path() + ".missing\n"), std::string::npos);
}

// A token left open over megabytes (an unclosed comment or attribute value)
// ends the load with the parser's own message, the line and the element that
// was open; reading it must not slow down with the square of its length.
TEST(Root_Loading, ATokenLeftOpenOverMegabytesFailsWithTheParsersMessage) {
  // Four megabytes make quadratic work plainly visible as a very long run, while linear reading
  // stays quick.
  const std::string filler(4 * 1024 * 1024, 'x');
  struct Case {
    std::string document;
    const char* expected;
  };
  const Case cases[] = {
      {"<kr5>\n<sim a=\"1\"/>\n<!-- " + filler, "[Line:3 Element:kr5] Parse error at line 3: unclosed token\n"},
      {"<kr5>\n<sim a=\"" + filler, "[Line:2 Element:kr5] Parse error at line 2: unclosed token\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    TempFile file(c.document);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(root.load_description_file(file.path()));
    // The text is not needed, but fetching it ends the capture, which has to happen before the
    // next round starts another.
    testing::internal::GetCapturedStderr();
    EXPECT_NE(capture.text().find(c.expected), std::string::npos) << capture.text();
  }
}

// A FIFO without a writer once stalled the load for good; /dev/zero never
// ends. Neither is read.
TEST(Root_Loading, APathThatIsNotARegularFileIsRefusedAtOnce) {
  TempFile fifo("", ".fifo");
  // TempFile creates a regular file, and mkfifo refuses a name that exists. Removing the file
  // first frees its name for the FIFO.
  std::filesystem::remove(fifo.path());
  ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0);
  const std::string folder = std::filesystem::temp_directory_path().string();
  // A pipe, a device and a directory: three kinds of path that can exist without being a regular
  // file.
  for (const std::string& path : {fifo.path(), std::string("/dev/zero"), folder}) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(root.load_description_file(path)) << path;
    EXPECT_NE(capture.text().find("XML_LIB:Could not open file:" + path + " (not a regular file)\n"), std::string::npos)
        << capture.text();
  }
}

TEST(Root_Loading, AFileLargerThanAnyDescriptionIsRefused) {
  DebugLogCapture capture;
  Root root;
  TempFile big("<kr5>\n");
  // One byte over the limit of 32 * 1024 * 1024 = 33554432. Growing the file by its size avoids
  // writing that much content, and the load is refused on the size alone.
  std::filesystem::resize_file(big.path(), Root::max_description_size + 1);
  EXPECT_FALSE(root.load_description_file(big.path()));
  EXPECT_NE(capture.text().find("XML_LIB:Description file too large:" + big.path() + " (33554433 bytes; at most " +
                                "33554432)\n"),
            std::string::npos)
      << capture.text();
}

TEST(Root_Loading, RefusedEntryIsLoggedWithBothLocations) {
  DebugLogCapture capture;
  Root root;
  std::string document = "<kr5>\n<image_map>\n<board_properties>\n";
  for (int line = 4; line < 12; ++line)
    document += "\n";
  document += "<board vid=\"1\" pid=\"2\"/>\n</board_properties>\n</image_map>\n</kr5>\n";
  EXPECT_FALSE(load(root, document));
  EXPECT_NE(capture.text().find(":XML_LIB:[Line:12 Element:board] : attribute missing\n"), std::string::npos);
  // The enclosing element adds its own entry and quotes the location of the board inside it, so
  // one failure can be followed from the inner element outwards.
  EXPECT_NE(
      capture.text().find(":XML_LIB:[Line:12 Element:board_properties] Property invalid:[Line:12 Element:board] \n"),
      std::string::npos)
      << capture.text();
}

TEST(Root_Loading, AGoodLoadAfterAFailedOneStartsFromTheRoot) {
  Root root;
  // Stopped with kr5, image_map and board_properties still open.
  EXPECT_FALSE(load(root, "<kr5><image_map><board_properties><board vid=\"1\" pid=\"1\" nick=\"\"/>"
                          "</board_properties></image_map></kr5>"));
  // This document has no kr5 around it, so image_map is found only if the elements left open by
  // the failed load are gone and the search begins at the root again.
  ASSERT_TRUE(load(root, "<image_map><fpga_properties><fpga name=\"f1\"/></fpga_properties></image_map>"));
  EXPECT_EQ(root.image_map()->fpga_properties()->find_fpga_property("f1")->name(), "f1");
}

TEST(Root_Loading, NestingDeeperThanTheInitialStack) {
  Root root;
  // The board is the fourth open element. Then sim follows as a child of kr5, which works only if
  // each end tag went back exactly one level.
  ASSERT_TRUE(load(root, "<kr5><image_map><board_properties><board vid=\"1\" pid=\"2\" nick=\"n\"/>"
                         "</board_properties></image_map><sim a=\"1\"/></kr5>"));
  EXPECT_EQ(root.image_map()->board_properties()->find_board_property(1, 2, 0)->nick(), "n");
  EXPECT_TRUE(root.sim_properties()->loaded()) << "the stack came back down to the document element";
}

TEST(Root_Loading, SeveralDocumentsAddToOneRoot) {
  Root root;
  // The second load has to keep what the first one added, so both parts are checked after it.
  ASSERT_TRUE(root.load_description_file(KR_TEST_FIXTURES "/description/sim.xml"));
  ASSERT_TRUE(root.load_description_file(KR_TEST_FIXTURES "/description/image_map.xml"));
  EXPECT_TRUE(root.sim_properties()->loaded());
  EXPECT_EQ(root.image_map()->board_properties()->find_board_property(0x1111, 0x2222, 0)->nick(), "Brd1");
}

// Records what the board callbacks receive.
struct Board_Calls {
  // The callbacks are static functions without an object, so they leave what they receive in
  // static members. The values outlive a test; read them only after a call that sets them.
  static inline KrWord user = 0;
  static inline KrWord dut = 0;
  static inline KrWord value = 0;
  static inline int gui_calls = 0;

  // Both lengths are added into one number, so 3 and 4 are checked as 7.
  static bool cmd_seq(KrWord u, KrWord d, KrWord tx_length, KrByte*, KrWord rx_length, KrByte*) {
    user = u;
    dut = d;
    value = tx_length + rx_length;
    return true;
  }
  // Answers false on purpose: a caller that replaced the callback's result with its own true would
  // be noticed.
  static bool bulk(KrWord u, KrWord d, KrWord length, KrByte*) {
    user = u;
    dut = d;
    value = length;
    return false;
  }
  // Tab and control are packed into one number, so tab 1 with control 2 is seen as 102 and a swap
  // as 201.
  static bool gui(KrWord u, KrWord d, KrWord tab, KrWord control, KrControlDefinition*) {
    user = u;
    dut = d;
    value = tab * 100 + control;
    ++gui_calls;
    return true;
  }
  // Delivers a frequency and still answers false, to show that the two are handled apart.
  static bool clock(KrWord u, KrDouble* frequency) {
    user = u;
    *frequency = 50e6;
    return false;
  }
  static bool reset(KrWord u) {
    user = u;
    return true;
  }
  static bool trigger(KrWord u, KrWord d, KrWord v) {
    user = u;
    dut = d;
    value = v;
    return true;
  }
};

TEST(Root_Callbacks, MissingCallbacksFailWithTheirLine) {
  DebugLogCapture capture;
  Root root;
  KrByte bytes[1] = {};
  EXPECT_FALSE(root.execute_cmd_seq(1, bytes, 1, bytes));
  EXPECT_FALSE(root.bulk_usb_tx(1, bytes));
  EXPECT_FALSE(root.bulk_usb_rx(1, bytes));
  EXPECT_FALSE(root.gui_cb(0, 0, nullptr));
  EXPECT_FALSE(root.get_fpga_clock_counts());
  EXPECT_FALSE(root.reset_fpga());
  EXPECT_FALSE(root.execute_enable_triggered_capture(1));
  const std::string log = capture.text();
  for (const char* helper :
       {"execute_cmd_seq_helper", "bulk_usb_tx_helper", "bulk_usb_rx_helper", "gui_cb", "get_fpga_clock_counts_helper",
        "get_detected_clock_freq_helper", "execute_enable_triggered_capture_helper"})
    EXPECT_NE(log.find(std::string(":XML_LIB:[Line:1 Element:] ") + helper + " not set\n"), std::string::npos)
        << helper;
}

TEST(Root_Callbacks, CallersPassTheBoardAndDut) {
  Root root;
  // The largest 32-bit number is used for the device to show that it reaches the callbacks
  // unchanged.
  root.set_board(7, 0xFFFFFFFF);
  ASSERT_TRUE(root.set_callbacks(Board_Calls::cmd_seq, Board_Calls::bulk, Board_Calls::bulk, Board_Calls::gui, nullptr,
                                 Board_Calls::clock, Board_Calls::reset, Board_Calls::trigger));
  KrByte bytes[4] = {};
  EXPECT_TRUE(root.execute_cmd_seq(3, bytes, 4, bytes));
  EXPECT_EQ(Board_Calls::user, 7u);
  EXPECT_EQ(Board_Calls::dut, 0xFFFFFFFFu);
  EXPECT_EQ(Board_Calls::value, 7u);
  EXPECT_FALSE(root.bulk_usb_tx(2, bytes)) << "the callback's result";
  EXPECT_TRUE(root.gui_cb(1, 2, nullptr));
  EXPECT_EQ(Board_Calls::value, 102u);
  EXPECT_TRUE(root.execute_enable_triggered_capture(5));
  EXPECT_EQ(Board_Calls::value, 5u);
  EXPECT_TRUE(root.reset_fpga());

  // The clock count lands in the global variable and its text, whatever the
  // callback answered.
  EXPECT_FALSE(root.get_fpga_clock_counts());
  // The text has six decimals, and it can be read at once without a refresh.
  EXPECT_EQ(root.find_value("fpga_clk_freq")->text(), "50000000.000000");
}

TEST(Root_Callbacks, DefaultsFlagIsClearAfterALoad) {
  Root root;
  ASSERT_TRUE(root.set_callbacks(nullptr, nullptr, nullptr, Board_Calls::gui, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(load(root, "<kr5/>"));
  EXPECT_FALSE(root.defaults_flag());
  // The result is the value of calculated_clk_freq, which is still 0 here; the defaults pass test
  // below changes it to 2.5.
  EXPECT_EQ(root.apply_defaults(), 0.0);
  EXPECT_FALSE(root.defaults_flag());
  // Earlier tests may have counted calls already, so only the difference means anything.
  const int calls = Board_Calls::gui_calls;
  EXPECT_TRUE(root.gui_cb(0, 0, nullptr));
  EXPECT_EQ(Board_Calls::gui_calls, calls + 1) << "changes reach the host again";
}

// The smallest panel with a control that has defaults to report: one tab holding one check box.
const char* const one_control_panel = "<kr5><gui><tabs title=\"Panel\"><tab id=\"t\" caption=\"Main\">"
                                      "<check_box id=\"c\" caption=\"On\" hint=\"\" highlighted=\"0\" enabled=\"1\" "
                                      "checked=\"1\"/></tab></tabs></gui></kr5>";

// Loading runs the defaults pass, and so does apply_defaults. In both, the check box sets its
// state without the host being called, although a GUI callback is registered.
TEST(Root_Callbacks, DefaultsPassKeepsTheHostOut) {
  Root root;
  ASSERT_TRUE(root.set_callbacks(nullptr, nullptr, nullptr, Board_Calls::gui, nullptr, nullptr, nullptr, nullptr));
  const int calls = Board_Calls::gui_calls;
  ASSERT_TRUE(load(root, one_control_panel));
  EXPECT_EQ(Board_Calls::gui_calls, calls) << "the control's defaults are not reported";
  root.find_value("calculated_clk_freq")->set_text("2.5");
  // Setting the text alone does not give the number; refresh works it out, and apply_defaults then
  // returns it.
  ASSERT_TRUE(root.find_value("calculated_clk_freq")->refresh(&root));
  EXPECT_EQ(root.apply_defaults(), 2.5);
  EXPECT_EQ(Board_Calls::gui_calls, calls);
  EXPECT_FALSE(root.defaults_flag());
}

TEST(Root_Callbacks, DefaultsFlagIsClearedAfterAFailedPass) {
  DebugLogCapture capture;
  Root root;
  // Without a GUI callback the control's report fails, and with it the load.
  EXPECT_FALSE(load(root, one_control_panel));
  EXPECT_NE(capture.text().find("gui_cb not set\n"), std::string::npos) << capture.text();
  EXPECT_NE(capture.text().find("XML_LIB:Error setting all the default values for the XML objects\n"),
            std::string::npos);
  // The flag has to be cleared on the failure path too. If it stayed set, later changes by the
  // user would be held back from the host, which the call below checks.
  EXPECT_FALSE(root.defaults_flag());

  ASSERT_TRUE(root.set_callbacks(nullptr, nullptr, nullptr, Board_Calls::gui, nullptr, nullptr, nullptr, nullptr));
  const int calls = Board_Calls::gui_calls;
  EXPECT_TRUE(root.gui_cb(0, 0, nullptr));
  EXPECT_EQ(Board_Calls::gui_calls, calls + 1) << "later changes reach the host";
}

TEST(Root, GlobalsAreFoundByName) {
  Root root;
  EXPECT_NE(root.find_value("fpga_clk_freq"), nullptr);
  EXPECT_NE(root.find_value("calculated_clk_freq"), nullptr);
  // An unknown name gives null, so callers have to test the result.
  EXPECT_EQ(root.find_value("other"), nullptr);
}

TEST(Extract_Bits, Cases) {
  struct Case {
    // Position and count are doubles like the value, so fractions, infinities and NaN can arrive
    // in each of them.
    double value, start, count, expected;
  };
  // The value is taken as 32 bits, shifted and masked, and the result is signed: 0x1234 >> 4 is
  // 0x123, cut to 0x23. The shift keeps the sign, so -1 by 4 with 31 bits gives 0x7FFFFFFF.
  // Positions wrap at 32, making 36 the same as 4. A count of 32 takes everything, while 64 wraps
  // to 0 and -1 to 31. NaN and numbers far out of range give 0, and 4294967295.9 loses its
  // fraction first.
  const Case cases[] = {
      {0x1234, 4, 8, 0x23},
      {-1, 0, 32, -1},
      {2147483648.0, 0, 32, -2147483648.0},
      {-1, 4, 31, 0x7FFFFFFF},
      {0xF0, 36, 4, 0xF},
      {0xFF, 0, 0, 0},
      {0x1234, 0, 64, 0},
      {-1, 0, -1, 0x7FFFFFFF},
      {std::nan(""), 0, 8, 0},
      {1e300, 0, 32, 0},
      {-1e300, 1e300, INFINITY, 0},
      {4294967295.9, 0, 16, 0xFFFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extract_bits(c.value, c.start, c.count), c.expected) << c.value << " " << c.start << " " << c.count;
}

} // namespace
