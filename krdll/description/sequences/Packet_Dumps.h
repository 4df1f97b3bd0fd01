#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

// Readable dumps of the packets the library exchanges with the capture
// board. Each reads only the count bytes it is given: a truncated item or
// entry ends the dump. The stream's flags are restored afterwards.

// "num_bytes:", then a row of byte positions and a row of the bytes in hex.
void dump_byte_stream(std::ostream& out, const std::uint8_t* bytes, std::size_t count);
// A command-sequence packet, one line per item.
void dump_sequence_packet(std::ostream& out, const std::uint8_t* bytes, std::size_t count);
// A pin-configuration packet, one line per pin.
void dump_pin_config_packet(std::ostream& out, const std::uint8_t* bytes, std::size_t count);
