#pragma once

#include "krdll/description/actions/Actions.h"
#include "krdll/description/tree/Element.h"
#include "krdll/description/sequences/Seq.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The description's hardware interface ("interface"): the named sequences and
// fast-SPI blocks that actions run, and the general access methods through
// which the board reaches registers the description defines. "access"
// elements only group entries; what they hold belongs to the interface.
class Hw_Interface : public Element {
public:
  using Element::Element;
  ~Hw_Interface() override;

  Element* create_child(const char* name, const char** attributes) override;
  // Also closes the grouping "access" elements.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  // A sequence or fast-SPI block; with report set a miss is logged.
  Seq* find_seq(const std::string& name, bool report);
  Actions* find_access_method(const std::string& name, bool report);
  // Refreshes the commands of every sequence in id order; false at the first failure.
  bool refresh();

private:
  template <typename Entry, typename Base>
  Element* add(std::map<std::string, Base*>& table, std::vector<std::unique_ptr<Base>>& owned, const char* name,
               const char** attributes, const char* refused_text);

  // Entries by id; the first entry of an id keeps it, later ones are read but
  // never found.
  std::map<std::string, Seq*> seqs_;
  std::vector<std::unique_ptr<Seq>> owned_seqs_;
  std::map<std::string, Actions*> access_methods_;
  std::vector<std::unique_ptr<Actions>> owned_access_methods_;
};
