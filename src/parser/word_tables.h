#pragma once
// Reading the word tables and the words of the line. Word numbers reach only
// up to the highest index the database loaded; a number outside that reads
// as an empty entry, which holds no word.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "database/text.h"

namespace korv {

template <std::size_t N>
std::string_view TableEntry(const std::array<std::string, N>& table, int highest, int number) {
  if (number < 0 || number > highest || number >= static_cast<int>(N)) return {};
  return table[static_cast<std::size_t>(number)];
}

// The number of the first entry from `first` up to `highest` that holds the
// word (a comma, the word and a comma), or -1 when none does.
template <std::size_t N>
int FindWordEntry(const std::array<std::string, N>& table, int highest, int first,
                  std::string_view word) {
  const int last = highest < static_cast<int>(N) ? highest : static_cast<int>(N) - 1;
  for (int number = first; number <= last; ++number)
    if (ListContainsWord(table[static_cast<std::size_t>(number)], word)) return number;
  return -1;
}

}  // namespace korv
