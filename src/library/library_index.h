#pragma once
// The library's index: the games the player has added or played, one a
// line, in $XDG_DATA_HOME/korv/library.txt (by default
// ~/.local/share/korv/library.txt).
//
//   korv library 1
//   PLAYED<TAB>NAME<TAB>DIRECTORY
//
// PLAYED is when the game was last started, in seconds since 1970 (UTC),
// or "-" for a game added and never played; NAME is the game's name when
// it was last seen (kept for a game whose directory has gone); DIRECTORY is
// absolute. In NAME and DIRECTORY a backslash, a tab, a line feed and a
// carriage return are written \\, \t, \n and \r, any other control byte
// \xHH (two lower-case hex digits). Empty lines and lines starting with #
// are passed over.
//
// Reading is tolerant: a damaged line is reported with its number and
// skipped, and the rest of the index is kept. The index is replaced
// atomically (a temporary file in its directory, then a rename), so a
// crash or a full disk never leaves half an index.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace korv {

inline constexpr std::string_view kLibraryIndexHeader = "korv library 1";

struct IndexEntry {
  std::string directory;     // absolute
  std::string name;          // as last seen
  std::int64_t played = -1;  // seconds since 1970; -1: never played
  bool operator==(const IndexEntry&) const = default;
};

struct LibraryIndex {
  std::vector<IndexEntry> entries;    // in the file's order, one per directory
  std::vector<std::string> problems;  // "PATH:LINE: why; the line is skipped"
};

// The index in `text`; `path` names it in the problems. A directory given
// on two lines keeps the later line.
LibraryIndex ParseLibraryIndex(std::string_view text, std::string_view path);
std::string LibraryIndexText(std::span<const IndexEntry> entries);

// Reads the index at path; a file that is not there is an empty index.
Result<LibraryIndex> ReadLibraryIndex(const std::string& path);
// Replaces the index at path (making its directory when needed).
Result<void> WriteLibraryIndex(const std::string& path, std::span<const IndexEntry> entries);

// A field of a line with its backslashes and controls written as escapes,
// and back; nothing for a field with an escape that is not one of these.
std::string EscapeField(std::string_view field);
std::optional<std::string> UnescapeField(std::string_view field);

}  // namespace korv
