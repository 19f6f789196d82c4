// Monster pacing.
//
// The pressure is a sine wave of period waveLength (half as long on the last level): calm in its
// troughs (below lowLevel), medium up to medLevel, high near its crests. Under pressure the director
// decides a spawn, then waits: within each minute window it aims at rate minions (more on deeper
// levels) and spreads the ones still due over the seconds left. High pressure with the horde delay
// passed sends a horde instead: every minion still due this minute at once, already aware of the
// player, with mini-bosses on deeper levels.
//
// Spawns come from the level's spawn sources near the player but out of its sight; a level without
// one gets no monster from the director. Mini-bosses are marked (CREATURE_MINI_BOSS), so that only
// their deaths count them down: the other kills (deer, fish, villagers...) leave the count alone.
//
// Drops: while the player is hurt, every kill counts down to the next drop; while he is well, a kill
// drops something only once the countdown has run out, or by chance after a minute without a drop.
// A drop is a potion of what the player lacks or, while power-ups are left, a power-up scroll; never
// more scrolls on the level than power-ups to learn.
#include "bas_aidirector.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "globals.hpp"
#include "item.hpp"
#include "item_type.hpp"
#include "map_dungeon.hpp"
#include "mob_creature.hpp"
#include "mob_player.hpp"
#include "mob_world.hpp"
#include "util_powerup.hpp"
#include "util_random.hpp"

AiDirector* AiDirector::instance = nullptr;

namespace {

const float PI = 3.14159265f;
const float TWO_PI = 2.0f * PI;
// The wave starts at its bottom.
const float WAVE_START = -PI / 2.0f;
// The first drop comes after this fraction of itemKillCount kills, give or take.
const float FIRST_DROP_MIN = 0.75f;
const float FIRST_DROP_MAX = 1.25f;
// One chance in so many that a kill drops something after a drought, and that a spawn decision
// at high pressure is a group of mini-bosses.
const int DROUGHT_DROP_ODDS = 5;
const int MINI_BOSS_ODDS = 11;
// The most kinds of mini-boss groups a level may draw from.
const int MINI_BOSS_GROUPS = 3;

// The spawn source closest to the player, moved to the nearest walkable free cell; false when the
// level has none the player cannot see.
bool spawnPosition(int* x, int* y) {
    Dungeon* d = currentLevel();
    Player* p = currentPlayer();
    if (!d || !p) return false;
    if (!d->getClosestSpawnSource((int)p->x, (int)p->y, x, y)) return false;
    return d->getClosestWalkable(x, y, true, false, true);
}

float ratio(float value, float max) { return max > 0.0f ? value / max : 1.0f; }

}  // namespace

AiDirector::AiDirector() : wavePhase(WAVE_START), minionType(CREATURE_MINION) { instance = this; }

void AiDirector::configure() {
    if (configured) return;
    configured = true;
    lowLevel = config.getFloatProperty("config.aidirector.lowLevel");
    medLevel = config.getFloatProperty("config.aidirector.medLevel");
    settings.hordeDelay = config.getIntProperty("config.aidirector.hordeDelay");
    settings.itemKillCount = config.getIntProperty("config.aidirector.itemKillCount");
    settings.waveLength = config.getFloatProperty("config.aidirector.waveLength");
    settings.medRate = config.getFloatProperty("config.aidirector.medRate");
    settings.highRate = config.getFloatProperty("config.aidirector.highRate");
    settings.maxCreatures = config.getIntProperty("config.aidirector.maxCreatures");
    settings.debug = debugEnabled();
    killsBeforeDrop = defaultRandom()->getInt((int)(FIRST_DROP_MIN * settings.itemKillCount),
                                              (int)(FIRST_DROP_MAX * settings.itemKillCount));
    hordeTimer = (float)settings.hordeDelay;
}

AiDirector::~AiDirector() {
    if (instance == this) instance = nullptr;
}

int AiDirector::levelNumber() {
    const Dungeon* d = currentLevel();
    return d ? d->level : 0;
}

