/*
 * Reports a formula error against its element, then stops the parser through the element's root,
 * which must not be null.
 */
#include "boardlib/description/Parse_Guard.h"

#include "boardlib/description/Root.h"
#include "boardlib/description/Xml_Log.h"

void fail_parse(Element& element, const std::string& message) {
  xml_log() << element << "Formula error:" << message << '\n';
  element.root()->stop_parser();
}
