#pragma once
// The screen log: at every input wait one block with the wait's number and
// kind, the cursor, the 24 text rows and, on the graphics screen, a hash of
// the picture plane with the palette, the background and the picture flag.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input_watcher.h"

namespace korv {

// The 64-bit FNV-1a hash of the picture plane.
std::uint64_t HashVideoMemory(const VideoMemory& video);
// The line of a block in colour mode: "@@ video HASH palette P background B
// pictures 0|1", without its line end.
std::string VideoLine(const Graphics& graphics, bool pictures_shown);

class ScreenLog : public InputWatcher {
 public:
  ScreenLog(const Console& console, const Graphics& graphics);
  ~ScreenLog() override;
  ScreenLog(const ScreenLog&) = delete;
  ScreenLog& operator=(const ScreenLog&) = delete;

  // Empties or creates the file; false when it cannot be written (errno
  // says why).
  bool Open(const std::string& path);
  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override;
  // After the first block that could not be written: "cannot write the
  // screen log FILE: REASON". No block is written after it.
  std::string Failure() const override { return failure_; }

 private:
  const Console& console_;
  const Graphics& graphics_;
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string failure_;
  long waits_ = 0;
};

}  // namespace korv
