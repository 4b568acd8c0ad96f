/*
 * Compares file names without regard to ASCII letter case and picks a game's database from a list
 * of names. A name and a pattern are each split at their last dot, and the two halves are matched
 * separately, since only the stem may be one character short.
 */
#include "base/name_matching.h"

#include <cstddef>
#include <string>

#include "base/letter_case.h"

namespace korv {

namespace {
bool MatchPart(std::string_view name, std::string_view pattern, bool last_may_be_missing) {
  if (last_may_be_missing && !pattern.empty() && pattern.back() == '?' &&
      name.size() + 1 == pattern.size())
    pattern.remove_suffix(1);
  if (name.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (pattern[i] != '?' && UpperCaseLetter(pattern[i]) != UpperCaseLetter(name[i])) return false;
  return true;
}
}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCaseLetter(a[i]) != UpperCaseLetter(b[i])) return false;
  return true;
}

bool MatchesNamePattern(std::string_view name, std::string_view pattern) {
  // Without a dot, npos makes the whole text the stem and leaves the extension empty. An extension
  // keeps its dot, so "A." does not match "A".
  const std::size_t pattern_dot = pattern.rfind('.');
  const std::size_t name_dot = name.rfind('.');
  const std::string_view pattern_stem = pattern.substr(0, pattern_dot);
  const std::string_view pattern_ext =
      pattern_dot == std::string_view::npos ? std::string_view{} : pattern.substr(pattern_dot);
  const std::string_view name_stem = name.substr(0, name_dot);
  const std::string_view name_ext =
      name_dot == std::string_view::npos ? std::string_view{} : name.substr(name_dot);
  return MatchPart(name_stem, pattern_stem, true) && MatchPart(name_ext, pattern_ext, false);
}

std::optional<std::string> FirstNameMatching(std::span<const std::string> names,
                                             std::string_view pattern) {
  const std::string* first = nullptr;
  // Keeps the smallest match, so the order of the list does not matter.
  for (const std::string& name : names)
    if (MatchesNamePattern(name, pattern) && (first == nullptr || name < *first)) first = &name;
  if (first == nullptr) return std::nullopt;
  return *first;
}

std::optional<std::string> GameDatabaseName(std::span<const std::string> names) {
  return FirstNameMatching(names, kDatabaseNamePattern);
}

}  // namespace korv
