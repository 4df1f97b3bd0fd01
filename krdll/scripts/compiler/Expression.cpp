/*
 * Parses one text into an Expression with a cursor that moves forward unless it is set back.
 * Expression::parse first tries an assignment to an array element; when the text does not open
 * with one, it starts again at the beginning and reads a bare call. Blanks are not skipped and
 * both forms must use up the whole text, so a stray space or a trailing character gives no result.
 */
#include "krdll/scripts/compiler/Expression.h"

#include <cctype>

namespace {

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Takes the longest run of name characters, then puts the cursor back and returns an empty
  // string when that run is no identifier, as with "9a".
  std::string identifier() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      ++pos_;
    const std::string_view name = text_.substr(start, pos_ - start);
    if (!Expression::is_identifier(name)) {
      pos_ = start;
      return {};
    }
    return std::string(name);
  }
  std::optional<unsigned> number() {
    const std::size_t start = pos_;
    unsigned value = 0;
    // Stopping after six digits keeps the value at 999999 or below, so it cannot overflow; a
    // seventh digit stays unread and makes the take(']') in element fail.
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) && pos_ - start < 6)
      value = value * 10 + static_cast<unsigned>(text_[pos_++] - '0');
    if (pos_ == start)
      return std::nullopt;
    return value;
  }
  // name[index] of one of the object arrays.
  bool element(std::string& name, unsigned& index) {
    name = identifier();
    if (!Expression::is_object_array(name) || !take('['))
      return false;
    const auto value = number();
    if (!value || !take(']'))
      return false;
    index = *value;
    return true;
  }
  std::size_t pos() const { return pos_; }
  void reset(std::size_t pos) { pos_ = pos; }

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// name() or name(array[index]) up to the end of the text.
bool read_call(Reader& in, Expression& expression) {
  expression.function = in.identifier();
  if (expression.function.empty() || Expression::is_object_array(expression.function) || !in.take('('))
    return false;
  if (!in.take(')')) {
    if (!in.element(expression.argument, expression.argument_index) || !in.take(')'))
      return false;
    expression.has_argument = true;
  }
  return in.at_end();
}

} // namespace

bool Expression::is_identifier(std::string_view text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
    return false;
  // isalnum depends on the locale, so the test against 127 keeps bytes outside ASCII out.
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_') || static_cast<unsigned char>(c) > 127)
      return false;
  return true;
}

bool Expression::is_object_array(std::string_view name) { return name == "active_boards" || name == "active_duts"; }

std::optional<Expression> Expression::parse(std::string_view text) {
  Expression expression;
  Reader in(text);
  if (in.element(expression.target, expression.target_index)) {
    if (!in.take('='))
      return std::nullopt;
    const std::size_t value_start = in.pos();
    // Only a 0 that ends the text clears. Otherwise the cursor goes back and the value is read as
    // a call.
    if (in.take('0') && in.at_end()) {
      expression.kind = Kind::Clear;
      return expression;
    }
    in.reset(value_start);
    expression.kind = Kind::Create;
    if (!read_call(in, expression))
      return std::nullopt;
    return expression;
  }
  in.reset(0);
  // The failed attempt may have filled in target already, so the call starts from fresh defaults,
  // with kind Call.
  expression = Expression{};
  if (!read_call(in, expression))
    return std::nullopt;
  return expression;
}
