/*
 * Lists the sample counts a channel can be asked for, each with a label scaled to its magnitude.
 */
#include "kr5/acquisition/TAcquisitionSizes.h"

#include <algorithm>

std::vector<TAcquisitionSize> AcquisitionSizes(std::int64_t minimum, std::int64_t maximum, const QLocale& locale) {
  constexpr double giga = 1073741824.0;
  constexpr double mega = 1048576.0;
  constexpr double kilo = 1024.0;
  std::vector<TAcquisitionSize> sizes;
  for (double size = static_cast<double>(std::max<std::int64_t>(minimum, 512)); size <= static_cast<double>(maximum);
       size *= 2) {
    QString text;
    // The comparisons are strict, so exactly 1024 still reads as whole samples, while 2000 is
    // divided by 1024 and reads 1.95 K-Smp.
    if (size > giga)
      text = locale.toString(size / giga, 'f', 2) + " G-Smp";
    else if (size > mega)
      text = locale.toString(size / mega, 'f', 2) + " M-Smp";
    else if (size > kilo)
      text = locale.toString(size / kilo, 'f', 2) + " K-Smp";
    else
      text = locale.toString(size, 'f', 0) + " Smp";
    sizes.push_back({text, static_cast<std::int64_t>(size)});
  }
  return sizes;
}
