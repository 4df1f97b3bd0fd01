// The parameter and result slots, the request binding and the deep copy of
// reported control definitions, without compiling any script.
#include "krdll/scripts/Control_Definition_Copy.h"
#include "krdll/scripts/Script_Dll_Interface.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The tests call the C functions on both sides of the engine and script boundary in turn: values
// stored by one side are read back by the other from slots that persist between calls. Because
// several entries share the same word slots, a value is good only until another entry stores its
// own. Requests travel the other way, through one bound handler that receives the current board
// and DUT with each message. The last test changes a control definition after it was copied and
// reads the copy.
extern "C" __attribute__((visibility("default"))) void test_mark(const char*) {}

namespace {

using kr::test::DebugLogCapture;

TEST(Script_Dll_Interface, SharedWordsKeepTheLastValueStoredByAnyEntry) {
  // Bus 1 goes to word0 and device 0x50 to word1, while the widths, address and value land in
  // slots the next call leaves alone.
  dll_set_params_general_access_wr(KR_DEBUG_ACCESS_I2C, 1, 0x50, 8, 0x22, 16, 0xABCD);
  dll_set_params_gui_control_change(3, 4, nullptr);
  // Starts as SPI, so reading I2C proves that the getter wrote it.
  Kr_Debug_Access_Method method = KR_DEBUG_ACCESS_SPI;
  KrWord bus = 0, device = 0, address_bits = 0, address = 0, data_bits = 0, value = 0;
  script_get_params_general_access_wr(&method, &bus, &device, &address_bits, &address, &data_bits, &value);
  EXPECT_EQ(method, KR_DEBUG_ACCESS_I2C);
  // word0 and word1 now hold the control change's tab and control.
  EXPECT_EQ(bus, 3u);
  EXPECT_EQ(device, 4u);
  EXPECT_EQ(address_bits, 8u);
  EXPECT_EQ(address, 0x22u);
  EXPECT_EQ(data_bits, 16u);
  EXPECT_EQ(value, 0xABCDu);

  KrWord rd_value = 0;
  // The read result shares word0 with the parameters, so with no result stored it gives the 3 left
  // there by the control change.
  dll_get_return_general_access_rd(&rd_value);
  EXPECT_EQ(rd_value, 3u);

  // Null pointers are skipped.
  KrWord raw_size = 0;
  dll_set_params_execute_post_capture(nullptr, nullptr, 12, nullptr, 34);
  EXPECT_EQ(script_get_params_execute_post_capture(nullptr, nullptr, &raw_size, nullptr, nullptr), INTERFACE_RET_OK);
  EXPECT_EQ(raw_size, 12u);

  const char* const version = "3.1.4.1";
  script_set_return_version(version);
  // The slot keeps the pointer and copies no text, so a script's version string must outlive the
  // call that stores it.
  KrString read_back = nullptr;
  dll_get_return_version(&read_back);
  EXPECT_EQ(read_back, version) << "the very pointer the script stored";
}

// Writes what it received into the string behind data as "id board/dut tab:control response", and
// returns an error code that the caller must pass on unchanged.
Interface_Ret answer_five(Request_Handler_Data data, Request_Message* message, Request_Response* response) {
  const Request_Payload_Propagate_Gui_Changed& change = message->data.propagate_gui_changed;
  *static_cast<std::string*>(data) = std::to_string(message->id) + " " + std::to_string(change.handle_board) + "/" +
                                     std::to_string(change.handle_dut) + " " + std::to_string(change.tab_index) + ":" +
                                     std::to_string(change.control_index) + " " + std::to_string(response->response);
  return INTERFACE_RET_ERROR_NOT_SUPPORTED;
}

TEST(Script_Dll_Interface, RequestsNeedAHandlerAndCarryTheCurrentBoardAndDut) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // The binding outlives a test, so it is cleared first to make the missing-handler path certain.
  script_dll_interface_set_request_handler(nullptr, nullptr);
  EXPECT_EQ(script_request_gui_control_changed(1, 2, nullptr), INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET);
  EXPECT_NE(log.text().find(":SCRIPT:request_handler NOT set.\n"), std::string::npos);

  std::string seen;
  script_dll_interface_set_request_handler(&seen, answer_five);
  script_dll_interface_set_board_dut(6, 0xFFFFFFFF);
  EXPECT_EQ(script_request_gui_control_changed(1, 2, nullptr), INTERFACE_RET_ERROR_NOT_SUPPORTED);
  // Message id 6, board 6, DUT 0xFFFFFFFF printed unsigned as 4294967295, tab 1, control 2, and a
  // response that was still 0 when the handler ran.
  EXPECT_EQ(seen, "6 6/4294967295 1:2 0");
  // The handler data points to the local string, so the binding must go before that string does.
  script_dll_interface_set_request_handler(nullptr, nullptr);
}

TEST(Control_Definition_Copy, OwnsEveryTextAndList) {
  char caption[] = "Gain";
  char first[] = "x1";
  char second[] = "x2";
  char* items[] = {first, second};
  KrWord values[] = {1, 2};
  KrControlDefinition box{};
  box.Type = KrComboBox;
  box.ComboBox.Caption = caption;
  box.ComboBox.ItemCount = 2;
  box.ComboBox.ItemList = items;
  box.ComboBox.Values = values;
  box.ComboBox.ItemSelected = 1;

  Control_Definition_Copy copy(&box);
  std::memset(caption, 0, sizeof caption);
  std::memset(second, 0, sizeof second);
  values[1] = 0;
  // Clearing the list entry as well shows that the pointer array was copied, not just the texts it
  // points to.
  items[1] = nullptr;
  const KrComboBoxDefinition& kept = copy.definition()->ComboBox;
  EXPECT_STREQ(kept.Caption, "Gain");
  // A text that was null in the source stays null in the copy and does not become an empty string.
  EXPECT_EQ(kept.Hint, nullptr);
  ASSERT_EQ(kept.ItemCount, 2u);
  EXPECT_STREQ(kept.ItemList[1], "x2");
  EXPECT_EQ(kept.Values[1], 2u);
  EXPECT_EQ(kept.ItemSelected, 1u);

  char text[] = "Locked";
  KrControlDefinition label{};
  label.Type = KrText;
  label.Text.Text = text;
  Control_Definition_Copy label_copy(&label);
  text[0] = 0;
  EXPECT_STREQ(label_copy.definition()->Text.Text, "Locked");

  EXPECT_EQ(Control_Definition_Copy(nullptr).definition(), nullptr);
}

} // namespace
