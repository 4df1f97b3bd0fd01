// The image directory half of Dll_Context: folders, name resolution through
// the image map, file look-ups and the image-map entries.
#include "krdll/boards/Plain_Name.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/description/board/Board_Properties.h"
#include "krdll/description/board/Board_Property.h"
#include "krdll/description/board/Dut_Properties.h"
#include "krdll/description/board/Fpga_Properties.h"
#include "krdll/description/board/Sim_Properties.h"
#include "krdll/description/board/Vid_Pid_Unknown.h"
#include "krdll/description/tree/Root.h"
#include "krdll/log/Debug_Log.h"
#include "platform/sys/FileSearch.h"
#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

Debug_Log_Line utils_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_UTILS); }

// A 128-character text of an EEPROM record, up to its terminator.
std::string text(const KrStr128& field) { return std::string(field, strnlen(field, sizeof(KrStr128))); }

// Cuts the source so that the terminator fits in the field: a 200-byte text keeps its first 127
// bytes, and an empty one writes the terminator alone. Bytes behind the terminator keep their old
// content.
void copy_text(KrStr128& target, const std::string& source) {
  const std::size_t count = std::min(source.size(), sizeof(KrStr128) - 1);
  std::memcpy(target, source.data(), count);
  target[count] = '\0';
}

// The image map's name resolvers all take the ids and the six condition
// texts in the same order.
using Resolver = std::string (Image_Map::*)(std::int32_t, std::int32_t, std::int32_t, const std::string&,
                                            const std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&);

// Without a DUT all six condition texts are passed empty, even the board's own parts and
// description, so such a name is chosen by vid, pid and did alone. A caller that needs the texts
// to count must pass the DUT record.
std::string resolve(Image_Map& map, Resolver resolver, const Cypress_Eeprom& board, const Dut_Eeprom* dut) {
  const auto vid = static_cast<std::int32_t>(board.vid);
  const auto pid = static_cast<std::int32_t>(board.pid);
  const auto did = static_cast<std::int32_t>(board.did);
  if (!dut)
    return (map.*resolver)(vid, pid, did, "", "", "", "", "", "");
  return (map.*resolver)(vid, pid, did, text(board.cpu_part), text(board.fpga_part), text(dut->dut_name),
                         text(dut->dut_full_name), text(board.description), text(dut->firmware_location));
}

// The items of a comma-separated list.
std::vector<std::string> split(const std::string& list) {
  // An empty list gives one empty item, not none, and a trailing comma adds an empty last one:
  // "a,b," gives "a", "b" and "". Keeping empty items is what lets two lists be paired by
  // position. Blanks around a comma stay part of the item.
  std::vector<std::string> items;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = list.find(',', at);
    items.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos)
      return items;
    at = comma + 1;
  }
}

} // namespace

// Built on each call, so a new image directory counts here at once, while the settings already
// read stay in use until load_settings() runs again.
std::string Dll_Context::scripts_dir() const { return image_directory_ + "/scripts"; }

std::string Dll_Context::firmware_images_dir() const { return image_directory_ + "/firmware_images"; }

std::string Dll_Context::fpga_images_dir() const { return image_directory_ + "/fpga_images"; }

std::string Dll_Context::eeprom_images_dir() const { return image_directory_ + "/eeprom_images"; }

std::string Dll_Context::eeprom_image_path(const std::string& file_name) const {
  require_plain_name("EEPROM image file name", file_name);
  // An empty name would give the path of the folder itself, so it is refused here in addition to
  // the plain-name check.
  if (file_name.empty())
    throw Name_Refused("EEPROM image file name", file_name);
  return eeprom_images_dir() + "/" + file_name;
}

// Checks a name from the image map before it is joined to a folder, so a refused one throws before
// any directory is searched.
std::string Dll_Context::resolved_name(const char* what_for, const std::string& name) const {
  require_plain_name(what_for, name);
  return name;
}

// The '*' accepts any ending after the resolved name: "abc" finds "abc.bix" as well as
// "abc_v2.bix", and the first in sorted order is taken.
std::string Dll_Context::find_cpu_image(const Cypress_Eeprom& board) const {
  const std::string name =
      resolved_name("CPU image name", resolve(*settings().image_map(), &Image_Map::resolve_cpu_name, board, nullptr));
  return find_first_file(firmware_images_dir() + "/" + name + "*.bix");
}

