// Definition order matters: within this file, objects are built top to bottom before main runs, and
// the engine reads "./data/cfg/modus.txt" (creating it when missing) as it is built.
#include "globals.hpp"

Sound sound;
UserPref userPref;
TCODNoise noise1d(1);
TCODNoise noise2d(2);
TCODNoise noise3d(3);
SaveGame saveGame;
ModusEngine engine("./data/cfg/modus.txt", MODUS_ALL_CALLBACKS);
GameConfig config;
bool newGame = false;
TCODRandom* rng = nullptr;
ThreadPool* threadPool = nullptr;

bool debugEnabled() { return config.getBoolProperty("config.debug"); }
