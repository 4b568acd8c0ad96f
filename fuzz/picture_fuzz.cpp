// Fuzzes the picture reader and decoder: the input is a picture file. It is
// read as the game reads it and, when the read succeeds, decoded into video
// memory; the decoder must stay inside its buffer and the 16,384 bytes of
// video memory whatever the header says. A second decoding into a video
// memory of other contents must write the same bytes wherever the first
// one wrote (the decoder reads nothing back from video memory).

#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/memory/memory_file_system.h"
#include "pictures/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korv::MemoryFileSystem files;
  files.AddFile("R001.PAK", std::string(reinterpret_cast<const char*>(data), size));
  static korv::PictureBytes buffer;
  buffer.fill(0);
  if (!korv::ReadPictureFile(files, "R001.PAK", buffer).ok()) return 0;

  static korv::VideoMemory blank;
  static korv::VideoMemory marked;
  blank.fill(0x00);
  marked.fill(0xA5);
  korv::DrawPictureData(buffer, blank);
  korv::DrawPictureData(buffer, marked);
  for (std::size_t i = 0; i < blank.size(); ++i) {
    const bool written_blank = blank[i] != 0x00;
    const bool written_marked = marked[i] != 0xA5;
    if (written_blank && written_marked && blank[i] != marked[i]) std::abort();
  }
  return 0;
}
