/*
 * Decodes a picture at full size into a buffer of video memory, then shrinks it block by block
 * into a small image in the picture's own colours. LoadCover picks the source: the title picture
 * if it can be read, else the picture StartRoomPicture names from the game's database. Both end in
 * DrawCover, and a file that cannot be opened or read gives nothing.
 */
#include "library/cover.h"

#include <array>
#include <memory>

#include "base/name_matching.h"
#include "database/game_state.h"
#include "database/loader.h"
#include "pictures/display.h"
#include "platform/cga_colours.h"

namespace korv {

namespace {

constexpr int kPictureAreaLines = kCoverHeightPx * kCoverScale;

// A byte holds four pixels of two bits, the leftmost in the high bits: x = 5 is in byte 1 of its
// line, shifted down by 4. x and y are not checked.
int PixelValue(const VideoMemory& video, int x, int y) {
  const std::uint8_t byte = video[ScanLineOffset(y) + static_cast<std::size_t>(x / 4)];
  return (byte >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace

CoverImage DrawCover(const PictureBytes& picture) {
  // Video memory is 16 KB: kept off the stack of the caller's thread.
  const auto video = std::make_unique<VideoMemory>();
  video->fill(0);
  DrawPictureData(picture, *video);
  const PictureHeader header = ReadPictureHeader(picture);
  const std::array<RgbColour, 4> colours = PixelColours(header.Background, header.Palette);

  CoverImage cover;
  cover.width_px = kCoverWidthPx;
  cover.height_px = kCoverHeightPx;
  cover.pixels.reserve(static_cast<std::size_t>(kCoverWidthPx) * kCoverHeightPx);
  for (int top = 0; top < kPictureAreaLines; top += kCoverScale) {
    for (int left = 0; left < kScreenWidthPx; left += kCoverScale) {
      std::array<int, 4> counts{};
      for (int y = top; y < top + kCoverScale; ++y)
        for (int x = left; x < left + kCoverScale; ++x)
          ++counts[static_cast<std::size_t>(PixelValue(*video, x, y))];
      std::size_t most = 0;
      // With >= a tie goes to the higher value: counts of 8, 0, 0, 8 give 3. Value 0 wins only
      // with more pixels than each of the others.
      for (std::size_t value = 1; value < counts.size(); ++value)
        if (counts[value] >= counts[most]) most = value;
      cover.pixels.push_back(colours[most].Packed());
    }
  }
  return cover;
}

std::optional<std::string> StartRoomPicture(FileSystem& files) {
  const std::optional<std::string> database = files.FindByPattern(kDatabaseNamePattern);
  if (!database) return std::nullopt;
  const std::unique_ptr<InputFile> file = files.Open(*database);
  if (!file) return std::nullopt;
  const auto state = std::make_unique<GameState>();
  if (!ReadDatabase(*file, *state)) return std::nullopt;
  const int room = state->StartRoom;
  // The number comes from the database file, so it is checked before it indexes RoomTable.
  if (room < 0 || room >= kRoomCapacity) return std::nullopt;
  return PictureName('R', state->RoomTable[static_cast<std::size_t>(room)][room_column::kPicture]) +
         ".PAK";
}

std::optional<CoverImage> LoadCover(FileSystem& files) {
  const auto picture = std::make_unique<PictureBytes>();
  if (ReadPictureFile(files, "S000.PAK", *picture)) return DrawCover(*picture);
  const std::optional<std::string> room = StartRoomPicture(files);
  if (room && ReadPictureFile(files, *room, *picture)) return DrawCover(*picture);
  return std::nullopt;
}

}  // namespace korv
