// The names the game's code and its objective scripts look up in the data files: item kinds,
// skills, creature kinds and text generators. They are checked at start-up, before the first page,
// so that data lacking one is refused at once rather than failing, or quietly spoiling the game
// (a boss without the amulet to win), when a mode first needs it.
#pragma once

#include <string>
#include <vector>

// Loads the items, recipes and skills files (a refused file, or kinds used but never defined, end
// the program with status 1) and reads every grammar the game uses, then gives one line for each
// name that is missing, saying which file should define it. Empty when nothing is missing.
std::vector<std::string> missingDataNames();

// missingDataNames, ending the program with status 1 and every line when any name is missing.
void checkDataNames();
