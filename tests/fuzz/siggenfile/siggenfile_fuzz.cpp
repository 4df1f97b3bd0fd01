// Signal-generator data files come from anywhere: the reader must survive
// every byte sequence and hand on only values the panel can be given (a unit
// and coefficient that exist, finite reals).
#include "kr5/siggen/SigGenDataFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SigGenFileRead read =
      ReadSigGenDataFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  for (const SigGenFileItem& item : read.Items) {
    if (!std::isfinite(item.Real))
      std::abort();
    if (item.Key == SigGenKey::DistortionCoefficient && (item.Index < 0 || item.Index >= 6))
      std::abort();
    if (item.Key >= SigGenKey::UnitWaveformType && (item.Index < 0 || item.Index >= SigGenFileUnitCount))
      std::abort();
  }
  return 0;
}
