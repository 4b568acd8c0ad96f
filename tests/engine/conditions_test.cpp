// Condition lists: the 31 tests and the control words that join, negate,
// defer and group them.
#include "engine/conditions.h"

#include <gtest/gtest.h>

#include "engine/access.h"
#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

// A world to test against: the player in room 4; item 2 carried, item 3 in
// the room, item 4 in room 5, item 5 out of play; flag 7 set; counters 10
// and 11 hold 6, counter 12 holds 2, counter 13 holds 4 and CurrentCounter 5.
struct ConditionBench : ScanBench {
  ConditionBench() {
    GameState& s = game.state;
    s.SetCounter(counter::kPlayerRoom, 4);
    s.ItemLocation[2] = kCarried;
    s.ItemLocation[3] = 4;
    s.ItemLocation[4] = 5;
    s.ItemLocation[5] = kOutOfPlay;
    // 6 is binary 110. The cases for test 30 expect argument 2 to hold and argument 1 to fail, so
    // the argument is not a bit position counted from 0, where bit 1 would be set.
    s.ItemAttributes[3] = 6;
    s.ItemNoun[3] = 4;
    s.SetFlag(7, true);
    s.SetCounter(10, 6);
    s.SetCounter(11, 6);
    s.SetCounter(12, 2);
    s.SetCounter(13, 4);
    s.SetCounter(counter::kCurrentCounter, 5);
    s.RoomTable[4][room_column::kDescription] = 80;
    s.HighestNoun = 8;
    // Entries are word lists with a comma at both ends, and # follows a qualifying word. Entry 4
    // contains BRASS#, which the loose matching cases look for.
    s.NounTable[4] = ",LANTERN,BRASS#LANTERN,";
    s.NounTable[6] = ",BRASS,";
    s.NounTable[7] = ",IRON#POKER,";
  }

  // Evaluates the conditions of one entry and checks that a list that holds
  // leaves the scan position on its last element.
  bool Holds(const std::vector<Condition>& conditions) {
    // The entry's only command, 0, follows the list, so a list read to its end stops one element
    // before HighestAction. Reloading on each call lets one bench evaluate several lists, but
    // reports and changed state carry over between them.
    LoadElements(testing::EncodeTable({{0, 0, {}, conditions, {0}}}));
    game.scan.position = 2;  // on the noun field
    const bool holds = EvaluateConditions(game);
    if (holds) {
      EXPECT_EQ(game.scan.position, game.state.HighestAction - 1);
    }
    return holds;
  }
};

constexpr int kFalseCondition = 9;  // with argument 7: flag 7 is clear
const Condition kF{kFalseCondition, 7};
const Condition kT{8, 7};
// Condition 31 changes how later conditions are read. In the cases below 0 is And, 1 Or, 2 Xor, 3
// inverts the next condition, 4 inverts from there on, 5 ends that, 6 opens and 7 closes a group,
// 8 defers failure, and 9 and 10 switch loose matching on and off.
Condition Control(int argument) {
  return {31, argument};
}

struct ConditionCase {
  const char* name;
  std::vector<Condition> conditions;
  bool holds;
};

void ExpectCases(const std::vector<ConditionCase>& cases) {
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench for each case keeps state and reports from reaching the next one, so the cases
    // can stand in any order.
    ConditionBench bench;
    EXPECT_EQ(bench.Holds(c.conditions), c.holds);
    EXPECT_TRUE(bench.host.system.reports.empty());
  }
}

