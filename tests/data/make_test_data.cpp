// make_test_data DIR: writes the small test files of tests/data/ with the
// tests' own builders: a good database, room picture and save file in
// DIR/good/, and broken ones in DIR/malformed/. The tests read them, and
// scripts/fuzz seeds its corpora from them. Run it again after changing it
// and commit what it writes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/save.h"
#include "game/startup.h"
#include "pictures/picture_encoder.h"
#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/test_host.h"

namespace korv::testing {
namespace {

// Three rooms in a row, a lamp, and entries for LOOK, TAKE LAMP and END;
// room 1 has picture 1 (R001.PAK).
AdventureBuilder SmallAdventure() {
  AdventureBuilder b;
  b.identifier = "SAMPLE";
  b.verbs = {",", ",LOOK,L,", ",TAKE,GET,", ",END,QUIT,"};
  b.nouns = {",", ",LAMP,BRASS#,"};
  b.messages = {"PLAYER", "YOU SEE NOTHING SPECIAL.", "TAKEN.", "A HALL.", "A CELLAR.", "A TOWER."};
  BuiltRoom hall{{2, 0, 0, 0, 0, 0}, 79, 1};
  BuiltRoom cellar{{0, 1, 3, 0, 0, 0}, 80, 0};
  BuiltRoom tower{{0, 0, 0, 2, 0, 0}, 81, 0};
  b.rooms = {BuiltRoom{}, hall, cellar, tower};
  b.items = {{"nothing", 0, 0, 0}, {"a brass lamp", 1, 1, 0}, {"a key", 3, 0, 0}};
  b.actions = testing::EncodeTable({{1, 0, {}, {{0}}, {1}},
                                    {2, 1, {}, {{0}}, {opcode::kGive, 1, 2}},
                                    {3, 0, {}, {{0}}, {opcode::kGameOver}}});
  return b;
}

// Stripes of the four pixel values, 40 pixels wide and 16 scan lines high.
std::vector<std::uint8_t> RoomPicture() {
  PictureLayout layout;
  layout.row_width_bytes = 10;
  layout.scan_lines = 16;
  layout.start_offset = 8 * 80 + 30;
  std::vector<std::uint8_t> pixels(40 * 16);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>((i / 40 + i % 40 / 8) % 4);
  return EncodePicture(layout, pixels).value();
}

// The save file of the adventure as it stands when the game has started.
std::string StartSave(const std::string& database) {
  TestHost host;
  host.files.AddFile("KRV01.DAT", database);
  host.Type({"80"});
  RunProgram(*host.game);
  return SaveFileText(host.game->state);
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

}  // namespace
}  // namespace korv::testing

int main(int argc, char** argv) {
  using korv::testing::Write;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_data DIR\n");
    return 2;
  }
  const std::filesystem::path good = std::filesystem::path(argv[1]) / "good";
  const std::filesystem::path malformed = std::filesystem::path(argv[1]) / "malformed";
  std::filesystem::create_directories(good);
  std::filesystem::create_directories(malformed);

  const std::string database = korv::testing::SmallAdventure().Text();
  const std::vector<std::uint8_t> picture_bytes = korv::testing::RoomPicture();
  const std::string picture(picture_bytes.begin(), picture_bytes.end());
  const std::string save = korv::testing::StartSave(database);
  Write(good / "KRV01.DAT", database);
  Write(good / "R001.PAK", picture);
  Write(good / "SAVEGA.DAT", save);

  const std::string half = database.substr(0, database.size() / 2);
  Write(malformed / "KRV_SHORT.DAT", half);
  Write(malformed / "KRV_CTRL_Z.DAT", half + "\x1A" + database.substr(half.size()));
  Write(malformed / "KRV_ITEMS.DAT", "\"X\"\r\n200\r\n");
  Write(malformed / "SHORT.PAK", picture.substr(0, picture.size() / 2));
  std::string oversize = picture;
  oversize[5] = oversize[6] = '\xFF';
  Write(malformed / "OVERSIZE.PAK", oversize);
  Write(malformed / "NOT_IMAGE.PAK", std::string(1, '\0') + picture.substr(1));
  Write(malformed / "SAVEGB.DAT", save.substr(0, save.size() / 2));
  std::string letters = save;
  letters.replace(letters.find('0'), 1, "X");
  Write(malformed / "SAVEGC.DAT", letters);
  Write(malformed / "SAVEGD.DAT", "99999 \r\n" + save.substr(save.find('\n') + 1));
  return 0;
}
