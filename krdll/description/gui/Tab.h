#pragma once

#include "krdll/description/gui/Control.h"
#include "krdll/description/tree/Element.h"
#include "krdll/api/krdll_defs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One tab of the register panel ("tab") with its controls. A general tab
// holds the eight general control kinds, a Level-1 tab (type "level1") only
// Level-1 register controls. The host reads the controls' records from the
// tab's definition array, which every refresh brings up to date.
class Tab : public Element {
public:
  Tab(Root* root, std::uint32_t tab_index);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  int control_count() const { return static_cast<int>(controls_.size()); }
  KrControlDefinition* control_definitions() { return definitions_.empty() ? nullptr : definitions_.data(); }
  // Logs an index outside the controls and returns null.
  Control* control_at(int index);
  // The first control with exactly that id, or null after logging the miss.
  Control* find_control(const std::string& id);
  std::string caption() const { return caption_; }
  std::string tags() const { return tags_; }
  std::uint32_t level() const { return level_; }

  // Refreshes every control, then copies their records into the definition
  // array; false at the first failure, with nothing copied.
  bool refresh_controls();
  // Reports every changed control in order; false at the first failure.
  bool send_gui_changes();
  // Brings the array's copy of one control's record up to date: a control
  // that replaced arrays its record points at calls it, so that the host
  // never reads the freed ones.
  void copy_definition(std::uint32_t control_index);

private:
  void copy_definitions();

  bool general_ = true;
  std::string caption_;
  std::string tags_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<KrControlDefinition> definitions_;
  std::uint32_t tab_index_;
  std::uint32_t level_ = 2;
};