// Comparisons are tried on both sides of their limit: with CurrentCounter 5, test 15 holds for 5
// and fails for 4, and test 16 does the reverse. Tests 17 and 18 take two counter numbers, but 20
// and 21 compare a counter with the second argument itself.
TEST(Conditions, EachCodeTestsTheWorld) {
  ExpectCases({
      {"0 always", {{0}}, true},
      {"1 carried", {{1, 2}}, true},
      {"1 not carried", {{1, 3}}, false},
      {"2 in the room", {{2, 3}}, true},
      {"2 carried is not in the room", {{2, 2}}, false},
      {"3 present when carried", {{3, 2}}, true},
      {"3 present in the room", {{3, 3}}, true},
      {"3 elsewhere", {{3, 4}}, false},
      {"4 player room", {{4, 4}}, true},
      {"4 other room", {{4, 5}}, false},
      {"5 description of the counter's room", {{5, 13, 80}}, true},
      {"5 other description", {{5, 13, 81}}, false},
      {"6, 7 always", {{6}, {7}}, true},
      {"8 flag set", {{8, 7}}, true},
      {"8 flag clear", {{8, 6}}, false},
      {"9 flag clear", {{9, 6}}, true},
      {"9 flag set", {{9, 7}}, false},
      {"10 with 0: carries something", {{10, 0}}, true},
      {"10 something in room 5", {{10, 5}}, true},
      {"10 nothing in room 9", {{10, 9}}, false},
      {"11, 12 always", {{11}, {12}}, true},
      {"13 in play", {{13, 4}}, true},
      {"13 out of play", {{13, 5}}, false},
      {"14 out of play", {{14, 5}}, true},
      {"14 in play", {{14, 4}}, false},
      {"15 current <= 5", {{15, 5}}, true},
      {"15 current <= 4", {{15, 4}}, false},
      {"16 current > 4", {{16, 4}}, true},
      {"16 current > 5", {{16, 5}}, false},
      {"17 counters equal", {{17, 10, 11}}, true},
      {"17 counters differ", {{17, 10, 12}}, false},
      {"18 first greater", {{18, 10, 12}}, true},
      {"18 first smaller", {{18, 12, 10}}, false},
      {"19 current equals", {{19, 5}}, true},
      {"19 current differs", {{19, 6}}, false},
      {"20 counter equals", {{20, 10, 6}}, true},
      {"20 counter differs", {{20, 10, 7}}, false},
      {"21 counter >= equal", {{21, 10, 6}}, true},
      {"21 counter >= greater value", {{21, 10, 7}}, false},
      {"22 counter zero", {{22, 14}}, true},
      {"22 counter not zero", {{22, 10}}, false},
      {"23 item at the counter's value", {{23, 3, 13}}, true},
      {"23 item elsewhere", {{23, 4, 13}}, false},
      {"24, 25, 27 always", {{24}, {25}, {27}}, true},
      {"26 item at location", {{26, 4, 5}}, true},
      {"26 item not at location", {{26, 4, 6}}, false},
      {"28 equal words", {{28, 6, 6}}, true},
      {"28 different words", {{28, 4, 6}}, false},
      {"29 item noun", {{29, 3, 4}}, true},
      {"29 other noun", {{29, 3, 6}}, false},
      {"30 attribute bit", {{30, 3, 2}}, true},
      {"30 attribute bit clear", {{30, 3, 1}}, false},
      {"the first false condition fails the list", {kT, kF, kT}, false},
  });
}

TEST(Conditions, ArgumentCodesReadTheCommand) {
  ConditionBench bench;
  GameState& s = bench.game.state;
  ParsedCommand& c = bench.game.parser.command;
  // Tests that take an item replace the codes by the item numbers in these counters. Test 28 takes
  // word numbers from the parsed command instead, so the two kinds need separate setup.
  s.SetCounter(counter::kNounItem, 2);
  s.SetCounter(counter::kNoun2Item, 3);
  s.SetCounter(counter::kWithItem, 4);
  EXPECT_TRUE(bench.Holds({{1, argument::kNoun}}));      // NounItem 2 is carried
  EXPECT_TRUE(bench.Holds({{2, argument::kNoun2}}));     // Noun2Item 3 is in the room
  EXPECT_TRUE(bench.Holds({{26, argument::kWith, 5}}));  // WithItem 4 is in room 5
  EXPECT_FALSE(bench.Holds({{4, argument::kNoun}}));     // the raw reading: room 998
  // The room is set to the code's own number. Test 4 then holds, which shows that it compares its
  // argument unchanged and does not look up NounItem.
  s.SetCounter(counter::kPlayerRoom, argument::kNoun);
  EXPECT_TRUE(bench.Holds({{4, argument::kNoun}}));
  c.Noun = 6;
  c.Noun2 = 6;
  EXPECT_TRUE(bench.Holds({{28, argument::kNoun, argument::kNoun2}}));
  c.Noun2 = 7;
  EXPECT_FALSE(bench.Holds({{28, argument::kNoun, argument::kNoun2}}));
  c.Withlist[2] = 6;
  s.SetCounter(counter::kWithPosition, 2);
  EXPECT_TRUE(bench.Holds({{28, argument::kNoun, argument::kWith}}));
  EXPECT_TRUE(bench.host.system.reports.empty());
}

