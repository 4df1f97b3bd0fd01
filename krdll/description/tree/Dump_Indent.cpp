/*
 * Keeps the shared nesting level, raised and lowered by the lifetime of Dump_Nesting objects.
 */
#include "krdll/description/tree/Dump_Indent.h"

namespace {
int dump_level = 0;
}

void write_indent(std::ostream& out) {
  for (int i = 0; i < dump_level; ++i)
    out << "    ";
}

Dump_Nesting::Dump_Nesting() { ++dump_level; }

Dump_Nesting::~Dump_Nesting() { --dump_level; }
