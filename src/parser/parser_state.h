#pragma once
// The parser's shared variables: the command line, its words and the parsed
// command that the action engine matches.

#include <array>
#include <cstddef>
#include <string>

#include "database/int16.h"
#include "parser/word_index.h"

namespace korv {

constexpr int kHighestWordIndex = 40;
constexpr int kWithlistCapacity = 10;
// Substitutions may make CommandLine grow; it is cut at this length so that a
// careless substitution table cannot make it grow without bound.
constexpr std::size_t kCommandLineLimit = 1000;

// Word classes given by ClassifyWord.
namespace word_class {
constexpr Int16 kUnrecognised = 0;
constexpr Int16 kVerb = 1;
constexpr Int16 kNoun = 2;
constexpr Int16 kPreposition = 3;
constexpr Int16 kAdverb = 5;
constexpr Int16 kPronoun = 6;
constexpr Int16 kRepeat = 7;
}  // namespace word_class

struct WordEntry {
  Int16 WordClass = 0;
  Int16 WordValue = 0;
  Int16 WordStart = 0;  // 1-based position in CommandLine
  Int16 WordLength = 0;
};

// The slots of the parsed command. Withsz lives in Counters slot 46 of the
// game state, where the adventure's actions reach it.
struct ParsedCommand {
  Int16 Verb = 0;
  Int16 Noun = 0;
  Int16 Prep = 0;
  Int16 Partp = 0;
  Int16 Noun2 = 0;
  Int16 Adverb = 0;
  std::array<Int16, kWithlistCapacity + 1> Withlist{};  // entries 1 to 10
};

struct ParserState {
  ParserState() {
    // Room for the longest line plus one replacement before it is cut.
    CommandLine.reserve(kCommandLineLimit + 512);
    text.reserve(kCommandLineLimit + 512);
  }
  std::string CommandLine;
  std::array<WordEntry, kHighestWordIndex + 1> WordList{};
  Int16 LastWordIndex = -1;
  // How many entries of WordList from the first may hold a word's class or
  // length: the parser clears only those before it cuts the next line, so
  // that a short command does not clear the whole list. Whoever fills the
  // list from outside (undo, resume) sets it to the whole list.
  int words_to_clear = kHighestWordIndex + 1;
  Int16 NextCommandStart = 0;
  bool CommandRejected = false;  // shared with the action scan
  bool PrinterEcho = false;
  ParsedCommand command;
  std::string TooManyElementsText;
  // The parser's own working text for the messages and traces it builds
  // (reused, so that parsing a line does not allocate).
  std::string text;
  // The word tables and substitutions indexed, once the database is loaded.
  WordIndex index;
};

}  // namespace korv
