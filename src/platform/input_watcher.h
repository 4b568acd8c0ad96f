#pragma once
// Told about every input wait before it starts; the screen log is one.

#include "platform/console.h"

namespace korv {

class InputWatcher {
 public:
  virtual ~InputWatcher() = default;
  virtual void BeforeInput(InputKind kind, bool pictures_shown) = 0;
};

}  // namespace korv
