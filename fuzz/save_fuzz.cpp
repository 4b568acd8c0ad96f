// Fuzzes the reading of save files: the input is two bytes that choose the
// loaded database's highest item and room, then the save file. A file that
// is accepted must survive a round trip: applied to the state, written out
// again and read back, it gives the same values.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "database/game_state.h"
#include "game/save.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameValues(const korv::SavedGame& a, const korv::SavedGame& b, const korv::GameState& state) {
  if (a.PromptNameRef != b.PromptNameRef || a.Flags != b.Flags || a.Counters != b.Counters)
    return false;
  for (int i = 0; i <= state.HighestItem; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (a.ItemLocation[k] != b.ItemLocation[k] || a.ItemAttributes[k] != b.ItemAttributes[k])
      return false;
  }
  for (int r = 0; r <= state.HighestRoom; ++r)
    if (a.Rooms[static_cast<std::size_t>(r)] != b.Rooms[static_cast<std::size_t>(r)]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static auto state = std::make_unique<korv::GameState>();
  state->HighestItem = static_cast<korv::Int16>(data[0] % (korv::kItemCapacity + 1) - 1);
  state->HighestRoom = static_cast<korv::Int16>(data[1] % (korv::kRoomCapacity + 1) - 1);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  const korv::Result<korv::SavedGame> saved = korv::ParseSaveFile(text, *state);
  if (!saved) return 0;
  korv::ApplySavedGame(saved.value(), *state);
  const std::string written = korv::SaveFileText(*state);
  const korv::Result<korv::SavedGame> again = korv::ParseSaveFile(written, *state);
  Check(again.ok());
  Check(SameValues(saved.value(), again.value(), *state));
  return 0;
}
