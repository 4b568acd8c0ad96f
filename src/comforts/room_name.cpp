/*
 * Turns a room's descriptive text into a label by guessing where the place is named. The text is
 * cleaned of markers and split at spaces, a lead-in such as "You are in a" is skipped, and up to
 * three words are taken until a joining word or punctuation ends the name. An empty description
 * gives an empty name.
 */
#include "comforts/room_name.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/letter_case.h"

namespace korv {

namespace {

std::string LowerWord(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = LowerCaseLetter(c);
  return lower;
}

bool WordIn(std::string_view word, std::initializer_list<std::string_view> words) {
  const std::string lower = LowerWord(word);
  return std::find(words.begin(), words.end(), lower) != words.end();
}

}  // namespace

std::string RoomNameFromDescription(std::string_view description) {
  std::string text;
  for (char c : description)
    if (c != '*' && c != '\\') text += c == '`' ? '"' : c;
  // These views point into text, which must stay unchanged from here on.
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    words.emplace_back(text.data() + start, end - start);
    at = end;
  }
  std::size_t first = 0;
  // "I'm at the ...", "You stand on a ...": the words after the place's
  // preposition and article name the place.
  if (!words.empty() && WordIn(words[0], {"i'm", "i", "you", "you're", "we", "we're", "it's"})) {
    // Only the second to fifth words are searched. With no preposition there, first stays 0 and
    // the name begins with the opening pronoun.
    for (std::size_t i = 1; i < words.size() && i < 5; ++i)
      if (WordIn(words[i], {"in", "on", "at", "by", "inside", "outside", "under", "beside", "near",
                            "among", "upon", "into", "before", "within"})) {
        first = i + 1;
        break;
      }
  }
  if (first < words.size() && WordIn(words[first], {"a", "an", "the"})) ++first;
  std::string name;
  int taken = 0;
  for (std::size_t i = first; i < words.size() && taken < 3; ++i) {
    std::string_view word = words[i];
    // "You are in a hall of mirrors" gives "hall": "of" ends it. A joining word in first place is
    // still taken.
    if (taken > 0 &&
        WordIn(word, {"at",   "of",    "in",    "on",    "by",    "with",   "where",
                      "that", "which", "above", "below", "under", "beside", "near",
                      "from", "to",    "into",  "and",   "who",   "high",   "leading"}))
      break;
    // Punctuation cuts the word and ends the name after it; a word that is only punctuation adds
    // nothing.
    const std::size_t stop = word.find_first_of(".,;:!?");
    const bool last = stop != std::string_view::npos;
    if (last) word = word.substr(0, stop);
    if (!word.empty()) {
      if (taken > 0) name += ' ';
      name += word;
      ++taken;
    }
    if (last) break;
  }
  return name;
}

}  // namespace korv
