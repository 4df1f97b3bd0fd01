#pragma once

#include "krdll/description/actions/Action.h"
#include "krdll/description/values/Basic_Val_Type.h"

#include <cstdint>
#include <map>
#include <string>

// "action_dbg_dump": writes values to the debug log. Each pair names one of
// the action's variables, one per kind of typed value, and gives it a text
// (usually a reference to another object's value), which that kind converts
// for display.
class Action_Dbg_Dump : public Action {
public:
  explicit Action_Dbg_Dump(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;
  bool execute() override;

private:
  unsigned char byte_ = 0;
  std::uint32_t word_ = 0;
  double double_ = 0;
  KrNumValueType num_value_type_{};
  char* string_ = nullptr;
  std::uint32_t bool_ = 0;
  KrRegisterType register_type_{};
  KrRegisterAction register_action_{};
  Kr_Debug_Access_Method access_method_{};
  KrDataFormat data_format_{};
  KrBitSize bit_size_{};
  Basic_Val_Type<unsigned char> byte_value_;
  Basic_Val_Type<std::uint32_t> word_value_;
  Basic_Val_Type<double> double_value_;
  Basic_Val_Type<KrNumValueType> num_value_type_value_;
  Basic_Val_Type<char*> string_value_;
  Basic_Val_Type<std::uint32_t> bool_value_;
  Basic_Val_Type<KrRegisterType> register_type_value_;
  Basic_Val_Type<KrRegisterAction> register_action_value_;
  Basic_Val_Type<Kr_Debug_Access_Method> access_method_value_;
  Basic_Val_Type<KrDataFormat> data_format_value_;
  Basic_Val_Type<KrBitSize> bit_size_value_;
  std::string caption_;
  std::map<std::string, Base_Val_Type*> variables_;
};
