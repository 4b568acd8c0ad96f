// The opcode table against the byte code that stored adventures hold: a
// wrong argument count or family here would misread every command list, so
// the codes are written out as numbers, once, independently of the table.
#include "engine/opcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace korv {
namespace {

std::vector<int> Codes(bool (*keep)(Opcode)) {
  std::vector<int> codes;
  for (Opcode op : kOpcodes)
    if (keep(op)) codes.push_back(CodeOf(op));
  return codes;
}

TEST(Opcodes, ArgumentCountsOfTheStoredCodes) {
  const std::vector<int> none = {56,  57,  61,  63,  66,  67,  68,  69,  70, 71,  73,
                                 76,  77,  78,  84,  87,  88,  89,  92,  96, 111, 112,
                                 113, 114, 115, 116, 117, 118, 120, 121, 124};
  const std::vector<int> one = {52, 53, 54, 58, 59,  60,  74,  79,  81,  82,  83,
                                85, 86, 90, 93, 102, 103, 104, 108, 109, 119, 122};
  const std::vector<int> two = {55,  62,  64,  65,  72,  75,  80,  97,  98,  99,
                                100, 101, 105, 106, 107, 110, 123, 125, 126, 127};
  const std::vector<int> three = {91, 94, 95};
  EXPECT_EQ(Codes([](Opcode op) { return ArgumentCountOf(op) == 0; }), none);
  EXPECT_EQ(Codes([](Opcode op) { return ArgumentCountOf(op) == 1; }), one);
  EXPECT_EQ(Codes([](Opcode op) { return ArgumentCountOf(op) == 2; }), two);
  EXPECT_EQ(Codes([](Opcode op) { return ArgumentCountOf(op) == 3; }), three);
}

TEST(Opcodes, FamiliesOfTheStoredCodes) {
  const std::vector<int> item = {52, 53, 54, 56, 57, 59, 61, 62, 66, 72, 74, 75, 76, 80, 94, 95};
  const std::vector<int> counter = {58,  60,  64,  65,  67,  68,  77,  78,  79,  81,
                                    82,  83,  91,  97,  98,  99,  100, 101, 102, 103,
                                    104, 105, 106, 107, 108, 109, 123, 125, 126, 127};
  const std::vector<int> output = {63, 70, 71, 84, 85,  86,  87,  88,
                                   89, 90, 93, 96, 110, 119, 120, 122};
  const std::vector<int> flow = {55, 69, 73, 92, 111, 112, 113, 114, 115, 116, 117, 118, 121, 124};
  EXPECT_EQ(Codes([](Opcode op) { return FamilyOf(op) == CommandFamily::kItem; }), item);
  EXPECT_EQ(Codes([](Opcode op) { return FamilyOf(op) == CommandFamily::kCounter; }), counter);
  EXPECT_EQ(Codes([](Opcode op) { return FamilyOf(op) == CommandFamily::kOutput; }), output);
  EXPECT_EQ(Codes([](Opcode op) { return FamilyOf(op) == CommandFamily::kFlow; }), flow);
}

TEST(Opcodes, CodesAndNames) {
  // The codes 52 to 127 are the commands; the neighbours are messages.
  EXPECT_FALSE(IsOpcode(51));
  EXPECT_TRUE(IsOpcode(52));
  EXPECT_TRUE(IsOpcode(127));
  EXPECT_FALSE(IsOpcode(128));
  static_assert(OpcodeOf(90) == Opcode::kShowPicture && CodeOf(Opcode::kFunction) == 110);
  // Every command has a name of its own, the noun arguments included, as
  // the source language needs one word for each.
  std::set<std::string> names;
  for (Opcode op : kOpcodes) {
    EXPECT_FALSE(NameOf(op).empty()) << CodeOf(op);
    EXPECT_TRUE(names.insert(std::string(NameOf(op))).second) << NameOf(op);
  }
  for (const NounArgumentInfo& info : kNounArguments)
    EXPECT_TRUE(names.insert(std::string(info.name)).second) << info.name;
  EXPECT_EQ(names.size(), 79u);
  static_assert(ValueOf(NounArgument::kWith) == 997 && ValueOf(NounArgument::kNoun) == 998 &&
                ValueOf(NounArgument::kNoun2) == 999);
  EXPECT_EQ(NameOf(NounArgument::kNoun2), "noun2");
}

}  // namespace
}  // namespace korv
