// The program-wide objects, used by name from every subsystem. They are defined in one file, in the
// order the start-up needs: the services, the noise fields, the save game, the module engine, then the
// settings.
#pragma once

#include <libtcod.hpp>

#include "bas_savegame.hpp"
#include "bas_userpref.hpp"
#include "game_config.hpp"
#include "modus_engine.hpp"
#include "util_random.hpp"  // rng, the generator on the save game's seed
#include "util_sound.hpp"

class ThreadPool;

extern TCODNoise noise1d;
extern TCODNoise noise2d;
extern TCODNoise noise3d;
extern ModusEngine engine;
extern GameConfig config;
// "config.debug": debug keys, messages and pictures. Read afresh at each call, so a changed setting
// counts from the next frame.
bool debugEnabled();
// True: the modes that test it start a new game.
extern bool newGame;
extern ThreadPool* threadPool;
