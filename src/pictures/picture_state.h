#pragma once
// The pictures' state for the whole run: the buffer of the last picture
// read, the name last read and the store of kept pictures.

#include <array>
#include <cstdint>
#include <string>

namespace korv {

constexpr std::size_t kPictureBufferBytes = 10002;
constexpr int kStoreWords = 6001;
constexpr int kStoreIndexEntries = 21;

struct PictureState {
  // The picture data of the last file read; its first word, DataLength, is 0
  // when no picture is loaded.
  std::array<std::uint8_t, kPictureBufferBytes> PictureBuffer{};
  std::string LastPictureName;
  std::array<std::uint16_t, kStoreWords> PictureStore{};
  std::array<int, kStoreIndexEntries> StoreIndex{};
  int StoreFill = 0;
  int StoreCount = 0;
};

}  // namespace korv
