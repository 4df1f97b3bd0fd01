#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/gui/Tab.h"
#include "krdll/api/krdll_defs.h"

#include <memory>
#include <string>
#include <vector>

// The tabs of the register panel ("tabs"), in document order, and the tab
// records handed to the host: caption, tags and level of each tab, copied
// when the element closes.
class Tabs : public Element {
public:
  using Element::Element;

  // Only "title".
  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  int tab_count() const { return static_cast<int>(tabs_.size()); }
  // Null before the element closed.
  Kr_Gui_Tab* tab_records() { return records_.empty() ? nullptr : records_.data(); }
  // At most 255 characters of the title.
  const char* title();
  // With report set, an index outside the tabs is logged.
  Tab* tab_at(int index, bool report);
  // The first tab with exactly that id, or null (logged when report is set).
  Tab* find_tab(const std::string& id, bool report);

  // Refreshes every tab's controls; false at the first failure.
  bool refresh_controls();
  // Reports every changed control, tab by tab; false at the first failure.
  bool send_gui_changes();

private:
  std::vector<std::unique_ptr<Tab>> tabs_;
  std::vector<std::unique_ptr<char[]>> captions_;
  std::vector<std::unique_ptr<char[]>> tags_;
  std::vector<Kr_Gui_Tab> records_;
  char title_buffer_[256] = {};
  std::string title_;
};
