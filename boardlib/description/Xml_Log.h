#pragma once

#include <ostream>

// The log stream of the description model (module XML_LIB).
std::ostream& xml_log();
