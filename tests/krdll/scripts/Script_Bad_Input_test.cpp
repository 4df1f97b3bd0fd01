// What a script hands over that the functions cannot use: null pointers,
// lengths that wrapped round from negative numbers, texts without their
// terminator, records that were never started. Each call answers an error
// and leaves a line naming the function and the argument; none touches
// memory it was not given.
#include "krdll/api/script_dll_interface.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Prepares good and spoiled arguments, lists the calls in a table, runs each one, and finally
// checks that the refused calls left their arguments as they were. A new check needs one row, plus
// an object above if no existing argument is spoiled in the right way.
TEST(Script_Bad_Input, RefusedWithAnErrorAndALogLine) {
  // A text far longer than any caption: taken for one whose terminator is
  // missing. It does end, so the test itself reads only its own memory.
  static std::string long_text(5000, 'a');
  // 5000 characters exceed the 4095 that the functions accept. The string is static and not
  // modified, so the pointer stays valid for every row.
  const char* const unterminated = long_text.c_str();
  // Both buffers are 16 bytes, and rows that pass a size along with one use 16 unless the length
  // itself is what is wrong.
  std::uint8_t tx[16] = {};
  std::uint8_t rx[16] = {};
  // Empty here and started by script_seq_init only after the table is built. The rows capture it
  // by reference, so they see the started sequence.
  Sequence_Request req{};
  Sequence_Response rsp{};
  // Has a usable buffer but a use count of 0, while a started sequence already has 6 bytes in use.
  // That difference is enough to refuse it.
  Sequence_Request not_started{tx, sizeof tx, 0, 1, 0};
  // Claims 40 bytes in use in a 16-byte buffer. Trusting that count would append or send from
  // beyond the end of tx.
  Sequence_Request overrun{tx, sizeof tx, 40, 1, 0};
  // A proper receive buffer, so that the refusal in the sequence row can only come from the
  // request.
  Sequence_Response overrun_rsp{rx, sizeof rx, 0};
  KrWord word = 0;
  // Target of the string rows. It starts null and must still be null at the end, since no refused
  // text may be stored.
  KrString member = nullptr;
  KrControlDefinition defs[2]{};
  // Announces two items but has no list, so reading its first item would go through a null
  // pointer.
  KrControlDefinition combo{};
  combo.Type = KrComboBox;
  combo.ComboBox.ItemCount = 2;
  // An empty combo box without a list, used as the target of a refused list creation and a refused
  // copy.
  KrControlDefinition combo_to{};
  combo_to.Type = KrComboBox;
  // Valid on purpose, which leaves the missing configuration array as the only fault in its row.
  Kr_Priv_Cap_Config hardware[2]{};
  KrControlDefinition garbage{};
  garbage.Type = KrComboBox;
  // A count in the billions, as left by memory that was not initialised. ItemList is null as well,
  // yet the expected lines name ItemCount, so the count has to be checked before the list.
  garbage.ComboBox.ItemCount = 0xAAAAAAAA;
  KrControlDefinition listed{};
  listed.Type = KrComboBox;
  // Gives this combo box a real list of two entries, so adding an item can fail only because of
  // its name. The list is released at the end of the test.
  ASSERT_EQ(script_gui_combobox_create_list(&listed.ComboBox, 2), INTERFACE_RET_OK);

  // One call with its expected answer. The name appears only in failure messages, while line is
  // the exact text logged after the module name.
  struct Case {
    const char* name;
    // Taking no arguments lets functions with different signatures share one table; each lambda
    // supplies its own.
    std::function<Interface_Ret()> call;
    Interface_Ret expected;
    const char* line;
  };
  // Lengths are unsigned 32-bit values, so -1 arrives as 0xFFFFFFFF and -2^31 as 0x80000000. The
  // I2C read overflows through its product instead: 0x40000000 values of 16 bits are 2^30 times 2
  // bytes, or 2^31 bytes. Where two arguments are bad, the line names the one checked first, as
  // with def1 when both sides are the same garbage, or old_def when new_def has no list either.
  const std::vector<Case> cases = {
      {"init without req", [&] { return script_seq_init(nullptr, &rsp, tx, 16, rx, 16); }, INTERFACE_RET_ERROR,
       "script_seq_init: req is null"},
      {"append without req", [] { return script_seq_add_cmd_wait(nullptr, 1); }, INTERFACE_RET_ERROR,
       "script_seq_add_cmd_wait: req is null"},
      {"append to a record never started", [&] { return script_seq_add_cmd_mm_rd(&not_started, 0, 0); },
       INTERFACE_RET_ERROR, "script_seq_add_cmd_mm_rd: req is not a sequence started by script_seq_init"},
      {"append past a corrupted use count", [&] { return script_seq_add_cmd_drv(&overrun, 1, 1); }, INTERFACE_RET_ERROR,
       "script_seq_add_cmd_drv: req is not a sequence started by script_seq_init"},
      {"i2c write without data", [&] { return script_seq_add_cmd_i2c_wr(&req, 0x50, 2, nullptr); }, INTERFACE_RET_ERROR,
       "script_seq_add_cmd_i2c_wr: i2c_data is null"},
      {"reader without rsp", [&] { return script_seq_get_return_cmd_mm_rd(nullptr, &word); }, INTERFACE_RET_ERROR,
       "script_seq_get_return_cmd_mm_rd: rsp is null"},
      {"reader without result", [&] { return script_seq_get_return_cmd_dcm_scan(&rsp, &word, nullptr, &word); },
       INTERFACE_RET_ERROR, "script_seq_get_return_cmd_dcm_scan: shift is null"},
      {"sequence without req", [&] { return script_request_execute_sequence(nullptr, &rsp); }, INTERFACE_RET_ERROR,
       "script_request_execute_sequence: req is null"},
      {"sequence past its buffer", [&] { return script_request_execute_sequence(&overrun, &overrun_rsp); },
       INTERFACE_RET_ERROR, "script_request_execute_sequence: req is not a sequence started by script_seq_init"},
      {"negative transmit length", [&] { return script_request_bulk_usb_tx(1, 0x80000000, tx); }, INTERFACE_RET_ERROR,
       "script_request_bulk_usb_tx: tx_data length out of range"},
      {"transmit without data", [] { return script_request_bulk_usb_tx(1, 4, nullptr); }, INTERFACE_RET_ERROR,
       "script_request_bulk_usb_tx: tx_data is null"},
      {"negative receive length", [&] { return script_request_bulk_usb_rx(0, 0xFFFFFFFF, rx); }, INTERFACE_RET_ERROR,
       "script_request_bulk_usb_rx: rx_data length out of range"},
      {"event without param", [&] { return script_request_propogate_event(nullptr, &word); }, INTERFACE_RET_ERROR,
       "script_request_propogate_event: param is null"},
      {"memory read without result", [] { return script_request_mm_rd(0, 0, nullptr); }, INTERFACE_RET_ERROR,
       "script_request_mm_rd: value is null"},
      {"i2c read without stream", [] { return script_i2c_rd(0x50, 0, 8, 8, nullptr, 4); }, INTERFACE_RET_ERROR,
       "script_i2c_rd: stream is null"},
      {"i2c read of 2^31 bytes", [&] { return script_i2c_rd(0x50, 0, 8, 16, rx, 0x40000000); }, INTERFACE_RET_ERROR,
       "script_i2c_rd: stream length out of range"},
      {"pin init without offset", [&] { return script_pin_configure_init(tx, 16, nullptr); }, INTERFACE_RET_ERROR,
       "script_pin_configure_init: tx_offset is null"},
      {"pin without buffer", [&] { return script_pin_configure_add_pin(nullptr, 16, &word, 1, 0, 0, 0); },
       INTERFACE_RET_ERROR, "script_pin_configure_add_pin: cmd_tx_buf is null"},
      {"pin request without buffer", [] { return script_request_pin_configure(nullptr, 4, 1); }, INTERFACE_RET_ERROR,
       "script_request_pin_configure: cmd_tx_buf is null"},
      {"string into no member", [] { return script_gui_allocate_string(nullptr, "x"); }, INTERFACE_RET_ERROR,
       "script_gui_allocate_string: member is null"},
      {"no string", [&] { return script_gui_allocate_string(&member, nullptr); }, INTERFACE_RET_ERROR,
       "script_gui_allocate_string: str is null"},
      {"unterminated string", [&] { return script_gui_reallocate_string(&member, unterminated); }, INTERFACE_RET_ERROR,
       "script_gui_reallocate_string: str is longer than 4095 characters or not terminated"},
      {"list for no combo box", [] { return script_gui_combobox_create_list(nullptr, 2); }, INTERFACE_RET_ERROR,
       "script_gui_combobox_create_list: combobox is null"},
      {"negative item count", [&] { return script_gui_combobox_create_list(&combo_to.ComboBox, 0x80000000); },
       INTERFACE_RET_ERROR, "script_gui_combobox_create_list: item_count out of range"},
      {"item into a list never made", [&] { return script_gui_combobox_add_item(&combo.ComboBox, 1, "x", 1); },
       INTERFACE_RET_ERROR, "script_gui_combobox_add_item: combobox->ItemList is null"},
      {"unterminated item", [&] { return script_gui_combobox_add_item(&listed.ComboBox, 1, unterminated, 1); },
       INTERFACE_RET_ERROR, "script_gui_combobox_add_item: item_name is longer than 4095 characters or not terminated"},
      {"negative definition count", [&] { return script_gui_init_defs(0xFFFFFFFF, defs); }, INTERFACE_RET_ERROR,
       "script_gui_init_defs: def_array count out of range"},
      {"no definitions", [] { return script_gui_fini_defs(2, nullptr); }, INTERFACE_RET_ERROR,
       "script_gui_fini_defs: def_array is null"},
      {"compare with nothing", [&] { return script_gui_defs_different(nullptr, defs, &word); }, INTERFACE_RET_ERROR,
       "script_gui_defs_different: def1 is null"},
      {"copy onto nothing", [&] { return script_gui_copy_def(nullptr, defs); }, INTERFACE_RET_ERROR,
       "script_gui_copy_def: old_def is null"},
      {"copy of a combo box without its list", [&] { return script_gui_copy_def(&combo_to, &combo); },
       INTERFACE_RET_ERROR, "script_gui_copy_def: new_def->ComboBox.ItemList is null"},
      {"compare with a combo box of garbage", [&] { return script_gui_defs_different(&garbage, &garbage, &word); },
       INTERFACE_RET_ERROR, "script_gui_defs_different: def1->ComboBox.ItemCount out of range"},
      {"copy onto a combo box of garbage", [&] { return script_gui_copy_def(&garbage, &combo); }, INTERFACE_RET_ERROR,
       "script_gui_copy_def: old_def->ComboBox.ItemCount out of range"},
      {"dump of a combo box of garbage", [&] { return script_debug_out_krcontroldefinition(&garbage); },
       INTERFACE_RET_ERROR, "script_debug_out_krcontroldefinition: def->ComboBox.ItemCount out of range"},
      {"load no file", [] { return script_load_file(nullptr); }, INTERFACE_RET_ERROR,
       "script_load_file: filename is null"},
      {"load an unterminated name", [&] { return script_load_file(unterminated); }, INTERFACE_RET_ERROR,
       "script_load_file: filename is longer than 4095 characters or not terminated"},
      {"configurations without their array", [&] { return script_util_init_cap_configs(2, nullptr, hardware); },
       INTERFACE_RET_ERROR, "script_util_init_cap_configs: cap_config is null"},
      {"bits into nothing", [] { return script_util_extract_bits(1, 0, 1, nullptr); }, INTERFACE_RET_ERROR,
       "script_util_extract_bits: ret_value is null"},
      {"no format", [] { return script_debug_out(nullptr); }, INTERFACE_RET_ERROR, "script_debug_out: format is null"},
      {"unterminated format", [&] { return script_debug_out_pre(unterminated); }, INTERFACE_RET_ERROR,
       "script_debug_out_pre: format is longer than 4095 characters or not terminated"},
      {"unterminated return format", [&] { return script_process_return(INTERFACE_RET_OK, unterminated); },
       INTERFACE_RET_ERROR, "script_process_return: format is longer than 4095 characters or not terminated"},
      {"dump of nothing", [] { return script_debug_out_kr_gui_tab(nullptr); }, INTERFACE_RET_ERROR,
       "script_debug_out_kr_gui_tab: tab is null"},
      {"test without data", [] { return script_test(1, nullptr); }, INTERFACE_RET_ERROR, "script_test: data is null"},
  };
  // Must come before the loop: the row that writes I2C data from a null pointer needs a started
  // sequence, or it would be refused for req instead of i2c_data.
  ASSERT_EQ(script_seq_init(&req, &rsp, tx, sizeof tx, rx, sizeof rx), INTERFACE_RET_OK);
  for (const Case& c : cases) {
    // A new capture for each row starts with an empty log, so a line written by an earlier row
    // cannot satisfy the search.
    kr::test::DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
    // The call runs here, before the log is read. A wrong answer does not stop the loop, so the
    // remaining rows are still tried.
    EXPECT_EQ(c.call(), c.expected) << c.name;
    // Including the module name in front and the newline behind makes the whole message count. A
    // line that merely begins with the expected text would not be found.
    EXPECT_NE(log.text().find(std::string(":SCRIPT:") + c.line + "\n"), std::string::npos) << c.name << '\n'
                                                                                           << log.text();
  }
  EXPECT_EQ(member, nullptr);
  // Neither the refused item count nor the copy from a combo box without a list may leave a list
  // behind.
  EXPECT_TRUE(combo_to.ComboBox.ItemList == nullptr);
  // Starting the sequence uses 6 bytes, and the refused append must not add to them, not even a
  // partial command.
  EXPECT_EQ(req.tx_used, 6u);
  // The bad count is neither corrected nor advanced by the calls that refused it.
  EXPECT_EQ(overrun.tx_used, 40u);
  // The entry that the overlong name was meant for stays empty.
  EXPECT_EQ(listed.ComboBox.ItemList[1], nullptr);
  // Releases the list made by script_gui_combobox_create_list. The count is 1 because listed is a
  // single definition, not an array.
  script_gui_fini_defs(1, &listed);
}

} // namespace
