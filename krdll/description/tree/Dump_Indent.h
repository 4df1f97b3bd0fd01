#pragma once

#include <ostream>

// Dumps of the description tree indent each element by its nesting level.
// The level is one process-wide counter: a container raises it around the
// dumps of its children.
void write_indent(std::ostream& out);

class Dump_Nesting {
public:
  Dump_Nesting();
  ~Dump_Nesting();
  Dump_Nesting(const Dump_Nesting&) = delete;
  Dump_Nesting& operator=(const Dump_Nesting&) = delete;
};
