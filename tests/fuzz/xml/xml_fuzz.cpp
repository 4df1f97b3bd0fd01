// Description documents are outside input: any text must load or fail
// cleanly, and the tree it leaves must stay usable.
#include "krdll/description/board/Dut_Unknown.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/board/Vid_Pid_Unknown.h"
#include "tests/support/TempFile.h"

#include <muParser.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// One file per process in the temp folder, removed when the process ends.
const std::string& document_path() {
  static const kr::test::TempFile document;
  return document.path();
}

bool write_document(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(document_path().c_str(), "wb");
  if (!file)
    return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// A formula that does not parse throws the expression parser's error out of
// the refresh that follows a document; the worker ends the command with it,
// and so does this stand-in for the worker.
void load(Root& root) {
  try {
    root.load_description_file(document_path());
  } catch (const mu::Parser::exception_type&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!write_document(data, size))
    return 0;
  Root root;
  load(root);
  // A second load into the same root starts from the root again.
  load(root);

  std::ostringstream dump;
  root.dump(dump);
  KrVersionNumber version{};
  root.parse_version(&version);
  try {
    root.image_map()->resolve_fpga_name(0x1111, 0x2222, 0, "cpu", "Fpga", "Dut", "Dut full", "board", "field");
  } catch (const Vid_Pid_Unknown&) {
  }
  try {
    root.image_map()->dut_properties()->find_dut_property("Board-ABC12");
  } catch (const Dut_Unknown&) {
  }
  std::int32_t value = 0;
  root.sim_properties()->get_property("mem_size", value);
  return 0;
}
