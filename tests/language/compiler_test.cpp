/*
 * Drives the compiler from source text to its two products, the game's tables and the list of
 * reports, and compares both with values written out here. Small sources go into memory through
 * CompileFiles and are compiled as game.kvs; the Lighthouse example is read from disk and its
 * tables are held against a database loaded from the same directory. Many cases append a few lines
 * to kWorld, so the line numbers they expect, and the numbers of verbs, items and flags, rest on
 * its exact text. The tests share no changing state and can run in any order.
 */
#include "language/compiler.h"

#include <gtest/gtest.h>

#include <map>

#include "database/loader.h"
#include "hosts/posix/host_file_system.h"
#include "language/state_compare.h"

namespace korv::authoring {
namespace {

// The checks are EXPECT because a googletest ASSERT may only stand in a function that returns
// void. The early return is therefore needed to keep an unopened file from being dereferenced.
GameState LoadDatabaseFile(const std::string& directory, const std::string& name) {
  HostFileSystem files(directory);
  GameState state;
  auto file = files.Open(name);
  EXPECT_TRUE(file) << name;
  if (!file) return state;
  FieldReader reader(*file);
  EXPECT_TRUE(ReadDatabaseHeader(reader, state));
  EXPECT_TRUE(ReadDatabaseTables(reader, state));
  return state;
}

TEST(Compiler, LighthouseSourceGivesTheTablesOfItsDatabase) {
  const std::string directory = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  DiskFileReader files;
  const CompileResult result = Compile(directory + "/lighthouse.kvs", files);
  ASSERT_TRUE(result.ok()) << result.diagnostics.Format();
  // Warnings leave ok() true, so this line is what holds the example to no reports at all.
  EXPECT_EQ(result.diagnostics.Format(), "");
  const GameState loaded = LoadDatabaseFile(directory, "KRV01.DAT");
  EXPECT_EQ(TableDifference(*result.state, loaded), "");
}

}  // namespace
}  // namespace korv::authoring

