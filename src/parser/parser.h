#pragma once
// The command parser: from the typed line to the parsed command.

#include <string_view>

#include "database/int16.h"

namespace korv {

struct Game;

struct WordClassification {
  Int16 word_class = 0;
  Int16 value = 0;
};

// Handles the meta-commands, normalises CommandLine and cuts it into
// classified words in WordList; sets CommandRejected when the line is done
// with or refused.
void ScanCommandLine(Game& game);
// Pads CommandLine, removes possessives, blanks punctuation and applies the
// adventure's substitutions.
void NormaliseLine(Game& game);
// Gives a word its class and its number in the table of that class.
WordClassification ClassifyWord(Game& game, std::string_view word, bool first_word);
// The noun number a word stands for, asking the player when a qualifying
// word could mean several items; 0 when the word is no noun.
Int16 LookUpNoun(Game& game, std::string_view word);
// The same, given the first noun-table entry that lists the word (or -1).
Int16 LookUpNoun(Game& game, std::string_view word, int direct);
// The first element of a word-table entry: ,LAMP,LANTERN, gives LAMP.
std::string_view EntryFirstWord(std::string_view entry);
// Fills ParsedCommand from WordList entries 0 to LastWordIndex.
void AnalyseCommand(Game& game);
// Brings the pending command that begins at NextCommandStart to the front of
// WordList and lowers LastWordIndex to match. CommandLine stays as it is, so
// the moved words still point at their text.
void MovePendingCommand(Game& game);
// The text of a word of WordList, taken out of CommandLine; empty when the
// entry points outside the line.
std::string_view WordText(const Game& game, int index);

}  // namespace korv
