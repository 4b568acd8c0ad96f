#pragma once
// Texts of the game are byte strings of at most 255 characters, positions
// counted from 1 in the game's terms. These helpers keep that limit and do
// the word-list tests shared by the parser and the engine.

#include <cstddef>
#include <string>
#include <string_view>

namespace korv {

constexpr std::size_t kMaxText = 255;

// Cuts a text to the game's limit of 255 characters.
inline void ClipText(std::string& text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
}

// True when the word-list entry holds a comma, the word and a comma: the
// membership test of every word list and word table.
inline bool ListContainsWord(std::string_view list, std::string_view word) {
  if (list.size() < word.size() + 2) return false;
  for (std::size_t at = list.find(word); at != std::string_view::npos;
       at = list.find(word, at + 1)) {
    if (at >= 1 && list[at - 1] == ',' && at + word.size() < list.size() &&
        list[at + word.size()] == ',')
      return true;
  }
  return false;
}

// Replaces every letter a to z by its capital; all other bytes stay.
inline void UpperCaseInPlace(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace korv
