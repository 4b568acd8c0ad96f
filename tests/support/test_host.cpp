#include "support/test_host.h"

namespace korv::testing {

TestHost::TestHost() = default;

std::string TestHost::Screen() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= kLastTextRow; ++r) rows.push_back(console.RowText(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += '\n';
    text += rows[i];
  }
  return text;
}

void TestHost::SetWidth(int columns, bool pictures) {
  game->settings.ScreenWidth = static_cast<Int16>(columns);
  game->settings.ColourMode = columns == 40;
  if (pictures) {
    console.SwitchToGraphics();
    game->state.SetFlag(flag::kPicture, true);
  } else {
    console.SetWidth(columns);
  }
}

}  // namespace korv::testing
