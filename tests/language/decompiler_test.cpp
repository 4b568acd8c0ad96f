#include "language/decompiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "database/database_writer.h"
#include "database/loader.h"
#include "hosts/memory/memory_file_system.h"
#include "language/action_encoding.h"
#include "language/compiler.h"
#include "language/state_compare.h"
#include "support/capacity_source.h"
#include "tools/game_tools.h"

namespace korv::authoring {
namespace {

// The reader holds this one file, so a source given here must stand by itself, without includes.
CompileResult CompileText(const std::string& text) {
  MemoryFileReader files;
  files.Add("game.kvs", text);
  return Compile("game.kvs", files);
}

TEST(Decompiler, LighthouseComesBackAsSourceOfTheSameTables) {
  DiskFileReader files;
  const CompileResult first =
      Compile(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse/lighthouse.kvs", files);
  ASSERT_TRUE(first.ok()) << first.diagnostics.Format();
  const std::string source = Decompile(*first.state);
  const CompileResult second = CompileText(source);
  ASSERT_TRUE(second.ok()) << second.diagnostics.Format() << source;
  EXPECT_EQ(TableDifference(*second.state, *first.state), "") << source;
  // Equal tables have to give equal text, so one trip already reaches a source that further trips
  // leave as it is.
  EXPECT_EQ(Decompile(*second.state), source);
  // Readable where the tables allow: texts where they are used, names.
  EXPECT_NE(source.find("room rock \"*You stand on a windswept rock"), std::string::npos);
  EXPECT_NE(source.find("  if at rock and carried key\n"), std::string::npos);
  EXPECT_EQ(source.find("raw "), std::string::npos);
}

// Random tables: well-formed entries with random fields, stray elements,
// texts of every kind. Whatever the decompiler makes of them compiles back
// to the same tables.
class RandomTables {
 public:
  explicit RandomTables(std::uint32_t seed) : state_(seed) {}

  // The seed fixes the whole sequence and each call moves it on, so adding, removing or reordering
  // a draw in Fill changes the tables that a seed stands for. n must be above 0.
  int Below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
  }

  std::string Word() {
    static const char* const kWords[] = {"TAKE", "LAMP", "GO",  "X-RAY", "lamp", "2", "BRASS#",
                                         "*",    "",     "A B", "\"Q\"", "\x01", "IN"};
    // 13 is the length of the list and has to change with it. The empty word, the one with a
    // blank, the quoted one and the control byte cannot be written as plain names.
    return kWords[Below(13)];
  }

  // One draw in six is a lone comma, an entry without words, and one in six is a word without
  // commas around it. The rest have one to three words between commas, such as ',TAKE,GO,'.
  std::string Entry() {
    switch (Below(6)) {
      case 0:
        return ",";
      case 1:
        return Word();
      default: {
        std::string entry = ",";
        const int n = 1 + Below(3);
        for (int i = 0; i < n; ++i) entry += Word() + ",";
        return entry;
      }
    }
  }

  std::string Text() {
    // 'OK.' is listed twice, which makes equal texts under different message numbers likely. The
    // compiler gives a text used twice a single number, so the source has to keep such messages
    // apart.
    static const char* const kTexts[] = {"OK.",        "*A cave",   "",     " the door",
                                         "say \"hi\"", "tab\there", "\xC8", "OK."};
    return kTexts[Below(8)];
  }

  // Writes only the elements up to each Highest value, so s must be freshly made. A Highest of -1
  // means an empty table, whose loop does not run. References ignore these counts: StartRoom can
  // be 4 while HighestRoom is at most 3.
  void Fill(GameState& s) {
    s.DatabaseIdentifier = Text();
    s.DatabaseVersion = static_cast<Int16>(Below(700) - 200);
    s.HighestVerb = static_cast<Int16>(Below(6) - 1);
    s.HighestNoun = static_cast<Int16>(Below(6) - 1);
    s.HighestPreposition = static_cast<Int16>(Below(6) - 1);
    s.HighestAdverb = static_cast<Int16>(Below(4) - 1);
    s.HighestSubstitution = static_cast<Int16>(Below(4) - 1);
    s.HighestRoom = static_cast<Int16>(Below(5) - 1);
    s.HighestItem = static_cast<Int16>(Below(5) - 1);
    s.HighestMessage = static_cast<Int16>(Below(70) - 1);
    s.HighestOverlay = static_cast<Int16>(Below(3) - 1);
    s.HighestSpare = static_cast<Int16>(Below(3) - 1);
    s.StartRoom = static_cast<Int16>(Below(5));
    s.CarryLimitStart = static_cast<Int16>(Below(9));
    for (int i = 0; i <= s.HighestVerb; ++i) s.VerbTable[static_cast<std::size_t>(i)] = Entry();
    for (int i = 0; i <= s.HighestNoun; ++i) s.NounTable[static_cast<std::size_t>(i)] = Entry();
    for (int i = 0; i <= s.HighestPreposition; ++i)
      s.PrepositionTable[static_cast<std::size_t>(i)] = Entry();
    for (int i = 0; i <= s.HighestAdverb; ++i) s.AdverbTable[static_cast<std::size_t>(i)] = Entry();
    for (int i = 0; i <= s.HighestSubstitution; ++i)
      s.SubstitutionTable[static_cast<std::size_t>(i)] = Below(2) ? ",GET,=TAKE," : Entry();
    for (int i = 0; i <= s.HighestMessage; ++i) s.Messages[static_cast<std::size_t>(i)] = Text();
    // Two cells in three get 0 to 5, the others 70 to 89, which lies beyond the last possible
    // room, 3, and the last possible message, 68.
    for (int r = 0; r <= s.HighestRoom; ++r)
      for (Int16& cell : s.RoomTable[static_cast<std::size_t>(r)])
        cell = static_cast<Int16>(Below(3) ? Below(6) : 70 + Below(20));
    for (int i = 0; i <= s.HighestItem; ++i) {
      const auto at = static_cast<std::size_t>(i);
      s.ItemName[at] = Text();
      // Runs from -2 to 4, which takes in -1, the location of a carried item, and one value below
      // it.
      s.ItemLocation[at] = static_cast<Int16>(Below(7) - 2);
      s.ItemNoun[at] = static_cast<Int16>(Below(7) - 1);
      s.ItemAttributes[at] = static_cast<Int16>(Below(2) ? 2 : Below(9));
    }
    for (int i = 0; i <= s.HighestOverlay; ++i)
      s.OverlayTable[static_cast<std::size_t>(i)] = {
          static_cast<Int16>(Below(5)), static_cast<Int16>(Below(5)), static_cast<Int16>(Below(4))};
    for (int i = 0; i <= s.HighestSpare; ++i)
      s.SpareNumbers[static_cast<std::size_t>(i)] = static_cast<Int16>(Below(2000) - 1000);
    std::vector<Int16> actions;
    // At most 11 entries of 3 + 15 + 20 + 16 = 54 elements and 4 stray ones make 598, far below
    // the 7986 that the capacity test puts in the action table.
    const int entries = Below(12);
    for (int e = 0; e < entries; ++e) {
      EntryFields f;
      // Verb 0 makes an automatic entry, which gets no match list below. It can fall after an
      // entry with a verb, where the compiler refuses 'auto', so the source must express it in
      // another way.
      f.verb = Below(3) ? Below(7) : 0;
      f.noun = Below(2) ? Below(6) : Below(300);
      const int matches = f.verb != 0 ? Below(4) : 0;
      // A braced list is evaluated from left to right, so these three draws keep a fixed order; as
      // plain function arguments they would not.
      for (int m = 0; m < matches; ++m) f.match.push_back({1 + Below(3), Below(8), Below(4)});
      const int words = 1 + Below(5);
      for (int w = 0; w < words; ++w) {
        // One word in three is forced to the steering code 31, so negations and groups come up
        // often, with nothing to make them balance.
        const int code = Below(3) ? Below(32) : 31;
        f.conditions.push_back({code, Below(3) ? Below(12) : Below(1024)});
        if (code != 31 && code % 5 == 0) f.conditions.push_back({Below(4) ? 0 : 3, Below(60)});
      }
      const int commands = 1 + Below(4);
      for (int c = 0; c < commands; ++c) {
        // Codes 52 to 127 get up to three operands at random, whatever the command takes. 997 to
        // 999 are the values that 'with', 'noun' and 'noun2' compile to.
        const int code = Below(3) ? 52 + Below(76) : Below(400);
        f.commands.push_back(code);
        const int args = code >= 52 && code < 128 ? Below(4) : 0;
        for (int a = 0; a < args; ++a) f.commands.push_back(Below(2) ? Below(70) : 997 + Below(3));
      }
      // Longer lists do not fit the lengths in an entry's first element. Such an entry is dropped
      // after its draws are made, so a table can have fewer entries than were drawn.
      if (MatchElements(f.match) <= 15 && CommandElements(f.commands) <= 16)
        AppendEntry(actions, f);
    }
    // One table in four may end in up to four loose elements, fewer than the six of the shortest
    // entry, so they cannot form one. They range from -100 to 499.
    const int stray = Below(4) == 0 ? Below(5) : 0;
    for (int i = 0; i < stray; ++i) actions.push_back(static_cast<Int16>(Below(600) - 100));
    s.HighestAction = static_cast<Int16>(static_cast<int>(actions.size()) - 1);
    std::copy(actions.begin(), actions.end(), s.ActionTable.begin());
  }

 private:
  std::uint32_t state_;
};

// Tables the loader accepts that the decompiler once wrote in a form the
// compiler refused or read otherwise: each decompiles to a source that
// compiles back to the same tables, and those are written to a database
// file that loads back as them.
TEST(Decompiler, LoadedOdditiesComeBackAndAreWrittenAgain) {
  struct Case {
    const char* what;
    void (*change)(GameState&);
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Case. In the base source hall, lamp and LAMP are each number 1 of their table.
  const Case cases[] = {
      {"an overlay of item 0, the empty filler",
       [](GameState& s) {
         s.ItemName[0] = "";
         s.ItemLocation[0] = s.ItemNoun[0] = s.ItemAttributes[0] = 0;
         s.HighestOverlay = 0;
         s.OverlayTable[0].item = 0;
         s.OverlayTable[0].room = 1;
         s.OverlayTable[0].picture = 1;
       }},
      {"a replacement with a byte above 127",
       [](GameState& s) {
         s.HighestSubstitution = 0;
         s.SubstitutionTable[0] = ",GET,=T\x82KE,";
       }},
      {"a replacement with a control byte",
       [](GameState& s) {
         s.HighestSubstitution = 0;
         s.SubstitutionTable[0] = ",GET,=T\x01,";
       }},
      {"a negative picture number of a room and of an overlay",
       [](GameState& s) {
         s.RoomTable[1][room_column::kPicture] = -1;
         s.HighestOverlay = 0;
         s.OverlayTable[0].item = 1;
         s.OverlayTable[0].room = 1;
         s.OverlayTable[0].picture = -7;
       }},
      {"a text ending in a double quote, as a field without quotes reads",
       [](GameState& s) { s.Messages[1] = "K.\""; }},
      {"a name with a double quote inside", [](GameState& s) { s.ItemName[1] = "a \"big\" lamp"; }},
      {"a name in double quotes, as a field after a tab reads",
       [](GameState& s) { s.ItemName[1] = "\"A HALL.\""; }},
  };
  for (const Case& c : cases) {
    // Compiled anew for each case, so a change does not carry over to the next one.
    CompileResult base = CompileText(
        "game \"T\"\nstart hall\nnoun LAMP\nroom hall \"hall\"\n"
        "item lamp \"lamp\" at hall\n");
    ASSERT_TRUE(base.ok()) << base.diagnostics.Format();
    GameState& state = *base.state;
    c.change(state);
    const std::string source = Decompile(state);
    const CompileResult again = CompileText(source);
    ASSERT_TRUE(again.ok()) << c.what << "\n" << again.diagnostics.Format() << source;
    EXPECT_EQ(TableDifference(*again.state, state), "") << c.what << "\n" << source;
    EXPECT_EQ(source.find("raw "), std::string::npos) << c.what << "\n" << source;
    // The recompiled tables are written, but the loaded ones are compared with the changed state,
    // so a loss at any step from source to file shows.
    const Result<std::string> written = WriteDatabase(*again.state);
    ASSERT_TRUE(written) << c.what << ": " << written.error().message;
    MemoryFileSystem files;
    files.AddFile("KRV01.DAT", written.value());
    GameState loaded;
    ASSERT_TRUE(ReadDatabase(*files.Open("KRV01.DAT"), loaded)) << c.what;
    EXPECT_EQ(TableDifference(loaded, state), "") << c.what;
  }
}

TEST(Decompiler, RandomTablesCompileBackToTheSameTables) {
  // The seed printed on failure is enough to rebuild its tables. Warnings are let through here;
  // only errors and differences count.
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    RandomTables random(seed);
    auto state = std::make_unique<GameState>();
    random.Fill(*state);
    // The listing takes any table, stray elements and all.
    EXPECT_FALSE(ListTable(*state).empty() && state->HighestAction >= 0);
    const std::string source = Decompile(*state);
    const CompileResult again = CompileText(source);
    ASSERT_TRUE(again.ok()) << "seed " << seed << "\n" << again.diagnostics.Format() << source;
    ASSERT_EQ(TableDifference(*again.state, *state), "") << "seed " << seed << "\n" << source;
  }
}

}  // namespace
}  // namespace korv::authoring

