/*
 * Checks how the gui part of a description becomes the C records a host program shows, and how
 * changes travel in both directions. A document is loaded into a Root with a RecordingHost
 * attached, and tests read a control's record or its copy in the tab's array. A host's change
 * enters through apply_definition, which takes the record over, runs the control's actions and
 * reports other controls they changed. Edits made through value texts need refresh_globals to
 * reach the records and send_gui_changes to reach the host.
 */
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using kr::test::contains;
using kr::test::DebugLogCapture;
using kr::test::load;
using kr::test::RecordingHost;

// The host records are packed on 4-byte boundaries: their doubles and pointers
// are copied out (double{...}) before an assertion takes a reference to them.

std::string panel(const std::string& tabs, const std::string& more = "") {
  // more is placed ahead of the gui, so formulas and sequences stand in the document before the
  // controls that refer to them.
  return "<kr5>" + more + "<gui><tabs title=\"Panel\">" + tabs + "</tabs></gui></kr5>";
}

// References such as t:b in the action attributes rely on the default id t. Tests of level 1
// registers pass their own attributes with type level1.
std::string tab(const std::string& controls, const std::string& attributes = "id=\"t\" caption=\"Main\"") {
  return "<tab " + attributes + ">" + controls + "</tab>";
}

// The tab lookup is not checked, and find_tab returns null for an unknown id, so tab_id has to
// exist in the loaded document.
Control* control(Root& root, const char* tab_id, const char* control_id) {
  return root.gui()->tabs()->find_tab(tab_id, true)->find_control(control_id);
}

// The reference goes to the control's live record, not to a copy, so one taken before a change
// shows the values after it.
const KrControlDefinition& record(Root& root, const char* tab_id, const char* control_id) {
  return control(root, tab_id, control_id)->definition();
}

// Overlapping matches count too, because the search resumes one character after the start of the
// last hit. part must not be empty, as an empty string matches at every position.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

// The element is left open: the test appends further attributes and the closing slash. The
// spellings vary, with true standing for 1 and 0x20 for 32.
const char* const numeric_edit =
    "<numeric_edit id=\"n\" caption=\"Gain\" hint=\"dB\" highlighted=\"1\" enabled=\"true\" "
    "min=\"-1.5\" max=\"0x20\" value=\"3.25\" decimal_places=\"2\" type=\"float\"";

TEST(Controls, AttributesFillTheRecordAtTheRefresh) {
  DebugLogCapture capture;
  Root root;
  RecordingHost root_host(root);
  ASSERT_TRUE(load(root, panel(tab(std::string(numeric_edit) + " units=\"dB\"/>"))));
  EXPECT_FALSE(contains(capture.text(), "some fields undefined"));
  const KrNumericEditDefinition& d = record(root, "t", "n").NumericEdit;
  EXPECT_EQ(record(root, "t", "n").Type, KrNumericEdit);
  EXPECT_STREQ(d.Caption, "Gain");
  EXPECT_STREQ(d.Units, "dB");
  EXPECT_EQ(d.Highlighted, 1u);
  EXPECT_EQ(d.Enabled, 1u);
  EXPECT_EQ(double{d.Min}, -1.5);
  EXPECT_EQ(double{d.Max}, 32.0);
  EXPECT_EQ(double{d.Value}, 3.25);
  EXPECT_EQ(d.DecimalPlaces, 2u);
  EXPECT_EQ(d.Type, KrFloat);
  // The tab holds an array of record copies for the host. The copies are shallow: the caption
  // pointer equals the one in the control's record, so the string must live as long as the array
  // shows it.
  const KrControlDefinition* array = root.gui()->tabs()->find_tab("t", true)->control_definitions();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(double{array[0].NumericEdit.Value}, 3.25) << "the tab's array follows the refresh";
  EXPECT_EQ(static_cast<const char*>(array[0].NumericEdit.Caption), static_cast<const char*>(d.Caption));

  // Without units there is a single warning and the field reads as an empty string. Without a
  // type, further down, the refresh fails and the load with it.
  DebugLogCapture missing;
  Root no_units;
  RecordingHost no_units_host(no_units);
  ASSERT_TRUE(load(no_units, panel(tab(std::string(numeric_edit) + "/>"))));
  EXPECT_EQ(count(missing.text(), "] some fields undefined.  This is not fatal, but should be checked.\n"), 1u);
  EXPECT_STREQ(record(no_units, "t", "n").NumericEdit.Units, "");

  Root no_type;
  RecordingHost no_type_host(no_type);
  EXPECT_FALSE(load(no_type, panel(tab("<numeric_edit id=\"n\" caption=\"Gain\"/>"))));
  EXPECT_TRUE(contains(missing.text(), "Element:numeric_edit ID:n] Refresh failed\n")) << missing.text();
}

