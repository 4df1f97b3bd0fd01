#pragma once

#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/registers/Bitfield.h"
#include "krdll/description/tree/Element.h"

#include <cstdint>

class Register;

// A named bit range of a register's current value ("bitfield" in
// "register"). Reading it extracts the bits, setting it replaces them.
class Reg_Bitfield : public Element, public Bitfield, public Basic_Val_Type<std::uint32_t> {
public:
  Reg_Bitfield(Root* root, Register* owner);

  // A range that reaches past bit 31 of the register is refused.
  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  void print(std::ostream& out) const override;

  // Masks the value to the field's width and writes it into the register;
  // the change callback is not run.
  bool set(const std::uint32_t& value) override;
  // The field's bits of the register's current value.
  std::uint32_t* get(bool* valid) override;

private:
  Register* owner_;
  std::uint32_t value_ = 0;
};
