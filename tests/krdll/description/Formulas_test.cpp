/*
 * Checks the arithmetic and the variable handling of formulas in a description. Small documents
 * are put together by the helpers and loaded into a Root; a formula found by its id then runs its
 * expressions in order and returns the value of the last one. Variable texts serve as inputs: a
 * test sets them, calls refresh_globals, evaluates, and can read the texts the formula writes
 * back. Faults in the markup or in a variable's name show in the load result and the debug log,
 * while a faulty expression shows only when something evaluates it.
 */
#include "krdll/description/formulas/Formula_Functions.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kr::test::CommaLocale;
using kr::test::contains;
using kr::test::DebugLogCapture;
using kr::test::load;

// Both lists are written even when empty. Tests that need a formula without exprs, or with faulty
// children, spell out the markup themselves.
std::string formula(const std::string& vars, const std::string& exprs, const std::string& id = "f") {
  return "<formula id=\"" + id + "\"><vars>" + vars + "</vars><exprs>" + exprs + "</exprs></formula>";
}

std::string document(const std::string& formulas) { return "<kr5><formulas>" + formulas + "</formulas></kr5>"; }

// Runs one expression in a fresh Root, so no variable keeps a value from an earlier call. x is
// declared but never set and counts as 0. The load is checked with EXPECT because a fatal gtest
// assertion needs a void function; an expression the parser refuses leaves here as an exception.
double evaluate(const std::string& expression) {
  Root root;
  EXPECT_TRUE(load(root, document(formula("<var id=\"x\"/>", "<expr>" + expression + "</expr>"))));
  return root.formulas()->find_formula("f", true)->evaluate();
}