TEST(Controls, TextAndCaptionAttributes) {
  Root root;
  RecordingHost root_host(root);
  // The attribute called text has two targets: it fills Text in a text control but Caption in a
  // button.
  ASSERT_TRUE(load(root, panel(tab("<text id=\"x\" text=\"Hello\" enabled=\"1\"/>"
                                   "<button id=\"b\" text=\"Apply\" hint=\"h\" enabled=\"1\"/>"
                                   "<spin_edit id=\"s\" increment=\"0.5\" type=\"integer\"/>"
                                   "<slider id=\"l\" min=\"1\" max=\"9\" value=\"4\" width=\"100\"/>"
                                   "<check_box id=\"c\" checked=\"TRUE\"/>"))));
  EXPECT_STREQ(record(root, "t", "x").Text.Text, "Hello");
  EXPECT_STREQ(record(root, "t", "b").Button.Caption, "Apply");
  EXPECT_EQ(double{record(root, "t", "s").SpinEdit.Increment}, 0.5);
  EXPECT_EQ(record(root, "t", "l").Slider.Value, 4u);
  EXPECT_EQ(record(root, "t", "c").CheckBox.Checked, 1u);

  struct Case {
    std::string document;
    const char* message;
  };
  // The accepted attributes depend on the element: caption is refused on a text control, and text
  // on a level1_register. In the last two rows the fault lies in a child element, and the control
  // reports that child as invalid.
  const Case cases[] = {
      {panel(tab("<text id=\"x\" caption=\"Hello\"/>")), "Element:text ID:x] Unknown attribute:caption\n"},
      {panel(tab("<level1_register id=\"r\" text=\"R\"/>", "id=\"l\" caption=\"Raw\" type=\"level1\"")),
       "Element:level1_register ID:r] Unknown attribute:text\n"},
      {panel(tab("<button caption=\"B\"/>")), "Element:button] id length invalid\n"},
      {panel(tab("<button id=\"b\"><note/></button>")), "Element:button ID:b] Unknown element:note\n"},
      {panel(tab("<button id=\"b\"><actions kind=\"1\"/></button>")),
       "ID:b] actionsinvalid:[Line:1 Element:actions] \n"},
      {panel(tab("<button id=\"b\"><value_calc kind=\"1\"/></button>")), "ID:b] value_calcinvalid:"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root failing;
    RecordingHost failing_host(failing);
    EXPECT_FALSE(load(failing, c.document)) << c.document;
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.document << "\n" << capture.text();
  }
}

TEST(Controls, ComboBoxesWithTheirItems) {
  Root root;
  RecordingHost root_host(root);
  // count and the number of items are independent. A count of 3 with one item is padded with empty
  // strings, while a count of 1 with three items reports one but keeps the others in the arrays.
  ASSERT_TRUE(load(root, panel(tab("<combo_box id=\"short\" count=\"3\" selected=\"0\">"
                                   "<item id=\"one\" value=\"0x10\"/></combo_box>"
                                   "<combo_box id=\"long\" count=\"1\" selected=\"1\">"
                                   "<item id=\"a\" value=\"10\"/><item id=\"b\" value=\"20\"/>"
                                   "<item id=\"c\" value=\"-1\"/></combo_box>"))));
  const KrComboBoxDefinition& short_list = record(root, "t", "short").ComboBox;
  EXPECT_EQ(short_list.ItemCount, 3u);
  EXPECT_STREQ(short_list.ItemList[0], "one");
  EXPECT_STREQ(short_list.ItemList[1], "");
  EXPECT_STREQ(short_list.ItemList[2], "");
  EXPECT_EQ(short_list.Values[0], 16u);

  const KrComboBoxDefinition& long_list = record(root, "t", "long").ComboBox;
  EXPECT_EQ(long_list.ItemCount, 1u);
  EXPECT_STREQ(long_list.ItemList[2], "c");
  // A negative value is stored as the 32-bit word with the same bits, so -1 becomes 0xFFFFFFFF.
  EXPECT_EQ(long_list.Values[2], 0xFFFFFFFFu);

  // Reads the value of the selected item. The pointer from get is usable even when the value is
  // invalid, so the flag alone tells a real 0 from no value.
  auto value = [&](bool& valid) {
    auto* typed = dynamic_cast<Basic_Val_Type<std::uint32_t>*>(control(root, "t", "long")->find_value("value"));
    return *typed->get(&valid);
  };
  bool valid = false;
  // selected is 1 and picks the second item, although the count is only 1: the selection is
  // measured against the items.
  EXPECT_EQ(value(valid), 20u);
  EXPECT_TRUE(valid);
  // The items have the indexes 0 to 2, so 3 selects nothing. The flag is still true from the read
  // above, so the check also proves that get clears it.
  control(root, "t", "long")->find_value("selected")->set_text("3");
  ASSERT_TRUE(root.refresh_globals());
  EXPECT_EQ(value(valid), 0u);
  EXPECT_FALSE(valid);

  DebugLogCapture capture;
  Root bad_item;
  RecordingHost bad_item_host(bad_item);
  EXPECT_FALSE(load(bad_item, panel(tab("<combo_box id=\"c\"><item value=\"1\"/></combo_box>"))));
  EXPECT_TRUE(contains(capture.text(), "ID:c] item invalid:[Line:1 Element:item] \n")) << capture.text();

  // A count no list could show fails the load instead of filling memory with
  // empty items.
  Root huge;
  RecordingHost huge_host(huge);
  EXPECT_FALSE(load(huge, panel(tab("<combo_box id=\"c\" count=\"0x7FFFFFFF\"/>"))));
  EXPECT_TRUE(contains(capture.text(), "ID:c] count too large:2147483647\n")) << capture.text();
}

TEST(Controls, ComboBoxTakesTheListTheHostSendsBack) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, panel(tab("<combo_box id=\"c\" count=\"2\" selected=\"0\" caption=\"Mode\">"
                                   "<item id=\"slow\" value=\"1\"/><item id=\"fast\" value=\"2\"/>"
                                   "</combo_box>"))));
  // This copies the record but not the arrays, so ItemList and Values still point into the
  // control. Taking the record over must not free them before they have been read.
  KrControlDefinition sent = root.gui()->tabs()->find_tab("t", true)->control_definitions()[0];
  sent.ComboBox.ItemSelected = 1;
  ASSERT_TRUE(control(root, "t", "c")->apply_definition(&sent)) << "the arrays are the control's own";
  const KrComboBoxDefinition& d = record(root, "t", "c").ComboBox;
  EXPECT_EQ(d.ItemSelected, 1u);
  EXPECT_STREQ(d.ItemList[1], "fast");
  EXPECT_EQ(d.Values[1], 2u);

  // These arrays belong to the test. The control copies the strings, turns the null one into an
  // empty string and does not keep the caller's pointers. The const_cast only satisfies the
  // record's char** type; the literals must not be written to.
  const char* texts[] = {"x", nullptr, "z"};
  KrWord values[] = {7, 8, 9};
  sent.ComboBox.ItemCount = 3;
  sent.ComboBox.ItemList = const_cast<char**>(texts);
  sent.ComboBox.Values = values;
  ASSERT_TRUE(control(root, "t", "c")->apply_definition(&sent));
  EXPECT_EQ(d.ItemCount, 3u);
  EXPECT_STREQ(d.ItemList[1], "");
  EXPECT_STREQ(d.ItemList[2], "z");
  EXPECT_NE(d.ItemList[2], texts[2]) << "copied";
  // The control's own change came from the host, so it is not sent back.
  EXPECT_TRUE(host.reports.empty());
}