void AiDirector::setLevelCoef(float coef) {
    configure();
    spawnCooldown = 0.0f;
    levelCoef = coef;
    hordeTimer = std::min(hordeTimer, settings.hordeDelay * (1.0f - coef / 2.0f));
    // The mini-bosses of the previous level went with it.
    miniBossCount = 0;
}

float AiDirector::wave() const { return (std::sin(wavePhase) + 1.0f) / 2.0f; }

void AiDirector::update(float elapsed) {
    configure();
    const float c = levelCoef;
    hordeTimer -= elapsed;
    timeSinceDrop += elapsed;
    if (settings.waveLength > 0.0f) wavePhase += elapsed * TWO_PI / ((1.0f - c / 2.0f) * settings.waveLength);
    // The same phase a turn later: kept small, so that it stays precise over a long game.
    if (wavePhase > WAVE_START + TWO_PI) wavePhase -= TWO_PI;
    minuteTimer += elapsed;

    const float w = wave();
    if (w < lowLevel) return;
    if (spawnCooldown > 0.0f) {
        spawnCooldown -= elapsed;
        return;
    }
    const bool high = w >= medLevel;
    if ((int)Creature::creatureByType[minionType].size() >= settings.maxCreatures) return;
    // Windows that went by while nothing could spawn are over too: the seconds left are never negative.
    if (minuteTimer > MINUTE) {
        minionCount = 0;
        minuteTimer = std::fmod(minuteTimer, MINUTE);
    }
    const float left = MINUTE - minuteTimer;

    Dungeon* d = currentLevel();
    if (high && hordeTimer <= 0.0f) {
        int n = (int)((c + 1.0f) * settings.highRate - minionCount);
        if (settings.debug && gameEngine) gameEngine->gui.log.debug("Horde! %d", n);
        if (miniBossCount < levelNumber())
            for (int i = 1; (float)i < 3.0f * c; ++i) spawnMiniBosses();
        auto creatures = [d] { return d ? (int)(d->creatures.size() + d->creaturesToAdd.size()) : 0; };
        while (n > 0 && creatures() < settings.maxCreatures) {
            spawnMinion(true, -1, -1);
            --n;
        }
        hordeTimer = (float)settings.hordeDelay;
        spawnCooldown = left;
        return;
    }

    const float target = (c + 1.0f) * (high ? settings.highRate : settings.medRate);
    // The minions so far per second against a target per minute: this holds back only a window that
    // began with a burst; the count still due below does the rest.
    if (minionCount > 0 && (minuteTimer <= 0.0f || target <= minionCount / minuteTimer)) return;
    const int n = (int)(target - minionCount);
    if (n <= 0) return;
    if (settings.debug && gameEngine)
        gameEngine->gui.log.debug("minion (%s) wavepos %d horde in %d", high ? "high" : "med", (int)(w * 100.0f),
                                  (int)hordeTimer);
    if (miniBossCount < levelNumber() && high && defaultRandom()->getInt(0, MINI_BOSS_ODDS - 1) == 1) spawnMiniBosses();
    else spawnMinion(false, -1, -1);
    spawnCooldown = left / n;
}

void AiDirector::spawnMinion(bool aware, int x, int y) {
    ++minionCount;
    Dungeon* d = currentLevel();
    if (!d) return;
    if (x == -1 || y == -1) {
        if (!spawnPosition(&x, &y)) return;
    } else if (!d->getClosestWalkable(&x, &y, true, false, true)) {
        return;
    }
    // Kinds whose class is not built give no creature.
    Creature* minion = Creature::getCreature((CreatureTypeId)minionType);
    if (!minion) return;
    minion->x = (float)x;
    minion->y = (float)y;
    if (aware) minion->flags |= CREATURE_AWARE;
    d->addCreature(std::unique_ptr<Creature>(minion));
}

bool AiDirector::spawnCreature(std::unique_ptr<Creature> creature) {
    int x = 0, y = 0;
    if (!creature || !spawnPosition(&x, &y)) return false;
    creature->x = (float)x;
    creature->y = (float)y;
    currentLevel()->addCreature(std::move(creature));
    return true;
}

