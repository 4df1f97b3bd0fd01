/*
 * Spaces zoom factors evenly and finds the slider position for a given factor.
 */
#include "kr5/plot/ZoomTables.h"

std::vector<double> MakeZoomTable(int steps, double widest, double narrowest) {
  std::vector<double> table;
  table.reserve(static_cast<std::size_t>(steps > 0 ? steps : 0));
  // Four steps from 100 to 20 give 100, 80, 60, 40; narrowest itself is not reached.
  for (int i = 0; i < steps; ++i)
    table.push_back(widest - i * (widest - narrowest) / steps);
  return table;
}

int ZoomSliderPositionFor(const std::vector<double>& table, double factor) {
  for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i)
    if (table[static_cast<std::size_t>(i)] >= factor)
      return i;
  return 0;
}
