/*
 * Turns texts from the description into variables of a concrete type and back. refresh picks the
 * conversion by type: numbers come from a literal or from a numeric value the text refers to,
 * enumerated kinds from a word or a value of the same kind, and the text kind from plain text or
 * another value. The result goes through set, which writes the bound variable and runs the change
 * callback only if the value differs. update_text goes the other way, from the variable to the
 * text.
 */
#include "krdll/description/values/Basic_Val_Type.h"

#include "krdll/log/Debug_Log_Names.h"
#include "krdll/description/values/Val_Parser.h"
#include "krdll/description/tree/Xml_Log.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The words of an enumerated kind: those accepted by refresh, and the one
// update_text writes for a value.
template <typename T> struct Enum_Words;

template <> struct Enum_Words<KrNumValueType> {
  static constexpr std::pair<std::string_view, KrNumValueType> read[] = {
      {"hex", KrHex}, {"integer", KrInteger}, {"float", KrFloat}};
  // The last word also stands for any value not tested for, here and in the similar functions
  // below.
  static const char* write(KrNumValueType v) { return v == KrHex ? "hex" : v == KrInteger ? "integer" : "float"; }
};

template <> struct Enum_Words<KrRegisterType> {
  static constexpr std::pair<std::string_view, KrRegisterType> read[] = {
      {"ro", KR_REGISTER_TYPE_READ_ONLY}, {"rw", KR_REGISTER_TYPE_READ_WRITE}, {"wo", KR_REGISTER_TYPE_WRITE_ONLY}};
  static const char* write(KrRegisterType v) {
    return v == KR_REGISTER_TYPE_READ_ONLY ? "ro" : v == KR_REGISTER_TYPE_READ_WRITE ? "rw" : "wo";
  }
};

template <> struct Enum_Words<KrRegisterAction> {
  static constexpr std::pair<std::string_view, KrRegisterAction> read[] = {{"read", KR_REGISTER_ACTION_READ},
                                                                           {"write", KR_REGISTER_ACTION_WRITE}};
  static const char* write(KrRegisterAction v) { return v == KR_REGISTER_ACTION_READ ? "read" : "write"; }
};

template <> struct Enum_Words<KrBitSize> {
  static constexpr std::pair<std::string_view, KrBitSize> read[] = {{"8", KR_BIT_SIZE_8}, {"16", KR_BIT_SIZE_16}};
  static const char* write(KrBitSize v) { return v == KR_BIT_SIZE_8 ? "8" : "16"; }
};

// The capture board's special-function-register method has no word.
template <> struct Enum_Words<Kr_Debug_Access_Method> {
  static constexpr std::pair<std::string_view, Kr_Debug_Access_Method> read[] = {
      {"mm", KR_DEBUG_ACCESS_MEMORY_MAPPED},
      {"spi", KR_DEBUG_ACCESS_SPI},
      {"port_fpga", KR_DEBUG_ACCESS_PORT_FPGA_REGISTER},
      {"i2c", KR_DEBUG_ACCESS_I2C},
      {"private", KR_DEBUG_ACCESS_PRIVATE}};
  static const char* write(Kr_Debug_Access_Method v) {
    // The words are string literals, so data() ends in a zero byte and stays good after the
    // return.
    for (const auto& [word, value] : read)
      if (value == v)
        return word.data();
    // refresh does not accept this word, so a text written this way cannot be read back.
    return "unknown";
  }
};

template <> struct Enum_Words<KrDataFormat> {
  static constexpr std::pair<std::string_view, KrDataFormat> read[] = {
      {"binary", KrBinaryFormat}, {"offset", KrOffsetBinaryFormat}, {"twos", KrTwosComplementFormat}};
  static const char* write(KrDataFormat v) {
    return v == KrBinaryFormat ? "binary" : v == KrTwosComplementFormat ? "twos" : "offset";
  }
};

void log_invalid(const std::string& text) { xml_log() << "Value invalid: " << text << '\n'; }

// The current number of a numeric typed value; false for any other kind.
bool numeric_target(Base_Val_Type* target, double& number) {
  // Stays false when none of the casts fits, which is how text and enumerated kinds are turned
  // down.
  bool valid = false;
  if (auto* d = dynamic_cast<Basic_Val_Type<double>*>(target)) {
    const double* v = d->get(&valid);
    number = *v;
  } else if (auto* u = dynamic_cast<Basic_Val_Type<std::uint32_t>*>(target)) {
    const std::uint32_t* v = u->get(&valid);
    number = *v;
  } else if (auto* b = dynamic_cast<Basic_Val_Type<unsigned char>*>(target)) {
    const unsigned char* v = b->get(&valid);
    number = *v;
  }
  return valid;
}

