// The tools as the author runs them: compile, decompile, list, check, map.

#include "tools/game_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "database/database_writer.h"
#include "hosts/posix/host_file_system.h"
#include "language/decompiler.h"
#include "language/state_compare.h"
#include "support/action_table.h"
#include "support/run_program.h"
#include "tools/compile_command.h"
#include "tools/picture_tool.h"
#include "tools/tool_files.h"

namespace korv::authoring {

std::unique_ptr<FileSystem> OpenDirectory(const std::string& directory) {
  return std::make_unique<HostFileSystem>(directory);
}
namespace {

namespace fs = std::filesystem;
namespace opcode = korv::testing::opcode;
const std::string kSource = KORV_SOURCE_DIR;

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  return ReadToolFile(path.string()).value();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Removes a scratch directory however the test ends.
struct RemovedAtEnd {
  fs::path dir;
  ~RemovedAtEnd() {
    std::error_code error;
    fs::remove_all(dir, error);
  }
};

CompileResult CompileText(const std::string& text) {
  MemoryFileReader files;
  files.Add("game.kvs", text);
  return Compile("game.kvs", files);
}

// The committed database is the compiler's output byte for byte, and the
// pictures made from the PNG sources draw exactly what the committed
// picture files draw.
TEST(CompileTool, LighthouseSourceMakesItsDatabaseAndEquivalentPictures) {
  const std::string main = kSource + "/examples/lighthouse/lighthouse.kvs";
  DiskFileReader reader;
  CompileResult result = Compile(main, reader);
  ASSERT_TRUE(result.ok()) << result.diagnostics.Format();
  const std::vector<CompiledFile> files = CompiledFiles(main, result);
  ASSERT_TRUE(result.ok()) << result.diagnostics.Format();
  ASSERT_EQ(files.size(), 9u);
  for (const CompiledFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::vector<std::uint8_t> committed =
        Bytes(kSource + "/examples/lighthouse/" + file.name);
    if (file.name == kCompiledDatabaseName) {
      EXPECT_EQ(file.bytes, committed);
      continue;
    }
    PictureScreen made_screen, committed_screen;
    const PictureHeader made = DrawPictureFile(file.name, file.bytes, made_screen).value();
    const PictureHeader old = DrawPictureFile(file.name, committed, committed_screen).value();
    EXPECT_EQ(made_screen.video, committed_screen.video);
    EXPECT_EQ(HeaderRectangle(made), HeaderRectangle(old));
    EXPECT_EQ(made.Palette, old.Palette);
    EXPECT_EQ(made.Background, old.Background);
    EXPECT_LE(file.bytes.size(), committed.size());
  }
}

TEST(CompileTool, WritesTheGameOrReportsEveryErrorAndWritesNothing) {
  const fs::path dir = testing::ScratchDirectory("compile-tool");
  const fs::path art = kSource + "/examples/lighthouse/art";
  fs::copy_file(art / "B001.png", dir / "lamp.png");
  const std::string good =
      "game \"T\"\nstart hall\nnoun LAMP\nroom hall \"hall\"\nitem lamp \"lamp\" at hall\n"
      "overlay lamp at hall picture \"lamp.png\" at 200, 118\n";
  WriteText(dir / "good.kvs", good);
  const auto made = testing::RunKorvProgram(
      "compile " + (dir / "good.kvs").string() + " -o " + (dir / "out").string(), "", false);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_TRUE(fs::exists(dir / "out/KRV01.DAT"));
  PictureScreen screen;
  const PictureHeader header =
      DrawPictureFile("B001.PAK", Bytes(dir / "out/B001.PAK"), screen).value();
  EXPECT_EQ(HeaderRectangle(header), (ScreenRectangle{200, 118, 40, 20}));

  // A misplaced image, a missing one and a mistake in the source: all three
  // reported at once, with their places and carets.
  WriteText(dir / "bad.kvs",
            "game \"T\"\nstart hall\nnoun LAMP\nroom hall \"hall\"\n"
            "  picture \"lamp.png\" at 3, 0\n"
            "item lamp \"lamp\" at attic\n"
            "overlay lamp at hall picture \"gone.png\"\n");
  const auto bad = testing::RunKorvProgram(
      "compile " + (dir / "bad.kvs").string() + " -o " + (dir / "bad-out").string(), "", false);
  EXPECT_EQ(bad.status, 1);
  const std::string path = (dir / "bad.kvs").string();
  EXPECT_NE(bad.err.find(path + ":5:11: error: 'lamp.png' cannot be made into R001.PAK"),
            std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find(path + ":6:21: error: there is no room named 'attic'"), std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find(path + ":7:30: error: " + (dir / "gone.png").string()), std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("\n  picture \"lamp.png\" at 3, 0\n          ^\n"), std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("3 errors; nothing written\n"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(dir / "bad-out"));

  const auto usage = testing::RunKorvProgram("compile " + path, "", false);
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err, "korv compile: give the directory to write to with -o DIR\n");
}

// A directory in a source's place is an error, and the database already in
// the output directory stays as it was: neither the main file nor an
// include that is a directory reads as an empty source.
TEST(CompileTool, ADirectoryAsASourceIsAnErrorAndTheGameStays) {
  const fs::path dir = testing::ScratchDirectory("compile-directory");
  const RemovedAtEnd removed{dir};
  const fs::path game = dir / "lh";
  fs::copy(kSource + "/examples/lighthouse", game, fs::copy_options::recursive);
  const std::vector<std::uint8_t> database = Bytes(game / "KRV01.DAT");
  fs::create_directories(game / "somedir");
  WriteText(game / "with_dir.kvs", "include \"somedir\"\ninclude \"lighthouse.kvs\"\n");
  struct Case {
    std::string source;
    std::string report;
  };
  const Case cases[] = {
      {game.string(),
       "korv: error: cannot read the file '" + game.string() + "': is a directory\n"},
      {(game / "with_dir.kvs").string(), (game / "with_dir.kvs").string() +
                                             ":1:9: error: cannot read the file '" +
                                             (game / "somedir").string() + "': is a directory\n"},
  };
  for (const Case& c : cases) {
    const auto run =
        testing::RunKorvProgram("compile " + c.source + " -o " + game.string(), "", false);
    EXPECT_EQ(run.status, 1) << c.source;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.report);
    EXPECT_NE(run.err.find("1 error; nothing written\n"), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(game / "KRV01.DAT"), database) << c.source;
  }
}

// Every database file of the repository that the loader accepts comes back
// from its decompiled source as the same tables; a file in the compiler's
// layout as the same bytes.
TEST(DecompileTool, EveryDatabaseOfTheRepositoryComesBack) {
  int checked = 0, same_bytes = 0;
  for (const char* dir : {"examples", "tests/data"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource + "/" + dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".DAT" ||
          !entry.path().filename().string().starts_with("KRV"))
        continue;
      SCOPED_TRACE(entry.path().string());
      Result<ToolGame> game = LoadToolGame(entry.path().string(), SourceUse::kNever, OpenDirectory);
      if (!game) continue;  // a malformed file the loader refuses
      const std::string source = Decompile(*game->state);
      const CompileResult again = CompileText(source);
      ASSERT_TRUE(again.ok()) << again.diagnostics.Format() << source;
      EXPECT_EQ(TableDifference(*again.state, *game->state), "") << source;
      const std::vector<std::uint8_t> bytes = Bytes(entry.path());
      const std::string original(bytes.begin(), bytes.end());
      if (WriteDatabase(*game->state).value() == original) {
        EXPECT_EQ(WriteDatabase(*again.state).value(), original);
        ++same_bytes;
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 2);
  EXPECT_GE(same_bytes, 1);
}

// The code field of a two-word condition's second word means nothing to
// the evaluation but is kept: the decompiled source gives it back.
TEST(DecompileTool, KeepsTheSecondConditionWordsCode) {
  auto state = std::make_unique<GameState>();
  state->DatabaseIdentifier = "T";
  state->HighestRoom = 1;
  std::vector<Int16> table;
  action_format::Condition counter_equals{20, 3, 7};
  counter_equals.second_code = 19;
  testing::AppendEntry(table, {0, 100, {}, {counter_equals}, {0}});
  testing::AppendEntry(table, {1, 0, {}, {{20, 3, 7}}, {opcode::kDescribe}});
  ASSERT_TRUE(SetTable(state->ActionTable, state->HighestAction, table));
  state->VerbTable[1] = ",LOOK,";
  state->HighestVerb = 1;
  const std::string source = Decompile(*state);
  const CompileResult again = CompileText(source);
  ASSERT_TRUE(again.ok()) << again.diagnostics.Format() << source;
  EXPECT_EQ(TableDifference(*again.state, *state), "") << source;
  EXPECT_NE(source.find("on look\n  if counter_3 = 7\n"), std::string::npos) << source;
}

TEST(ListTool, EntriesCarryTheTracesNumbersAndElementPositions) {
  const CompileResult compiled = CompileText(
      "game \"T\"\nstart hall\nverb LOOK\nnoun LAMP\nroom hall \"hall\"\n"
      "item lamp \"lamp\" at hall\nflag lit\nmessage dark \"Dark.\"\n"
      "auto\n  if not lit\n  dark\nend\n"
      "on look lamp\n  prep any\n  if here lamp and lit\n  set lit  describe\nend\n");
  ASSERT_TRUE(compiled.ok()) << compiled.diagnostics.Format();
  EXPECT_EQ(ListTable(*compiled.state),
            "CMD: 0 -1  entry 0, elements 0 to 5: auto 100%\n"
            "     3  LGL: 9  unset 1\n"
            "     5  message 2  \"Dark.\"\n"
            "CMD: 1  5  entry 1, elements 6 to 16: on LOOK LAMP\n"
            "     9  prep any\n"
            "    10  LGL: 2  here 1\n"
            "    12  LGL: 8  flag 1\n"
            "    14  ACT: 58  set 1\n"
            "    16  ACT: 76  describe\n");
  // A malformed entry is shown with its elements, the rest goes on.
  auto state = std::make_unique<GameState>(*compiled.state);
  std::vector<Int16> table;
  testing::AppendEntry(table, {0, 100, {}, {{0, 0}}, {opcode::kSet, 0}});
  table.insert(table.end(), {0, 1, 0, 0x80, 0, 58});  // set without its flag
  ASSERT_TRUE(SetTable(state->ActionTable, state->HighestAction, table));
  const std::string listing = ListTable(*state);
  EXPECT_NE(listing.find("CMD: 1  6  entry 1, elements 7 to 12: on LOOK\n     7  malformed: "),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("     7  elements 0 1 0 128 0 58\n"), std::string::npos) << listing;
}

}  // namespace
}  // namespace korv::authoring

