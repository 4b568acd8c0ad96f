/*
 * Turns each entry of the verb table into a line of UTF-8 words, cut at the commas, with empty
 * pieces dropped.
 */
#include "hosts/web/web_words.h"

#include <string_view>

#include "database/game_state.h"
#include "screen/cp437.h"

namespace korv::web {

std::string VerbLines(const GameState& state) {
  std::string lines;
  // Counts from 1 and stays below kVerbCapacity even when HighestVerb is larger.
  for (int verb = 1; verb <= state.HighestVerb && verb < kVerbCapacity; ++verb) {
    // ",TAKE,GET,": a mark of the adventure's ('*') is not part of a word.
    std::string words;
    std::string_view rest = state.VerbTable[static_cast<std::size_t>(verb)];
    while (!rest.empty()) {
      const std::size_t end = rest.find(',');
      std::string word;
      for (const char c : rest.substr(0, end))
        if (c != '*' && c != ' ') word += c;
      if (!word.empty()) {
        if (!words.empty()) words += ',';
        AppendCp437AsUtf8(word, words);
      }
      // After the last word the whole rest goes; npos + 1 would wrap to 0 and the loop would never
      // end.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (!words.empty()) lines += words + '\n';
  }
  return lines;
}

}  // namespace korv::web
