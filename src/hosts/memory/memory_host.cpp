/*
 * Turns the console's rows into one string; empty rows between others stay as empty lines, and a
 * blank screen gives an empty string.
 */
#include "hosts/memory/memory_host.h"

namespace korv {

std::string MemoryHost::Screen() const {
  std::vector<std::string_view> rows;
  for (int r = 1; r <= kLastTextRow; ++r) rows.push_back(console.RowView(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += '\n';
    text += rows[i];
  }
  return text;
}

}  // namespace korv
