// What effects do when a skill or an explosion runs them.
//
// These are built with the creatures' and items' runtime (damage, conditions, summoning, lights,
// launched items act on creatures and on the level). Until then every effect acts on nothing and
// gives the result its callers rely on: only the blast reports true, so that a skill's target
// loop stops at it.
//
// Metamorphose and summon find their creature kind by name (creatureName) with
// CreatureType::getType on their first run and keep it in creatureType.
#include "effects.hpp"

bool DamageEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }

bool BlastEffect::execute(int, int, Creature*, Creature*, Skill*) { return true; }

bool ConditionEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }

bool RushEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }

bool SummonEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }

bool LightEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }

bool CastEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }
