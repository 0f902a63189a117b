/*
 * Tests the numeric expression evaluator, the check for whether text is a numeric expression,
 * number and flag formatting, and the condition evaluator. Tokens and Condition rewrite readable
 * characters into the token bytes the evaluators read, so that cases can be written as plain text.
 * EvaluateNumber takes a default value and returns it for text that does not evaluate.
 * EvaluateCondition runs against the ScriptTest engine and reports malformed conditions through
 * the engine's last_error. EvaluateConditionCode returns an integer code instead and reports
 * nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "interp/condition.h"
#include "interp/numeric_expression.h"
#include "interp/value_text.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

// "(" and ")" in these cases stand for the parenthesis bytes 143 and 144.
std::string Tokens(std::string text) {
  // Each character is rewritten in place, and any other byte passes through unchanged.
  for (char& c : text) {
    if (c == '(') c = static_cast<char>(143);
    if (c == ')') c = static_cast<char>(144);
  }
  return text;
}

struct NumberCase {
  const char* text;
  int32_t expected;
};

class EvaluateNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(EvaluateNumberTest, GivesTheValueOfTheExpression) {
  // The default 5 comes back for text that does not evaluate, so cases such as "12a", "" or "1.5"
  // that expect 5 check that fallback.
  EXPECT_EQ(EvaluateNumber(Tokens(GetParam().text), 5), GetParam().expected) << GetParam().text;
}

// Worked cases: "2*3-4/2" takes 2*3=6 and 4/2=2, then 6-2 gives 4. "8/2*2" takes 2*2 first, then
// 8/4 gives 2. "7/2*2" gives 7/4, which is 1.75 truncated to 1. "5/0" gives 0, not the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluateNumberTest,
    testing::Values(NumberCase{"12", 12}, NumberCase{"12a", 5}, NumberCase{"", 5}, NumberCase{"1.5", 5},
                    // Multiplication binds tighter than division, subtraction tighter than addition.
                    NumberCase{"2*3-4/2", 4}, NumberCase{"10-2-3", 5}, NumberCase{"8/2*2", 2},
                    NumberCase{"7/2*2", 1}, NumberCase{"5/0", 0}, NumberCase{"1-2+3", 2}, NumberCase{"2-3*4/6", 0},
                    NumberCase{"5*-3", -15}, NumberCase{"5--3", 8}, NumberCase{"-7", -7},
                    NumberCase{"+5", 5}, NumberCase{"5*+3", 3}, NumberCase{" 1 2 ", 12},
                    NumberCase{"(1+2)*3", 9}, NumberCase{"((2))", 2}, NumberCase{"-(2+3)", -5},
                    // A digit after a parenthesis continues its value.
                    NumberCase{"(1+2)3", 33},
                    // An unclosed parenthesis swallows the rest and keeps the number.
                    NumberCase{"4(1+", 4}, NumberCase{")", 5},
                    // Intermediate quotients keep their fractions; the result is truncated.
                    NumberCase{"-7/2", -3}, NumberCase{"10/4+10/4", 5},
                    // Single precision: large values lose their lowest digits.
                    NumberCase{"16777217", 16777216}, NumberCase{"2147483647", INT32_MIN},
                    NumberCase{"100000*100000", INT32_MIN}));

// Text nested 100000 parentheses deep gives back the default -9. A flat sum of 2001 bytes still
// evaluates, so the refusal comes from the nesting, not from the length.
TEST(EvaluateNumberTest, RefusesOverlongParenthesizedPartsWithoutDeepRecursion) {
  std::string deep(100000, static_cast<char>(143));
  deep += "1";
  deep += std::string(100000, static_cast<char>(144));
  EXPECT_EQ(EvaluateNumber(deep, -9), -9);
  std::string long_list;
  for (int i = 0; i < 1000; ++i) long_list += "1+";
  long_list += "1";
  // 1000 copies of "1+" and a final "1" make 1001 ones.
  EXPECT_EQ(EvaluateNumber(long_list, -9), 1001);
}

// The check is stricter than the evaluator. A leading space makes it false, even though
// EvaluateNumber reads " 1 2 " as 12, and so do a lone minus and a decimal point.
TEST(IsNumericExpressionTest, AcceptsOnlyDigitsOperatorsAndParentheses) {
  EXPECT_TRUE(IsNumericExpression("12"));
  EXPECT_TRUE(IsNumericExpression(Tokens("-(1+2)")));
  EXPECT_FALSE(IsNumericExpression(""));
  EXPECT_FALSE(IsNumericExpression("-"));
  EXPECT_FALSE(IsNumericExpression(" 12"));
  EXPECT_FALSE(IsNumericExpression("1.5"));
}

TEST(ValueTextTest, WritesNumbersAndFlags) {
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-42), "-42");
  // INT32_MIN is written out in full, so the negative value with the largest magnitude is covered.
  EXPECT_EQ(NumberText(INT32_MIN), "-2147483648");
  EXPECT_EQ(FlagText(true), "1");
  EXPECT_EQ(FlagText(false), "0");
}

// Conditions in the readable notation: < > = ! (not equal) [ (<=) ] (>=) & (AND) | (OR).
std::string Condition(std::string text) {
  // Only these eight characters are rewritten; digits, letters and spaces stay as they are.
  for (char& c : text) {
    switch (c) {
      case '!': c = 1; break;
      case '<': c = 2; break;
      case '>': c = 3; break;
      case '=': c = 4; break;
      case '[': c = 5; break;
      case ']': c = 6; break;
      case '&': c = 8; break;
      case '|': c = 9; break;
    }
  }
  return text;
}

struct ConditionCase {
  const char* text;
  bool expected;
};

// ScriptTest supplies the engine whose context receives error reports; WithParamInterface adds the
// cases.
class EvaluateConditionTest : public ScriptTest, public testing::WithParamInterface<ConditionCase> {};

TEST_P(EvaluateConditionTest, GivesTheTruthOfTheCondition) {
  EXPECT_EQ(EvaluateCondition(engine(), Condition(GetParam().text)), GetParam().expected) << GetParam().text;
  // A well-formed condition must also leave last_error empty.
  EXPECT_EQ(engine().context.last_error, "");
}

// "abc=ABC" and "abc<ABD" are true, so text comparison ignores letter case. A lone "1" is true,
// while "01" and "yes" are false. "1=1|1=1&1=2" is (true OR true) AND false, which gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluateConditionTest,
    testing::Values(ConditionCase{"10<9", false}, ConditionCase{"abc<ABD", true}, ConditionCase{"1", true},
                    ConditionCase{"01", false}, ConditionCase{"yes", false}, ConditionCase{"abc=ABC", true},
                    ConditionCase{"ab<abc", true}, ConditionCase{"2*3=6", true}, ConditionCase{"10>9", true},
                    // Text comparison as soon as one side is not numeric.
                    ConditionCase{"10<9x", true}, ConditionCase{"x!y", true}, ConditionCase{"5[5", true},
                    ConditionCase{"4]5", false}, ConditionCase{"a=", false}, ConditionCase{"=", true},
                    // Left to right without precedence: (true OR false) AND true.
                    ConditionCase{"1=1|1=2&2=2", true}, ConditionCase{"1=1|1=1&1=2", false},
                    ConditionCase{"1=2&1=1|1=1", true}, ConditionCase{"1&", false}));

// An empty text, a chained comparison and a clause with two operators each give false along with
// the fixed report text.
TEST_F(ScriptTest, MalformedAndEmptyConditionsAreReportedAsFalse) {
  for (const char* text : {"", "1=1=1", "1=1&2<3>4"}) {
    // Cleared before each case, so a report left from one text cannot satisfy the check for the
    // next.
    engine().context.last_error.clear();
    EXPECT_FALSE(EvaluateCondition(engine(), Condition(text))) << text;
    EXPECT_NE(engine().context.last_error.find("Cannot evaluate conditional expression. Check syntaxe and "
                                               "parenthesis."),
              std::string::npos)
        << text;
  }
}

// Twenty-five clauses joined by OR, or one clause of 2500 bytes, give false and code -2 with no
// report. The last check shows that 24 clauses still evaluate.
TEST_F(ScriptTest, OverlongConditionsAreFalseWithoutReport) {
  std::string many_clauses;
  for (int i = 0; i < 25; ++i) many_clauses += (i ? "|" : "") + std::string("1");
  // "1" followed by 2499 spaces makes 2500 bytes.
  std::string long_clause = "1" + std::string(2499, ' ');
  for (const std::string& text : {many_clauses, long_clause}) {
    EXPECT_FALSE(EvaluateCondition(engine(), Condition(text)));
    EXPECT_EQ(EvaluateConditionCode(Condition(text)), -2);
  }
  EXPECT_EQ(engine().context.last_error, "");
  // substr(2) drops the first "1" and the separator byte after it, leaving 24 clauses.
  EXPECT_TRUE(EvaluateCondition(engine(), Condition(many_clauses.substr(2))));  // 24 clauses
}

// The code is 0 for false and 1 for true, and here a malformed clause counts as true. So
// "1=2|1=1=1", false OR malformed, gives 1.
TEST(EvaluateConditionCodeTest, CountsMalformedClausesAsTrueAndNeverReports) {
  EXPECT_EQ(EvaluateConditionCode(""), 0);
  EXPECT_EQ(EvaluateConditionCode(Condition("1=1=1")), 1);
  EXPECT_EQ(EvaluateConditionCode(Condition("1=2|1=1=1")), 1);
  EXPECT_EQ(EvaluateConditionCode(Condition("1=2")), 0);
}

}  // namespace
}  // namespace ixo
