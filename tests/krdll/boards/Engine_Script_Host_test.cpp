// What the library's script host makes of the integers the script engine
// answers: a script's own result is any integer, the board side needs an
// Interface_Ret that is a failure exactly when the result was one.
#include "krdll/boards/context/Engine_Script_Host.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Engine_Script_Host, EngineResultsBecomeInterfaceResults) {
  const struct {
    int value;
    Interface_Ret expected;
  } cases[] = {
      {0, INTERFACE_RET_OK},
      {1, INTERFACE_RET_SKIP_DATA_HANDSHAKE},
      {2, INTERFACE_RET_ERROR},
      {5, INTERFACE_RET_ERROR_NOT_SUPPORTED},
      {8, INTERFACE_RET_ERROR_FATAL},
      // Results outside the enumeration stay failures.
      {9, INTERFACE_RET_ERROR},
      {-1, INTERFACE_RET_ERROR},
      {256, INTERFACE_RET_ERROR},
      {INT_MIN, INTERFACE_RET_ERROR},
      {INT_MAX, INTERFACE_RET_ERROR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Engine_Script_Host::result_of(c.value), c.expected) << c.value;
}

} // namespace