namespace korv::authoring {
namespace {

// The complete example of the language's documentation.
std::string DocumentedExample() {
  DiskFileReader disk;
  const std::string doc = disk.Read(std::string(KORV_SOURCE_DIR) + "/docs/language.md")->text;
  const std::size_t heading = doc.find("## A complete example");
  // Searching from the heading passes over earlier examples. 15 is the length of the opening fence
  // with its newline, so start is the first character of the code, which runs up to the closing
  // fence.
  const std::size_t start = doc.find("```kvs example\n", heading) + 15;
  return doc.substr(start, doc.find("```\n", start) - start);
}

TEST(Decompiler, DocumentedExampleCompilesCleanlyAndComesBack) {
  const CompileResult first = CompileText(DocumentedExample());
  ASSERT_TRUE(first.ok()) << first.diagnostics.Format();
  EXPECT_EQ(first.diagnostics.Format(), "");
  std::vector<std::string> pictures;
  // A picture with an empty source leaves just its file name and a blank, as in 'R001.PAK '.
  for (const GamePicture& p : first.pictures) pictures.push_back(p.FileName() + " " + p.source);
  EXPECT_EQ(pictures,
            (std::vector<std::string>{"B001.PAK art/key.png", "R001.PAK ",
                                      "R002.PAK art/passage.png", "R003.PAK ", "S000.PAK "}));
  // Source, tables, source, tables.
  const std::string source = Decompile(*first.state);
  const CompileResult second = CompileText(source);
  ASSERT_TRUE(second.ok()) << second.diagnostics.Format() << source;
  EXPECT_EQ(TableDifference(*second.state, *first.state), "") << source;
  EXPECT_EQ(Decompile(*second.state), source);
  // The tables keep a counter's number and not its name, so it comes back as counter_0. The
  // parentheses are rebuilt from the steering words around the group.
  EXPECT_NE(source.find("  if carried candle and (counter_0 >= 15 or dark)\n"), std::string::npos)
      << source;
}

}  // namespace
}  // namespace korv::authoring

