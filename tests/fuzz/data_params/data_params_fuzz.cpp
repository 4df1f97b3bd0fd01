// The data-params text of a DUT EEPROM is outside input: both readers (XML
// and script boards, with and without the unpacker adjustment) must take
// any text, with any numbers, without overflowing or reading past it.
#include "krdll/boards/capture/Capture_Config_Calculator.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool adjust : {false, true}) {
    Capture_Config_Calculator::Board_Facts facts;
    facts.adjust_unpacker = adjust;
    Capture_Config_Calculator xml(facts);
    xml.read_xml_params(text.c_str());
    Capture_Config_Calculator script(facts);
    script.read_script_params(text.c_str());
    for (int range = 0; range < script.range_count(); ++range)
      static_cast<void>(script.msb(range) + 0LL - script.lsb(range));
  }
  return 0;
}
