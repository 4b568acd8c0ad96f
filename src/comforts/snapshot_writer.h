#pragma once
// Snapshots: at every input wait the composed screen is written as a PNG,
// DIR/0001.png, DIR/0002.png, ..., numbered like the screen log's blocks,
// so a run leaves a picture of every screen the player saw. A directory
// that holds snapshots already is written on after the highest number;
// each is a new file, so none is replaced and no link is followed.

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input_watcher.h"
#include "screen/composed_screen.h"

namespace korv {

class SnapshotWriter : public InputWatcher {
 public:
  SnapshotWriter(const Console& console, const Graphics& graphics);

  // Makes the directory (and its parents) when it is missing; an error
  // names it when it cannot be made or is not a directory.
  Result<void> Open(const std::string& directory);
  // Writes the next snapshot. The cursor shows at line and answer waits,
  // where the player types; a key wait has none.
  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override;

  long Waits() const { return waits_; }
  // The first snapshot that could not be written, for the caller to report
  // once; later snapshots are still tried, under their own numbers.
  const std::optional<Error>& FirstFailure() const { return first_failure_; }

 private:
  const Console& console_;
  const Graphics& graphics_;
  std::string directory_;
  // The one image every snapshot is composed into.
  std::unique_ptr<RgbImage> image_ = std::make_unique<RgbImage>();
  long waits_ = 0;
  long first_number_ = 1;  // the number of the first wait's snapshot
  std::optional<Error> first_failure_;
};

}  // namespace korv