// Loose matching works one way: the second word's text followed by # is looked for in the first
// word's entry. For {28, 4, 6} BRASS# is found in entry 4; for {28, 6, 4} entry 6 has no # at all,
// so the condition fails.
TEST(Conditions, LooseWordMatchingFindsQualifyingWords) {
  ExpectCases({
      {"29 exact", {{29, 3, 6}}, false},
      {"29 loose: BRASS# in the item's noun entry", {Control(9), {29, 3, 6}}, true},
      {"29 back to exact", {Control(9), Control(10), {29, 3, 6}}, false},
      {"29 loose without the qualifying word", {Control(9), {29, 3, 7}}, false},
      {"28 loose", {Control(9), {28, 4, 6}}, true},
      {"28 loose the other way round", {Control(9), {28, 6, 4}}, false},
  });
}

TEST(Conditions, CoreText) {
  ConditionBench bench;
  GameState& s = bench.game.state;
  s.NounTable[1] = ",";
  s.NounTable[2] = "";
  // The core runs from after the leading comma to the #, or to the closing comma when there is no
  // #. Entry 4 therefore keeps its inner comma.
  EXPECT_EQ(CoreText(bench.game, 6), "BRASS");
  EXPECT_EQ(CoreText(bench.game, 7), "IRON");
  EXPECT_EQ(CoreText(bench.game, 4), "LANTERN,BRASS");
  EXPECT_EQ(CoreText(bench.game, 1), "");
  EXPECT_EQ(CoreText(bench.game, 2), "");
  EXPECT_TRUE(bench.host.system.reports.empty());
  EXPECT_EQ(CoreText(bench.game, 500), "");
  EXPECT_EQ(bench.host.system.reports.size(), 1u);
}

// Without a deferring word the first false condition ends the list. Or and control 8 let it run
// on, and the value is settled at the end. The first condition sets that value and is not joined
// to a starting true, or else Or with two false conditions would hold.
TEST(Conditions, ControlWordsJoinNegateAndDefer) {
  ExpectCases({
      {"control words alone hold", {Control(0), Control(5)}, true},
      {"NextOnly inverts the first of two", {Control(3), kF, kT}, true},
      {"NextOnly leaves the second", {Control(3), kT, kT}, false},
      {"All inverts both", {Control(4), kF, kF}, true},
      {"All inverts both: one true", {Control(4), kF, kT}, false},
      {"None ends inversion", {Control(4), kF, Control(5), kT}, true},
      {"Or: false then true", {Control(1), kF, kT}, true},
      {"without Or the false one fails", {kF, kT}, false},
      {"Or: both false fails at the end", {Control(1), kF, kF}, false},
      {"Xor of two true, deferred, fails", {Control(2), Control(8), kT, kT}, false},
      {"Xor of true and false holds", {Control(2), Control(8), kT, kF}, true},
      {"And after Or keeps the failure deferred", {Control(1), Control(0), kF, kT}, false},
      {"deferred And recovers nothing", {Control(8), kF, Control(1), kT}, true},
      {"an unknown control does nothing", {Control(11), Control(1023), kT}, true},
      {"a two-word condition's end marker ends the list", {{20, 10, 6}}, true},
  });
}

