/*
 * Builds a list of actions from child elements and runs it. A table maps each element name to a
 * function that creates the matching Action; the new object parses its own attributes before the
 * list takes ownership. execute() later runs the stored actions in the order they were added, and
 * each one checks its own condition.
 */
#include "krdll/description/actions/Actions.h"

#include "krdll/description/actions/Action_Dbg_Dump.h"
#include "krdll/description/actions/Action_Enable_Triggered_Capture.h"
#include "krdll/description/actions/Action_Exec_Formula.h"
#include "krdll/description/actions/Action_Exec_Seq.h"
#include "krdll/description/actions/Action_Fpga_Reset.h"
#include "krdll/description/actions/Action_Get_Detected_Freq.h"
#include "krdll/description/actions/Action_Set_Reg_Bitfields.h"
#include "krdll/description/actions/Action_Set_Seq_Array.h"
#include "krdll/description/actions/Action_Update_Capture_Configuration.h"
#include "krdll/description/actions/Action_Update_Global.h"
#include "krdll/description/actions/Action_Update_Gui.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

namespace {

// Gives each action type a creation function of the same signature, so that plain function
// pointers can stand in the table below.
template <typename Kind> std::unique_ptr<Action> make(Root* root) { return std::make_unique<Kind>(root); }

struct Kind_Entry {
  const char* name;
  std::unique_ptr<Action> (*make)(Root*);
};

// Names are compared in full, so the order of rows does not matter as long as names differ. A new
// action type needs a row here, or create_child() refuses its element.
constexpr Kind_Entry kinds[] = {
    {"action_enable_triggered_capture", make<Action_Enable_Triggered_Capture>},
    {"action_fpga_reset", make<Action_Fpga_Reset>},
    {"action_dbg_dump", make<Action_Dbg_Dump>},
    {"action_update_gui", make<Action_Update_Gui>},
    {"action_update_global", make<Action_Update_Global>},
    {"action_update_capture_configuration", make<Action_Update_Capture_Configuration>},
    {"action_set_reg_bitfields", make<Action_Set_Reg_Bitfields>},
    {"action_set_seq_array", make<Action_Set_Seq_Array>},
    {"action_exec_formula", make<Action_Exec_Formula>},
    {"action_exec_seq", make<Action_Exec_Seq>},
    {"action_get_detected_freq", make<Action_Get_Detected_Freq>},
};

} // namespace

bool Actions::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") == 0) {
      id_ = attribute[1];
    } else {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
  }
  return true;
}

Element* Actions::create_child(const char* name, const char** attributes) {
  for (const auto& kind : kinds) {
    if (std::strcmp(name, kind.name) != 0)
      continue;
    // Owned locally until it has parsed: an invalid action is destroyed on return and never
    // reaches the list.
    std::unique_ptr<Action> action = kind.make(root_);
    if (!action->parse_attributes(name, attributes)) {
      xml_log() << *this << "Action invalid:" << *action << '\n';
      root_->stop_parser();
      return nullptr;
    }
    // The vector stores pointers, so the returned address stays valid when later additions make it
    // grow.
    return actions_.emplace_back(std::move(action)).get();
  }
  xml_log() << *this << "Unknown element:" << name << '\n';
  root_->stop_parser();
  return nullptr;
}

void Actions::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& action : actions_)
    action->dump(out);
}

// Actions that ran before the failing one are not undone, and those after it do not run.
bool Actions::execute() {
  for (const auto& action : actions_) {
    if (!action->execute()) {
      // Kept in a variable so that the list's own line and the action's dump go to the same log
      // object.
      Debug_Log_Line log = xml_log();
      log << *this << '\n';
      action->dump(log);
      return false;
    }
  }
  return true;
}

// Searches from the back, so "last" means position in the list: with formula, GUI update, formula,
// the third action's result is returned.
double Actions::last_formula_result() const {
  for (auto action = actions_.rbegin(); action != actions_.rend(); ++action)
    if (const auto* formula = dynamic_cast<const Action_Exec_Formula*>(action->get()))
      return formula->result();
  return 0.0;
}