void AiDirector::spawnMiniBoss(Creature* creature, bool withDrop) {
    if (!creature) return;
    creature->flags |= CREATURE_AWARE | CREATURE_MINI_BOSS;
    if (withDrop) {
        // It falls when the creature dies.
        if (Item* drop = getDropItem()) creature->addToInventory(drop);
    }
    if (spawnCreature(std::unique_ptr<Creature>(creature))) ++miniBossCount;
}

void AiDirector::spawnMiniBosses() {
    auto shrieker = [] {
        Creature* c = Creature::getCreature(CREATURE_ICE_SHRIEKER);
        if (c) c->addSkillType("iceball");
        return c;
    };
    const int group = defaultRandom()->getInt(0, std::min(levelNumber(), MINI_BOSS_GROUPS - 1));
    if (group == 0) {
        spawnMiniBoss(shrieker(), true);
    } else if (group == 1) {
        spawnMiniBoss(shrieker(), true);
        spawnMiniBoss(shrieker(), false);
    } else {
        Creature* wanderer = Creature::getCreature(CREATURE_DARK_WANDERER);
        if (wanderer) {
            wanderer->addSkillType("darkness");
            wanderer->addSkillType("minifrost");
        }
        spawnMiniBoss(wanderer, true);
    }
}

Item* AiDirector::getDropItem() {
    std::vector<Powerup*> available;
    Powerup::getAvailable(&available);
    int scrolls = 0;
    if (const Dungeon* d = currentLevel())
        for (const std::unique_ptr<Item>& item : d->items) scrolls += item->type->isA("scroll");
    const int n = (int)available.size() - scrolls;

    const Player* p = currentPlayer();
    const float l = p ? ratio(p->life, p->maxLife) : 1.0f;
    const float m = p ? ratio(p->mana, p->maxMana) : 1.0f;
    const float r1 = defaultRandom()->getFloat(0.0f, 1.0f);
    const float r2 = defaultRandom()->getFloat(0.0f, 1.0f);
    bool health = false, mana = false;
    // The scarcer of the two is looked at first.
    if (m > l) {
        health = r1 > l;
        if (!health) mana = r2 > m;
    } else {
        mana = r1 > m;
        if (!mana) health = r2 > l;
    }

    if (available.empty() || health || mana || n <= 0) {
        Item* bottle = Item::getItem("bottle", 0.0f, 0.0f, true);
        Item* potion = Item::getItem(health ? "health" : "mana", 0.0f, 0.0f, true);
        if (!bottle || !potion) {
            delete bottle;
            delete potion;
            return nullptr;
        }
        const TCODColor colour = potion->col;
        // A bottle too small for it keeps nothing: it is given empty rather than lost.
        if (!potion->putInContainer(bottle)) delete potion;
        bottle->col = colour;
        bottle->computeBottleName();
        return bottle;
    }
    return Item::getItem("scroll", 0.0f, 0.0f, true);
}

void AiDirector::dropItem(int x, int y) {
    Dungeon* d = currentLevel();
    if (!d) return;
    Item* item = getDropItem();
    if (!item) return;
    item->x = (float)x;
    item->y = (float)y;
    d->addItem(std::unique_ptr<Item>(item));
    timeSinceDrop = 0.0f;
}

void AiDirector::killCreature(Creature* creature) {
    configure();
    if (gameEngine) gameEngine->stats.kills++;
    if (!creature) return;
    if (creature->flags & CREATURE_MINI_BOSS) {
        creature->flags &= ~CREATURE_MINI_BOSS;
        miniBossCount = std::max(0, miniBossCount - 1);
    }
    const Player* p = currentPlayer();
    const bool hurt = p && (p->life < p->maxLife / 2.0f || p->mana < p->maxMana / 2.0f);
    bool drop;
    if (hurt) drop = --killsBeforeDrop <= 0;
    else drop = killsBeforeDrop <= 0;
    if (!drop && timeSinceDrop > DROP_DROUGHT && defaultRandom()->getInt(0, DROUGHT_DROP_ODDS - 1) == 0) drop = true;
    if (!drop) return;
    dropItem((int)std::trunc(creature->x), (int)std::trunc(creature->y));
    killsBeforeDrop = settings.itemKillCount;
}
