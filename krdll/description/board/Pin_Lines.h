#pragma once

// The FPGA port lines by the names the descriptions use, and the pin slot
// through which the firmware addresses one: the SPI lines exist once per SPI
// set, every other line once.

// The line id given by a name of a description ("sclk", "conf_done" ...);
// false for an unknown name.
bool pin_line_id(const char* name, int& line_id);

// The slot of a line of an SPI set: line + 5 × set for the SPI lines, the
// line id itself for the others.
int pin_slot_index(int line_id, int set_id);

// The line id of a line that names none; it has no slot.
constexpr int no_pin_line = 73;