namespace korv::authoring {
namespace {

// Compiling starts at game.kvs, so the map needs that key; other entries are there for include
// lines to name.
CompileResult CompileFiles(const std::map<std::string, std::string>& sources) {
  MemoryFileReader files;
  for (const auto& [name, text] : sources) files.Add(name, text);
  return Compile("game.kvs", files);
}

// A small world that the broken sources below add to.
const std::string kWorld =
    "game \"TEST\"\nstart hall\ncarry 3\nverb TAKE\nnoun LAMP\npreposition WITH\n"
    "room hall \"hall\"\nitem lamp \"lamp\" at hall\nflag seen\ncounter score\n";

struct BrokenSource {
  const char* what;
  std::string text;
  std::string report;  // the first report's first line, the file name left out
};

TEST(Compiler, BrokenSourcesAreReportedWithTheirPlace) {
  const std::string seventeen = "on take\n" + std::string(17, ' ') + "\n" +
                                "  describe describe describe describe describe describe\n"
                                "  describe describe describe describe describe describe\n"
                                "  describe describe describe describe describe\nend\n";
  std::string long_text(256, 'x');
  std::string many_verbs;
  for (int i = 0; i < 151; ++i) many_verbs += "verb V" + std::to_string(i) + "\n";
  // In the match list each 'with 200' takes three elements and 'with 1' takes two: 5 * 3 + 2 = 17.
  // A condition's argument has ten bits, so 1024 is the first value refused. A wrong item name is
  // reported by what is known of it: a near spelling brings a suggestion, a name of another kind
  // is said to be one, and a wholly unknown name is to be declared.
  const BrokenSource cases[] = {
      {"seventeen command elements", seventeen,
       "12:1: error: the commands take 17 elements of the action table; at most 16 fit in an "
       "entry (go on in a 'then' entry after 'continue')"},
      {"seventeen match elements",
       "on take\n  particle with 200, with 200, with 200, with 200, with 200, with 1\nend\n",
       "12:1: error: the match list takes 17 elements; at most 15 fit in an entry"},
      {"automatic entry after a verb entry", "on take\nend\nauto\nend\n",
       "14:1: error: this automatic entry stands after an entry with a verb, where the "
       "automatic scan never reaches it; move it up, or write 'then' for a continuation"},
      {"text over 255 characters", "message long \"" + long_text + "\"\n",
       "12:14: error: this text has 256 characters; a text holds at most 255"},
      {"too many verbs", many_verbs,
       "161:1: error: too many: there is room for 151 verbs, numbered 0 to 150"},
      {"an item misspelt", "on take\n  take lanp\nend\n",
       "13:8: error: there is no item named 'lanp'; did you mean 'lamp'?"},
      {"a room where an item is wanted", "on take\n  take hall\nend\n",
       "13:8: error: there is no item named 'hall'; 'hall' is a room"},
      {"a name not declared", "on take\n  take sword\nend\n",
       "13:8: error: there is no item named 'sword'; declare it (item sword ...)"},
      {"a text where a value is wanted", "on take\n  print \"Taken.\"\nend\n",
       "13:9: error: a text cannot stand here; expected a counter; a text alone in the commands "
       "prints it (write it without the command), and a message name stands for its text"},
      {"and and or mixed", "on take\n  if seen and here lamp or carried lamp\nend\n",
       "13:25: error: 'or' cannot follow another kind of operator without parentheses; write the "
       "part that belongs together in ( )"},
      {"text without its closing quote", "message m \"open\n",
       "12:11: error: this text has no closing double quote on its line"},
      {"entry without end", "on take\n  describe\non take\nend\n",
       "12:1: error: this entry has no 'end'"},
      {"carried as a stored location", "on take\n  move lamp to carried\nend\n",
       "13:16: error: carried (-1) cannot be stored in the action table; give the item with "
       "'give' or test it with 'carried'"},
      {"a name taken twice", "flag seen\n",
       "12:6: error: there is already a flag named 'seen' (line 9)"},
      {"a condition argument beyond 10 bits", "on take\n  if at 1024\nend\n",
       "13:9: error: a condition's argument is 1024, outside 0 to 1023"},
      {"a counter compared by less than", "on take\n  if score < 3\nend\n",
       "13:12: error: there is no test for 'less than'; write 'not A >= B'"},
      {"a word of the language as a name", "room noun \"x\"\n",
       "12:6: error: 'noun' is a word of the language and cannot name a room"},
      {"an include that is missing", "include \"other.kvs\"\n",
       "12:9: error: cannot read the file 'other.kvs'"},
      {"a stray sign", "verb GO\n) 5\n",
       "13:1: error: expected a declaration (such as verb, "
       "room, item or on) but found ')'"},
  };
  for (const BrokenSource& c : cases) {
    const CompileResult result = CompileFiles({{"game.kvs", kWorld + "\n" + c.text}});
    // Ends the test at the first source that compiles, while a wrong report text below only marks
    // its case and lets the loop go on.
    ASSERT_FALSE(result.ok()) << c.what;
    const std::string report = result.diagnostics.Format();
    EXPECT_EQ(report.substr(0, report.find('\n')), "game.kvs:" + c.report) << c.what;
  }
}

TEST(Compiler, ReportsEveryErrorWithItsLineAndACaret) {
  const CompileResult result =
      CompileFiles({{"game.kvs", kWorld + "on take\n  take lanp\nend\non tkae\nend\n"}});
  EXPECT_EQ(result.diagnostics.ErrorCount(), 2);
  EXPECT_EQ(result.diagnostics.Format(),
            "game.kvs:12:8: error: there is no item named 'lanp'; did you mean 'lamp'?\n"
            "  take lanp\n"
            "       ^\n"
            "game.kvs:14:4: error: there is no verb named 'tkae'; did you mean 'take'?\n"
            "on tkae\n"
            "   ^\n");
}

TEST(Compiler, WarnsAboutWhatIsLegalButLikelyWrong) {
  const CompileResult result = CompileFiles(
      {{"game.kvs", kWorld + "verb take_again: TAKE\nnoun lantern: lamp\nitem box \"box\"\n"}});
  EXPECT_TRUE(result.ok());
  const std::string report = result.diagnostics.Format();
  EXPECT_NE(report.find("11:18: warning: 'TAKE' is also verb 1"), std::string::npos) << report;
  EXPECT_NE(report.find("12:15: warning: 'lamp' has small letters"), std::string::npos) << report;
  EXPECT_NE(report.find("13:6: warning: item 'box' has no noun"), std::string::npos) << report;
}

TEST(Compiler, IncludesAreReadOnceAndMayNotIncludeThemselves) {
  // A second reading of a.kvs would declare hello twice, so ok() shows that the repeated include
  // added nothing.
  const CompileResult once =
      CompileFiles({{"game.kvs", "include \"a.kvs\"\ninclude \"a.kvs\"\n" + kWorld},
                    {"a.kvs", "message hello \"Hello.\"\n"}});
  EXPECT_TRUE(once.ok()) << once.diagnostics.Format();
  EXPECT_EQ(once.state->HighestMessage, 2);  // the prompt, Hello. and the hall's text
  // game.kvs is still being read when b.kvs asks for it. The report belongs to that include line
  // in b.kvs, at column 9, where the file name begins.
  const CompileResult cycle = CompileFiles(
      {{"game.kvs", "include \"b.kvs\"\n" + kWorld}, {"b.kvs", "include \"game.kvs\"\n"}});
  EXPECT_EQ(cycle.diagnostics.Format().substr(0, 38), "b.kvs:1:9: error: 'game.kvs' includes ");
}

// Reports that must say what is there: a number too large for any field
// as too large (not as the number it stops growing at), the line after a
// bad header line, a NUL or control byte of the source line as a visible
// escape with every report after it complete.
TEST(Compiler, ReportsShowTheSourceAsItIs) {
  const std::string world = "game \"T\"\nstart hall\nroom hall \"hall\"\n";
  struct Case {
    const char* what;
    std::string text;
    std::string reports;
  };
  // Columns count bytes of the source, but the caret follows the line as shown, where a control
  // byte takes the four characters of its escape. In the NUL case Y is column 8 and its caret has
  // 6 + 4 = 10 blanks before it. The explicit length 8 is needed there because a plain C string
  // would end at the NUL. Control bytes inside a quoted message bring no report, while an ESC
  // outside quotes does.
  const Case cases[] = {
      {"a carry limit beyond every number", "carry 99999999999999999999999\n",
       "game.kvs:4:7: error: the carry limit is too large; it lies within -32768 to 32767\n"
       "carry 99999999999999999999999\n"
       "      ^\n"},
      {"a negative one", "carry -99999999999999999999999\n",
       "game.kvs:4:7: error: the carry limit is too small; it lies within -32768 to 32767\n"
       "carry -99999999999999999999999\n"
       "      ^\n"},
      {"a mistake after a bad version", "version 2.123\nfoo\n",
       "game.kvs:4:9: error: a version has at most two digits after its point\n"
       "version 2.123\n"
       "        ^\n"
       "game.kvs:5:1: error: expected a declaration (such as verb, room, item or on) but found "
       "'foo'\n"
       "foo\n"
       "^\n"},
      {"a NUL byte", std::string("verb X\0Y\n", 8),
       "game.kvs:4:7: error: the byte 0 has no meaning here\n"
       "verb X\\x00Y\n"
       "      ^\n"
       "game.kvs:4:8: error: expected a declaration (such as verb, room, item or on) but found "
       "'Y'\n"
       "verb X\\x00Y\n"
       "          ^\n"},
      {"terminal controls and a byte above 127", "message m \"\x1b]0;PWNED\x07\xc8\"\n\x1b[2J\n",
       "game.kvs:5:1: error: the byte 27 has no meaning here\n"
       "\\x1b[2J\n"
       "^\n"
       "game.kvs:5:2: error: the character '[' has no meaning here\n"
       "\\x1b[2J\n"
       "    ^\n"
       "game.kvs:5:3: error: expected a declaration (such as verb, room, item or on) but found "
       "the number 2\n"
       "\\x1b[2J\n"
       "     ^\n"
       "game.kvs:5:4: error: a name cannot begin with a digit\n"
       "\\x1b[2J\n"
       "      ^\n"},
      {"a control byte in an include's name", "include \"a\x1b[2J\"\n",
       "game.kvs:4:9: error: cannot read the file 'a\\x1b[2J'\n"
       "include \"a\\x1b[2J\"\n"
       "        ^\n"},
  };
  for (const Case& c : cases) {
    const CompileResult result = CompileFiles({{"game.kvs", world + c.text}});
    EXPECT_EQ(result.diagnostics.Format(), c.reports) << c.what;
  }
  // A byte above 127 is shown as the screen shows it, one column wide.
  const CompileResult high = CompileFiles({{"game.kvs", world + "\xc8\xcd\n"}});
  // Bytes 200 and 205 are box-drawing characters of code page 437. In UTF-8 each is three bytes
  // long but one column wide, so the second caret has a single blank before it.
  EXPECT_EQ(high.diagnostics.Format(),
            "game.kvs:4:1: error: the byte 200 has no meaning here\n\u255a\u2550\n^\n"
            "game.kvs:4:2: error: the byte 205 has no meaning here\n\u255a\u2550\n ^\n");
}

// Conditions nest by recursion; beyond 200 levels of "not" and parentheses
// the condition is refused at the place where the limit is passed, before
// the stack runs out, and the rest of the source is still read.
TEST(Compiler, DeepConditionsAreRefusedAtTheirPlace) {
  const auto entry = [](const std::string& condition) {
    return "on take\n  if " + condition + "\nend\n";
  };
  const std::string parentheses = std::string(20000, '(') + "seen" + std::string(20000, ')');
  std::string nots;
  for (int i = 0; i < 20000; ++i) nots += "not ";
  const CompileResult deep =
      CompileFiles({{"game.kvs", kWorld + entry(parentheses) + entry(nots + "seen")}});
  const std::string report = deep.diagnostics.Format();
  // The rest of a refused condition brings no reports of its own, hence one error for each entry.
  // The failure message is cut because the echoed source lines are tens of thousands of characters
  // long.
  EXPECT_EQ(deep.diagnostics.ErrorCount(), 2) << report.substr(0, 2000);
  // Five characters ('  if ') and 200 parentheses stand before the 201st, which is column 206.
  // Each 'not ' is four characters wide, so the 201st begins at 5 + 200 * 4 + 1 = 806.
  EXPECT_NE(report.find("game.kvs:12:206: error: this condition nests more than 200 deep in "
                        "'not' and parentheses; write it in steps\n"),
            std::string::npos);
  EXPECT_NE(report.find("game.kvs:15:806: error: this condition nests more than 200 deep"),
            std::string::npos);
  // 200 levels are read.
  const CompileResult at_limit = CompileFiles(
      {{"game.kvs", kWorld + entry(std::string(200, '(') + "seen" + std::string(200, ')'))}});
  EXPECT_EQ(at_limit.diagnostics.Format().find("nests"), std::string::npos);
}

// Conditions compile to the engine's steering words: or and exclusive or
// defer failure, a group switches its operator back before it closes, and a
// negated group has its negation just before the close.
TEST(Compiler, ConditionsBecomeSteeringWords) {
  struct Case {
    const char* condition;
    std::vector<int> words;  // code, argument, code, argument, ...
  };
  // Flag seen and item lamp have number 1, score is counter 0. Code 31 marks a steering word and
  // its argument says which: in 'seen and (here lamp or carried lamp)' 31 6 opens the group, 31 1
  // selects or, 31 0 goes back to and, 31 7 closes. A counter test needs two numbers, so a second
  // pair with code 0 follows: 21 0, 0 5 for score >= 5.
  const Case cases[] = {
      {"seen", {8, 1}},
      {"not seen", {9, 1}},
      {"not flag seen", {31, 3, 8, 1}},
      {"seen or here lamp", {31, 1, 8, 1, 2, 1}},
      {"seen xor here lamp", {31, 8, 31, 2, 8, 1, 2, 1}},
      {"seen and (here lamp or carried lamp)", {8, 1, 31, 6, 31, 1, 2, 1, 1, 1, 31, 0, 31, 7}},
      {"not (here lamp and seen)", {31, 6, 2, 1, 8, 1, 31, 3, 31, 7}},
      {"score >= 5 and score = counter 7", {21, 0, 0, 5, 17, 0, 0, 7}},
      {"current <= 9", {15, 9}},
      {"loose and same_word noun noun2", {31, 9, 28, 998, 0, 999}},
  };
  for (const Case& c : cases) {
    const CompileResult result =
        CompileFiles({{"game.kvs", kWorld + "on take\n  if " + c.condition + "\nend\n"}});
    ASSERT_TRUE(result.ok()) << c.condition << "\n" << result.diagnostics.Format();
    const GameState& s = *result.state;
    // HighestAction is the index of the last element used, here the command, so the loop stops
    // before it. With a single condition the entry fills elements 0 to 5 and only the pair at 3
    // and 4 is read.
    std::vector<int> words;
    // Header, verb and noun take one element each; the commands one.
    for (int at = 3; at + 1 < s.HighestAction; at += 2) {
      // A condition is one 15-bit value, code + 32 * argument, split over two elements. For
      // same_word, 28 + 32 * 998 = 31964 is 124 * 256 + 220. The mask drops the 128 that can be
      // added to the first element and is no part of the value.
      const int value = (s.ActionTable[static_cast<std::size_t>(at)] & 0x7F) * 256 +
                        s.ActionTable[static_cast<std::size_t>(at) + 1];
      words.push_back(value % 32);
      words.push_back(value / 32);
    }
    EXPECT_EQ(words, c.words) << c.condition;
  }
}

// An entry's first element is the match list's length times 16 plus the command list's length less
// one: 5 and 8 give 87, and 0 means no match and one command. Four bits for each length are the
// reason for the limits of 15 and 16. Verb and noun follow; an automatic entry has verb 0 and its
// percentage in the noun's place.
TEST(Compiler, EntriesTakeTheirFieldsFromTheSource) {
  const CompileResult result =
      CompileFiles({{"game.kvs", kWorld + "auto 30%\n  \"Drip.\"\nend\n"
                                          "on take lamp\n  prep none\n  particle with lamp, none\n"
                                          "  take noun  give with  \"Taken.\"  \"Drip.\"\nend\n"}});
  ASSERT_TRUE(result.ok()) << result.diagnostics.Format();
  // The operand 998 is stored in two elements, 128 + 3 and 230, since 3 * 256 + 230 = 998. 'Drip.'
  // is used in both entries but kept once, as message 2.
  const std::vector<Int16> expected = {
      0,          0,          30,  128,        0,   2,  // auto 30%: always, message 2
      5 * 16 + 7, 1,          1,                   // match list of 5 elements, command list of 8
      3 * 64 + 1, 2 * 64 + 2, 1,   2 * 64 + 1, 0,  // prep none; with lamp; none
      128,        0,                               // always
      52,         131,        230, 74,         131, 229, 3, 2};  // take 998, give 997, messages
  const GameState& s = *result.state;
  const std::vector<Int16> actual(s.ActionTable.begin(),
                                  s.ActionTable.begin() + s.HighestAction + 1);
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace korv::authoring

namespace korv::authoring {
namespace {

// Sources cut, spliced and garbled from the Lighthouse: every one ends with
// a state or with reports, never with a crash or a hang.
TEST(Compiler, GarbledSourcesEndWithReports) {
  DiskFileReader disk;
  const std::string source =
      disk.Read(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse/lighthouse.kvs")->text;
  std::uint32_t random = 7;
  // Gives a number from 0 to n - 1, so n must not be 0. The fixed start value garbles the source
  // the same way in each run, which lets a failure be repeated. The shift passes over the low
  // bits, which repeat after short periods in such a generator.
  const auto below = [&random](std::size_t n) {
    random = random * 1664525u + 1013904223u;
    return static_cast<std::size_t>(random >> 8) % n;
  };
  const char* const kInserts[] = {
      "(",  ")", "\"", "end", "on", "not", "&", "-", "#", "999999999999999", "include \"game.kvs\"",
      "\n", ":"};
  // Each round takes the untouched source and makes one to eight edits that build on one another.
  // Eight erasures remove at most 8 * 39 = 312 characters, so a longer source never leaves an
  // empty text for below.
  for (int round = 0; round < 200; ++round) {
    std::string text = source;
    for (int edit = 0; edit < 1 + round % 8; ++edit) {
      const std::size_t at = below(text.size());
      switch (below(3)) {
        case 0:
          text.erase(at, below(40));
          break;
        case 1:
          text.insert(at, kInserts[below(std::size(kInserts))]);
          break;
        default:
          text[at] = static_cast<char>(below(256));
      }
    }
    MemoryFileReader files;
    files.Add("game.kvs", text);
    const CompileResult result = Compile("game.kvs", files);
    // A garbled text may still compile, so no outcome is expected of a single round. What must
    // hold is that success and the absence of errors agree, and that Format gets through whatever
    // bytes the source has.
    EXPECT_EQ(result.ok(), !result.diagnostics.HasErrors());
    (void)result.diagnostics.Format();
  }
}

// Exits move nobody by themselves: a game with exits and no entry that moves
// the player is warned of, and "movement standard" is such an entry.
TEST(Compiler, WarnsOfExitsThatNoEntryTakes) {
  const std::string rooms = kWorld + "verb north: N\nroom yard \"yard\"\n  north hall\n";
  struct Case {
    const char* what;
    std::string source;
    bool warned;
  };
  // The warning needs both exits and the lack of a mover, so kWorld alone, without exits, brings
  // none. Assigning player_room counts as moving the player just as goto does.
  const Case cases[] = {
      {"no mover", rooms, true},
      {"goto", rooms + "on north\n  goto hall\nend\n", false},
      {"the player's room written", rooms + "on north\n  let player_room = 1\nend\n", false},
      {"movement standard", rooms + "movement standard\n", false},
      {"no exits", kWorld, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CompileResult result = CompileFiles({{"game.kvs", c.source}});
    EXPECT_TRUE(result.ok()) << result.diagnostics.Format();
    EXPECT_EQ(result.diagnostics.Format().find("warning: rooms have exits, but no entry moves") !=
                  std::string::npos,
              c.warned)
        << result.diagnostics.Format();
  }
  const CompileResult directionless = CompileFiles({{"game.kvs", kWorld + "movement standard\n"}});
  EXPECT_NE(directionless.diagnostics.Format().find(
                "game.kvs:11:1: warning: no verb is named north, south, east, west, up or down"),
            std::string::npos)
      << directionless.diagnostics.Format();
  // rooms adds three lines to the ten of kWorld, which puts the movement line at 14. The message
  // it names must be declared, otherwise this is an error and not a warning.
  const CompileResult unknown = CompileFiles({{"game.kvs", rooms + "movement standard no_way\n"}});
  EXPECT_NE(
      unknown.diagnostics.Format().find("game.kvs:14:1: error: there is no message named 'no_way'"),
      std::string::npos)
      << unknown.diagnostics.Format();
}

}  // namespace
}  // namespace korv::authoring