// The tab's array is what the host enumerates: it must never point at item
// arrays the combo box has freed, even when the change fails afterwards.
TEST(Controls, ComboBoxArraysTheTabShowsStayValid) {
  Root root;
  RecordingHost host(root);
  // The action_update_global with none loads but fails when it runs, so the change fails after the
  // new list has been taken over.
  ASSERT_TRUE(load(root, panel(tab("<combo_box id=\"c\" count=\"1\" selected=\"0\"><item id=\"only\"/>"
                                   "<actions><action_update_global none=\"1\"/></actions></combo_box>"
                                   "<button id=\"b\"><actions><action_update_gui control=\"t:c\" count=\"3\"/>"
                                   "</actions></button>"))));
  Tab* t = root.gui()->tabs()->find_tab("t", true);
  KrControlDefinition sent = t->control_definitions()[0];
  const char* texts[] = {"x", "y"};
  KrWord values[] = {7, 8};
  sent.ComboBox.ItemCount = 2;
  sent.ComboBox.ItemList = const_cast<char**>(texts);
  sent.ComboBox.Values = values;
  EXPECT_FALSE(control(root, "t", "c")->apply_definition(&sent)) << "its actions fail";
  // This copies the record but not the arrays behind it, so the checks read through the same
  // pointers a host would use. The two new items stay in force although apply_definition returned
  // false.
  const KrComboBoxDefinition shown = t->control_definitions()[0].ComboBox;
  ASSERT_EQ(shown.ItemCount, 2u);
  EXPECT_STREQ(shown.ItemList[1], "y");
  EXPECT_EQ(shown.Values[1], 8u);

  // An action that raises the count gets the empty items the count promises.
  KrControlDefinition press = record(root, "t", "b");
  // The record is applied unchanged, and the button's actions still run. They raise the count of c
  // from 2 to 3, and c is reported once because it is not the control being applied.
  ASSERT_TRUE(control(root, "t", "b")->apply_definition(&press));
  const KrComboBoxDefinition grown = t->control_definitions()[0].ComboBox;
  ASSERT_EQ(grown.ItemCount, 3u);
  EXPECT_STREQ(grown.ItemList[1], "y");
  EXPECT_STREQ(grown.ItemList[2], "");
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_STREQ(host.reports[0].definition.ComboBox.ItemList[2], "");
}

