#pragma once
// Loads an adventure database file into the game state. Every failure is
// returned as an error that says what was being read and where; what to
// show and whether to stop is the caller's decision.

#include <string>

#include "base/result.h"
#include "database/field_reader.h"
#include "database/game_state.h"
#include "platform/file_system.h"

namespace korv {

// Reads the header into the state. Fails when the file ends early or a
// highest index lies outside the capacity of its table.
Result<void> ReadDatabaseHeader(FieldReader& reader, GameState& state);
// Reads blocks 2 to 12, each table from index 0 up to its highest index.
// Entries above the highest indices are left as they were.
Result<void> ReadDatabaseTables(FieldReader& reader, GameState& state);
// Reads a whole database file: the header, then the tables.
Result<void> ReadDatabase(InputFile& file, GameState& state);
// The version line's number: DatabaseVersion / 100 in the shortest decimal
// form, a blank (or "-") before it and a blank after it (210 gives " 2.1 ").
std::string VersionNumberText(Int16 version);

}  // namespace korv
