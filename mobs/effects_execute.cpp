// What effects do when a skill or an explosion runs them.
//
// Only the blast reports true, so that a skill's target loop stops at it. Summoned creatures are
// placed on the walkable cells nearest to where the effect comes from, each one searching from
// the previous one's cell so that a group gathers. Metamorphose kills its target and summons one
// creature of the kind it names in its place.
//
// A light effect toggles a light of its own on its target: the second run takes it away. On the
// player it stands in for the player's own faint light while it shines. A skill that runs its
// effects when its cast starts lights it dimly; the skill's cast brings it up (Skill::update).
//
// A cast effect makes an item at its target; a projectile flies from there toward the mouse (the
// player's casts) or the player (everyone else's). Aimed at its own cell it has no way to go: it
// explodes where it is, or, without an explosion, is not made.
#include <algorithm>
#include <cmath>

#include "effects.hpp"
#include "item.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_skill.hpp"
#include "mob_world.hpp"
#include "util_random.hpp"

namespace {

const float BLAST_SPEED = 10.0f;  // cells per second
const float DIM_LIGHT = 0.02f;    // light of a skill's cast start
const float DIM_RADIUS = 0.5f;    // sub-cells, on a creature other than the player
const float MAX_NOISE_OFFSET = 15.0f;

HDRColor cut(const HDRColor& c) {
    return HDRColor(std::clamp(c.r, 0.0f, 255.0f), std::clamp(c.g, 0.0f, 255.0f), std::clamp(c.b, 0.0f, 255.0f));
}

// Places n creatures of the kind around (x, y): each on the walkable cell nearest to the previous.
void summon(int kind, int n, int x, int y) {
    Dungeon* level = currentLevel();
    if (!level) return;
    for (int i = 0; i < n; ++i) {
        Creature* c = Creature::getCreature((CreatureTypeId)kind);
        if (!c) return;  // a kind the factory does not build
        level->getClosestWalkable(&x, &y, true, false, true);
        c->x = (float)x;
        c->y = (float)y;
        level->addCreature(std::unique_ptr<Creature>(c));
    }
}

}  // namespace

bool DamageEffect::execute(int, int, Creature* target, Creature*, Skill*) {
    if (!target) return false;
    const int damage = defaultRandom()->getInt(minDmg, maxDmg);
    if (damage > 0) target->takeDamage((float)damage);
    return false;
}

bool BlastEffect::execute(int x, int y, Creature* target, Creature* caster, Skill*) {
    if (!target) return true;
    const float sx = caster ? caster->x : (float)x, sy = caster ? caster->y : (float)y;
    const float ddx = target->x - sx, ddy = target->y - sy;
    const float d2 = ddx * ddx + ddy * ddy;
    // At the source itself there is no way to push it.
    if (d2 <= 0.0f) return true;
    const float d = 1.0f / Entity::fastInvSqrt(d2);
    target->dx = ddx / d;
    target->dy = ddy / d;
    target->speed = BLAST_SPEED;
    target->duration = d / BLAST_SPEED;
    return true;
}

bool ConditionEffect::execute(int, int, Creature* target, Creature*, Skill*) {
    if (!target) return false;
    const ConditionType* kind = ConditionType::get((ConditionType::Type)conditionType);
    const float roll = defaultRandom()->getFloat(0.0f, 1.0f);
    if (roll > chance || !kind || !kind->check(target)) return false;
    Condition::applyTo(std::make_unique<Condition>((ConditionType::Type)conditionType, duration, amount, getAlias()),
                       target);
    return false;
}

bool RushEffect::execute(int, int, Creature*, Creature*, Skill*) { return false; }

bool SummonEffect::execute(int x, int y, Creature* target, Creature*, Skill*) {
    const int kind = CreatureType::getType(creatureName);
    creatureType = CreatureType::get(kind);
    if (x == -1) {
        if (!target) return false;
        x = (int)target->x;
        y = (int)target->y;
    }
    int n = 1;
    if (type == EFFECT_METAMORPHOSE) {
        if (!target) return false;
        target->life = 0.0f;
    } else {
        n = defaultRandom()->getInt(minCount, maxCount);
    }
    summon(kind, n, x, y);
    return false;
}

bool LightEffect::execute(int, int, Creature* target, Creature*, Skill* skill) {
    Dungeon* level = currentLevel();
    if (!target || !level) return false;
    Player* player = currentPlayer();
    const bool onPlayer = target == player;
    std::vector<Light*>& lights = level->lights;
    if (target->light) {
        lights.erase(std::remove(lights.begin(), lights.end(), target->light.get()), lights.end());
        target->light.reset();
        if (onPlayer) lights.push_back(&player->ownLight);
        return false;
    }
    auto l = std::make_unique<ExtendedLight>();
    l->noiseOffset = defaultRandom()->getFloat(0.0f, MAX_NOISE_OFFSET);
    l->x = 2 * target->x;
    l->y = 2 * target->y;
    if (skill && (skill->type->flags & SKILL_EXECUTE_WHEN_CASTED)) {
        l->radius = onPlayer ? player->ownLight.radius : DIM_RADIUS;
        l->color = cut(light.col) * DIM_LIGHT;
    } else {
        l->radius = light.range;
        l->color = cut(light.col);
    }
    l->setup(l->color, light.patternDelay, light.pattern, nullptr);
    l->flags = ((light.flags & ItemFeatureLight::RANDOM_RADIUS) ? LIGHT_RANDOM_RADIUS : 0) |
               ((light.flags & ItemFeatureLight::INVSQRT) ? LIGHT_INVSQRT : 0);
    if (light.flags & ItemFeatureLight::MODE_MUL) l->drawMode = LIGHT_MUL;
    else if (light.flags & ItemFeatureLight::MODE_MAX) l->drawMode = LIGHT_MAX;
    lights.push_back(l.get());
    target->light = std::move(l);
    if (onPlayer) lights.erase(std::remove(lights.begin(), lights.end(), &player->ownLight), lights.end());
    return false;
}

bool CastEffect::execute(int, int, Creature* target, Creature*, Skill*) {
    Dungeon* level = currentLevel();
    if (!target || !level) return false;
    Item* item = Item::getItem(itemType, target->x, target->y, true);
    if (!item) return false;
    item->owner = target;
    const auto* attack = itemType->getFeature<ItemFeatureAttack>();
    if (attack && (attack->flags & ItemFeatureAttack::PROJECTILE)) {
        Player* player = currentPlayer();
        float ax = target->x, ay = target->y;
        if (target == player) {
            ax = (float)(gameEngine->viewX + gameEngine->mouseX);
            ay = (float)(gameEngine->viewY + gameEngine->mouseY);
        } else if (player) {
            ax = player->x;
            ay = player->y;
        }
        const float tx = ax - target->x, ty = ay - target->y;
        if (tx != 0.0f || ty != 0.0f) {
            item->launch(tx, ty, attack->speed, 0.0f, true);
        } else if (item->type->getFeature(ItemFeature::EXPLODE_ON_BOUNCE)) {
            // Aimed at its own cell: nowhere to fly, it bursts where it is.
            item->explode(false);
        } else {
            delete item;
            return false;
        }
    }
    level->addItem(std::unique_ptr<Item>(item));
    return false;
}
