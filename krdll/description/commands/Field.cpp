/*
 * Gives derived views a logged test for a missing buffer and a dump line that shows the buffer's
 * address.
 */
#include "krdll/description/commands/Field.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

bool Field::has_buffer() const {
  if (buffer_)
    return true;
  xml_log() << *this << "cmd buffer not set" << '\n';
  return false;
}

void Field::dump(std::ostream& out) const {
  Element::dump(out);
  write_indent(out);
  out << "buf_ptr:" << static_cast<const void*>(buffer_) << '\n';
}
