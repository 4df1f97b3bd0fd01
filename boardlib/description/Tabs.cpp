/*
 * Finds a tab by id in list order; the tab stays owned by the list, and callers that expect misses
 * can silence the log.
 */
#include "boardlib/description/Tabs.h"

#include "boardlib/description/Xml_Log.h"

bool Tabs::refresh_controls() { return true; }

bool Tabs::send_gui_changes() { return true; }

Tab* Tabs::find_tab(const std::string& id, bool report) {
  for (const auto& tab : tabs_)
    if (tab->id() == id)
      return tab.get();
  if (report)
    xml_log() << *this << "id invalid:" << id << '\n';
  return nullptr;
}
