#pragma once
// The start of a run and of every game.

#include <optional>
#include <string>
#include <string_view>

namespace korv {

struct Game;
struct ResumeRecord;
class InputFile;

// The start-up dialogue: banner, screen question (and in developer mode the
// adventure number and directories), screen set-up and the title picture.
void StartupDialogue(Game& game);
// Starts a game: opens and loads the database, resets the state of play and
// clears the screen. Ends with the screen ready for the turn loop. A quiet
// start (for a resumed run, whose screen is put back) shows nothing.
enum class GameStart { kShown, kQuiet };
void StartGame(Game& game, GameStart start = GameStart::kShown);
// Reads the open database file into the game state and prints the version
// line on the console once the header is read; a file that ends early or a
// header beyond the table capacities stops the program with a fatal error
// naming the file.
void LoadDatabase(Game& game, InputFile& file, const std::string& file_name,
                  GameStart start = GameStart::kShown);
// Prints "Memory/string free" and a measure of free memory straight to the
// console, then ends the line.
void MemoryReport(Game& game);
// The games of a run, after the start-up dialogue: starts a game, runs its
// automatic actions and its turns, and again for every new game; only a
// ProgramExit leaves. resumed: the first game is started already and goes
// straight to its turns (a front-end that resumed it from its own record);
// at_prompt: its screen shows the prompt already, so the first turn waits
// for the line at once.
[[noreturn]] void PlayGames(Game& game, bool resumed, bool at_prompt = false);
// The whole run: the dialogue and the games, or, given a record, the game
// it holds gone on from (ResumeGame). Every ProgramExit is caught here, its
// report given to the system after report_prefix. Returns the exit status;
// nothing for a record of another database, with the refusal.
std::optional<int> PlayRun(Game& game, const ResumeRecord* record, std::string_view report_prefix,
                           std::string& refusal);
// The whole run from its start, its report after "korv: ". Returns the exit
// status.
int RunProgram(Game& game);

}  // namespace korv
