#include "kr5/analysis/AliasedHarmonics.h"

void GetAliasedHarmonics(double samplingRate, double inputFrequency, int count, std::vector<double>& aliased) {
  if (count < 1)
    return;
  const double f1 = inputFrequency > samplingRate ? inputFrequency - samplingRate : inputFrequency;
  aliased.push_back(f1);

  // Walk up the harmonics one f1 at a time, folding back at fs/2 and at 0
  // like a reflection, which keeps every entry inside the first zone.
  enum class Direction { None, Up, Down };
  const double half = samplingRate * 0.5;
  double previous = 0.0;
  Direction direction = Direction::None;
  for (int i = 1; i < count; ++i) {
    double h = 0.0;
    switch (direction) {
    case Direction::Up:
      h = previous + f1;
      break;
    case Direction::Down:
      h = previous - f1;
      break;
    case Direction::None:
      h = (i + 1) * f1;
      break;
    }
    if (h > half) {
      h = half - (h - half);
      direction = Direction::Down;
    } else if (h < 0.0) {
      h = -h;
      direction = Direction::Up;
    }
    aliased.push_back(h);
    previous = h;
  }
}
