#pragma once

// For benchmarks built with kr_add_bench(… QT …): work to run once after the
// last benchmark, while the QApplication still lives (a rig made once for
// the process and holding widgets or a started library).
#include <functional>

namespace qt_bench {

void atExit(std::function<void()> work);

} // namespace qt_bench
