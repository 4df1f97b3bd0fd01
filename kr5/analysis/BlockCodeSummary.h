#pragma once

// What the plausibility check of a block needs: the sum of its codes and the
// smallest and the largest, taken in one pass with the window.
struct BlockCodeSummary {
  double sum = 0.0;
  double smallest = 0.0;
  double largest = 0.0;
};
