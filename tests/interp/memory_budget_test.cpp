// Script data within the engine's memory budget: growths that would pass it are
// refused with a report, leave the data as it was and let the event go on, and
// freed data gives its bytes back.
#include <gtest/gtest.h>

#include <string>

#include "base/memory_budget.h"
#include "interp/engine.h"
#include "interp/variables.h"
#include "tests/support/script_test.h"

namespace ixo {
namespace {

constexpr uint64_t kLimit = uint64_t{4} << 20;
constexpr const char* kRefused = "Not enough memory : the object's data would pass its limit of 4 MB.";

// Lines that leave 2048 "a" in &seed: replacing each "a" of it by the seed
// itself gives 4 MB of text, more than the whole budget.
constexpr const char* kSeed =
    "  &seed = s(a)\n"
    "  for(i, 0, 11)\n"
    "    &seed = s({&seed}{&seed})\n"
    "  for.next()\n";

std::string InitializeEvent(const std::string& lines) {
  return "event.initialize()\n" + lines + "  &after = s(went on)\nevent.end()\n";
}

class MemoryBudgetTest : public ScriptTest {
 protected:
  MemoryBudgetTest() { engine().memory.set_limit(kLimit); }

  Result Read(const std::string& reference) { return ReadVariable(engine(), reference); }
  int MemoryReports() const {
    int count = 0;
    for (const std::string& report : reports()) count += report.find(kRefused) != std::string::npos;
    return count;
  }
};

struct RefusedCase {
  const char* name;
  std::string setup;    // lines before the refused one
  std::string refused;  // the line that would pass the budget
  const char* reference;
  Result kept;  // what the reference still reads
};

class RefusedGrowthTest : public MemoryBudgetTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedGrowthTest, IsReportedAndLeavesTheDataAsItWas) {
  const RefusedCase& c = GetParam();
  Run(InitializeEvent(c.setup + c.refused));
  EXPECT_EQ(MemoryReports(), 1) << AllReports();
  EXPECT_EQ(Read(c.reference), c.kept);
  EXPECT_EQ(Var("after"), "went on");
  EXPECT_LE(engine().memory.used(), kLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedGrowthTest,
    testing::Values(
        RefusedCase{"ReplaceBlowUp", std::string("  &v = s(old)\n") + kSeed, "  &v = str.replace({&seed},a,{&seed})\n",
                    "v", "old"},
        RefusedCase{"ElementAtTheHighestIndex", "  &t[] = s(a^^b)\n", "  &t[4194303] = s(x)\n", "t[]", "a^^b"},
        RefusedCase{"NewArrayAtTheHighestIndex", "", "  &fresh[4194303] = s(x)\n", "fresh", kNoResult},
        RefusedCase{"VarSetFarOut", "  &t[] = s(a^^b)\n", "  var.set({var.getindex(t)},4194303,x)\n", "t[]", "a^^b"},
        RefusedCase{"InsertFarOut", "  &t[] = s(a^^b)\n", "  var.array.insert(t,4194303,x)\n", "t[]", "a^^b"},
        // 2048 × 64 separators: 131072 element slots, 4 MB of them.
        RefusedCase{"WholeArrayOfManyPieces",
                    std::string("  &t[] = s(a^^b)\n") + kSeed +
                        "  &pieces = s(^^x)\n  for(i, 0, 6)\n    &pieces = s({&pieces}{&pieces})\n  for.next()\n",
                    "  &t[] = str.replace({&seed},a,{&pieces})\n", "t[]", "a^^b"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(MemoryBudgetTest, ANewVariableIsRefusedWhenTheBudgetIsSpent) {
  AssignVariable(engine(), "old", "kept");
  engine().memory.set_limit(engine().memory.used());
  EXPECT_EQ(AssignVariable(engine(), "fresh", "x"), -1);
  EXPECT_EQ(engine().variables.Find("fresh"), -1);
  EXPECT_EQ(Read("old"), "kept");
  // Storing into what exists already takes nothing more.
  EXPECT_GE(AssignVariable(engine(), "old", "new"), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("Not enough memory : "), std::string::npos);
}

struct FreeCase {
  const char* name;
  const char* free_line;
};

class FreeingTest : public MemoryBudgetTest, public testing::WithParamInterface<FreeCase> {};

// 80001 element slots take 2.5 MB: a second such array passes the 4 MB.
TEST_P(FreeingTest, GivesTheBudgetBack) {
  Run(InitializeEvent(std::string("  &t[80000] = s(x)\n"
                                  "  &u[80000] = s(x)\n") +
                      "  " + GetParam().free_line + "\n" +
                      "  &u[80000] = s(x)\n"
                      "  &count = var.array.count(u)\n"));
  EXPECT_EQ(MemoryReports(), 1) << AllReports();
  EXPECT_EQ(Var("count"), "80001");
  EXPECT_EQ(Var("after"), "went on");
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeingTest,
                         testing::Values(FreeCase{"VarFree", "var.free(t)"},
                                         FreeCase{"ArrayClear", "var.array.clear(t)"},
                                         FreeCase{"ArrayClearKeepingSome", "var.array.clear(t,10)"},
                                         FreeCase{"EmptyWholeArray", "&t[] = s()"}),
                         [](const testing::TestParamInfo<FreeCase>& info) { return info.param.name; });

// Every change charges what it takes and every shrink gives it back exactly:
// once the script has freed all it made, nothing is left charged.
TEST_F(MemoryBudgetTest, EveryChangeIsGivenBackWhenTheDataGoes) {
  Run("event.initialize()\n"
      "  &long = s(a text much longer than the sixteen bytes a slot holds)\n"
      "  &t[] = s(b^^{&long}^^a^^{&long}{&long})\n"
      "  &t[300] = s({&long})\n"
      "  &t[2] = s(short)\n"
      "  &t[3] = s({&long}{&long}{&long})\n"
      "  var.array.insert(t,1,{&long})\n"
      "  var.array.insert(t,400,{&long})\n"
      "  var.array.remove(t,0)\n"
      "  var.array.sort(t)\n"
      "  var.array.clear(t,5)\n"
      "  var.set({var.getindex(t)},9,{&long})\n"
      "  var.inc(counter)\n"
      "  &name = s(target)\n"
      "  &_name[7] = s({&long})\n"
      "  &x = str.replace({&long},a,{&long})\n"
      "  &x = s()\n"
      "  var.free(long)\n"
      "  var.free(t)\n"
      "  var.free(counter)\n"
      "  var.free(name)\n"
      "  var.free(target)\n"
      "  var.free(x)\n"
      "event.end()\n");
  EXPECT_TRUE(reports().empty()) << AllReports();
  EXPECT_EQ(engine().variables.count(), 0);
  EXPECT_EQ(engine().memory.used(), 0u);
}

TEST_F(MemoryBudgetTest, GetStringBuildsNoMoreOfAJoinThanItKeeps) {
  AssignVariable(engine(), "t[99999]", "x");
  // Joined in full, 100000 elements with this separator would take 30 GB.
  Result joined = Command({"var", "array", "getstring"}, {"t", std::string(300000, '-')});
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->size(), 256999u);
  EXPECT_NE(AllReports().find("longer than 256999"), std::string::npos);
}

TEST(MemoryBudget, ChargesUpToItsLimitAndNoFurther) {
  MemoryBudget budget(100);
  EXPECT_TRUE(budget.TryCharge(60));
  EXPECT_FALSE(budget.TryCharge(41));
  EXPECT_EQ(budget.used(), 60u);
  EXPECT_TRUE(budget.Allows(40));
  EXPECT_FALSE(budget.Allows(UINT64_MAX));
  budget.Settle(40, 45);  // an allocation took five bytes more than asked
  EXPECT_EQ(budget.used(), 65u);
  budget.set_limit(50);  // below what is in use: nothing more fits
  EXPECT_FALSE(budget.TryCharge(0));
  budget.Release(65);
  EXPECT_TRUE(budget.TryCharge(50));
}

}  // namespace
}  // namespace ixo
