/*
 * Searches the configurations in order by id and returns the first match, which the list goes on
 * owning; a miss gives null.
 */
#include "boardlib/description/Capture_Configurations.h"

#include "boardlib/description/Xml_Log.h"

Capture_Configuration* Capture_Configurations::find(const std::string& id, bool report) {
  for (const auto& configuration : configurations_)
    if (configuration->id() == id)
      return configuration.get();
  if (report)
    xml_log() << *this << "id not found:" << id << '\n';
  return nullptr;
}

bool Capture_Configurations::refresh() { return true; }
