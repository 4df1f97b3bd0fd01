/*
 * Finds a control by id in list order; unlike the lookup of tabs, a miss is logged
 * unconditionally.
 */
#include "boardlib/description/Tab.h"

#include "boardlib/description/Xml_Log.h"

Control* Tab::find_control(const std::string& id) {
  for (const auto& control : controls_)
    if (control->id() == id)
      return control.get();
  xml_log() << *this << "control id invalid:" << id << '\n';
  return nullptr;
}
