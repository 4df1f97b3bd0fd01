// IPMI FRU images from a DUT's EEPROM are outside input: the parser must
// refuse any malformed image without reading outside it.
#include "krdll/description/board/Ipmi_Fru_Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  // The first byte sets how much room the caller offers, so that both
  // stored and skipped records are reached.
  const KrWord room = data[0] & 3;
  const std::size_t image_size = size - 1;
  auto image = std::make_unique<std::uint8_t[]>(image_size ? image_size : 1);
  if (image_size)
    std::memcpy(image.get(), data + 1, image_size);

  auto eeprom = std::make_unique<Ipmi_Eeprom>();
  Ipmi_Field fields[3];
  Ipmi_Multi_Power_Supply_Information power[3];
  Ipmi_Multi_Dc_Output dc_output[3];
  Ipmi_Multi_Dc_Load dc_load[3];
  Ipmi_Multi_Management management[3];
  Ipmi_Multi_Oem oem[3];
  Ipmi_Multi_Generic generic[3];
  Ipmi_Parse_Request request{image.get(), static_cast<KrWord>(image_size),
                             room,        fields,
                             room,        power,
                             room,        dc_output,
                             room,        dc_load,
                             room,        management,
                             room,        oem,
                             room,        generic,
                             eeprom.get()};
  ipmi_parse_fru(&request);
  return 0;
}
