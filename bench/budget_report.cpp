/*
 * Prints one line for each figure and counts the outcomes. A budget that fails or could not be
 * measured raises the count that decides the exit status, a missed goal raises only its own, and a
 * plain figure neither.
 */
#include "budget_report.h"

#include <cstdio>

namespace korv::bench {

namespace {

constexpr const char* kHolds = "holds";
constexpr const char* kFails = "FAILS";

}  // namespace

void BudgetReport::Exact(const std::string& what, double figure, const char* unit, double budget,
                         bool below_only) {
  // A figure equal to the budget holds unless below_only is set: 8.0 against 8 passes, but 1.0
  // against 1 fails when it must stay below.
  const bool holds = below_only ? figure < budget : figure <= budget;
  if (!holds) ++budgets_failed_;
  std::printf("  %-64s %10.3f %-5s budget %s%g %s  %s\n", what.c_str(), figure, unit,
              below_only ? "< " : "", budget, unit, holds ? kHolds : kFails);
}

void BudgetReport::Ratio(const std::string& what, double figure, double reference, const char* unit,
                         double budget_ratio) {
  const double ratio = reference > 0 ? figure / reference : 0;
  // A reference of zero or less gives no ratio, and the 0 printed in its place would pass, so the
  // reference is tested here too.
  const bool holds = reference > 0 && ratio <= budget_ratio;
  if (!holds) ++budgets_failed_;
  std::printf("  %-64s %10.3f %-5s = %7.3f x reference, budget %g x  %s\n", what.c_str(), figure,
              unit, ratio, budget_ratio, holds ? kHolds : kFails);
}

void BudgetReport::Goal(const std::string& what, double figure, const char* unit, double goal) {
  const bool met = figure <= goal;
  if (!met) ++goals_missed_;
  std::printf("  %-64s %10.3f %-5s goal %g %s  %s\n", what.c_str(), figure, unit, goal, unit,
              met ? "met" : "goal not met on this machine");
}

void BudgetReport::NotMeasured(const std::string& what) {
  ++budgets_failed_;
  std::printf("  %-64s not measured  %s\n", what.c_str(), kFails);
}

void BudgetReport::Figure(const std::string& what, double figure, const char* unit) {
  std::printf("  %-64s %10.3f %s\n", what.c_str(), figure, unit);
}

}  // namespace korv::bench