// Control "a" changes "b" through its actions; "c" is untouched.
const std::string three_controls = "<check_box id=\"a\" checked=\"0\"><actions>"
                                   "<action_update_gui control=\"t:b\" caption=\"Changed\" checked=\"1\"/>"
                                   "<action_update_gui control=\"t:a\" caption=\"Self\"/></actions></check_box>"
                                   "<check_box id=\"b\" caption=\"B\"/><check_box id=\"c\" caption=\"C\"/>";

TEST(Controls, AChangeIsReportedToTheOtherControlsOnly) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, panel(tab(three_controls))));
  EXPECT_TRUE(host.reports.empty()) << "the defaults reach no host";

  // sent starts as a copy of the current record, so the checked state is the one field the host
  // changes.
  KrControlDefinition sent = record(root, "t", "a");
  sent.CheckBox.Checked = 1;
  ASSERT_TRUE(control(root, "t", "a")->apply_definition(&sent));
  ASSERT_EQ(host.reports.size(), 1u);
  // control is the index within the tab, so 1 is b.
  EXPECT_EQ(host.reports[0].control, 1u);
  EXPECT_STREQ(host.reports[0].definition.CheckBox.Caption, "Changed");
  EXPECT_EQ(record(root, "t", "a").CheckBox.Checked, 1u);
  EXPECT_STREQ(record(root, "t", "a").CheckBox.Caption, "Self") << "changed by its own actions, not reported";

  // b already holds the caption and the checked state that the actions set, so there is nothing
  // new to report.
  ASSERT_TRUE(control(root, "t", "a")->apply_definition(&sent)) << "the same record again";
  EXPECT_EQ(host.reports.size(), 1u) << "nothing changed this time";
}

TEST(Controls, AnUncheckedRadioButtonIsNotReported) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, panel(tab("<radio id=\"r1\" group=\"1\" checked=\"0\"><actions>"
                                   "<action_update_gui control=\"t:r2\" checked=\"0\" caption=\"x\"/>"
                                   "</actions></radio><radio id=\"r2\" group=\"1\" checked=\"1\"/>"))));
  KrControlDefinition sent = record(root, "t", "r1");
  sent.RadioButton.Checked = 1;
  // The action unchecks r2 and also gives it a caption. r2's record takes the unchecked state, but
  // no report is made, not even for the caption.
  ASSERT_TRUE(control(root, "t", "r1")->apply_definition(&sent));
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(record(root, "t", "r2").RadioButton.Checked, 0u);
}

