#pragma once

#include <functional>

namespace kr {

// How the Y values a trace shares become the values it draws and gives: a
// function that never decreases and takes NaN (a null point) to NaN, so the
// first, lowest, highest and last point of a pixel column are the same
// points before and after it, and only the points drawn need it. Empty: the
// values are drawn as they are.
using TraceValueMap = std::function<double(double)>;

// value through map, or value itself when map is empty.
inline double MappedValue(const TraceValueMap& map, double value) { return map ? map(value) : value; }

} // namespace kr
