#pragma once
// The source of a game whose every table is filled to its capacity, for the
// tests and the benchmarks of the compiler and the decompiler.

#include <string>

#include "database/game_state.h"

namespace korv::testing {

inline std::string SourceAtCapacity() {
  std::string s = "game \"FULL\"\nstart r1\ncarry 5\n";
  for (int i = 1; i < kVerbCapacity; ++i) s += "verb V" + std::to_string(i) + "\n";
  for (int i = 1; i < kNounCapacity; ++i) s += "noun N" + std::to_string(i) + "\n";
  for (int i = 2; i < kPrepositionCapacity; ++i) s += "preposition P" + std::to_string(i) + "\n";
  for (int i = 1; i < kAdverbCapacity; ++i) s += "adverb A" + std::to_string(i) + "\n";
  for (int i = 0; i < kSubstitutionCapacity; ++i) s += "ignore W" + std::to_string(i) + "\n";
  for (int i = 1; i < kRoomCapacity; ++i)
    s += "room r" + std::to_string(i) + " \"room " + std::to_string(i) + "\" north r" +
         std::to_string(i % 102 + 1) + "\n";
  for (int i = 1; i < kItemCapacity; ++i)
    s += "item i" + std::to_string(i) + " \"item " + std::to_string(i) + "\" at r" +
         std::to_string(i % 102 + 1) + " noun n" + std::to_string(i) + "\n";
  for (int i = 103; i < kMessageCapacity; ++i)
    s += "message m" + std::to_string(i) + " \"Message " + std::to_string(i) + ".\"\n";
  for (int i = 0; i < kOverlayCapacity; ++i) s += "overlay i" + std::to_string(i + 1) + " at r1\n";
  s += "spare 1";
  for (int i = 1; i < kSpareCapacity; ++i) s += ", " + std::to_string(i);
  s += "\nflag f\ncounter c\n";
  // Entries of 33 elements each, up to the 8000 elements of the table.
  for (int i = 0; i < 242; ++i)
    s += "on v" + std::to_string(i % 127 + 1) + " n" + std::to_string(i % 127 + 1) +
         "\n  particle p2 n5\n  if (here i" + std::to_string(i % 128 + 1) +
         " or f) and c >= 3\n  m" + std::to_string(103 + i % 198) +
         "  take noun  add 200 to c  set f  describe\nend\n";
  return s;
}

}  // namespace korv::testing
