#pragma once
// The pictures' state for the whole run: the buffer of the last picture
// read, the name last read and the store of kept pictures.

#include <array>
#include <cstdint>
#include <string>

#include "pictures/picture_file.h"

namespace korv {

constexpr int kStoreWords = 6001;
constexpr int kStoreIndexEntries = 21;

struct PictureState {
  // The picture data of the last file read; its first word, DataLength, is 0
  // when no picture is loaded.
  PictureBytes PictureBuffer{};
  // The name (without ".PAK") last passed to the file reader, read or not.
  std::string LastPictureName;
  // Copies of pictures: stored picture k starts at word StoreIndex[k] and
  // takes DataLength div 2 + 2 words. Only words 0 to StoreFill - 1 are
  // read, all written before, so the store is left uninitialised: a start
  // does not touch its 12 KB.
  std::array<std::uint16_t, kStoreWords> PictureStore;
  std::array<int, kStoreIndexEntries> StoreIndex{};
  int StoreFill = 0;   // the next free word of the store
  int StoreCount = 0;  // the pictures stored
  // Counted up at every change of PictureBuffer and of the store (its words
  // or its fill), so that undo knows an unchanged one without its bytes.
  std::uint64_t buffer_changes = 0;
  std::uint64_t store_changes = 0;
};

}  // namespace korv
