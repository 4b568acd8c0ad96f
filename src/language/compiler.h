#pragma once
// Compiles an adventure's source files into the game state: every table by
// number, the action table encoded, with every error and warning of the run.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/game_state.h"
#include "language/diagnostics.h"
#include "language/source_files.h"

namespace korv::authoring {

// A picture file the adventure uses: a room picture ("R"), an overlay ("B")
// or a special picture ("S"), with the source image the program named for
// it, if any.
struct GamePicture {
  char kind = 'R';
  int number = 0;
  std::string source;  // a path relative to the directory of the main file; empty if none
  // Where the source image's top-left pixel lies on the screen.
  int at_x_px = 0;
  int at_y_px = 0;
  SourceLocation where;
  // "R001.PAK" and the like.
  std::string FileName() const;
};

// Where the source declares what the tables hold, by number, for the
// reports of the tools that read a compiled game.
struct SourceMap {
  std::map<int, SourceLocation> entries;  // by the element index of each entry's header
  std::map<int, SourceLocation> rooms, items, messages, flags, counters, verbs, nouns;
};

// The names the source gives, by number, for the decompiler to keep.
struct SourceNames {
  std::map<int, std::string> rooms, items, messages, flags, counters, verbs, nouns;
};

// What kind of thing a name of the source names; each kind has names of its
// own.
enum class NameKind {
  kRoom,
  kItem,
  kMessage,
  kFlag,
  kCounter,
  kConstant,
  kVerb,
  kNoun,
  kPreposition,
  kAdverb
};

// A name as written in the source: where it declares a thing, or where it
// is used and what it was found to name. An editor's definitions and
// references are read from these.
struct NameUse {
  NameKind kind = NameKind::kRoom;
  std::string name;
  int number = 0;
  SourceLocation where;  // of the name, or of its qualifier ("room hall")
  bool declaration = false;
};

struct CompileResult {
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  Diagnostics diagnostics;
  std::vector<GamePicture> pictures;  // in the order kind, number
  SourceMap source_map;
  SourceNames names;
  std::vector<NameUse> uses;  // in the order the compiler met them
  bool ok() const { return !diagnostics.HasErrors(); }
};

// Reads the main file and the files it includes and compiles them. The
// state is filled as far as the source allows; it is meant for use only
// when the result has no errors.
CompileResult Compile(std::string_view main_path, FileReader& files);

}  // namespace korv::authoring
