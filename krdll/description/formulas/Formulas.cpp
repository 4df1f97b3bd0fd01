/*
 * Owns the formulas of a description and finds them by id. The first formula of an id enters the
 * map; a later one goes to shadowed_, which keeps the returned pointer valid while its children
 * are read. Lookup, refresh and dump use the map alone, whereas new functions go to both
 * containers.
 */
#include "krdll/description/formulas/Formulas.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Element* Formulas::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "formula") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    return nullptr;
  }
  auto formula = std::make_unique<Formula>(root_);
  if (!formula->parse_attributes(name, attributes)) {
    xml_log() << *this << "formula invalid:" << name << '\n';
    return nullptr;
  }
  Formula* added = formula.get();
  // try_emplace leaves its argument unmoved when the id is taken, so formula still owns the object
  // and can be moved into shadowed_.
  if (!formulas_.try_emplace(added->id(), std::move(formula)).second)
    shadowed_.push_back(std::move(formula));
  return added;
}

void Formulas::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [id, formula] : formulas_)
    formula->dump(out);
}

Formula* Formulas::find_formula(const std::string& id, bool report) {
  const auto found = formulas_.find(id);
  if (found != formulas_.end())
    return found->second.get();
  if (report)
    xml_log() << *this << "formula not found:" << id << '\n';
  return nullptr;
}

bool Formulas::refresh() {
  for (const auto& [id, formula] : formulas_)
    if (!formula->vars()->refresh())
      return false;
  return true;
}

// Reaches only formulas already read. Their expressions can use the function even so, because the
// texts are parsed at evaluation.
void Formulas::define_fun(const std::string& name, Function function) {
  for (const auto& [id, formula] : formulas_)
    formula->parser()->DefineFun(name, function, false);
  for (const auto& formula : shadowed_)
    formula->parser()->DefineFun(name, function, false);
}
