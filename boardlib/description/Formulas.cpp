/*
 * Looks formulas up by comparing the name with each element's id, in list order; the first match
 * wins and stays owned by the list.
 */
#include "boardlib/description/Formulas.h"

#include "boardlib/description/Xml_Log.h"

Formula* Formulas::find_formula(const std::string& name, bool report) {
  for (const auto& formula : formulas_)
    if (formula->id() == name)
      return formula.get();
  if (report)
    xml_log() << *this << "formula not found:" << name << '\n';
  return nullptr;
}

bool Formulas::refresh() { return true; }

void Formulas::define_fun(const std::string&, Function) {}