TEST(Controls, FailingChangesClearTheFlags) {
  DebugLogCapture capture;
  Root root;
  RecordingHost host(root);
  // The actions run in order: b has its new caption by the time the second action fails and ends
  // the change.
  ASSERT_TRUE(load(root, panel(tab("<button id=\"a\"><actions><action_update_gui control=\"t:b\" "
                                   "caption=\"New\"/><action_update_global none=\"1\"/></actions></button>"
                                   "<button id=\"b\" caption=\"B\"/>"))));
  KrControlDefinition sent = record(root, "t", "a");
  EXPECT_FALSE(control(root, "t", "a")->apply_definition(&sent));
  // If the failed change had left a flagged as well, this call would make two reports instead of
  // one.
  EXPECT_TRUE(root.gui()->tabs()->send_gui_changes());
  EXPECT_EQ(host.reports.size(), 1u) << "b's change stays for the next report";
}

// An expression error thrown by a control's actions ends the change but
// must not leave the control deaf to its later changes.
TEST(Controls, AChangeEndedByAFormulaErrorLeavesTheControlReportable) {
  Root root;
  RecordingHost host(root);
  // The expression x+ is unfinished, but the load does not evaluate it. The parser's exception
  // comes when an action list runs the formula.
  const std::string run_bad = "<action_exec_formula formula=\"bad\" x=\"1\"/>";
  ASSERT_TRUE(load(root, panel(tab("<button id=\"b\" caption=\"B\"><actions>" + run_bad + "</actions></button>") +
                                   tab("<level1_register id=\"r\" hint=\"H\" data_bit_width=\"8\" "
                                       "addr_bit_width=\"8\" type=\"rw\"><actions id=\"write\">" +
                                           run_bad + "</actions></level1_register>",
                                       "id=\"l1\" caption=\"Raw\" type=\"level1\""),
                               "<formulas><formula id=\"bad\"><vars><var id=\"x\"/></vars>"
                               "<exprs><expr>x+</expr></exprs></formula></formulas>")));
  KrControlDefinition sent = record(root, "t", "b");
  EXPECT_ANY_THROW(control(root, "t", "b")->apply_definition(&sent));
  // The register takes another path than the button: it has separate lists, and Action selects the
  // one for writing. There too the exception passes out of apply_definition instead of becoming
  // false.
  sent = record(root, "l1", "r");
  sent.Level1Register.Action = KR_REGISTER_ACTION_WRITE;
  EXPECT_ANY_THROW(control(root, "l1", "r")->apply_definition(&sent));

  // These edits come from outside the action lists. One report from tab 0 and one from tab 1 show
  // that both controls are noticed again after their interrupted change.
  control(root, "t", "b")->find_value("caption")->set_text("New");
  control(root, "l1", "r")->find_value("hint")->set_text("New");
  ASSERT_TRUE(root.refresh_globals());
  ASSERT_TRUE(root.gui()->tabs()->send_gui_changes());
  ASSERT_EQ(host.reports.size(), 2u);
  EXPECT_EQ(host.reports[0].tab, 0u);
  EXPECT_EQ(host.reports[1].tab, 1u);
}

// The read list sends the address and then sets the register's value to 0x42 itself, so the test
// needs no reply from the board. The write list sends address and value. In a:value, a is a
// command of the sequence and value its bitfield, while l1:reg:address names the tab, the control
// and one of its fields.
const std::string level1_tab = "<tab id=\"l1\" caption=\"Raw\" type=\"level1\" level=\"3\">"
                               "<level1_register id=\"reg\" address=\"0x10\" value=\"0\" data_bit_width=\"8\" "
                               "addr_bit_width=\"16\" type=\"rw\">"
                               "<actions id=\"read\"><action_exec_seq seq=\"rd\" a:value=\"l1:reg:address\"/>"
                               "<action_update_gui control=\"l1:reg\" value=\"0x42\"/></actions>"
                               "<actions id=\"write\"><action_exec_seq seq=\"wr\" a:value=\"l1:reg:address\" "
                               "d:value=\"l1:reg:value\"/></actions>"
                               "</level1_register></tab>";

