/*
 * Checks the small grammar that turns an engine text into its parts: a creation stored in an array
 * slot, a slot set to zero, or a plain call with at most one array element as argument. A text
 * that fits gives a filled expression, and one that doesn't gives an empty result. The refusals
 * matter as much as the accepted forms, because these texts name functions to be run.
 */
#include "krdll/scripts/compiler/Expression.h"

#include <gtest/gtest.h>

namespace {

// Parts a form lacks must come back as empty names and index 0, as in the clearing of slot 15,
// which has a target but no function.
TEST(Expression, ReadsEveryTextTheEngineWrites) {
  struct Case {
    const char* text;
    Expression::Kind kind;
    const char* target;
    unsigned target_index;
    const char* function;
    const char* argument;
    unsigned argument_index;
  };
  const Case cases[] = {
      {"active_boards[0]=adc_v2_create()", Expression::Kind::Create, "active_boards", 0, "adc_v2_create", "", 0},
      {"active_duts[12]=dut_a_create(active_boards[12])", Expression::Kind::Create, "active_duts", 12, "dut_a_create",
       "active_boards", 12},
      {"active_boards[15]=0", Expression::Kind::Clear, "active_boards", 15, "", "", 0},
      {"dut_a_destroy(active_duts[3])", Expression::Kind::Call, "", 0, "dut_a_destroy", "active_duts", 3},
      {"dut_a_version()", Expression::Kind::Call, "", 0, "dut_a_version", "", 0},
  };
  for (const Case& c : cases) {
    const auto expression = Expression::parse(c.text);
    ASSERT_TRUE(expression) << c.text;
    EXPECT_EQ(expression->kind, c.kind) << c.text;
    EXPECT_EQ(expression->target, c.target) << c.text;
    EXPECT_EQ(expression->target_index, c.target_index) << c.text;
    EXPECT_EQ(expression->function, c.function) << c.text;
    // The table has no column for this flag: an empty argument name in the row means no argument
    // is expected.
    EXPECT_EQ(expression->has_argument, *c.argument != 0) << c.text;
    EXPECT_EQ(expression->argument, c.argument) << c.text;
    EXPECT_EQ(expression->argument_index, c.argument_index) << c.text;
  }
}

TEST(Expression, RefusesEverythingElse) {
  // Near misses of valid texts: one stray space, a trailing semicolon, a second argument, a nested
  // call or a seven-digit index is enough for refusal.
  for (const char* text :
       {"", "adc_create", "adc_create();", "adc_create(1)", "adc_create(active_boards[x])", "active_boards[0] = 0",
        "active_boards[0]=1", "active_boards[-1]=0", "active_boards[]=0", "other[0]=0",
        "active_boards[0]=active_duts[0]", "active_boards(active_boards[0])", "system(\"rm\")", "9lives()", "a-b()",
        "adc_create(active_boards[0],active_duts[0])", "active_boards[1234567]=0", "f(active_duts[0]) ", "f(g())"})
    EXPECT_FALSE(Expression::parse(text)) << text;
}

TEST(Expression, IdentifiersAreCIdentifiers) {
  for (const char* name : {"a", "_x", "adc_v2", "A9"})
    EXPECT_TRUE(Expression::is_identifier(name)) << name;
  // The last name is UTF-8 with accented letters, so bytes above 127 must not count as letters.
  for (const char* name : {"", "2a", "adc.v2", "a b", "a;b", "\xc3\xa9t\xc3\xa9"})
    EXPECT_FALSE(Expression::is_identifier(name)) << name;
}

} // namespace
