#pragma once
// How every benchmark prints its figures and decides its exit status. A
// budget is a figure the bench holds the program to: exact figures
// (instructions, memory, a share of processor time) against a number, and
// times against a reference measured in the same run (the start of a
// program that does nothing, a copy of memory), so that a budget means the
// same on a quiet and on a busy machine. A goal is an absolute time the
// program aims at: it is printed with the figure and whether this machine
// shows it, and never changes the exit status.

#include <string>

namespace korv::bench {

class BudgetReport {
 public:
  // A figure the same on every machine, held to at most the budget (or
  // below it).
  void Exact(const std::string& what, double figure, const char* unit, double budget,
             bool below_only = false);
  // A time held to at most budget_ratio times the reference, which is named
  // by the line Reference printed before it.
  void Ratio(const std::string& what, double figure, double reference, const char* unit,
             double budget_ratio);
  // An absolute time the program aims at; reported, never failed.
  void Goal(const std::string& what, double figure, const char* unit, double goal);
  // A budget whose figure could not be taken: it does not hold.
  void NotMeasured(const std::string& what);
  // A reference, or a figure shown for comparison only.
  void Figure(const std::string& what, double figure, const char* unit);

  int BudgetsFailed() const { return budgets_failed_; }
  int GoalsMissed() const { return goals_missed_; }
  // 0 when every budget holds, 1 otherwise.
  int ExitStatus() const { return budgets_failed_ == 0 ? 0 : 1; }

 private:
  int budgets_failed_ = 0;
  int goals_missed_ = 0;
};

}  // namespace korv::bench
