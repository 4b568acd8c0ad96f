#pragma once
// Loads an adventure database file into the game state.

#include <string>

#include "database/field_reader.h"
#include "database/game_state.h"
#include "database/result.h"
#include "platform/file_system.h"

namespace korv {

// Reads the header into the state. Fails when the file ends early or a
// highest index lies outside the capacity of its table.
Result<void> ReadDatabaseHeader(FieldReader& reader, GameState& state);
// Reads blocks 2 to 12, each table from index 0 up to its highest index.
Result<void> ReadDatabaseTables(FieldReader& reader, GameState& state);
// Reads a whole database file: the header, then the tables.
Result<void> ReadDatabase(InputFile& file, GameState& state);
// The version line's number: DatabaseVersion / 100 in the shortest decimal
// form, a blank (or "-") before it and a blank after it (210 gives " 2.1 ").
std::string VersionNumberText(Int16 version);

}  // namespace korv

namespace korv {
struct Game;
// Reads the open database file into the game state and prints the version
// line on the console; a file that ends early or a header beyond the table
// capacities is a fatal error naming the file.
void LoadDatabase(Game& game, InputFile& file, const std::string& file_name);
}  // namespace korv
