#pragma once

#include "krdll/description/values/Base_Val_Type.h"
#include "krdll/api/krdll_defs.h"

#include <cstdint>

// A typed value bound to a variable that its owner keeps. Instances exist
// for double, std::uint32_t, unsigned char, char* and the enumerations
// KrNumValueType, KrRegisterType, KrRegisterAction, KrBitSize,
// Kr_Debug_Access_Method and KrDataFormat.
template <typename T> class Basic_Val_Type : public Base_Val_Type {
public:
  explicit Basic_Val_Type(T* variable) : variable_(variable) {}

  bool refresh(Root* root) override;
  bool update_text() override;
  void print(std::ostream& out) const override;
  // Stores a value that differs from the bound one and runs the change
  // callback; always true.
  virtual bool set(const T& value);
  virtual T* get(bool* valid);

protected:
  T* variable_;
};

// The text kind keeps its own copy of the text (at most 255 characters, a
// longer one is cut) and points the bound variable at it.
template <> class Basic_Val_Type<char*> : public Base_Val_Type {
public:
  static constexpr std::size_t max_length = 255;

  explicit Basic_Val_Type(char** variable) : variable_(variable) {}

  bool refresh(Root* root) override;
  bool update_text() override;
  void print(std::ostream& out) const override;
  virtual bool set(char* const& value);
  virtual char** get(bool* valid);

protected:
  const char* bound_text() const;
  void store(const char* value);

  char** variable_;
  char buffer_[max_length + 1] = {};
};

extern template class Basic_Val_Type<double>;
extern template class Basic_Val_Type<std::uint32_t>;
extern template class Basic_Val_Type<unsigned char>;
extern template class Basic_Val_Type<KrNumValueType>;
extern template class Basic_Val_Type<KrRegisterType>;
extern template class Basic_Val_Type<KrRegisterAction>;
extern template class Basic_Val_Type<KrBitSize>;
extern template class Basic_Val_Type<Kr_Debug_Access_Method>;
extern template class Basic_Val_Type<KrDataFormat>;
