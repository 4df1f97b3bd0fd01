/*
 * Finds the typed value that a description text refers to, or reads the text as a number.
 * val_parser looks for the whole text among the root's values first, then for two names, then for
 * three, and returns the first hit. The number readers try literals before references, so a value
 * whose name reads as a number cannot be reached through them. Their callers tell the two cases
 * apart by the value pointer, which stays null for a literal.
 */
#include "krdll/description/values/Val_Parser.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/capture/Capture_Configuration.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/gui/Control.h"
#include "krdll/description/formulas/Formula.h"
#include "krdll/description/formulas/Formulas.h"
#include "krdll/description/gui/Gui.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/gui/Tab.h"
#include "krdll/description/gui/Tabs.h"
#include "krdll/description/formulas/Vars.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::size_t max_reference_length = 255;

// The first count non-empty parts of the text between ':' separators.
std::vector<std::string> split_parts(const std::string& text, std::size_t count) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (parts.size() < count && pos < text.size()) {
    const std::size_t colon = text.find(':', pos);
    const std::size_t end = colon == std::string::npos ? text.size() : colon;
    // Empty parts do not count: "a::b" gives a and b. With a count of 2, "a:b:c" also gives a and
    // b, and c is dropped.
    if (end > pos)
      parts.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

void report_failure(const char* what, const std::string& text, bool report) {
  if (report)
    xml_log() << "val_parser:" << what << text << '\n';
}

Base_Val_Type* find_pair(Root* root, const std::string& a, const std::string& b) {
  // A formula that lacks the second name does not end the search; the same pair is then tried as a
  // register and as a capture configuration.
  if (Formula* formula = root->formulas()->find_formula(a, false))
    if (Base_Val_Type* value = formula->vars()->find_value(b))
      return value;
  if (Register* reg = root->registers()->find_register(a, false))
    if (Base_Val_Type* value = reg->find_value(b))
      return value;
  if (Capture_Configuration* configuration = root->capture_configurations()->find(a, false))
    if (Base_Val_Type* value = configuration->find_value(b))
      return value;
  return nullptr;
}

Base_Val_Type* find_triple(Root* root, const std::string& a, const std::string& b, const std::string& c) {
  if (Tab* tab = root->gui()->tabs()->find_tab(a, false))
    if (Control* control = tab->find_control(b))
      if (Base_Val_Type* value = control->find_value(c))
        return value;
  if (Seq* seq = root->interface()->find_seq(a, false))
    if (Cmd* cmd = seq->find_cmd(b))
      if (Base_Val_Type* value = cmd->find_value(c))
        return value;
  return nullptr;
}

} // namespace

bool val_parser(Root* root, const std::string& text, Base_Val_Type*& value, bool report) {
  value = nullptr;
  if (text.size() > max_reference_length) {
    // Logged even when report is false, unlike the other failures.
    xml_log() << "val_parser:val too long to process:" << text << '\n';
    return false;
  }
  if ((value = root->find_value(text)))
    return true;
  std::string a, b, c;
  if (!split_pair(text, a, b)) {
    report_failure("could not split string:", text, report);
    return false;
  }
  // split_pair drops a third name, so "x:y:z" is first looked up as x:y. A pair that exists under
  // those names hides the triple.
  if ((value = find_pair(root, a, b)))
    return true;
  if (!split_triple(text, a, b, c)) {
    report_failure("Could not be parsed:", text, report);
    return false;
  }
  if ((value = find_triple(root, a, b, c)))
    return true;
  report_failure("Could not be parsed:", text, report);
  return false;
}

bool parse_number_value(Root* root, const std::string& text, double& number, Base_Val_Type*& value, bool report) {
  value = nullptr;
  if (text.empty()) {
    number = 0;
    return true;
  }
  // Integer literals first, so "010" is octal and "0xFFFFFFFF" keeps all
  // its bits; then decimal fractions and exponents.
  if (parse_c_integer(text, number) || parse_c_double(text, number))
    return true;
  // Both number readers leave their output alone on failure, so number still holds the caller's
  // value here.
  return val_parser(root, text, value, report);
}

bool parse_integer_value(Root* root, const std::string& text, std::int32_t& number, Base_Val_Type*& value,
                         bool report) {
  double real = 0;
  if (!parse_number_value(root, text, real, value, report))
    return false;
  // For a reference, number keeps what the caller put there. A literal is cut to 32 bits:
  // "0xFFFFFFFF" arrives as 4294967295.0 and becomes -1.
  if (!value)
    number = static_cast<std::int32_t>(low_32_bits(real));
  return true;
}

bool resolve_text_value(Root* root, const std::string& text, std::string& resolved, Base_Val_Type*& value) {
  // A failed lookup only means plain text, and val_parser has then left value null.
  if (!val_parser(root, text, value, false))
    resolved = text;
  return true;
}

bool split_pair(const std::string& text, std::string& first, std::string& second) {
  const auto parts = split_parts(text, 2);
  // The outputs are written only when both parts exist, so a failed split changes nothing.
  if (parts.size() != 2)
    return false;
  first = parts[0];
  second = parts[1];
  return true;
}

bool split_triple(const std::string& text, std::string& first, std::string& second, std::string& third) {
  const auto parts = split_parts(text, 3);
  if (parts.size() != 3)
    return false;
  first = parts[0];
  second = parts[1];
  third = parts[2];
  return true;
}

std::uint32_t low_32_bits(double number) {
  if (!std::isfinite(number))
    return 0;
  // fmod keeps the sign of the number, so negatives are moved up by 2^32 to fit the unsigned
  // range: -1.9 is truncated to -1 and gives 4294967295.
  double low = std::fmod(std::trunc(number), 4294967296.0);
  if (low < 0)
    low += 4294967296.0;
  return static_cast<std::uint32_t>(low);
}
