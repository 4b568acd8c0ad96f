#pragma once
// A room's short name, as the map of play and the picture's label give it.

#include <string>
#include <string_view>

namespace korv {

// A room's short name from the first words of its description ("*I'm at
// the garden gate." gives "garden gate"), at most three words, without the
// writer's markers.
std::string RoomNameFromDescription(std::string_view description);

}  // namespace korv
