#pragma once
// Texts of the game are byte strings of at most 255 characters, positions
// counted from 1 in the game's terms. These helpers keep that limit and do
// the word-list tests shared by the parser and the engine.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/letter_case.h"

namespace korv {

constexpr std::size_t kMaxText = 255;

// Cuts a text to the game's limit of 255 characters.
inline void ClipText(std::string& text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
}

// True when the text holds the word from position `at` (0-based) on; the
// text has room for it. A loop: the words are a few characters long, too
// short for a call to memcmp to pay.
inline bool HoldsWordAt(std::string_view text, std::size_t at, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i)
    if (text[at + i] != word[i]) return false;
  return true;
}

// Where the text first holds the word with the character before directly
// in front of it and the character after directly behind it: the word's
// position, or npos.
inline std::size_t FindWordBetween(std::string_view text, std::string_view word, char before,
                                   char after) {
  if (text.size() < word.size() + 2) return std::string_view::npos;
  const std::size_t last_start = text.size() - word.size() - 1;
  for (std::size_t at = 1; at <= last_start; ++at) {
    if (text[at - 1] == before && text[at + word.size()] == after && HoldsWordAt(text, at, word))
      return at;
  }
  return std::string_view::npos;
}

inline bool HoldsWordBetween(std::string_view text, std::string_view word, char before,
                             char after) {
  return FindWordBetween(text, word, before, after) != std::string_view::npos;
}

// True when the word-list entry holds a comma, the word and a comma: the
// membership test of every word list and word table.
inline bool ListContainsWord(std::string_view list, std::string_view word) {
  return HoldsWordBetween(list, word, ',', ',');
}

// True when the noun entry holds a comma, the word and "#": the word is one
// of the noun's qualifying words.
inline bool ListsQualifyingWord(std::string_view entry, std::string_view word) {
  return HoldsWordBetween(entry, word, ',', '#');
}

// Replaces every letter a to z by its capital, in place; all other bytes stay.
inline void UpperCaseText(std::string& text) {
  for (char& c : text) c = UpperCaseLetter(c);
}

}  // namespace korv
