#pragma once

#include <ostream>
#include <string>

class Root;

// A settable quantity of the description: the text written in the document
// and (in Basic_Val_Type) the variable of a concrete type it is bound to.
// refresh turns the text into the variable, update_text the reverse.
class Base_Val_Type {
public:
  using Change_Callback = void (*)(void* user_data);

  Base_Val_Type() = default;
  virtual ~Base_Val_Type() = default;
  Base_Val_Type(const Base_Val_Type&) = delete;
  Base_Val_Type& operator=(const Base_Val_Type&) = delete;

  virtual void set_text(const std::string& text);
  virtual bool refresh(Root* root) = 0;
  virtual bool update_text() = 0;
  // Run after set() changed the bound variable.
  virtual void set_change_callback(Change_Callback callback, void* user_data);
  virtual void print(std::ostream& out) const = 0;

  const std::string& text() const { return text_; }

protected:
  void notify_change() const;

  std::string text_;
  void* user_data_ = nullptr;
  Change_Callback change_callback_ = nullptr;
};
