// korv test --coverage: what the walkthroughs never reached, as lines with
// their source places and as an lcov tracefile, read back here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support/child_process.h"
#include "support/run_program.h"

namespace korv::authoring {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  return testing::ReadFileText(path.string());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An lcov tracefile read back: per source file its line counts and its
// branches, each record checked whole (SF first, end_of_record last, the
// totals those of its lines).
struct LcovFile {
  std::map<int, long> lines;
  std::map<std::string, std::string> branches;  // "LINE,BLOCK,BRANCH" -> taken
};

std::map<std::string, LcovFile> ReadLcov(const std::string& text) {
  std::map<std::string, LcovFile> files;
  LcovFile* open = nullptr;
  std::string name;
  std::map<std::string, long> totals;
  for (const std::string& line : Lines(text)) {
    const std::size_t colon = line.find(':');
    const std::string key = line.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (key == "TN") continue;
    if (key == "SF") {
      EXPECT_EQ(open, nullptr) << "SF inside a record: " << line;
      name = value;
      open = &files[name];
      totals.clear();
      continue;
    }
    if (!open) {
      ADD_FAILURE() << "outside a record: " << line;
      continue;
    }
    if (key == "DA") {
      const std::size_t comma = value.find(',');
      const int number = std::stoi(value.substr(0, comma));
      EXPECT_GT(number, 0) << line;
      EXPECT_FALSE(open->lines.contains(number)) << "a line twice: " << line;
      open->lines[number] = std::stol(value.substr(comma + 1));
    } else if (key == "BRDA") {
      const std::size_t last = value.rfind(',');
      open->branches[value.substr(0, last)] = value.substr(last + 1);
    } else if (key == "LF" || key == "LH" || key == "BRF" || key == "BRH") {
      totals[key] = std::stol(value);
    } else if (line == "end_of_record") {
      long hit = 0, branches_hit = 0;
      for (const auto& [number, count] : open->lines) hit += count > 0;
      for (const auto& [place, taken] : open->branches)
        branches_hit += taken != "-" && taken != "0";
      EXPECT_EQ(totals["LF"], static_cast<long>(open->lines.size())) << name;
      EXPECT_EQ(totals["LH"], hit) << name;
      EXPECT_EQ(totals["BRF"], static_cast<long>(open->branches.size())) << name;
      EXPECT_EQ(totals["BRH"], branches_hit) << name;
      open = nullptr;
    } else {
      ADD_FAILURE() << "not an lcov record: " << line;
    }
  }
  EXPECT_EQ(open, nullptr) << "a record without end_of_record";
  return files;
}

// The lines the tool prints for one game, after its summary line.
std::vector<std::string> CoverageLines(const std::string& out) {
  std::vector<std::string> lines;
  bool in = false;
  for (const std::string& line : Lines(out)) {
    if (line.starts_with("coverage of ")) in = true;
    if (in) lines.push_back(line);
  }
  return lines;
}

TEST(Coverage, NamesWhatTheWalkthroughsNeverReached) {
  const fs::path dir = testing::ScratchDirectory("coverage");
  std::ofstream(dir / "cover.kvs") << R"(game "COVER"
prompt "YOU"
start hall
carry 4
verb take: TAKE
verb wait: WAIT
verb jump: JUMP
noun lamp: LAMP
noun rope: ROPE
room hall "*A bare hall"
room cellar "*A cellar"
item lamp_item "lamp" at hall noun lamp
item rope_item "rope" at cellar noun rope
flag lit
message taken "Taken."
message too_dark "Too dark."
message jumped "Wheee."
on take lamp
  if here lamp_item
  take lamp_item  taken
end
on take lamp
  too_dark
end
on jump
  jumped
end
on wait
  if lit
  "Time passes."
end
)";
  // The lamp taken, then not here; WAIT fails on its flag; JUMP never typed.
  std::ofstream(dir / "cover.walk") << "game cover.kvs\n> 80\n> TAKE LAMP\nTaken.\n"
                                       "> TAKE LAMP\nToo dark.\n> WAIT\nI can't do that yet.\n";
  // Run in the game's directory, where the source is named by its file alone.
  const std::string source = "cover.kvs";
  const auto run = testing::RunKorvProgramWith("env -C " + dir.string(),
                                               "test --coverage=cover.info cover.walk", "", false);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string at = source + ":";
  EXPECT_EQ(CoverageLines(run.out),
            (std::vector<std::string>{
                "coverage of " + source +
                    ": entries 2/4, matched 3/4, conditions true 1/2, false 2/2, messages 2/4, "
                    "rooms 1/2, items moved 1/2, words 3/5",
                "  " + at + "7: verb 3 JUMP never typed",
                "  " + at + "9: noun 2 ROPE never typed",
                "  " + at + "11: room 2 cellar never entered",
                "  " + at + "13: item 2 rope_item never moved",
                "  " + at + "17: message 5 jumped never shown",
                "  " + at + "25: entry 2 never matched",
                "  " + at + "28: entry 3 never ran (matched 1 time)",
                "  " + at + "28: entry 3 condition 1 never true",
                "  " + at + "30: message 6 \"Time passes.\" never shown",
            }));

