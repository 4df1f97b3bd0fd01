#pragma once

#include "krdll/description/tree/Element.h"

#include <muParser.h>

#include <string>

// Logs an expression-parser error after the element's location and stops
// the running parse.
void fail_parse(Element& element, const std::string& message);

// Runs work that may evaluate formulas or define formula names while a
// document is being parsed. An expression-parser error must not unwind
// through the XML parser's callbacks: it fails the load instead (fail_parse),
// and the result is false.
template <typename Work> bool parse_guarded(Element& element, Work work) {
  try {
    work();
    return true;
  } catch (const mu::Parser::exception_type& error) {
    fail_parse(element, error.GetMsg());
    return false;
  }
}
