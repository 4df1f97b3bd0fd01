/*
 * Logs a formula error against the element being read and stops the parse under way.
 */
#include "krdll/description/tree/Parse_Guard.h"

#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

void fail_parse(Element& element, const std::string& message) {
  xml_log() << element << "Formula error:" << message << '\n';
  element.root()->stop_parser();
}