// The number a numeric kind's text stands for: a literal or a numeric value
// it refers to.
bool resolve_number(Root* root, const std::string& text, double& number) {
  Base_Val_Type* target = nullptr;
  if (!parse_number_value(root, text, number, target, false))
    return false;
  // Without a target the text was a literal and number is already set. With one, its current
  // number is used, and a target that is not numeric fails.
  return target == nullptr || numeric_target(target, number);
}

// Takes the words in all lower or all upper case only; "True" is not accepted. number is left
// alone on failure.
bool boolean_word(const std::string& text, double& number) {
  if (text == "true" || text == "TRUE")
    number = 1;
  else if (text == "false" || text == "FALSE")
    number = 0;
  else
    return false;
  return true;
}

// "%f" and "%.2f" without the process locale: always a '.' decimal point.
std::string fixed_text(double number, int decimals, std::size_t max_length) {
  // The largest double has 309 digits before the point; with a sign, the point and six decimals
  // that makes 317 characters, which fits.
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, decimals);
  std::string result = ec == std::errc() ? std::string(text, end) : std::string();
  // Cuts characters off the end, so an overlong number loses its decimals first.
  if (result.size() > max_length)
    result.resize(max_length);
  return result;
}

template <typename T> bool refresh_enum(Basic_Val_Type<T>& value, Root* root, const std::string& text) {
  std::string resolved;
  Base_Val_Type* target = nullptr;
  resolve_text_value(root, text, resolved, target);
  if (target) {
    // A reference must lead to a value of the same enumerated type. Its current value is copied,
    // so a later change there arrives only with another refresh.
    auto* same_kind = dynamic_cast<Basic_Val_Type<T>*>(target);
    if (!same_kind)
      return false;
    bool valid = false;
    const T* v = same_kind->get(&valid);
    return valid && value.set(*v);
  }
  // Words are compared exactly, including case.
  for (const auto& [word, enum_value] : Enum_Words<T>::read)
    if (word == resolved)
      return value.set(enum_value);
  log_invalid(text);
  return false;
}

// Unlike the two integer kinds below, this one does not take "true" or "false".
bool refresh_kind(Basic_Val_Type<double>& value, Root* root, const std::string& text) {
  double number = 0;
  if (!resolve_number(root, text, number)) {
    log_invalid(text);
    return false;
  }
  return value.set(number);
}

bool refresh_kind(Basic_Val_Type<std::uint32_t>& value, Root* root, const std::string& text) {
  double number = 0;
  // The boolean words are tried only after the text has failed as a number; "true" then gives 1
  // and "false" 0.
  if (!resolve_number(root, text, number) && !boolean_word(text, number)) {
    log_invalid(text);
    return false;
  }
  return value.set(low_32_bits(number));
}

bool refresh_kind(Basic_Val_Type<unsigned char>& value, Root* root, const std::string& text) {
  double number = 0;
  if (!resolve_number(root, text, number) && !boolean_word(text, number)) {
    log_invalid(text);
    return false;
  }
  // Keeps the lowest byte only: 300 is 0x12C, so 0x2C, or 44, is stored.
  return value.set(static_cast<unsigned char>(low_32_bits(number) & 0xFF));
}

// The overloads above are preferred for the number types, which leaves the enumerated kinds to
// this template.
template <typename T> bool refresh_kind(Basic_Val_Type<T>& value, Root* root, const std::string& text) {
  return refresh_enum(value, root, text);
}

template <typename T> bool differs(const T& a, const T& b) { return a != b; }

// A NaN compares equal to everything here, so it never counts as a change.
bool differs(double a, double b) { return a < b || a > b; }

// Six decimals and at most 127 characters: 0.5 becomes "0.500000".
std::string value_text(double value) { return fixed_text(value, 6, 127); }

