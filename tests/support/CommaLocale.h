#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace kr::test {

// Scoped switch of the process locale (C and C++) to one with a decimal comma.
class CommaLocale {
public:
  CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
      if (std::setlocale(LC_ALL, name)) {
        std::locale::global(std::locale(name));
        active_ = true;
        return;
      }
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    std::locale::global(std::locale::classic());
  }
  bool active() const { return active_; }

private:
  std::string previous_;
  bool active_ = false;
};

} // namespace kr::test