// The join in force at the closing word ties the group to the value outside. In the first case And
// joins the inner conditions, so Or must be given again before Control(7): true and true is true,
// then false or true holds.
TEST(Conditions, Groups) {
  ExpectCases({
      {"false or (true and true)",
       {Control(1), kF, Control(6), kT, Control(0), kT, Control(1), Control(7)},
       true},
      {"false or (true and false)",
       {Control(1), kF, Control(6), kT, Control(0), kF, Control(1), Control(7)},
       false},
      {"true and (false or true)",
       {kT, Control(6), Control(1), kF, kT, Control(0), Control(7)},
       true},
      {"negation before the closing word inverts the group",
       {Control(6), kT, Control(3), Control(7)},
       false},
      {"negation applies to a group's first condition",
       {Control(6), Control(3), kF, Control(7)},
       true},
      {"a group left open gives its value", {kT, Control(6), kT}, true},
      {"a group left open gives its value: false", {Control(8), kT, Control(6), kF}, false},
      {"nested groups",
       {Control(6), Control(6), kT, Control(7), Control(6), kT, Control(7), Control(7)},
       true},
  });
}

TEST(Conditions, GroupStackBounds) {
  // Closing with no group open joins the value true.
  ConditionBench lone;
  EXPECT_TRUE(lone.Holds({Control(7)}));
  ConditionBench deferred;
  // Deferring lets the list get past kF to the closing word; false and true is false, so the list
  // still fails.
  EXPECT_FALSE(deferred.Holds({Control(8), kF, Control(7)}));
  ASSERT_EQ(deferred.host.system.reports.size(), 1u);
  EXPECT_NE(deferred.host.system.reports[0].find("condition group closed but none open"),
            std::string::npos);

  // Six open groups are the system's own; a seventh is reported but kept.
  std::vector<Condition> six(kSystemGroupDepth, Control(6));
  six.push_back(kT);
  ConditionBench within;
  EXPECT_TRUE(within.Holds(six));
  EXPECT_TRUE(within.host.system.reports.empty());
  // A thousand open groups are kept; the next one is refused.
  std::vector<Condition> deep(kGroupStackBound, Control(6));
  deep.push_back(kT);
  ConditionBench kept;
  EXPECT_TRUE(kept.Holds(deep));
  // All the groups beyond the sixth give a single report, and its (7) shows that it was made at
  // the seventh.
  ASSERT_EQ(kept.host.system.reports.size(), 1u);
  EXPECT_NE(kept.host.system.reports[0].find("too many open condition groups (7)"),
            std::string::npos);
  deep.insert(deep.begin(), Control(6));
  ConditionBench refused;
  EXPECT_TRUE(refused.Holds(deep));
  ASSERT_EQ(refused.host.system.reports.size(), 1u);
  EXPECT_NE(refused.host.system.reports[0].find("too many open condition groups"),
            std::string::npos);
}

// Each read outside a table gives 0 and one report, and the bench keeps all three. Zero means a
// clear flag, so test 8 fails; it also means out of play and an empty counter, so tests 14 and 22
// hold.
TEST(Conditions, NumbersOutsideTheirTablesReadAsZero) {
  ConditionBench bench;
  EXPECT_FALSE(bench.Holds({{8, 100}}));  // flag 100
  EXPECT_TRUE(bench.Holds({{14, 500}}));  // item 500: location 0
  EXPECT_TRUE(bench.Holds({{22, 64}}));   // counter 64
  EXPECT_EQ(bench.host.system.reports.size(), 3u);
}

TEST(Conditions, AListRunningPastTheTableFails) {
  ConditionBench bench;
  // One condition word without its end marker, and nothing after it.
  bench.LoadElements({0, 0, 0, 0, 0});
  bench.game.scan.position = 2;
  // Condition 0 holds by itself, so this failure comes from the missing end of the list.
  EXPECT_FALSE(EvaluateConditions(bench.game));
  EXPECT_FALSE(bench.host.system.reports.empty());
}

}  // namespace
}  // namespace korv::testing