TEST(Formula_Functions, ResultsOfTheDescriptionsOwnFunctions) {
  struct Case {
    const char* expression;
    double value;
  };
  // mod drops fractions and takes the sign of its first operand, so 7.9 counts as 7. Shifts work
  // on 32 unsigned bits: -1 is 0xFFFFFFFF and gives 0x0FFFFFFF after 4 places. lsh takes its count
  // modulo 32, so 33 shifts by one and 3 becomes 6. The word operators are logical: 2 and 1 share
  // no bit, yet the result is 1.
  const Case cases[] = {
      {"mod(7,-3)", 1},
      {"mod(-7,3)", -1},
      {"mod(7.9,2)", 1},
      {"rsh(-1,4)", 268435455},
      {"rsh(0x80000000,31)", 1},
      {"lsh(1,31)", 2147483648.0},
      {"lsh(1,32)", 1},
      {"lsh(3,33)", 6},
      {"0x1F+1", 32},
      {"0XfF", 255},
      {"0xFFFFFFFF", 4294967295.0},
      {"extract_bits(0xA5,4,4)", 10},
      {"3*(2+1)", 9},
      {"(1)and(0)", 0},
      {"(2)and(x+1)", 1},
      {"(0)or(3)", 1},
      {"(1)xor(1)", 0},
      {"(1)xor(0)or(0)", 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(evaluate(c.expression), c.value) << c.expression;
}

TEST(Formula_Functions, UndefinedRemaindersGiveAValue) {
  // In C++ an integer remainder is undefined for a zero divisor and for the smallest int divided
  // by -1, whose quotient 2147483648 does not fit. Both give 0 here, and an expression carries on
  // with that 0 as an ordinary operand.
  EXPECT_EQ(formula_mod(5, 0), 0);
  EXPECT_EQ(formula_mod(-2147483648.0, -1), 0);
  EXPECT_EQ(formula_mod(5, 0.5), 0) << "a divisor that truncates to 0";
  EXPECT_DOUBLE_EQ(evaluate("mod(x,0)+1"), 1);
}

TEST(Formula, BlanksAreDroppedSoWordOperatorsNeedNeighbours) {
  EXPECT_DOUBLE_EQ(evaluate("x = 11"), 11);
  Root root;
  // The second expression sees the x that the first one assigned: 11 mod 4 is 3.
  ASSERT_TRUE(load(
      root, document(formula("<var id=\"x\"/><var id=\"y\"/>", "<expr>x = 11</expr><expr>y = mod( x , 4 )</expr>"))));
  EXPECT_DOUBLE_EQ(root.formulas()->find_formula("f", true)->evaluate(), 3);
  EXPECT_THROW(evaluate("x mod 4"), mu::Parser::exception_type) << "xmod4 is an unknown name";
}

TEST(Formula, AssignedVariablesShowInTheirTexts) {
  Root root;
  ASSERT_TRUE(load(root, document(formula("<var id=\"x\"/><var id=\"y\"/>", "<expr>y=x*2</expr><expr>y+1</expr>"))));
  Formula* f = root.formulas()->find_formula("f", true);
  Base_Val_Type* x = f->vars()->find_value("x");
  x->set_text("3");
  ASSERT_TRUE(root.refresh_globals());
  // y becomes 3 * 2 = 6 and the last expression gives 7. Evaluation writes the variables back as
  // text with six decimals, including x, which is only read.
  EXPECT_DOUBLE_EQ(f->evaluate(), 7);
  EXPECT_EQ(f->vars()->find_value("y")->text(), "6.000000");
  EXPECT_EQ(x->text(), "3.000000");
}

// Descriptions write decimal points whatever the process locale is.
TEST(Formula, NumbersKeepTheirDecimalPointUnderACommaLocale) {
  // C library number functions follow the process locale: under a comma locale 2.5 would be read
  // as 2 and 3.75 printed as 3,75. The variable's text, the constant 1.5 in the expression and the
  // text written back all have to be independent of it.
  CommaLocale locale;
  if (!locale.active())
    GTEST_SKIP() << "no comma-decimal locale installed";
  Root root;
  ASSERT_TRUE(load(root, document(formula("<var id=\"x\"/><var id=\"y\"/>", "<expr>y=x*1.5</expr>"))));
  Formula* f = root.formulas()->find_formula("f", true);
  f->vars()->find_value("x")->set_text("2.5");
  ASSERT_TRUE(root.refresh_globals());
  EXPECT_DOUBLE_EQ(f->evaluate(), 3.75);
  EXPECT_EQ(f->vars()->find_value("y")->text(), "3.750000");
}

TEST(Formula, WithoutExpressionsValueIsZeroAndTextsAreRewritten) {
  Root root;
  ASSERT_TRUE(load(root, "<kr5><formulas><formula id=\"f\"><vars><var id=\"v\"/></vars></formula>"
                         "</formulas></kr5>"));
  Formula* f = root.formulas()->find_formula("f", true);
  f->vars()->find_value("v")->set_text("0x10");
  ASSERT_TRUE(root.refresh_globals());
  // Without expressions there is no last value, so the result is 0. The write-back still happens
  // and turns 0x10 into decimal text.
  EXPECT_EQ(f->evaluate(), 0.0);
  EXPECT_EQ(f->vars()->find_value("v")->text(), "16.000000");
}

TEST(Formula, VariablesOfDifferentFormulasStayApart) {
  Root root;
  ASSERT_TRUE(load(root, document(formula("<var id=\"x\"/>", "<expr>x=x+1</expr>", "a") +
                                  formula("<var id=\"x\"/>", "<expr>x=x+10</expr>", "b"))));
  Formula* a = root.formulas()->find_formula("a", true);
  Formula* b = root.formulas()->find_formula("b", true);
  // Each formula adds to its own x. The one in a keeps its value between evaluations, 1 and then
  // 2, and the 10 in b does not disturb it.
  EXPECT_DOUBLE_EQ(a->evaluate(), 1);
  EXPECT_DOUBLE_EQ(b->evaluate(), 10);
  EXPECT_DOUBLE_EQ(a->evaluate(), 2);
  Base_Val_Type* reference = nullptr;
  // The part before the colon selects the formula and the part after it the variable. The result
  // is b's own object, not a copy.
  ASSERT_TRUE(val_parser(&root, "b:x", reference, true));
  EXPECT_EQ(reference, b->vars()->find_value("x"));
}

TEST(Formula, VariableReferencesFollowOnEveryRefresh) {
  Root root;
  ASSERT_TRUE(load(root, document(formula("<var id=\"x\"/>", "<expr>x*2</expr>", "a") +
                                  formula("<var id=\"y\"/>", "<expr>y</expr>", "b"))));
  // y holds a reference instead of a number, which the refresh resolves to 21. The expression of
  // a, which would make 42, plays no part.
  root.formulas()->find_formula("b", true)->vars()->find_value("y")->set_text("a:x");
  root.formulas()->find_formula("a", true)->vars()->find_value("x")->set_text("21");
  ASSERT_TRUE(root.refresh_globals());
  EXPECT_DOUBLE_EQ(root.formulas()->find_formula("b", true)->evaluate(), 21);
}

TEST(Formula, NamesTheParserRefusesFailTheLoadAtTheEndOfTheVariable) {
  for (const char* name : {"sin", "2x", "mod"}) {
    DebugLogCapture capture;
    Root root;
    const std::string text = "<kr5><formulas><formula id=\"f\"><vars>\n<var id=\"" + std::string(name) +
                             "\">\n</var></vars></formula></formulas></kr5>";
    EXPECT_FALSE(load(root, text)) << name;
    const std::string log = capture.text();
    EXPECT_TRUE(contains(log, "[Line:3 Element:var ID:" + std::string(name) + "] Formula error:")) << log;
    EXPECT_TRUE(contains(log, "parsing aborted")) << log;
  }
}

TEST(Formula, AParserErrorInAConditionDuringTheLoadFailsIt) {
  DebugLogCapture capture;
  Root root;
  const std::string text = "<kr5><formulas>" + formula("<var id=\"x\"/>", "<expr>x+</expr>") +
                           "</formulas><gui><tabs><tab id=\"t\" caption=\"T\">"
                           "<text id=\"c\" text=\"a\" enabled=\"1\"><value_calc><action_exec_formula formula=\"f\"/>"
                           "</value_calc></text></tab></tabs></gui>\n"
                           "<boot_seq><action_fpga_reset condition=\"t:c:value_calc\"/></boot_seq></kr5>";
  EXPECT_FALSE(load(root, text));
  EXPECT_TRUE(contains(capture.text(), "[Line:2 Element:action_fpga_reset] Formula error:")) << capture.text();
}

TEST(Formulas, ReadingErrors) {
  struct Case {
    const char* formulas;
    bool loads;
    const char* message;
  };
  // An unusable element directly under formulas is logged and the load goes on, whereas a fault
  // among a formula's own children fails the whole load.
  const Case cases[] = {
      {"<formula/>", true, "] id length invalid\n"},
      {"<formula id=\"f\" kind=\"x\"/>", true, "] formula invalid:formula\n"},
      {"<lookup/>", true, "Element:formulas] Unknown element:lookup\n"},
      {"<formula id=\"f\"><consts/></formula>", false, "Element:formula ID:f] Unknown element:consts\n"},
      {"<formula id=\"f\"><vars><var/></vars></formula>", false, "Element:vars] var invalid:[Line:1 Element:var] \n"},
      {"<formula id=\"f\"><vars><v id=\"a\"/></vars></formula>", false, "Element:vars] Unknown element:v\n"},
      {"<formula id=\"f\"><exprs><e/></exprs></formula>", false, "Element:exprs] Unknown element:e\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_EQ(load(root, document(c.formulas)), c.loads) << c.formulas;
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.formulas << "\n" << capture.text();
  }
}

TEST(Formulas, LookupsAndTheFirstOfAnId) {
  DebugLogCapture capture;
  Root root;
  ASSERT_TRUE(load(
      root, document(formula("<var id=\"x\"/>", "<expr>1</expr>") + formula("<var id=\"x\"/>", "<expr>2</expr>"))));
  EXPECT_DOUBLE_EQ(root.formulas()->find_formula("f", true)->evaluate(), 1);
  // Ids are case-sensitive. The second argument decides whether a missing formula is logged, so F
  // leaves no trace and g leaves a line.
  EXPECT_EQ(root.formulas()->find_formula("F", false), nullptr);
  EXPECT_FALSE(contains(capture.text(), "formula not found:F"));
  EXPECT_EQ(root.formulas()->find_formula("g", true), nullptr);
  EXPECT_EQ(root.formulas()->find_formula("f", true)->vars()->find_value("z"), nullptr);
  EXPECT_TRUE(contains(capture.text(), "] formula not found:g\n")) << capture.text();
  EXPECT_TRUE(contains(capture.text(), "] var not found:z\n")) << capture.text();
}

TEST(Formulas, ARepeatedVariableIsTheOneTheExpressionsSee) {
  Root root;
  ASSERT_TRUE(load(root, document(formula("<var id=\"x\"/><var id=\"x\"/>", "<expr>x*2</expr>"))));
  Formula* f = root.formulas()->find_formula("f", true);
  // The lookup and the expressions must settle on the same one of the two entries; otherwise the 4
  // would not reach x*2 and the result would be 0.
  f->vars()->find_value("x")->set_text("4");
  ASSERT_TRUE(root.refresh_globals());
  EXPECT_DOUBLE_EQ(f->evaluate(), 8);
}

TEST(Formulas, AnUnresolvableVariableFailsTheRefresh) {
  Root root;
  ASSERT_TRUE(load(root, document(formula("<var id=\"x\"/>", ""))));
  // The reference leads nowhere, and the failure appears at the refresh even though no expression
  // uses x.
  root.formulas()->find_formula("f", true)->vars()->find_value("x")->set_text("nowhere:at_all");
  EXPECT_FALSE(root.refresh_globals());
}

} // namespace