namespace korv::authoring {
namespace {

// Every table filled to its capacity: the source compiles, and its tables
// come back from the decompiled source.
TEST(Decompiler, TablesAtCapacityComeBack) {
  const CompileResult first = CompileText(testing::SourceAtCapacity());
  ASSERT_TRUE(first.ok()) << first.diagnostics.Format();
  // 242 * 33 = 7986 elements, the last of them at index 7985.
  EXPECT_EQ(first.state->HighestAction, 242 * 33 - 1);
  EXPECT_EQ(first.state->HighestMessage, kMessageCapacity - 1);
  const std::string source = Decompile(*first.state);
  const CompileResult second = CompileText(source);
  ASSERT_TRUE(second.ok()) << second.diagnostics.Format();
  EXPECT_EQ(TableDifference(*second.state, *first.state), "");
  EXPECT_EQ(source.find("raw "), std::string::npos);
}

// Compiling and decompiling a game at every table's capacity (the figures
// are printed).
TEST(CompileTool, CompileAndDecompileAtCapacityAreFast) {
  const std::string source = testing::SourceAtCapacity();
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  // Both start above any likely time so that the first run replaces them. The fastest of five runs
  // is kept, since other work on the machine can only lengthen a run.
  double compile_ms = 1e9, decompile_ms = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    const CompileResult compiled = CompileText(source);
    const auto t1 = Clock::now();
    ASSERT_TRUE(compiled.ok()) << compiled.diagnostics.Format();
    // Guards the measurement: a source that no longer filled the action table would give times
    // that say nothing about capacity. This check and the one above lie between t1 and t2 and
    // count towards the second time.
    ASSERT_GT(compiled.state->HighestAction, 7900);
    const std::string again = Decompile(*compiled.state);
    const auto t2 = Clock::now();
    ASSERT_FALSE(again.empty());
    compile_ms = std::min(compile_ms, ms(t1 - t0));
    decompile_ms = std::min(decompile_ms, ms(t2 - t1));
  }
  std::printf("compile %.2f ms, decompile %.2f ms at capacity\n", compile_ms, decompile_ms);
  // The 20 ms budget of each is held by scripts/bench on a quiet machine;
  // here, among the other tests running at once, only a slowdown by an
  // order of magnitude (work that grows faster than the tables) fails.
#if defined(NDEBUG) && !defined(KORV_ASSERTIONS)
  EXPECT_LT(compile_ms, 200.0);
  // Ten times the budget. A build with assertions prints the figures but checks neither limit.
  EXPECT_LT(decompile_ms, 200.0);
#endif
}

}  // namespace
}  // namespace korv::authoring
