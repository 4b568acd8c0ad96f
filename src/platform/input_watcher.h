#pragma once
// Told about every input wait before it starts; the screen log is one.

#include "platform/console.h"

namespace korv {

class InputWatcher {
 public:
  virtual ~InputWatcher() = default;
  // colour_mode: the run uses the graphics screen (from the moment the
  // screen question is answered 40, before the screen is switched on).
  virtual void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) = 0;
};

}  // namespace korv
