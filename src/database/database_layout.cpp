/*
 * Checks the header's highest indices before VisitDatabaseTables uses them as loop bounds into
 * fixed-size arrays.
 */
#include "database/database_layout.h"

#include <string>

namespace korv {

Result<void> CheckHeaderCapacities(const GameState& state,
                                   std::span<const std::string> file_texts) {
  for (std::size_t i = 0; i < kHeaderFields.size(); ++i) {
    const HeaderField& field = kHeaderFields[i];
    // Reserved fields have a null member pointer and capacity 0, so this skip must precede the
    // dereference below.
    if (field.capacity == 0) continue;
    const Int16 value = state.*field.value;
    if (value < -1 || value >= field.capacity) {
      const std::string held = i < file_texts.size() ? file_texts[i] : std::to_string(value);
      return Error{std::string("header value ") + field.name + " is " + held + ", outside -1 to " +
                   std::to_string(field.capacity - 1)};
    }
  }
  return {};
}

}  // namespace korv
