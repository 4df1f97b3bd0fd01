#pragma once

#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/tree/Element.h"
#include "krdll/description/registers/Reg_Bitfield.h"
#include "krdll/api/krdll_defs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A device register of the description ("register"): its caption, address,
// default, the access method through which the board reaches it, and the
// current value the model keeps for it. Its bitfields name bit ranges of
// that value.
class Register : public Element, public Base_Val_Type_Container {
public:
  explicit Register(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  // Refreshes the caption, the address and the access method, in that order.
  virtual bool refresh();

  // A bitfield by its id, else "caption", "addr", "address_space" or
  // "default"; anything else is logged.
  Base_Val_Type* find_value(const std::string& name) override;

  std::uint32_t value() const { return value_; }
  void set_value(std::uint32_t value) { value_ = value; }
  std::uint32_t address() const { return address_; }
  std::uint32_t default_value() const { return default_; }
  Kr_Debug_Access_Method access_method() const { return access_method_; }
  const char* caption() const { return caption_ ? caption_ : ""; }

private:
  bool parse_attribute(const char* name, const char* value);

  std::map<std::string, std::unique_ptr<Reg_Bitfield>> bitfields_;
  std::uint32_t address_ = 0;
  std::uint32_t default_ = 0;
  Kr_Debug_Access_Method access_method_ = KR_DEBUG_ACCESS_MAX;
  std::uint32_t value_ = 0;
  char* caption_ = nullptr;
  Basic_Val_Type<char*> caption_value_;
  Basic_Val_Type<std::uint32_t> address_value_;
  Basic_Val_Type<Kr_Debug_Access_Method> access_method_value_;
  Basic_Val_Type<std::uint32_t> default_value_;
  bool address_space_given_ = false;
};
