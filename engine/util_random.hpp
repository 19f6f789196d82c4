// Which generator a random draw uses, in one place.
//
// Two generators serve the whole game:
// - the default generator (libtcod's own, seeded from the clock): game-play rolls that need not
//   repeat from one run to the next: creatures, behaviours, monster pacing, effects, fire, ripples,
//   text grammars;
// - `rng`, the generator on the save game's seed: cave levels, buildings and items, so that a seed
//   gives the same world.
// Draws that must come in a given order go in separate statements (argument order is unspecified).
#pragma once

#include <libtcod.hpp>

// The save seed's generator; null until main has created it.
extern TCODRandom* rng;

// libtcod's default generator.
inline TCODRandom* defaultRandom() { return TCODRandom::getInstance(); }

// The given generator, or the default one when none is given.
inline TCODRandom* orDefault(TCODRandom* random) { return random ? random : defaultRandom(); }

// The save seed's generator, or the default one before main has created it (tests, tools).
inline TCODRandom* seededRandom() { return orDefault(rng); }
