#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "tools/game_tools.h"
#include "tools/table_walk.h"

extern char** environ;

namespace korv::authoring {

namespace {

constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;
constexpr const char* kDirections[] = {"north", "south", "east", "west", "up", "down"};

// A text inside double quotes of the dot language, already in UTF-8.
// Besides the quote and the backslash (which begins dot's own escapes such
// as \N) the ampersand is escaped as an entity: dot passes entities
// through to SVG, where one such as &#27; would make the file unreadable.
std::string DotText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The room's number and text, the text in UTF-8 as the screen shows it.
std::string RoomLabel(const GameState& s, int room) {
  const std::string text = RoomText(s, room, 40);
  return text.empty() ? std::to_string(room) : std::to_string(room) + ": " + text;
}

// Runs Graphviz's dot on the text with the output format, its output going
// to the file descriptor. Fails with a message when dot cannot be run.
Result<void> RenderDot(const std::string& dot, const char* format, int out_fd) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return Error{std::string("no pipe: ") + std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  if (out_fd != STDOUT_FILENO) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  const std::string type = std::string("-T") + format;
  char* argv[] = {const_cast<char*>("dot"), const_cast<char*>(type.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "dot", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (spawned != 0) {
    close(pipe_fds[1]);
    if (spawned == ENOENT)
      return Error{
          "Graphviz's dot is not installed (on Debian: apt-get install graphviz); "
          "without --svg and --png the map is written as dot text"};
    return Error{std::string("dot cannot be run: ") + std::strerror(spawned)};
  }
  std::size_t written = 0;
  while (written < dot.size()) {
    const ssize_t n = write(pipe_fds[1], dot.data() + written, dot.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(pipe_fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Error{"dot failed"};
  return {};
}

}  // namespace

std::string MapDot(const GameState& s) {
  // The direction opposite each one, in the order of the exit columns.
  static constexpr int kOpposite[] = {1, 0, 3, 2, 5, 4};
  std::string out = "digraph " + DotText(ShownText(s.DatabaseIdentifier)) + " {\n";
  out += "  node [shape=box];\n";
  const int highest = s.HighestRoom;
  const auto exit_of = [&s](int room, int d) {
    return s.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(d)];
  };
  const auto node = [](int room) { return "r" + std::to_string(room); };
  for (int room = 1; room <= highest; ++room) {
    out += "  " + node(room) + " [label=" + DotText(RoomLabel(s, room));
    if (room == s.StartRoom) out += ", peripheries=2";
    out += "];\n";
  }
  // An exit whose room leads back the opposite way is one edge with both
  // directions on it ("east / west"), drawn once from the lower room.
  bool unknown = false;
  for (int room = 1; room <= highest; ++room) {
    for (int d = 0; d < 6; ++d) {
      const int exit = exit_of(room, d);
      if (exit == 0) continue;
      const bool exists = exit > 0 && exit <= highest;
      unknown = unknown || !exists;
      const bool paired = exists && exit != room && exit_of(exit, kOpposite[d]) == room;
      if (paired && exit < room) continue;
      std::string label = kDirections[d];
      if (paired) label += std::string(" / ") + kDirections[kOpposite[d]];
      out += "  " + node(room) + " -> " + (exists ? node(exit) : std::string("missing")) +
             " [label=" + DotText(label) + (paired ? ", dir=both" : "") +
             (exists ? "" : ", color=red") + "];\n";
    }
  }
  if (unknown) out += "  missing [label=\"no such room\", color=red];\n";
  // The moves the entries make that no exit shows: a goto from the rooms its
  // entry tests the player to be in, dashed, once for each pair of rooms (a
  // goto along an exit is the game's way of taking that exit).
  const TableUses uses = WalkTable(s);
  std::set<std::pair<int, int>> moves;
  for (const auto& [target, entries] : uses.gotos) {
    if (target < 1 || target > highest) continue;
    for (const int entry : entries) {
      const auto at = uses.at_rooms.find(entry);
      if (at == uses.at_rooms.end()) continue;
      for (const int from : at->second) {
        if (from < 1 || from > highest || from == target) continue;
        bool along_an_exit = false;
        for (int d = 0; d < 6; ++d) along_an_exit = along_an_exit || exit_of(from, d) == target;
        if (!along_an_exit) moves.emplace(from, target);
      }
    }
  }
  for (const auto& [from, to] : moves)
    out += "  " + node(from) + " -> " + node(to) + " [style=dashed];\n";
  out +=
      "  subgraph cluster_legend {\n"
      "    label=\"legend\";\n"
      "    legend_start [label=\"start room\", peripheries=2];\n"
      "    legend_a [label=\"room\"];\n"
      "    legend_b [label=\"room\"];\n"
      "    legend_c [label=\"room\"];\n"
      "    legend_start -> legend_a [label=\"exit both ways\", dir=both];\n"
      "    legend_a -> legend_b [label=\"exit one way\"];\n"
      "    legend_b -> legend_c [label=\"moved by an entry\", style=dashed];\n"
      "  }\n";
  out += "}\n";
  return out;
}

int RunMapTool(const ToolArguments& arguments) {
  int status = 0;
  std::optional<ToolGame> game = LoadOperandGame("map", arguments, SourceUse::kNever, status);
  if (!game) return status;
  const std::string dot = MapDot(*game->state);
  if (arguments.Has("--svg") && arguments.Has("--png")) {
    std::fputs("korv map: --svg and --png exclude each other\n", stderr);
    return kUsageStatus;
  }
  if (!arguments.Has("--svg") && !arguments.Has("--png"))
    return WriteToolOutput("map", arguments, dot) ? 0 : kFailedStatus;
  const char* format = arguments.Has("--svg") ? "svg" : "png";
  const std::optional<std::string> out = arguments.Value("-o");
  int fd = STDOUT_FILENO;
  if (out && *out != "-") {
    fd = open(out->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "korv map: %s: %s\n", out->c_str(), std::strerror(errno));
      return kFailedStatus;
    }
  }
  std::fflush(stdout);
  const Result<void> rendered = RenderDot(dot, format, fd);
  if (fd != STDOUT_FILENO) close(fd);
  if (!rendered) {
    std::fprintf(stderr, "korv map: %s\n", rendered.error().message.c_str());
    return kFailedStatus;
  }
  return 0;
}

}  // namespace korv::authoring
