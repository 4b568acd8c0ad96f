#pragma once
// The printer: receives text, the character 127 and line ends.

#include <cstdint>

namespace korv {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Write(std::uint8_t ch) = 0;
  virtual void EndLine() = 0;
  virtual void SetWidth(int columns) = 0;
};

}  // namespace korv