  const std::map<std::string, LcovFile> lcov = ReadLcov(ReadFile(dir / "cover.info"));
  ASSERT_EQ(lcov.size(), 1u);
  ASSERT_TRUE(lcov.contains(source));
  const LcovFile& file = lcov.at(source);
  // The entries' lines count the times each ran; a condition is two
  // branches of its entry (true, false), "-" where the entry never matched.
  const std::pair<int, long> lines[] = {{18, 1}, {22, 1}, {25, 0}, {28, 0}, {11, 0}, {17, 0}};
  for (const auto& [number, count] : lines) EXPECT_EQ(file.lines.at(number), count) << number;
  const std::map<std::string, std::string> branches = {
      {"18,0,0", "1"}, {"18,0,1", "1"}, {"28,3,0", "0"}, {"28,3,1", "1"}};
  for (const auto& [place, taken] : branches) EXPECT_EQ(file.branches.at(place), taken) << place;
  EXPECT_FALSE(file.branches.contains("25,2,0"));  // JUMP's entry holds no condition
  fs::remove_all(dir);
}

// The demo's walkthroughs show every room and every message but those its
// allow-list gives, and nothing on the list is reached after all.
TEST(Coverage, TheDemosWalkthroughsReachAllButTheAllowList) {
  const fs::path demo = fs::path(KORV_SOURCE_DIR) / "examples" / "demo";
  std::set<std::string> allowed;
  for (const std::string& line : Lines(ReadFile(demo / "coverage-allowed.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    allowed.insert(kind + " " + name);
  }
  ASSERT_FALSE(allowed.empty());

  const fs::path dir = testing::ScratchDirectory("coverage-demo");
  std::string walkthroughs;
  for (const auto& file : fs::directory_iterator(demo))
    if (file.path().extension() == ".walk") walkthroughs += " " + file.path().string();
  const auto run = testing::RunKorvProgram(
      "test --coverage=" + (dir / "demo.info").string() + walkthroughs, "", false);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::set<std::string> unreached;
  for (const std::string& line : CoverageLines(run.out)) {
    // "  PLACE: message 27 swinging_look never shown"
    std::istringstream words(line.substr(line.find(": ") + 2));
    std::string kind, number, name, never, what;
    words >> kind >> number >> name >> never >> what;
    if ((kind == "message" && what == "shown") || (kind == "room" && what == "entered"))
      unreached.insert(kind + " " + name);
  }
  EXPECT_EQ(unreached, allowed) << run.out;
  EXPECT_EQ(ReadLcov(ReadFile(dir / "demo.info")).size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korv::authoring
