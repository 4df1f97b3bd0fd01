#include "kr5/plot/ActiveChannelCaption.h"

#include <gtest/gtest.h>

namespace {

TEST(ActiveChannelCaption, AddsTheChannelNumberOnlyWhenTheNameDoesNotSayIt) {
  struct Case {
    const char* name;
    int number;
    const char* caption;
  };
  const Case cases[] = {
      {"Channel 3", 3, ",  Active Channel: Channel 3"},
      {"Clock input", 2, ",  Active Channel: Clock input (Channel 2)"},
      {"Ref sine", 1, ",  Active Channel: Ref sine"},
      {"Sixchr", 4, ",  Active Channel: Sixchr"},
      {"Capture 12345", 2, ",  Active Channel: Capture 12345"}, // a digit where a number would be
      {"Measured Channel 4 copy", 1, ",  Active Channel: Measured Channel 4 copy"},
      {"Reference signal", 2, ",  Active Channel: Reference signal (Channel 2)"},
      // An imported channel: named by its file's path, shown by the file's name.
      {"/home/user/captures/tone 10 MHz", 1, ",  Active Channel: tone 10 MHz (Channel 1)"},
      {"/home/user/captures/sine", 3, ",  Active Channel: sine"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActiveChannelCaption(QString::fromUtf8(c.name), c.number), QString::fromUtf8(c.caption)) << c.name;
}

} // namespace
