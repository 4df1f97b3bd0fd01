/*
 * Loads small interface documents from strings and checks what the tree makes of them. Sequences,
 * fast SPI entries and access methods are collected in one interface and found by id, and a
 * colon-separated reference leads to the same value object as a step-by-step lookup. Failed
 * lookups and rejected documents are observed through a log capture created before the tree.
 */
#include "krdll/description/sequences/Fast_Spi.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kr::test::DebugLogCapture;
using kr::test::load;

TEST(Hw_Interface, EntriesInsideAccessBelongToTheInterface) {
  Root root;
  // The second "outer" is empty, so a command count of 1 below can come from the first entry
  // alone.
  ASSERT_TRUE(load(root, "<kr5><interface>"
                         "<seq id=\"outer\"><cmd_wait id=\"w\" ms=\"1\"/></seq>"
                         "<access><seq id=\"inner\"/><general_access_method id=\"spi_rd\"/></access>"
                         "<fast_spi id=\"fast\" num_cmds=\"2\" spi_set_id=\"0\"/>"
                         "<seq id=\"outer\"/>"
                         "</interface><registers/></kr5>"));
  Hw_Interface* interface = root.interface();
  EXPECT_NE(interface->find_seq("outer", true), nullptr);
  EXPECT_EQ(interface->find_seq("outer", true)->command_count(), 1) << "the first entry of an id stays";
  EXPECT_NE(interface->find_seq("inner", true), nullptr);
  // A fast SPI entry shares the lookup of plain sequences; the cast shows that its own type
  // survives.
  EXPECT_NE(dynamic_cast<Fast_Spi*>(interface->find_seq("fast", true)), nullptr);
  EXPECT_NE(interface->find_access_method("spi_rd", true), nullptr);

  Base_Val_Type* ms = nullptr;
  ASSERT_TRUE(val_parser(&root, "outer:w:ms", ms, true)) << "sequence:command:value references";
  // Compares pointers, not contents: a value set through the reference must be the one the command
  // uses.
  EXPECT_EQ(ms, interface->find_seq("outer", true)->find_cmd("w")->find_value("ms"));
}

TEST(Hw_Interface, LookupsReportOnlyWhenAsked) {
  DebugLogCapture capture;
  Root root;
  ASSERT_TRUE(load(root, "<kr5><interface/></kr5>"));
  EXPECT_EQ(root.interface()->find_seq("x", false), nullptr);
  EXPECT_EQ(root.interface()->find_access_method("x", false), nullptr);
  // Has to come before the reporting lookups, because the capture accumulates text.
  EXPECT_EQ(capture.text(), "");
  root.interface()->find_seq("x", true);
  root.interface()->find_access_method("y", true);
  EXPECT_NE(capture.text().find("seq not found:x\n"), std::string::npos) << capture.text();
  EXPECT_NE(capture.text().find("access method not found:y\n"), std::string::npos) << capture.text();
}

TEST(Hw_Interface, InvalidChildrenStopTheLoad) {
  struct Case {
    const char* body;
    const char* message;
  };
  // The first three lack attributes that the valid document above supplies, such as an id or
  // num_cmds; the last is an element the interface does not know.
  const Case cases[] = {
      {"<seq/>", "seq invalid:"},
      {"<fast_spi id=\"f\"/>", "fast_spi invalid:"},
      {"<general_access_method name=\"x\"/>", "general_access invalid:"},
      {"<table/>", "Unknown element:table\n"},
  };
  for (const Case& c : cases) {
    // A new capture and root for each case keep one case's message from satisfying the next.
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, std::string("<kr5><interface>") + c.body + "</interface></kr5>")) << c.body;
    EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
  }
}

} // namespace