namespace korv::authoring {
namespace {

// A small game with one of each finding, and the lines of the source that
// declare what each finding names.
TEST(CheckTool, FindsEachKindOfMistakeAndNamesItsLine) {
  const fs::path dir = testing::ScratchDirectory("check-tool");
  WriteText(dir / "game.kvs",
            "game \"T\"\nstart hall\n"                 // 1-2
            "verb TAKE\nverb LOOK\nverb WAVE\n"        // 3-5
            "noun LAMP\nnoun ROPE\nnoun WAVE\n"        // 6-8
            "room hall \"hall\" north yard\n"          // 9
            "room yard \"yard\" south hall\n"          // 10
            "room vault \"vault\"\n"                   // 11
            "room well \"well\"\n"                     // 12: the highest room, where the dead go
            "item lamp \"lamp\" at hall\n"             // 13
            "item rope \"rope\" nowhere noun rope\n"   // 14
            "message unused \"Never said.\"\n"         // 15
            "flag waved\nflag wished\n"                // 16-17
            "on wave\n  set waved\nend\n"              // 18-20
            "on look\n  if wished\n  describe\nend\n"  // 21-24
            "raw 0, 1, 0, 128, 0, 58\n");              // 25: set without its flag
  // The yard's picture is there, so the game shows pictures and the hall's
  // is missing.
  fs::copy_file(kSource + "/examples/lighthouse/R001.PAK", dir / "R002.PAK");
  Result<ToolGame> game =
      LoadToolGame((dir / "game.kvs").string(), SourceUse::kAllowed, OpenDirectory);
  ASSERT_TRUE(game) << game.error().message;
  std::string report;
  for (const Finding& f : CheckGame(game.value())) report += f.place + f.message + "\n";
  const std::string file = (dir / "game.kvs").string();
  for (const std::string& expected : std::vector<std::string>{
           file + ":25: entry 2 (on TAKE, elements 13 to 18): entry at element 13: command 58",
           file + ":11: room 3 \"vault\" cannot be reached from the start room",
           file + ":14: item 2 \"rope\" is never used",
           file + ":13: item 1 \"lamp\" can never be taken",
           file + ":15: message 5 \"Never said.\" is never used",
           file + ":8: noun 3 WAVE is used by no item and no entry",
           "the word WAVE is in two tables: verb 3 noun 3",
           file + ":16: flag 1 is set or cleared (entry 0 (on WAVE, elements 0 to 6)) but never "
                  "tested",
           file + ":17: flag 2 is tested (entry 1 (on LOOK, elements 7 to 12)) but never set",
           "picture file R001.PAK (room 1 \"hall\") is missing",
       })
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
  EXPECT_EQ(report.find("room 4 \"well\" cannot"), std::string::npos) << report;

  // The directory with the compiled game and its source: the same findings
  // and lines; the program's status says there were findings.
  const auto compiled =
      testing::RunKorvProgram("compile " + file + " -o " + dir.string(), "", false);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  const auto checked = testing::RunKorvProgram("check " + dir.string(), "", false);
  EXPECT_EQ(checked.status, 1);
  for (const std::string& expected : {
           file + ":25: error: entry 2 (on TAKE",
           file + ":14: warning: item 2 \"rope\" is never used",
           std::string("warning: picture file R001.PAK (room 1 \"hall\") is missing"),
           std::string("1 error, 11 warnings, 2 notes (--all shows them)\n"),
       })
    EXPECT_NE(checked.out.find(expected), std::string::npos) << expected << "\n" << checked.out;
  EXPECT_EQ(checked.out.find("note:"), std::string::npos) << checked.out;
}

// The findings sorted by how much they matter: errors fail the check,
// warnings only with --strict, notes are shown with --all. The shipped games
// pass clean; a game without pictures has no picture findings; a word in two
// tables is a note where the command line can read it in both, a warning
// where one meaning is never read.
TEST(CheckTool, SortsItsFindingsIntoErrorsWarningsAndNotes) {
  for (const std::string& game :
       {kSource + "/examples/lighthouse", kSource + "/examples/demo/hollin.kvs"}) {
    const auto checked = testing::RunKorvProgram("check --strict " + game, "", false);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("0 errors, 0 warnings"), std::string::npos) << checked.out;
  }
  const fs::path dir = testing::ScratchDirectory("check-kinds");
  const RemovedAtEnd removed{dir};
  const std::string world =
      "game \"T\"\nstart hall\ncarry 2\nverb TAKE\nverb DROP\nverb INVENTORY\nnoun LAMP\n"
      "room hall \"hall\"\nitem lamp \"lamp\" at hall\n"
      "on take\n  take noun\nend\non drop\n  drop noun\nend\non inventory\n  inventory\nend\n";
  struct Case {
    const char* what;
    std::string source;
    std::string shown;  // with --all
    int status;
    int strict_status;
  };
  const Case cases[] = {
      {"clean, text only", world, "0 errors, 0 warnings\n", 0, 0},
      {"verb and noun: a note", world + "noun INVENTORY\n",
       "note: the word INVENTORY is in two tables: verb 3 noun 2\n", 0, 0},
      {"noun and preposition: a warning", world + "noun WITH\npreposition WITH\n",
       "; it is always read as the preposition, never as the noun\n", 0, 1},
      {"an error", world + "raw 0, 1, 0, 128, 0, 58\n", "1 error", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(dir / "game.kvs", c.source);
    const std::string source = (dir / "game.kvs").string();
    const auto all = testing::RunKorvProgram("check --all " + source, "", false);
    EXPECT_EQ(all.status, c.status) << all.out;
    EXPECT_NE(all.out.find(c.shown), std::string::npos) << all.out;
    EXPECT_EQ(all.out.find("picture"), std::string::npos) << all.out;
    EXPECT_EQ(testing::RunKorvProgram("check --strict " + source, "", false).status,
              c.strict_status);
  }
}

// A game whose texts hold terminal controls (a title change, a screen
// clear, a colour), a byte above 127 and an entity: every tool prints them
// as the screen shows them, so the terminal receives no control byte, and
// the SVG of the map is UTF-8 with the entity escaped.
TEST(AuthorTools, GameTextReachesTheTerminalAsTheScreenShowsIt) {
  const fs::path dir = testing::ScratchDirectory("hostile-text");
  const RemovedAtEnd removed{dir};
  WriteText(dir / "game.kvs",
            "game \"T\" & 27 & \"]0;PWNED\" & 7\nstart hall\ncarry 1\nverb LOOK\nnoun LAMP\n"
            "room hall \"\" & 27 & \"]0;PWNED\" & 7 & \" hall \" & 239 north yard\n"
            "room yard \"&#27; yard\" south hall\n"
            "room vault \"\" & 27 & \"[2J vault\"\n"
            "item lamp \"\" & 27 & \"[31m lamp\" at hall noun lamp\n"
            "message unused \"\" & 27 & \"[2J never\"\n"
            "on look\n  describe  unused\nend\n");
  const auto compiled = testing::RunKorvProgram(
      "compile " + (dir / "game.kvs").string() + " -o " + dir.string(), "", false);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  WriteText(dir / "look.walk", "> 80\n> LOOK\nnot there\n");
  const std::string game = dir.string();
  struct Run {
    std::string arguments;
    std::string shows;  // a text each run's output must hold
  };
  const Run runs[] = {
      {"list " + game, "\"\u2190[2J never\""},
      {"check " + game, "item 1 \"\u2190[31m lamp\" can never be taken"},
      {"map " + game, "label=\"1: \u2190]0;PWNED\u2022 hall \u2229\""},
      {"map --svg " + game, "1: \u2190]0;PWNED\u2022 hall \u2229"},
      {"test --show " + (dir / "look.walk").string(), "  | I'm in a \u2190]0;PWNED hall \u2229"},
  };
  for (const Run& run : runs) {
    const auto done = testing::RunKorvProgram(run.arguments, "", false);
    const std::string all = done.out + done.err;
    EXPECT_NE(all.find(run.shows), std::string::npos) << run.arguments << "\n" << all;
    const auto control = std::find_if(all.begin(), all.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return (byte < 0x20 && byte != '\n') || byte == 0x7F;
    });
    EXPECT_EQ(control, all.end()) << run.arguments << ": byte "
                                  << (control == all.end() ? 0 : static_cast<int>(*control))
                                  << " at " << (control - all.begin());
    if (run.arguments.starts_with("map --svg") && done.status == 0) {
      EXPECT_NE(done.out.find("&amp;#27; yard"), std::string::npos) << done.out;
      EXPECT_EQ(done.out.find("&#27;"), std::string::npos) << done.out;
    }
  }
}

// Exits that pair are one edge labelled with both ways; a one-way exit and
// an exit to no room have their own; a goto that no exit shows is a dashed
// edge from the room its entry tests (a goto along an exit is not); a
// legend explains them.
TEST(MapTool, RoomsAndExitsAsAGraph) {
  const CompileResult compiled = CompileText(
      "game \"T\"\nstart hall\nverb JUMP\nverb north: N\n"
      "room hall \"*Hall\\Annex\" north yard east shed\n"
      "room yard \"yard\" south hall\nroom 3 pit \"pit\" down 7\nroom shed \"shed\"\n"
      "on jump\n  if at yard\n  goto pit\nend\non north\n  if at hall\n  goto yard\nend\n");
  ASSERT_TRUE(compiled.ok()) << compiled.diagnostics.Format();
  const std::string dot = MapDot(*compiled.state);
  EXPECT_EQ(dot.substr(0, dot.find("  subgraph cluster_legend")),
            "digraph \"T\" {\n"
            "  node [shape=box];\n"
            "  r1 [label=\"1: Hall\\\\Annex\", peripheries=2];\n"
            "  r2 [label=\"2: yard\"];\n"
            "  r3 [label=\"3: pit\"];\n"
            "  r4 [label=\"4: shed\"];\n"
            "  r1 -> r2 [label=\"north / south\", dir=both];\n"
            "  r1 -> r4 [label=\"east\"];\n"
            "  r3 -> missing [label=\"down\", color=red];\n"
            "  missing [label=\"no such room\", color=red];\n"
            "  r2 -> r3 [style=dashed];\n");
  EXPECT_NE(dot.find("[label=\"moved by an entry\", style=dashed];\n  }\n}\n"),
            std::string::npos)
      << dot;
  // Rendered through Graphviz when it is installed; said plainly when not.
  const auto svg =
      testing::RunKorvProgram("map --svg " + kSource + "/examples/lighthouse", "", false);
  if (svg.status == 0) {
    EXPECT_NE(svg.out.find("<svg"), std::string::npos);
  } else {
    EXPECT_EQ(svg.status, 1);
    EXPECT_NE(svg.err.find("korv map: Graphviz's dot is not installed"), std::string::npos)
        << svg.err;
  }
}

}  // namespace
}  // namespace korv::authoring
