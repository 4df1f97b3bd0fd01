#pragma once

#include <string>

class Base_Val_Type;

// An object that owns named typed values (the root's globals, registers,
// commands, controls, capture configurations, formula variables).
class Base_Val_Type_Container {
public:
  virtual Base_Val_Type* find_value(const std::string& name) = 0;

protected:
  ~Base_Val_Type_Container() = default;
};
