#pragma once
// Told about every input wait before it starts; the screen log is one.

#include <string>

#include "platform/console.h"

namespace korv {

class InputWatcher {
 public:
  virtual ~InputWatcher() = default;
  // colour_mode: the run uses the graphics screen (from the moment the
  // screen question is answered 40, before the screen is switched on).
  virtual void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) = 0;
  // Empty while the record is kept; once it cannot be (a full disk), why,
  // in words naming the file. The program then ends: a run whose record is
  // lost must not look like one that kept it.
  virtual std::string Failure() const { return {}; }
};

}  // namespace korv