// Both sequences consist of write commands only. In wr the 16-bit address precedes the 8-bit data,
// so the data ends up as the last byte of the packet.
const std::string sequences = "<interface>"
                              "<seq id=\"rd\"><cmd_wr id=\"a\" num_bits=\"16\">"
                              "<bitfield id=\"value\" start_bit=\"0\" num_bits=\"16\"/></cmd_wr></seq>"
                              "<seq id=\"wr\"><cmd_wr id=\"a\" num_bits=\"16\">"
                              "<bitfield id=\"value\" start_bit=\"0\" num_bits=\"16\"/></cmd_wr>"
                              "<cmd_wr id=\"d\" num_bits=\"8\"><bitfield id=\"value\" start_bit=\"0\" num_bits=\"8\"/>"
                              "</cmd_wr></seq></interface>";

TEST(Controls, Level1ReadAndWrite) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, panel(level1_tab, sequences)));
  Control* reg = control(root, "l1", "reg");
  KrControlDefinition sent = reg->definition();
  EXPECT_EQ(sent.Level1Register.DataWidth, KR_BIT_SIZE_8);
  EXPECT_EQ(sent.Level1Register.RegisterType, KR_REGISTER_TYPE_READ_WRITE);
  sent.Level1Register.Address = 0x22;
  sent.Level1Register.Action = KR_REGISTER_ACTION_READ;
  ASSERT_TRUE(reg->apply_definition(&sent));
  // Unlike the check box above, a register is reported after its own read, because the list has
  // produced a value the host does not have yet. The report carries the address 0x22 from the
  // record that was sent, not the 0x10 of the description.
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0].definition.Level1Register.Value, 0x42u);
  EXPECT_EQ(host.reports[0].definition.Level1Register.Address, 0x22u);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], root.interface()->find_seq("rd", true)->tx());

  // The record is taken afresh, so the address 0x22 from the read carries over and only the value
  // and the action are set anew.
  sent = reg->definition();
  sent.Level1Register.Value = 0x99;
  sent.Level1Register.Action = KR_REGISTER_ACTION_WRITE;
  ASSERT_TRUE(reg->apply_definition(&sent));
  EXPECT_EQ(host.reports.size(), 1u) << "a write does not report the control";
  ASSERT_EQ(host.sent.size(), 2u);
  const std::vector<std::uint8_t>& write = host.sent[1];
  EXPECT_EQ(write, root.interface()->find_seq("wr", true)->tx());
  EXPECT_EQ(write.back(), 0x99);
}

TEST(Controls, Level1ListsAndTheirFailures) {
  DebugLogCapture capture;
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, panel(tab("<level1_register id=\"reg\" data_bit_width=\"16\" addr_bit_width=\"8\" "
                                   "type=\"ro\"/>",
                                   "id=\"l1\" caption=\"Raw\" type=\"level1\""))));
  // The register is declared without any list, so both directions fail with a message of their own
  // and nothing is reported.
  Control* reg = control(root, "l1", "reg");
  KrControlDefinition sent = reg->definition();
  sent.Level1Register.Action = KR_REGISTER_ACTION_READ;
  EXPECT_FALSE(reg->apply_definition(&sent));
  sent.Level1Register.Action = KR_REGISTER_ACTION_WRITE;
  EXPECT_FALSE(reg->apply_definition(&sent));
  EXPECT_TRUE(contains(capture.text(), "ID:reg] No read actions defined\n"));
  EXPECT_TRUE(contains(capture.text(), "ID:reg] No write actions defined\n"));
  EXPECT_TRUE(host.reports.empty());

  // The id has to be read or write. Another id, a missing one and a value_calc child each fail the
  // load.
  for (const char* child : {"<actions id=\"rw\"/>", "<actions/>", "<value_calc/>"}) {
    Root bad;
    RecordingHost bad_host(bad);
    EXPECT_FALSE(load(bad, panel(tab(std::string("<level1_register id=\"reg\">") + child + "</level1_register>",
                                     "id=\"l1\" caption=\"Raw\" type=\"level1\""))))
        << child;
  }
  EXPECT_TRUE(contains(capture.text(), "] Action did not have an id.  Id must be eithe read or write.\n"));
}

TEST(Controls, ComputedValues) {
  Root root;
  RecordingHost root_host(root);
  // The value refers to the control's own value_calc list. Running it evaluates x+1 with x = 20,
  // so the record holds 21 once the load is done.
  ASSERT_TRUE(load(root, panel(tab("<numeric_edit id=\"n\" type=\"hex\" value=\"t:n:value_calc\">"
                                   "<value_calc><action_exec_formula formula=\"f\" x=\"20\"/></value_calc>"
                                   "</numeric_edit>"),
                               "<formulas><formula id=\"f\"><vars><var id=\"x\"/></vars>"
                               "<exprs><expr>x+1</expr></exprs></formula></formulas>")));
  EXPECT_EQ(double{record(root, "t", "n").NumericEdit.Value}, 21.0);
  EXPECT_EQ(record(root, "t", "n").NumericEdit.Type, KrHex);
}

