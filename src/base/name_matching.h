#pragma once
// Comparing file names as the game's file system does: without regard to
// letter case, and against the "?" pattern of the database name.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korv {

// Matches a file name against a database name pattern (see
// FileSystem::FindByPattern).
bool MatchesNamePattern(std::string_view name, std::string_view pattern);
// Compares two names without regard to letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The name every game's database has: KRV, two characters and perhaps one
// more (KRV01.DAT, KRV01A.DAT), without regard to case.
inline constexpr std::string_view kDatabaseNamePattern = "KRV???.DAT";
// The first of the names in name order (byte order, as a directory is
// listed) that matches the pattern; nothing when none does.
std::optional<std::string> FirstNameMatching(std::span<const std::string> names,
                                             std::string_view pattern);
// The database a game directory of these file names is played from: the
// one rule of the program, the page and the tools.
std::optional<std::string> GameDatabaseName(std::span<const std::string> names);

}  // namespace korv
