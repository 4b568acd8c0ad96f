// The bench's exit status rests on these decisions: a time over its
// multiple of the reference fails, a goal this machine misses does not.
#include "budget_report.h"

#include <gtest/gtest.h>

#include <functional>

namespace korv::bench {
namespace {

// One call on a fresh report and the two counts it must leave; the exit status is derived from
// budgets_failed alone.
struct Case {
  const char* name;
  std::function<void(BudgetReport&)> report;
  int budgets_failed;
  int goals_missed;
};

// A value equal to its limit passes, unless the last argument of Exact is true: then 1 against 1
// fails. Ratio compares the time with reference times multiple, so 0.004 against 0.001 is 4 times
// and over 3, however short. A reference of 0 and a budget not measured count as failures too, so
// a missing measurement cannot pass unnoticed.
TEST(BudgetReport, OnlyBudgetsDecideTheExitStatus) {
  const Case cases[] = {
      {"exact at its budget", [](BudgetReport& r) { r.Exact("x", 8, "MiB", 8); }, 0, 0},
      {"exact over its budget", [](BudgetReport& r) { r.Exact("x", 8.01, "MiB", 8); }, 1, 0},
      {"at a budget it must stay below", [](BudgetReport& r) { r.Exact("x", 1, "%", 1, true); }, 1,
       0},
      {"ratio at its multiple", [](BudgetReport& r) { r.Ratio("x", 3, 1, "ms", 3); }, 0, 0},
      {"ratio over its multiple, however small the time",
       [](BudgetReport& r) { r.Ratio("x", 0.004, 0.001, "ms", 3); }, 1, 0},
      {"ratio to a reference that was not taken",
       [](BudgetReport& r) { r.Ratio("x", 1, 0, "ms", 3); }, 1, 0},
      {"a goal missed", [](BudgetReport& r) { r.Goal("x", 2.5, "ms", 1); }, 0, 1},
      {"a goal met", [](BudgetReport& r) { r.Goal("x", 0.5, "ms", 1); }, 0, 0},
      {"a budget not measured", [](BudgetReport& r) { r.NotMeasured("x"); }, 1, 0},
      {"a figure for comparison", [](BudgetReport& r) { r.Figure("x", 1e9, "ms"); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BudgetReport report;
    c.report(report);
    EXPECT_EQ(report.BudgetsFailed(), c.budgets_failed);
    EXPECT_EQ(report.GoalsMissed(), c.goals_missed);
    EXPECT_EQ(report.ExitStatus(), c.budgets_failed == 0 ? 0 : 1);
  }
}

// The ratio passes, as 1.7 / 0.6 is about 2.8, while the same time misses its goal of 1.5. Only
// 7600 over 7550 fails a budget, and the memory figure that passes after it must not clear that
// failure.
TEST(BudgetReport, OneFailedBudgetAmongManyFailsTheRun) {
  BudgetReport report;
  report.Ratio("start", 1.7, 0.6, "ms", 3);
  report.Goal("start", 1.7, "ms", 1.5);
  report.Exact("instructions", 7600, "instr", 7550);
  report.Exact("memory", 3, "MiB", 8);
  EXPECT_EQ(report.BudgetsFailed(), 1);
  EXPECT_EQ(report.GoalsMissed(), 1);
  EXPECT_EQ(report.ExitStatus(), 1);
}

}  // namespace
}  // namespace korv::bench
