#pragma once
// Comparing file names as the game's file system does: without regard to
// letter case, and against the "?" pattern of the database name.

#include <string_view>

namespace korv {

// Matches a file name against a database name pattern (see
// FileSystem::FindByPattern).
bool MatchesNamePattern(std::string_view name, std::string_view pattern);
// Compares two names without regard to letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace korv
