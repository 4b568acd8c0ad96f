#pragma once
// The start of a run and of every game.

#include <string>

namespace korv {

struct Game;
class InputFile;

// The start-up dialogue: banner, screen question (and in developer mode the
// adventure number and directories), screen set-up and the title picture.
void StartupDialogue(Game& game);
// Starts a game: opens and loads the database, resets the state of play and
// clears the screen. Ends with the screen ready for the turn loop.
void StartGame(Game& game);
// Reads the open database file into the game state and prints the version
// line on the console once the header is read; a file that ends early or a
// header beyond the table capacities stops the program with a fatal error
// naming the file.
void LoadDatabase(Game& game, InputFile& file, const std::string& file_name);
// Prints "Memory/string free" and a measure of free memory straight to the
// console, then ends the line.
void MemoryReport(Game& game);
// The games of a run, after the start-up dialogue: starts a game, runs its
// automatic actions and its turns, and again for every new game; only a
// ProgramExit leaves. resumed: the first game is started already and goes
// straight to its turns (a front-end that resumed it from its own record).
[[noreturn]] void PlayGames(Game& game, bool resumed);
// The whole run: the dialogue, then games until the program ends. Returns
// the exit status; every ProgramExit is caught here.
int RunProgram(Game& game);

}  // namespace korv
