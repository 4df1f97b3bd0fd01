#pragma once

#include "krdll/description/capture/Capture_Configuration.h"
#include "krdll/description/tree/Element.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The capture configurations of a description ("capture_configurations"):
// up to 32 named configurations, each bound to the public and private record
// of its position, and the default configuration that the element's own
// attributes and children form.
class Capture_Configurations : public Element {
public:
  using Configuration_Map = std::map<std::string, std::unique_ptr<Capture_Configuration>>;

  explicit Capture_Configurations(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  virtual int count() const { return static_cast<int>(configurations_.size()); }
  // The first count() records are valid.
  virtual Kr_Capture_Configuration* public_records() { return public_; }
  virtual Kr_Priv_Cap_Config* private_records() { return private_; }
  // The configuration of exactly that name, or null (logged when report is
  // set).
  virtual Capture_Configuration* find(const std::string& name, bool report);
  // The configuration of public record index; null for an index at or
  // beyond the count.
  virtual Capture_Configuration* at(int index);
  virtual const Configuration_Map& configurations() const { return configurations_; }
  // Every configuration in name order, then the default one; false at the
  // first failure.
  virtual bool refresh();
  virtual bool update_texts();

  Capture_Configuration* default_configuration() { return &default_; }

private:
  Kr_Capture_Configuration default_public_{};
  Kr_Priv_Cap_Config default_private_{};
  Capture_Configuration default_;
  Configuration_Map configurations_;
  // Later configurations of a name already taken: read, but never found.
  std::vector<std::unique_ptr<Capture_Configuration>> shadowed_;
  Kr_Capture_Configuration public_[PUBLIC_KR_MAX_CONFIGURATIONS]{};
  Kr_Priv_Cap_Config private_[PUBLIC_KR_MAX_CONFIGURATIONS]{};
};
