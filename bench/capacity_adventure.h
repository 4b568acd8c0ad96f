#pragma once
// An adventure that fills every table to its capacity: 8,000 action
// elements, 301 messages, 129 items, 103 rooms, 151 verbs, 201 nouns, 64
// prepositions and adverbs, 101 substitutions, 100 overlays and 101 spare
// numbers. Its words are chosen so that the costly paths of a turn can be
// asked for by name: the last verb and the last noun of their tables, a
// substitution chain that runs through every substitution entry, and an
// action that stands last in the action table.

#include <string>

namespace korv::bench {

// The typed words that reach the costly paths.
inline constexpr const char* kLastVerb = "ZAP";    // VerbTable 150, answered only by the last entry
inline constexpr const char* kLastNoun = "STONE";  // NounTable 200, the noun of item 128
inline constexpr const char* kChainStart = "S0";  // substituted by entry 0, ..., entry 100 into ZAP
inline constexpr const char* kLookVerb = "LOOK";  // VerbTable 1, answered by the first verb entry
// The file name the database is written under (found by the pattern of the
// adventure code 99).
inline constexpr const char* kCapacityFileName = "KRV99.DAT";

// The text of the database file, lines ending with carriage return and line
// feed.
std::string CapacityAdventureText();

}  // namespace korv::bench
