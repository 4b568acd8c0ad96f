// The sample adventure played to its ends through the real executable:
// darkness, the carrying limit, saving, death and playing again, restoring,
// winning, and death again with the answer that ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/run_program.h"

namespace korv {
namespace {

using testing::RunKorvProgram;
using testing::ScratchDirectory;

// One screen-log block: the kind of wait and the 24 rows.
struct Block {
  std::string kind;
  std::vector<std::string> rows;
};

// Scans for a block header, then takes the rows below it by count and not by content, so a row
// that itself starts with "@@ " stays a row. A log cut short gives a last block with fewer than 24
// rows.
std::vector<Block> ParseLog(const std::string& log) {
  std::vector<Block> blocks;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    // In colour mode the picture-plane line follows the rows and shares the "@@ " prefix; taken
    // for a header it would start a false block and swallow the next 24 lines.
    if (line.rfind("@@ ", 0) != 0 || line.rfind("@@ video", 0) == 0) continue;
    std::istringstream header(line.substr(3));
    std::string number;
    Block block;
    // From "@@ 2 line ..." the stream holds "2 line ...": the number is read only to get past it,
    // and the kind becomes "line".
    header >> number >> block.kind;
    // The count is tested before the read, so after row 24 no further line is taken; the other
    // order would lose the next header or video line.
    for (int row = 0; row < 24 && std::getline(in, line); ++row) block.rows.push_back(line);
    blocks.push_back(block);
  }
  return blocks;
}

// The rows after the last one that ends with the echo of the typed text
// (the whole screen when the echo is gone, as after a restart), read as
// one text: a line break stands for the writer's blank.
std::string ResponseTo(const Block& block, const std::string& typed) {
  // Stays 0 when no row matches, which selects the whole screen. A later match overwrites an
  // earlier one, so the same command typed twice is measured from its latest echo.
  std::size_t first = 0;
  for (std::size_t r = 0; r < block.rows.size(); ++r) {
    const std::string& row = block.rows[r];
    // The length test comes first because the subtractions below are unsigned and would wrap on a
    // short row. The blank before the text keeps a one-letter command from matching the end of a
    // word: "n" matches "YOU TO n" but not "an iron".
    if (row.size() >= typed.size() + 1 &&
        row.compare(row.size() - typed.size(), typed.size(), typed) == 0 &&
        row[row.size() - typed.size() - 1] == ' ')
      first = r + 1;
  }
  std::string text;
  for (std::size_t r = first; r < block.rows.size(); ++r) {
    if (block.rows[r].empty()) continue;
    if (!text.empty()) text += ' ';
    text += block.rows[r];
  }
  return text;
}

struct Step {
  std::string typed;
  std::vector<std::string> response;  // texts shown before the next input
};

// One continuous game, so the order of the steps matters. Two items are the limit: with lamp and
// key in hand the oil is refused until the key is dropped. The save in area B is made before the
// lamp is dropped, so restoring it puts the lamp back in the inventory while the key still lies in
// the cellar.
const std::vector<Step> kWalkthrough = {
    {"80",
     {"A storm has put out the great lamp of the lighthouse, and a ship is running for the rocks.",
      "Want to use your old saved game ?"}},
    {"n",
     {"You stand on a windswept rock at the foot of an old lighthouse, and I see here a brass "
      "lamp, an iron "
      "key, and the old oak door. KEEPER, I WANT YOU TO"}},
    {"inventory", {"I'm carrying nothing at all."}},
    {"n", {"The door is locked."}},
    {"e", {"I can't go that way."}},
    {"unlock door", {"I have nothing to unlock it with."}},
    {"get the lamp", {"OK."}},
    {"take key", {"OK."}},
    {"take inventory", {"I'm carrying a brass lamp, and an iron key."}},
    {"take oil", {"I don't see it here."}},
    {"unlock door with key", {"The key turns, and the old oak door swings open."}},
    {"look", {"the old oak door. I see an exit north."}},
    {"go north",
     {"I'm in a keeper's hall, where a spiral stair climbs into the gloom. I see exits to the "
      "south, up, and "
      "down."}},
    {"d",
     {"I'm in a damp cellar that smells of the sea, and I see here a can of oil. I see an exit "
      "up."}},
    {"take oil", {"I've too much to carry. Try -TAKE INVENTORY-"}},
    {"drop key", {"OK."}},
    {"take can", {"OK."}},
    {"save", {"Saving game. SAVE GAME AREA (A-D) ?"}},
    {"b", {"B KEEPER, I WANT YOU TO"}},
    {"drop lamp", {"OK."}},
    // The lamp lying here still lights the cellar; the hall above is dark.
    {"look",
     {"I'm in a damp cellar that smells of the sea, and I see here a brass lamp, and an iron "
      "key."}},
    {"u", {"I can't see, its too dark."}},
    {"u",
     {"I stumble on the stair in the dark and fall. I'm dead...",
      "You drift in a grey mist high above the rocks.",
      "The game is now over. Do you want to play again? ?"}},
    {"y", {"A storm has put out the great lamp", "Want to use your old saved game ?"}},
    {"b",
     {"B",
      "I'm in a damp cellar that smells of the sea, and I see here an iron key. I see an exit "
      "up."}},
    {"inventory", {"I'm carrying a brass lamp, and a can of oil."}},
    {"u", {"I'm in a keeper's hall"}},
    {"u",
     {"You are in the lamp gallery at the top of the tower, high above the sea, and I see here a "
      "great lamp. "
      "I see an exit down."}},
    {"light lamp", {"The great lamp is dry. It needs oil."}},
    {"pour oil into lamp", {"I pour the oil into the great lamp."}},
    {"light beacon",
     {"The great lamp blazes out across the sea, and far below the ship turns away from the rocks.",
      "<Hit any key>", "I have saved the ship. Well done!",
      "The game is now over. Do you want to play again?"}},
    {"yes", {"Want to use your old saved game ?"}},
    {"no", {"You stand on a windswept rock"}},
    {"help", {"Perhaps the great lamp at the top of the tower could be lit again."}},
    {"jump", {"Whee!"}},
    {"get lamp", {"OK."}},
    {"take key", {"OK."}},
    {"open door", {"The key turns"}},
    {"n", {"I'm in a keeper's hall"}},
    {"u", {"You are in the lamp gallery"}},
    {"jump",
     {"I leap from the gallery into the night wind. I'm dead...", "You drift in a grey mist",
      "The game is now over. Do you want to play again?"}},
    {"n", {}},
};

TEST(Lighthouse, PlayedToItsEnds) {
  const std::string dir = ScratchDirectory("lighthouse");
  std::filesystem::copy_file(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse/KRV01.DAT",
                             dir + "/KRV01.DAT");
  std::string input;
  // The whole script is given at once, so a prompt that took one line more or less would shift
  // every later answer.
  for (const Step& step : kWalkthrough) input += step.typed + "\n";

  const auto run = RunKorvProgram("--no-pause --seed 1 " + dir, input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  // Waits for a key are counted apart, since the script has no line for them; left in, they would
  // break the pairing of screens with steps.
  std::vector<Block> inputs;
  int key_waits = 0;
  for (const Block& block : ParseLog(run.screen_log)) {
    if (block.kind == "key") {
      ++key_waits;
    } else {
      inputs.push_back(block);
    }
  }
  EXPECT_EQ(key_waits, 1) << "the special picture waits for a key";
  // Must stop the test on failure, because the loop below indexes the screens by step.
  ASSERT_EQ(inputs.size(), kWalkthrough.size()) << "every typed line was asked for, and no more";
  // Screen i is the one step i is typed at, so its response is on screen i + 1: "80" answers
  // screen 0 and is judged on screen 1. The last step ends the program and has no screen after it.
  for (std::size_t i = 0; i + 1 < kWalkthrough.size(); ++i) {
    const std::string response = ResponseTo(inputs[i + 1], kWalkthrough[i].typed);
    std::size_t at = 0;
    for (const std::string& expected : kWalkthrough[i].response) {
      const std::size_t found = response.find(expected, at);
      EXPECT_NE(found, std::string::npos)
          << "after typing \"" << kWalkthrough[i].typed << "\" (step " << i << ") expected \""
          << expected << "\" in: " << response;
      // Moving past each match makes the texts appear in the listed order. After a miss the
      // position stays, so the remaining texts are still checked.
      if (found != std::string::npos) at = found + expected.size();
    }
  }

  // The save of area B holds one number a line for the loaded database:
  // 1 + 2 * 6 items + 128 flags and counters + 7 * 6 rooms.
  std::ifstream save(dir + "/SAVEGB.DAT", std::ios::binary);
  ASSERT_TRUE(save.good());
  std::stringstream saved;
  saved << save.rdbuf();
  const std::string text = saved.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 183);
  // A carriage return right after a line end would be an empty line between the numbers.
  EXPECT_EQ(text.find("\n\r"), std::string::npos);
  // The file ends with a blank before its last line end, and nothing follows it.
  EXPECT_EQ(text.rfind(" \r\n"), text.size() - 3);
  std::filesystem::remove_all(dir);
}

// The 64-bit FNV-1a hash of a picture plane of zero bytes, as the screen
// log writes it.
std::string BlankPlaneHash() {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  // XOR with a zero byte changes nothing, so each of the 16384 bytes only multiplies by the prime,
  // wrapping modulo 2^64.
  for (int i = 0; i < 16384; ++i) hash = (hash ^ 0u) * 0x100000001b3ull;
  char text[17];
  // Padded to 16 digits, since the caller compares it with a field of fixed width; the buffer's
  // 17th character is the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

TEST(Lighthouse, ColourModeDrawsTheRoomPicture) {
  const std::string dir = ScratchDirectory("lighthouse-colour");
  const std::filesystem::path examples = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  // Copies the picture files along with the database, unlike the 80-column test, which needs the
  // database alone.
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir / file.path().filename());
  const auto run = RunKorvProgram("--no-pause --seed 1 " + dir, "40\nn\nquit\nn\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // At the first command line the rock's picture is on the screen.
  const std::size_t line_wait = run.screen_log.find(" line ");
  ASSERT_NE(line_wait, std::string::npos);
  // Starting at the line wait passes over the video lines of earlier questions, whose planes are
  // not the room's.
  const std::size_t video = run.screen_log.find("@@ video ", line_wait);
  ASSERT_NE(video, std::string::npos);
  // "@@ video " is 9 characters long and the hash after it 16.
  const std::string hash = run.screen_log.substr(video + 9, 16);
  // Without this picture file in the examples a blank plane is no error, so only the pictures
  // switch is checked.
  if (std::filesystem::exists(examples / "R001.PAK")) {
    EXPECT_NE(hash, BlankPlaneHash());
  }
  EXPECT_NE(run.screen_log.find("pictures 1", video), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
