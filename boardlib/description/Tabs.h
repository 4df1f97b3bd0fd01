#pragma once

#include "boardlib/description/Element.h"
#include "boardlib/description/Tab.h"

#include <memory>
#include <string>
#include <vector>

// The tabs of the register panel.
class Tabs : public Element {
public:
  using Element::Element;

  // Refreshes every control's values; false at the first failure.
  bool refresh_controls();
  // Reports every changed control through the root's GUI callback; false at
  // the first failure.
  bool send_gui_changes();
  // The tab with that id, or null (logged when report is set).
  Tab* find_tab(const std::string& id, bool report);

private:
  std::vector<std::unique_ptr<Tab>> tabs_;
};