// Written as a signed number: values from 0x80000000 up print negative.
std::string value_text(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::string value_text(unsigned char value) { return std::to_string(value); }

template <typename T> std::string value_text(T value) { return Enum_Words<T>::write(value); }

// A 32-bit number is printed unsigned here: 0xFFFFFFFF shows as 4294967295, although value_text
// writes it as "-1".
template <typename T> void print_value(std::ostream& out, T value) { out << value; }

// Prints the byte as a character: 65 comes out as A, while value_text gives "65".
void print_value(std::ostream& out, unsigned char value) { out << static_cast<char>(value); }

} // namespace

// The callback runs after the write, so it can already read the new value from the variable.
// Setting an equal value is silent and still returns true.
template <typename T> bool Basic_Val_Type<T>::set(const T& value) {
  if (differs(value, *variable_)) {
    *variable_ = value;
    notify_change();
  }
  return true;
}

// Hands out the bound variable itself, so a write through the pointer does not run the change
// callback. valid may be null.
template <typename T> T* Basic_Val_Type<T>::get(bool* valid) {
  if (valid)
    *valid = true;
  return variable_;
}

template <typename T> bool Basic_Val_Type<T>::refresh(Root* root) { return refresh_kind(*this, root, text_); }

template <typename T> bool Basic_Val_Type<T>::update_text() {
  text_ = value_text(*variable_);
  return true;
}

template <typename T> void Basic_Val_Type<T>::print(std::ostream& out) const {
  out << "val_str:" << text_ << " val:";
  print_value(out, *variable_);
}

// The member bodies are defined in this source file, so a kind has to be listed here before other
// source files can link against them.
template class Basic_Val_Type<double>;
template class Basic_Val_Type<std::uint32_t>;
template class Basic_Val_Type<unsigned char>;
template class Basic_Val_Type<KrNumValueType>;
template class Basic_Val_Type<KrRegisterType>;
template class Basic_Val_Type<KrRegisterAction>;
template class Basic_Val_Type<KrBitSize>;
template class Basic_Val_Type<Kr_Debug_Access_Method>;
template class Basic_Val_Type<KrDataFormat>;

// The text kind.

const char* Basic_Val_Type<char*>::bound_text() const { return *variable_ ? *variable_ : ""; }

// Leaves the variable pointing at this object's own buffer, so the caller's text need not outlive
// the call. The test avoids copying the buffer onto itself, which strncpy does not allow. A text
// longer than max_length is cut, and since strncpy then adds no zero byte, one is written by hand.
void Basic_Val_Type<char*>::store(const char* value) {
  if (value != buffer_) {
    std::strncpy(buffer_, value, max_length);
    buffer_[max_length] = '\0';
  }
  *variable_ = buffer_;
}

// Null counts as an empty text. If the variable is null and the new text is empty, the two compare
// equal and the variable stays null.
bool Basic_Val_Type<char*>::set(char* const& value) {
  const char* text = value ? value : "";
  if (std::strcmp(text, bound_text()) != 0) {
    store(text);
    notify_change();
  }
  return true;
}

char** Basic_Val_Type<char*>::get(bool* valid) {
  if (valid)
    *valid = true;
  return variable_;
}

bool Basic_Val_Type<char*>::refresh(Root* root) {
  std::string resolved;
  Base_Val_Type* target = nullptr;
  resolve_text_value(root, text_, resolved, target);
  if (target) {
    double number = 0;
    if (numeric_target(target, number)) {
      // Numbers in the upper half of the 32-bit range are written as negative ones: 4294967295
      // becomes -1 and gives the text "-1.00".
      if (number > 2147483647.0)
        number -= 4294967296.0;
      resolved = fixed_text(number, 2, max_length);
    } else if (auto* text_value = dynamic_cast<Basic_Val_Type<char*>*>(target)) {
      bool valid = false;
      char** bound = text_value->get(&valid);
      // Copied into resolved first, so the text is held here and not in the other value while set
      // runs.
      resolved = *bound ? *bound : "";
    } else {
      // A reference to an enumerated value cannot be turned into text, and the variable keeps what
      // it had.
      return false;
    }
  }
  char* text = resolved.data();
  return set(text);
}

bool Basic_Val_Type<char*>::update_text() {
  text_ = bound_text();
  // Other code may have pointed the variable at its own text; this copies that text into the
  // buffer and points the variable there. A null variable ends up as an empty text. The change
  // callback is not run.
  store(bound_text());
  return true;
}

void Basic_Val_Type<char*>::print(std::ostream& out) const { out << "val_str:" << text_ << " val:" << bound_text(); }