std::string Dll_Context::find_fpga_image(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const {
  const std::string name =
      resolved_name("FPGA image name", resolve(*settings().image_map(), &Image_Map::resolve_fpga_name, board, &dut));
  return find_first_file(fpga_images_dir() + "/" + name + "*.bit");
}

std::string Dll_Context::find_board_description(const Cypress_Eeprom& board, std::string& pattern,
                                                const std::string& suffix) const {
  const std::string name =
      resolved_name("Board name", resolve(*settings().image_map(), &Image_Map::resolve_board_name, board, nullptr));
  // Filled in before the search, so the caller can still tell what was looked for when the result
  // is empty. If resolving the name throws, the pattern keeps its old value.
  pattern = scripts_dir() + "/" + name + "*" + suffix;
  return find_first_file(pattern);
}

std::string Dll_Context::find_dut_description(const Cypress_Eeprom& board, const Dut_Eeprom& dut, std::string& pattern,
                                              const std::string& suffix) const {
  const std::string name = resolved_name(
      "Register file name", resolve(*settings().image_map(), &Image_Map::resolve_register_name, board, &dut));
  pattern = scripts_dir() + "/" + name + "*" + suffix;
  return find_first_file(pattern);
}

std::string Dll_Context::find_generic_dut_description(const Cypress_Eeprom& board, std::string& pattern,
                                                      const std::string& suffix) const {
  const std::string name =
      resolved_name("Board name", resolve(*settings().image_map(), &Image_Map::resolve_board_name, board, nullptr));
  // With board name "abc" and suffix ".xml" the file name pattern is "abc_generic*.xml"; the DUT
  // plays no part in it.
  pattern = scripts_dir() + "/" + name + "_generic*" + suffix;
  return find_first_file(pattern);
}

std::string Dll_Context::find_capture_file(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const {
  const std::string name = resolved_name(
      "Capture file name", resolve(*settings().image_map(), &Image_Map::resolve_capture_name, board, &dut));
  return find_first_file(scripts_dir() + "/" + name + "*.cap.xml");
}

std::string Dll_Context::default_capture_file(const Cypress_Eeprom& board, std::int32_t variant) const {
  const std::string name =
      resolved_name("Board name", resolve(*settings().image_map(), &Image_Map::resolve_board_name, board, nullptr));
  return scripts_dir() + "/" + name + (variant == 1 ? "_default_1.cap.xml" : "_default_2.cap.xml");
}

// Builds a fixed path without a search, so a file that does not exist still gives a non-empty
// text, unlike the find_ look-ups.
std::string Dll_Context::general_access_file(const Cypress_Eeprom& board) const {
  const std::string name =
      resolved_name("Board name", resolve(*settings().image_map(), &Image_Map::resolve_board_name, board, nullptr));
  return scripts_dir() + "/" + name + "_general_access.xml";
}

// Works on its own copy, byte by byte. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which a signed char has from 0x80 up.
std::string Dll_Context::lower_case(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Dll_Context::find_first_file(const std::string& pattern) {
  // The folder is used as given (a Linux path may have capitals); the file
  // name is matched without regard to case and the matches are sorted, so
  // the first match does not depend on the directory's order.
  const std::size_t slash = pattern.rfind('/');
  // Splits at the last slash: "a/B/Abc*.bix" searches folder "a/B" for "abc*.bix". A pattern
  // without a slash searches the current directory.
  const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
  const std::string name_pattern = lower_case(slash == std::string::npos ? pattern : pattern.substr(slash + 1));
  const std::string shown = (slash == std::string::npos ? "" : folder + "/") + name_pattern;
  utils_log() << "Looking for:" << shown << " ..." << '\n';
  const std::vector<std::string> matches = kr::FileSearch::find(folder, name_pattern);
  if (matches.empty()) {
    utils_log() << shown << " not found." << '\n';
    return {};
  }
  utils_log() << matches.front() << " found." << '\n';
  // The matches are names within the folder, so it is put back in front; a pattern without a slash
  // gives "./" and the name.
  return folder + "/" + matches.front();
}

// An unknown board leaves by Vid_Pid_Unknown. Of the callers in this file only board_dut_lists()
// catches it; the others pass it on.
Board_Property& Dll_Context::board_property(const Cypress_Eeprom& board) const {
  return *settings().image_map()->board_properties()->find_board_property(
      static_cast<std::int32_t>(board.vid), static_cast<std::int32_t>(board.pid), static_cast<std::int32_t>(board.did));
}

// The look-up comes before either copy, so both buffers are untouched when the board is unknown.
void Dll_Context::board_cpu_fpga_names(const Cypress_Eeprom& board, KrStr128& cpu, KrStr128& fpga) const {
  const Board_Property& property = board_property(board);
  copy_text(cpu, property.cpu());
  copy_text(fpga, property.fpga());
}

std::string Dll_Context::board_friendly_name(const Cypress_Eeprom& board) const {
  return board_property(board).friendly_name();
}

// An unknown board is no failure here: it gives two empty lists and true. Both are cleared first,
// so nothing the caller had in them survives the caught exception.
bool Dll_Context::board_dut_lists(const Cypress_Eeprom& board, std::string& duts, std::string& descriptions) const {
  duts.clear();
  descriptions.clear();
  try {
    const Board_Property& property = board_property(board);
    // A list may be null, from which a std::string must not be built, so null becomes an empty
    // text.
    duts = property.duts() ? property.duts() : "";
    descriptions = property.dut_descs() ? property.dut_descs() : "";
  } catch (const Vid_Pid_Unknown&) {
  }
  return true;
}

// Pairs the two lists by position. With DUTs "A,B,C" and descriptions "x,y", B gives "y" and C
// gives an empty text, both with true. The description is overwritten on every step, so it means
// something only when the result is true.
bool Dll_Context::dut_description(const Cypress_Eeprom& board, const std::string& dut_name,
                                  std::string& description) const {
  std::string duts;
  std::string descriptions;
  board_dut_lists(board, duts, descriptions);
  const std::vector<std::string> names = split(duts);
  const std::vector<std::string> texts = split(descriptions);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A name without a description of its own gets an empty one.
    description = i < texts.size() ? texts[i] : std::string();
    if (names[i] == dut_name)
      return true;
  }
  return false;
}

bool Dll_Context::apply_name_replacement(const Cypress_Eeprom& board, KrStr128& name, KrStr128& dut_name) const {
  const Board_Property& property = board_property(board);
  if (property.replace()) {
    // The DUT name is read before it is cleared below. With prefix "P-" and DUT name "X1", name
    // becomes "P-X1" and dut_name is empty; a second call on the same buffers would leave just
    // "P-" in name.
    copy_text(name, property.replace_prefix() + text(dut_name));
    dut_name[0] = '\0';
  }
  return false;
}

// The DUT's full name alone is the key, so boards carrying the same DUT share one entry.
Dut_Property& Dll_Context::dut_property(const Cypress_Eeprom&, const Dut_Eeprom& dut) const {
  return *settings().image_map()->dut_properties()->find_dut_property(text(dut.dut_full_name));
}

// Looks up by the same resolved name from which find_fpga_image() builds its pattern. It serves
// only as a key here, never as part of a path, so it does not go through resolved_name().
Fpga_Property& Dll_Context::fpga_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) const {
  return *settings().image_map()->fpga_properties()->find_fpga_property(
      resolve(*settings().image_map(), &Image_Map::resolve_fpga_name, board, &dut));
}

Sim_Properties& Dll_Context::sim_properties() const { return *settings().sim_properties(); }

void Dll_Context::image_map_version(KrVersionNumber* version) const { settings().parse_version(version); }

kr::FileResult read_file(const std::string& path, KrByte* buffer, KrWord& length) {
  utils_log() << "read_file:" << path << '\n';
  int fd = -1;
  const kr::FileResult opened = kr::OpenRegularFile(path, fd);
  if (!opened.ok()) {
    // EINVAL marks a path that is not a regular file. Other errors, a denied permission included,
    // are logged as not found, but the returned result keeps the real error. On either return
    // length still holds the caller's value, so test the result first.
    if (opened.error == EINVAL)
      utils_log() << "read_file:" << path << " refused: " << opened.reason << '\n';
    else
      utils_log() << "read_file:" << path << " not found" << '\n';
    return opened;
  }
  kr::FileResult result;
  std::size_t filled = 0;
  // One read may deliver less than asked for, so it goes on until the buffer is full or the file
  // ends. With room for 8192 bytes and a file of 5000, a later read returns 0 and length becomes
  // 5000, still with an ok result.
  while (filled < length) {
    const ssize_t n = ::read(fd, buffer + filled, length - filled);
    // A signal interrupted the call before any byte arrived; nothing is lost by asking again.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // errno is taken at once, since the close() below may change it.
      result = kr::FileResult::fromErrno(errno);
      break;
    }
    if (n == 0)
      break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Set after a read error too, so it then counts the bytes that arrived before the failure.
  length = static_cast<KrWord>(filled);
  return result;
}