// A computed value whose own list reads it again would recurse without end;
// the inner read finds the list running and is invalid.
TEST(Controls, AComputedValueThatReadsItselfEnds) {
  Root root;
  RecordingHost host(root);
  // The condition of the first action reads the list it belongs to. That does not stop the list:
  // it goes on to the formula, and the value is 5 * 2 = 10.
  ASSERT_TRUE(load(root, panel(tab("<numeric_edit id=\"n\" type=\"float\" value=\"t:n:value_calc\">"
                                   "<value_calc><action_fpga_reset condition=\"t:n:value_calc\"/>"
                                   "<action_exec_formula formula=\"f\" x=\"5\"/></value_calc>"
                                   "</numeric_edit>"),
                               "<formulas><formula id=\"f\"><vars><var id=\"x\"/></vars>"
                               "<exprs><expr>x*2</expr></exprs></formula></formulas>")));
  EXPECT_EQ(double{record(root, "t", "n").NumericEdit.Value}, 10.0);
}

TEST(Tabs, RecordsAndLevels) {
  Root root;
  RecordingHost root_host(root);
  // 300 characters are more than the title keeps; the first 255 remain.
  const std::string title(300, 'T');
  ASSERT_TRUE(load(root, "<kr5><gui><tabs title=\"" + title + "\">" +
                             tab("", "id=\"a\" caption=\"First\" tags=\"adc\" type=\"level1\" level=\"3\"") +
                             tab("", "id=\"b\" caption=\"Second\" level=\"0x10\"") +
                             tab("", "id=\"c\" caption=\"Third\"") + "</tabs></gui></kr5>"));
  Tabs* tabs = root.gui()->tabs();
  ASSERT_EQ(tabs->tab_count(), 3);
  const Kr_Gui_Tab* records = tabs->tab_records();
  EXPECT_STREQ(records[0].caption, "First");
  EXPECT_STREQ(records[0].tags, "adc");
  // A tab of type level1 is shown on level 1 even though its level attribute says 3. A tab that
  // gives neither type nor level gets 2.
  EXPECT_EQ(records[0].level, 1u);
  EXPECT_EQ(records[1].level, 16u);
  EXPECT_EQ(records[2].level, 2u);
  EXPECT_STREQ(records[2].tags, "");
  EXPECT_EQ(std::string(tabs->title()), title.substr(0, 255));
  EXPECT_EQ(tabs->tab_at(1, true)->id(), "b");

  DebugLogCapture capture;
  // Index 3 is one past the last tab and -1 lies before the first. Only the call with true logs,
  // which is why the message is counted exactly once below.
  EXPECT_EQ(tabs->tab_at(3, true), nullptr);
  EXPECT_EQ(tabs->tab_at(-1, false), nullptr);
  // Tab ids are case-sensitive, so B does not find b. Tab a has no controls, which puts even index
  // 0 out of range.
  EXPECT_EQ(tabs->find_tab("B", true), nullptr);
  EXPECT_EQ(tabs->tab_at(0, true)->control_at(0), nullptr);
  EXPECT_EQ(tabs->find_tab("b", true)->find_control("x"), nullptr);
  const std::string log = capture.text();
  EXPECT_EQ(count(log, "index out of bounds:"), 1u) << log;
  EXPECT_TRUE(contains(log, "Element:tabs] id invalid:B\n")) << log;
  EXPECT_TRUE(contains(log, "ID:a] index invalid: 0\n")) << log;
  EXPECT_TRUE(contains(log, "ID:b] control id invalid:x\n")) << log;

  // A description without a gui element still provides the gui and tabs objects, with no tabs and
  // an empty title. The record array is null in that case, so a caller has to go by the count.
  Root empty;
  RecordingHost empty_host(empty);
  ASSERT_TRUE(load(empty, "<kr5/>"));
  EXPECT_EQ(empty.gui()->tabs()->tab_count(), 0);
  EXPECT_EQ(empty.gui()->tabs()->tab_records(), nullptr);
  EXPECT_STREQ(empty.gui()->tabs()->title(), "");
}

