/*
 * Decides which picture file fills the picture buffer, when that buffer is drawn, and which copies
 * of it are kept for recall. Loading and showing are separate steps joined by the shared buffer: a
 * name is built, LoadPicture fills the buffer, and then ShowPicture draws it or StorePicture
 * copies it away. A zero first word marks the buffer as empty, and LastPictureName has to agree
 * with its contents, since a matching name skips the read. The picture flag gates both loading and
 * drawing, while ColourMode gates drawing.
 */
#include "pictures/display.h"

#include <algorithm>
#include <cstring>

#include "engine/access.h"
#include "engine/opcodes.h"
#include "output/number_text.h"
#include "output/room_description.h"
#include "output/writer.h"
#include "pictures/picture_file.h"
#include "state/game.h"

namespace korv {

namespace {

constexpr std::string_view kPictureExtension = ".PAK";

// The length of the picture data in the buffer, its first word: 0 when no
// picture is loaded (a picture file that could not be read leaves it 0).
std::uint16_t BufferedDataLength(const Game& game) {
  return BufferWord(game.pictures.PictureBuffer, 0);
}

// The overlay entry one below the counter's value, or nothing (reported)
// when it lies outside the overlay table.
const OverlayEntry* OverlayFromCounter(Game& game, Int16 counter_slot) {
  // Counters number overlays from 1 and the table from 0: a counter of 1 selects entry 0, and a
  // counter of 0 gives -1, which is reported below.
  const int entry = Sub16(ReadCounter(game, counter_slot), 1);
  if (entry < 0 || entry > game.state.HighestOverlay || entry >= kOverlayCapacity) {
    ReportAdventureError(game, AdventureError::kOverlay, entry);
    return nullptr;
  }
  return &game.state.OverlayTable[static_cast<std::size_t>(entry)];
}

// Loads the overlay or room picture that the counter names; false when the
// entry or room lies outside its table.
bool LoadPictureFromCounter(Game& game, FunctionSelector selector, Int16 counter_slot) {
  if (selector == FunctionSelector::kDrawOverlayOf ||
      selector == FunctionSelector::kStoreOverlayOf) {
    const OverlayEntry* overlay = OverlayFromCounter(game, counter_slot);
    if (!overlay) return false;
    LoadPicture(game, PictureName('B', overlay->picture));
    return true;
  }
  // Rooms are also counted from 1 here, so a counter of 3 selects room 2.
  const int room = Sub16(ReadCounter(game, counter_slot), 1);
  if (!ValidRoom(game, room)) return false;
  LoadPicture(game, PictureName('R', ReadRoomCell(game, room, room_column::kPicture)));
  return true;
}

}  // namespace

std::string PictureName(char kind, Int16 number) {
  // The sum wraps at 16 bits: 32767 becomes -31769, whose digits without the first give "1769". A
  // number of -1 gives 999 and so "99", without padding.
  const int shifted = Add16(number, 1000);
  std::string digits = std::to_string(shifted < 0 ? -shifted : shifted);
  std::string name(1, kind);
  if (digits.size() > 1) name.append(digits, 1);
  return name;
}

void LoadPicture(Game& game, std::string_view picture_name) {
  PictureState& pictures = game.pictures;
  if (picture_name == pictures.LastPictureName || !game.state.FlagSet(flag::kPicture)) return;
  // The name is recorded before the read, so a file that fails is not tried and reported again
  // until another name is loaded or the name is cleared.
  pictures.LastPictureName = picture_name;
  ++pictures.buffer_changes;
  std::string file_name(picture_name);
  file_name += kPictureExtension;
  // A picture that cannot be read is not shown, as ever; its author hears why.
  if (auto read = ReadPictureFile(game.platform.files, file_name, pictures.PictureBuffer); !read) {
    // A zero length makes ShowPicture return early instead of drawing what the failed read left
    // behind.
    SetBufferWord(pictures.PictureBuffer, 0, 0);
    ReportFileProblem(game, file_name, read.error().message);
  }
}

void ShowPicture(Game& game) {
  if (BufferedDataLength(game) == 0 || !game.state.FlagSet(flag::kPicture) ||
      !game.settings.ColourMode)
    return;
  // In the dark the area is blanked but the buffer is kept, so the same picture can be shown later
  // without another read.
  if (!CheckLight(game)) {
    ClearPictureArea(game);
  } else {
    DecodePicture(game.pictures.PictureBuffer, game.platform.graphics);
  }
}

void ClearPictureArea(Game& game) {
  Graphics& graphics = game.platform.graphics;
  VideoMemory& video = graphics.Video();
  // Video memory holds even and odd scan lines in separate banks, so the area is cleared in two
  // pieces.
  std::fill_n(video.begin(), kPictureAreaBankBytes, std::uint8_t{0});
  std::fill_n(video.begin() + kOddBankOffset, kPictureAreaBankBytes, std::uint8_t{0});
  graphics.PictureChanged();
}

void DrawRoomPicture(Game& game) {
  if (!game.settings.ColourMode) return;
  GameState& s = game.state;
  const Int16 room = s.PlayerRoom();
  LoadPicture(game, PictureName('R', ReadRoomCell(game, room, room_column::kPicture)));
  if (BufferedDataLength(game) != 0 && s.FlagSet(flag::kPicture)) ClearPictureArea(game);
  ShowPicture(game);
  for (int i = 0; i <= s.HighestOverlay && i < kOverlayCapacity; ++i) {
    const OverlayEntry& overlay = s.OverlayTable[static_cast<std::size_t>(i)];
    // An overlay is drawn when its entry names this room and its item is here now. Table order
    // decides which is drawn last.
    if (overlay.room != room || ReadItemLocation(game, overlay.item) != room) continue;
    LoadPicture(game, PictureName('B', overlay.picture));
    ShowPicture(game);
  }
  s.SetFlag(flag::kRedrawPicture, false);
}

void NoteOverlayChange(Game& game, int item) {
  GameState& s = game.state;
  // With a redraw already pending there is nothing to add, so the table search is skipped.
  if (s.FlagSet(flag::kRedrawPicture)) return;
  for (int i = 0; i <= s.HighestOverlay && i < kOverlayCapacity; ++i) {
    const OverlayEntry& overlay = s.OverlayTable[static_cast<std::size_t>(i)];
    if (overlay.item == item && overlay.room == s.PlayerRoom()) {
      s.SetFlag(flag::kRedrawPicture, true);
      return;
    }
  }
}

void ShowSpecialPicture(Game& game, int number) {
  LoadPicture(game, PictureName('S', Wrap16(number)));
  ShowPicture(game);
}

void StorePicture(Game& game) {
  PictureState& pictures = game.pictures;
  // The index of the last word copied, not a count: a length of 100 gives 51, so 52 words are
  // stored, and an empty buffer still takes 2.
  const int last_word = BufferedDataLength(game) / 2 + 1;
  if (pictures.StoreCount >= kStoreIndexEntries ||
      pictures.StoreFill + last_word + 1 > kStoreWords) {
    ReportAdventureError(game, AdventureError::kPictureStore, pictures.StoreCount);
    return;
  }
  // The entry records where this copy starts, so it must be written before StoreFill moves on.
  pictures.StoreIndex[static_cast<std::size_t>(pictures.StoreCount++)] = pictures.StoreFill;
  ++pictures.store_changes;
  // Words past the end of the buffer (a DataLength near its size) are kept
  // as 0, so the store's layout stays as the counts say.
  for (int w = 0; w <= last_word; ++w) {
    const auto word = static_cast<std::size_t>(w);
    pictures.PictureStore[static_cast<std::size_t>(pictures.StoreFill + w)] =
        word < kPictureBufferWords ? BufferWord(pictures.PictureBuffer, word) : std::uint16_t{0};
  }
  pictures.StoreFill += last_word + 1;
  if (game.settings.DebugLevel != 0) {
    std::string fill = NumberText(static_cast<Int16>(pictures.StoreFill));
    fill += ' ';
    WriteDirect(game, fill);
  }
}

void RecallPicture(Game& game, int stored_number) {
  PictureState& pictures = game.pictures;
  if (stored_number < 0 || stored_number >= pictures.StoreCount) {
    ReportAdventureError(game, AdventureError::kPictureStore, stored_number);
    return;
  }
  // Only the words below the fill were ever written.
  const int start = pictures.StoreIndex[static_cast<std::size_t>(stored_number)];
  if (start < 0 || start >= pictures.StoreFill || start >= kStoreWords) {
    ReportAdventureError(game, AdventureError::kPictureStore, stored_number);
    return;
  }
  // The stored copy begins with its own length, so the formula of StorePicture yields the same
  // extent again.
  const int last_word = pictures.PictureStore[static_cast<std::size_t>(start)] / 2 + 1;
  for (int w = 0;
       w <= last_word && w < static_cast<int>(kPictureBufferWords) && start + w < kStoreWords; ++w)
    SetBufferWord(pictures.PictureBuffer, static_cast<std::size_t>(w),
                  pictures.PictureStore[static_cast<std::size_t>(start + w)]);
  ++pictures.buffer_changes;
  // The buffer no longer holds the file last named. If the name stayed, loading that file again
  // would be skipped and the recalled picture shown in its place.
  pictures.LastPictureName.clear();
  ShowPicture(game);
}

void ClearPictureStore(Game& game) {
  // The stored words stay in place; with the count at 0, RecallPicture refuses any number.
  game.pictures.StoreFill = 0;
  game.pictures.StoreCount = 0;
  ++game.pictures.store_changes;
}

void TogglePictures(Game& game) {
  if (!game.settings.ColourMode) return;
  game.platform.console.Clear();
  GameState& s = game.state;
  // The flag must change before DrawRoomPicture runs, because LoadPicture and ShowPicture do
  // nothing while it is off.
  s.SetFlag(flag::kPicture, !s.FlagSet(flag::kPicture));
  if (s.FlagSet(flag::kPicture)) {
    DrawRoomPicture(game);
    game.platform.console.SetCursor(kWindowTopRow, 1);
  }
}

// What `value` means depends on the selector: for kDrawSpecial it is the picture number itself,
// for kClearStore it is unused, and for the other selectors handled here it is the counter slot to
// read.
void RunPictureSelector(Game& game, FunctionSelector selector, Int16 value) {
  switch (selector) {
    case FunctionSelector::kStoreSpecial:
      LoadPicture(game, PictureName('S', ReadCounter(game, value)));
      StorePicture(game);
      break;
    case FunctionSelector::kClearStore:
      ClearPictureStore(game);
      break;
    case FunctionSelector::kRecall:
      RecallPicture(game, ReadCounter(game, value));
      break;
    case FunctionSelector::kDrawSpecial:
      ShowSpecialPicture(game, value);
      break;
    case FunctionSelector::kDrawOverlayOf:
    case FunctionSelector::kDrawRoomOf:
      if (LoadPictureFromCounter(game, selector, value)) ShowPicture(game);
      break;
    case FunctionSelector::kStoreOverlayOf:
    case FunctionSelector::kStoreRoomOf:
      if (LoadPictureFromCounter(game, selector, value)) StorePicture(game);
      break;
    default:
      break;
  }
}

}  // namespace korv
