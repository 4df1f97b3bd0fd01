#pragma once

#include "krdll/description/actions/Actions.h"
#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/tree/Element.h"
#include "krdll/description/tree/Number_List.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// One way of capturing samples ("capture_configuration", or the defaults
// that "capture_configurations" itself carries): named values bound to the
// fields of one public and one private capture record, the channel
// selection and LSB position lists, and the action lists of the six capture
// stages. The id only identifies the element in messages; the name is the
// configuration's key.
class Capture_Configuration : public Element, public Base_Val_Type_Container {
public:
  Capture_Configuration(Root* root, Kr_Capture_Configuration* public_record, Kr_Priv_Cap_Config* private_record);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  // Writes the lists into the private record's channel and LSB arrays.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  // Every named value in name order; false at the first failure.
  virtual bool refresh();
  virtual bool update_texts();
  // Runs the list of the stage of exactly that name; false for any other.
  virtual bool execute_stage(const std::string& stage);
  virtual bool sanity_check_pass() const { return sanity_check_pass_ != 0; }

  // A miss is logged.
  Base_Val_Type* find_value(const std::string& name) override;

  const std::string& name() const { return name_text_; }
  Kr_Capture_Configuration* public_record() { return public_; }
  Kr_Priv_Cap_Config* private_record() { return private_; }
  const Number_List& channel_selection() const { return channel_selection_; }
  const Number_List& lsb_positions() const { return lsb_positions_; }

private:
  void create_values();
  template <typename Value, typename Field> void add(const std::string& name, Field* field);
  Actions* stage_list(const std::string& stage);
  bool write_list(const Number_List& list, KrWord* entries, int capacity, const char* too_many);

  std::map<std::string, std::unique_ptr<Base_Val_Type>> values_;
  Actions sanity_check_;
  Actions pre_fpga_init_;
  Actions pre_init_;
  Actions pre_start_;
  Actions pre_data_;
  Actions post_data_;
  Number_List channel_selection_;
  Number_List lsb_positions_;
  std::uint32_t sanity_check_pass_ = 0;
  std::string name_text_;
  Kr_Capture_Configuration* public_;
  Kr_Priv_Cap_Config* private_;
};