TEST(Tabs, ControlsThatDoNotSuitTheTab) {
  DebugLogCapture capture;
  Root root;
  RecordingHost root_host(root);
  // A numeric_edit without a type fails the load on an ordinary tab. Here it is passed over with a
  // log line before that matters, and the register after it becomes the tab's only control.
  ASSERT_TRUE(load(root, panel(tab("<numeric_edit id=\"n\"/><level1_register id=\"r\" data_bit_width=\"8\" "
                                   "addr_bit_width=\"8\" type=\"wo\"/>",
                                   "id=\"l1\" caption=\"Raw\" type=\"level1\""))));
  EXPECT_TRUE(contains(capture.text(), "ID:l1] Type of control does not match type of tab\n"));
  EXPECT_EQ(root.gui()->tabs()->find_tab("l1", true)->control_count(), 1);
  EXPECT_EQ(control(root, "l1", "r")->definition().Level1Register.RegisterType, KR_REGISTER_TYPE_WRITE_ONLY);

  Root stopped;
  RecordingHost stopped_host(stopped);
  // Once the numeric_edit is passed over, its child is read as if it stood directly in the tab.
  // The tab knows no actions element, so this time the load fails, and the message carries the id
  // of the tab.
  EXPECT_FALSE(load(stopped, panel(tab("<numeric_edit id=\"n\"><actions/></numeric_edit>",
                                       "id=\"l1\" caption=\"Raw\" type=\"level1\""))));
  EXPECT_TRUE(contains(capture.text(), "ID:l1] Unknown element:actions\n"));
}

TEST(Tabs, ReadingErrors) {
  struct Case {
    std::string document;
    const char* message;
  };
  // The location in a message belongs to the level that reports it, which can be the parent of the
  // faulty element. In the last row the tab reports the button, although the unknown attribute is
  // the button's.
  const Case cases[] = {
      {"<kr5><gui><panel/></gui></kr5>", "Element:gui] Unknown element:panel\n"},
      {"<kr5><gui><tabs name=\"x\"/></gui></kr5>", "Element:gui] tabs invalid:[Line:1 Element:tabs] \n"},
      {panel("<page/>"), "Element:tabs] Unknown element:page\n"},
      {panel(tab("", "id=\"t\" caption=\"C\" kind=\"x\"")), "] Unknown attribute:kind\n"},
      {panel(tab("", "id=\"t\" caption=\"C\" type=\"level2\"")), "] Unknown type:level2\n"},
      {panel(tab("", "caption=\"C\"")), "] id length invalid\n"},
      {panel(tab("", "id=\"t\"")), "ID:t] caption length invalid\n"},
      {panel(tab("<dial id=\"d\"/>")), "ID:t] Unknown element:dial\n"},
      {panel(tab("<button id=\"b\" colour=\"red\"/>")), "ID:t] control invalid:[Line:1 Element:button ID:b] \n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    RecordingHost root_host(root);
    EXPECT_FALSE(load(root, c.document)) << c.document;
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.document << "\n" << capture.text();
  }
}

TEST(Tabs, AFailingReportLeavesTheLaterFlagsForTheNextOne) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, panel(tab("<button id=\"a\" caption=\"A\"/><button id=\"b\" caption=\"B\"/>"
                                   "<button id=\"c\" caption=\"C\"/>"))));
  for (const char* id : {"a", "b", "c"})
    control(root, "t", id)->find_value("caption")->set_text("new");
  // The refresh marks the three buttons as changed but reports nothing itself; that is left to
  // send_gui_changes.
  ASSERT_TRUE(root.refresh_globals());
  // The second report is made to fail, so the first call returns false partway through the
  // changes.
  host.failingReport = 2;
  EXPECT_FALSE(root.gui()->tabs()->send_gui_changes());
  EXPECT_TRUE(root.gui()->tabs()->send_gui_changes());
  EXPECT_TRUE(root.gui()->tabs()->send_gui_changes());
  std::vector<KrWord> reported;
  for (const auto& report : host.reports)
    reported.push_back(report.control);
  // Over the three calls each index occurs once and in order. Nothing already reported is
  // repeated, the button after the failure is not lost, and the last call succeeds with nothing
  // left to send.
  EXPECT_EQ(reported, (std::vector<KrWord>{0, 1, 2}));
}

} // namespace
