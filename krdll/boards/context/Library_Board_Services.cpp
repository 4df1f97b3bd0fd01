/*
 * Answers a board's questions from the library's single Dll_Context, which holds the state behind
 * these calls. Requests flow from the board to the context; the two free functions gui_changed and
 * event carry control the other way, from a board to the host's callbacks. Two file look-ups do
 * more than forward: default_capture_file and general_access_file pass the context's path through
 * any_case first.
 */
#include "krdll/boards/context/Library_Board_Services.h"

#include "krdll/boards/context/Dll_Context.h"

namespace {

Dll_Context& context() { return Dll_Context::instance(); }

// Has the shape of Root::Gui_Cb, which passes no object along, so it finds the context through the
// accessor above.
bool gui_changed(KrWord board, KrWord dut, KrWord tab, KrWord control, KrControlDefinition* definition) {
  return context().invoke_gui_change_callback(board, dut, tab, control, definition);
}

bool event(Kr_Dll_Event_Param* param, KrWord* reply) {
  // Starting at 0 gives reply a defined value even if no callback sets an answer: the caller then
  // reads 0. The returned flag, not the reply, tells whether the callback was called.
  KrBool answer = 0;
  const bool called = context().invoke_event_callback(param, &answer);
  // A caller with no interest in the answer may pass null.
  if (reply)
    *reply = answer;
  return called;
}

// Returns the file that find_first_file reports for the path, or the path itself if that is empty,
// so a non-empty path never turns into an empty one.
std::string any_case(const std::string& path) {
  const std::string found = Dll_Context::find_first_file(path);
  return found.empty() ? path : found;
}

} // namespace

Board_Property* Library_Board_Services::board_property(const Cypress_Eeprom& board) {
  // The address of what the context's reference names: never null, not the caller's to delete, and
  // changes made through it reach that same object. The three look-ups below work alike.
  return &context().board_property(board);
}

Dut_Property* Library_Board_Services::dut_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) {
  return &context().dut_property(board, dut);
}

Fpga_Property* Library_Board_Services::fpga_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) {
  return &context().fpga_property(board, dut);
}

Sim_Properties* Library_Board_Services::sim_properties() { return &context().sim_properties(); }

void Library_Board_Services::board_cpu_fpga_names(const Cypress_Eeprom& board, char* cpu, char* fpga) {
  // The casts turn plain char pointers back into the fixed arrays the context expects. Both must
  // point at a whole KrStr128, as the size is no longer checked by the compiler.
  context().board_cpu_fpga_names(board, *reinterpret_cast<KrStr128*>(cpu), *reinterpret_cast<KrStr128*>(fpga));
}

std::string Library_Board_Services::board_friendly_name(const Cypress_Eeprom& board) {
  return context().board_friendly_name(board);
}

void Library_Board_Services::board_dut_lists(const Cypress_Eeprom& board, std::string& duts, std::string& descs) {
  context().board_dut_lists(board, duts, descs);
}

bool Library_Board_Services::dut_description(const Cypress_Eeprom& board, const std::string& name, std::string& desc) {
  return context().dut_description(board, name, desc);
}

void Library_Board_Services::apply_name_replacement(const Cypress_Eeprom& board, char* name, char* dut_name) {
  // Both names are passed as writable KrStr128 arrays, so each pointer needs that full room
  // whatever the length of the text in it.
  context().apply_name_replacement(board, *reinterpret_cast<KrStr128*>(name), *reinterpret_cast<KrStr128*>(dut_name));
}

std::string Library_Board_Services::find_board_description(const Cypress_Eeprom& board, std::string& pattern,
                                                           const std::string& suffix) {
  // pattern goes on as a writable reference, so whatever the context stores in it is seen by the
  // caller along with the returned path. This also holds for the two DUT look-ups that follow.
  return context().find_board_description(board, pattern, suffix);
}

std::string Library_Board_Services::find_dut_description(const Cypress_Eeprom& board, const Dut_Eeprom& dut,
                                                         std::string& pattern, const std::string& suffix) {
  return context().find_dut_description(board, dut, pattern, suffix);
}

std::string Library_Board_Services::find_generic_dut_description(const Cypress_Eeprom& board, std::string& pattern,
                                                                 const std::string& suffix) {
  return context().find_generic_dut_description(board, pattern, suffix);
}

std::string Library_Board_Services::find_fpga_image(const Cypress_Eeprom& board, const Dut_Eeprom& dut) {
  return context().find_fpga_image(board, dut);
}

std::string Library_Board_Services::find_cpu_image(const Cypress_Eeprom& board) {
  return context().find_cpu_image(board);
}

std::string Library_Board_Services::eeprom_image_path(const std::string& name) {
  return context().eeprom_image_path(name);
}

std::string Library_Board_Services::image_directory() { return context().image_directory(); }

Root::Gui_Cb Library_Board_Services::gui_change_callback() { return gui_changed; }

Root::Event_Cb Library_Board_Services::event_callback() { return event; }

std::string Library_Board_Services::find_capture_file(const Cypress_Eeprom& board, const Dut_Eeprom& dut) {
  // Returned as the context gives it, without the any_case step used for the two files below.
  return context().find_capture_file(board, dut);
}

// The image directory's files are named in lower case, whatever case the
// image map gives the board's name: the named file is looked up the way every
// other file is, without regard to case. Without a match the name stays, so
// the load reports the file that is missing.
std::string Library_Board_Services::default_capture_file(const Cypress_Eeprom& board, std::int32_t variant) {
  return any_case(context().default_capture_file(board, variant));
}

std::string Library_Board_Services::general_access_file(const Cypress_Eeprom& board) {
  return any_case(context().general_access_file(board));
}

void Library_Board_Services::set_polling_paused(bool paused) { context().set_polling_paused(paused); }

void Library_Board_Services::invoke_data_callback(Kr_Dll_Data_Param* data) {
  // The context's second argument is always null here, and nothing is reported back to the board.
  context().invoke_data_callback(data, nullptr);
}
