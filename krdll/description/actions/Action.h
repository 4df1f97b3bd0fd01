#pragma once

#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <map>
#include <string>

// One step of an action list. Kinds name a target object by an attribute and
// turn their other attributes into name=value pairs, which update_vals
// applies to the target's named values. The optional "condition" attribute,
// evaluated anew at every run, skips the action when it is 0.
class Action : public Element {
public:
  explicit Action(Root* root);

  // Reads "condition"; the kinds read the rest.
  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // True on success; a false condition succeeds without doing anything.
  virtual bool execute() = 0;

  bool condition();
  // Applies the pairs to the target in ascending byte order of their names;
  // false at the first that fails, those before it stay applied.
  bool update_vals();

protected:
  // Every attribute but "condition" and the key (null when the kind has
  // none) becomes a pair; the key's text goes to key_text.
  void read_pairs(const char** attributes, const char* key, std::string& key_text);

  std::map<std::string, std::string> pairs_;
  Base_Val_Type_Container* target_ = nullptr;

private:
  std::uint32_t condition_ = 1;
  Basic_Val_Type<std::uint32_t> condition_value_;
};
