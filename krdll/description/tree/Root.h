#pragma once

#include "krdll/description/actions/Actions.h"
#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/tree/Element.h"
#include "krdll/description/formulas/Formulas.h"
#include "krdll/description/gui/Gui.h"
#include "krdll/description/sequences/Hw_Interface.h"
#include "krdll/description/board/Image_Map.h"
#include "krdll/description/board/Pins.h"
#include "krdll/description/registers/Registers.h"
#include "krdll/description/board/Sim_Properties.h"
#include "krdll/description/tree/Xml_Event_Stack.h"
#include "krdll/api/krdll_defs.h"

#include <expat.h>

#include <cstddef>
#include <map>
#include <string>

// The top of a description tree: owns one member per top-level element of a
// description document, the parser that reads documents into them, the
// global variables, and the callbacks through which the model reaches the
// board and the host (it never talks to either itself).
class Root : public Element, public Base_Val_Type_Container {
public:
  using Execute_Cmd_Seq_Helper = bool (*)(KrWord user, KrWord dut, KrWord tx_length, KrByte* tx, KrWord rx_length,
                                          KrByte* rx);
  using Bulk_Usb_Tx_Helper = bool (*)(KrWord user, KrWord dut, KrWord length, KrByte* bytes);
  using Bulk_Usb_Rx_Helper = bool (*)(KrWord user, KrWord dut, KrWord length, KrByte* buffer);
  using Gui_Cb = bool (*)(KrWord user, KrWord dut, KrWord tab, KrWord control, KrControlDefinition* definition);
  using Event_Cb = bool (*)(Kr_Dll_Event_Param* event, KrWord* reply);
  using Get_Fpga_Clock_Counts_Helper = bool (*)(KrWord user, KrDouble* fpga_clk_freq);
  using Get_Detected_Clock_Freq_Helper = bool (*)(KrWord user);
  using Execute_Enable_Triggered_Capture_Helper = bool (*)(KrWord user, KrWord dut, KrWord value);

  Root();
  ~Root() override;

  void set_board(KrWord user, KrWord dut);
  bool set_callbacks(Execute_Cmd_Seq_Helper execute_cmd_seq, Bulk_Usb_Tx_Helper bulk_usb_tx,
                     Bulk_Usb_Rx_Helper bulk_usb_rx, Gui_Cb gui, Event_Cb event,
                     Get_Fpga_Clock_Counts_Helper get_fpga_clock_counts, Get_Detected_Clock_Freq_Helper reset_fpga,
                     Execute_Enable_Triggered_Capture_Helper execute_enable_triggered_capture);

  Hw_Interface* interface() { return &interface_; }
  Pins* pins() { return &pins_; }
  Registers* registers() { return &registers_; }
  Gui* gui() { return &gui_; }
  Formulas* formulas() { return &formulas_; }
  Capture_Configurations* capture_configurations() { return &capture_configurations_; }
  Image_Map* image_map() { return &image_map_; }
  Sim_Properties* sim_properties() { return &sim_properties_; }
  Actions* calc_clk_freq_actions() { return &calc_clk_freq_; }
  XML_Parser parser() const { return parser_; }
  bool defaults_flag() const { return defaults_; }

  Base_Val_Type* find_value(const std::string& name) override;

  // No description comes near this size; a bigger file is refused before
  // it is read.
  static constexpr std::size_t max_description_size = 32 * 1024 * 1024;

  // Reads one document into the tree; what earlier documents added stays.
  // Only a regular file is read: a folder, device or FIFO is refused at once.
  bool load_description_file(const std::string& path);
  // Ends the running parse for good; the load then fails.
  void stop_parser();
  // The innermost element still open when the last document ended: after a
  // failed load, the element where reading stopped.
  const Element* open_element() const { return stack_.empty() ? this : stack_.top(); }

  bool refresh_globals();
  // Refreshes everything and reports the controls' defaults without reaching
  // the host; the calculated clock frequency.
  double apply_defaults();
  bool execute_boot_seq();
  // Sends the description's FPGA port-line configuration to the board.
  bool configure_pins();
  // Reads the document's version "%d.%d.%d.%d"; the number of fields read.
  int parse_version(KrVersionNumber* version) const;

  bool execute_cmd_seq(KrWord tx_length, KrByte* tx, KrWord rx_length, KrByte* rx);
  bool bulk_usb_tx(KrWord length, KrByte* bytes);
  bool bulk_usb_rx(KrWord length, KrByte* buffer);
  // Always true without reaching the host while defaults are being sent.
  bool gui_cb(KrWord tab, KrWord control, KrControlDefinition* definition);
  bool get_fpga_clock_counts();
  bool reset_fpga();
  bool execute_enable_triggered_capture(KrWord value);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

private:
  bool read_document(int fd, const std::string& path);
  bool send_defaults();
  bool not_set(const char* helper);

  Execute_Cmd_Seq_Helper execute_cmd_seq_helper_ = nullptr;
  Bulk_Usb_Tx_Helper bulk_usb_tx_helper_ = nullptr;
  Bulk_Usb_Rx_Helper bulk_usb_rx_helper_ = nullptr;
  Get_Detected_Clock_Freq_Helper get_detected_clock_freq_helper_ = nullptr;
  Execute_Enable_Triggered_Capture_Helper execute_enable_triggered_capture_helper_ = nullptr;
  Gui_Cb gui_cb_ = nullptr;
  Event_Cb event_cb_ = nullptr;
  Get_Fpga_Clock_Counts_Helper get_fpga_clock_counts_helper_ = nullptr;

  Hw_Interface interface_;
  Pins pins_;
  Gui gui_;
  Formulas formulas_;
  Registers registers_;
  Capture_Configurations capture_configurations_;
  Image_Map image_map_;
  Sim_Properties sim_properties_;
  KrWord user_ = 0;
  KrWord dut_ = 0;
  Xml_Event_Stack stack_;
  XML_Parser parser_;
  bool defaults_ = false;
  double fpga_clk_freq_ = 0;
  Basic_Val_Type<double> fpga_clk_freq_value_;
  double calculated_clk_freq_ = 0;
  Basic_Val_Type<double> calculated_clk_freq_value_;
  Actions calc_clk_freq_;
  std::map<std::string, Base_Val_Type*> globals_;
  Actions boot_seq_;
  std::string version_ = "0.0.0.0";
};
