#include "database/database_layout.h"

#include <string>

namespace korv {

Result<void> CheckHeaderCapacities(const GameState& state) {
  for (const HeaderField& field : kHeaderFields) {
    if (field.capacity == 0) continue;
    const Int16 value = state.*field.value;
    if (value < -1 || value >= field.capacity)
      return Error{std::string("header value ") + field.name + " is " + std::to_string(value) +
                   ", outside -1 to " + std::to_string(field.capacity - 1)};
  }
  return {};
}

}  // namespace korv
