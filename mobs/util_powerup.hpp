// Power-ups, the player's upgrades: thirty of them in ten lines. Each teaches the player a skill or
// strengthens a spell's item kind, his mana or his life, and can be acquired once the one it
// requires is. The power-up tree window shows one icon per line, arranged by requirements, and
// acquires the one the player clicks; its icons are cut into font glyphs at run time.
//
// What the game modes call:
//   Powerup::init()              at start-up (main); again changes nothing
//   Powerup::getAvailable(&out)  what can be acquired now
//   Powerup::apply()             acquires one, with its effect on the kinds and gameEngine's player
//   Powerup::acquireAll()        every power-up, as the village game and a debug key give them
//   gui.setMode(GUI_POWERUP)     opens the tree (using a scroll does it)
//   PowerupGraph::setFontSize    with the font's cell height at each activation (GameEngine does it;
//                                the window is declared with the interface, ui_powerup_graph.hpp)
#pragma once

#include <libtcod.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

enum PowerupId {
    PWUP_FIREBALL,
    PWUP_BURST,
    PWUP_SPEED,
    PWUP_BOUNCE,
    PWUP_BLAST,
    PWUP_INCANDESCENCE,
    PWUP_FIREFLY,
    PWUP_BEACON,
    PWUP_MANA,
    PWUP_LIFE,
    NB_POWERUP_LINES
};

class Powerup {
public:
    PowerupId id;             // its line
    std::string name;         // shown in the tree
    int level;                // within the line; 0 for the one-step lines
    std::string typeText;     // "Wand powerup", "Fire spell"...
    std::string description;  // shown in the tree
    Powerup* requirement;     // acquired first; null for none
    bool acquired = false;

    Powerup(PowerupId id, int level, std::string name, std::string type, std::string description, Powerup* requirement);

    // The thirty power-ups, "Fireball" acquired (without its effect). Once: later calls change nothing.
    static void init();
    // Forgets every power-up, so that the next init builds them anew. For tests.
    static void clear();
    // Acquires it and applies its effect to the item kinds and to gameEngine's player.
    void apply();
    // Appends, in list order, every power-up not acquired whose requirement is none or acquired.
    static void getAvailable(std::vector<Powerup*>* out);
    // Acquires everything: the available ones, the last listed first, until none is left.
    static void acquireAll();
    // Not acquired, and its requirement (if any) acquired.
    bool isAvailable() const { return !acquired && (!requirement || requirement->acquired); }

    // Every power-up, owned, in the order of the tree's table.
    static std::vector<std::unique_ptr<Powerup>> list;
};

// One line of the tree as it is laid out.
struct PwGraphNode {
    Powerup* powerup = nullptr;  // the power-up the line shows
    int parent = -1;             // line of the node it hangs from; -1 for a root
    int x = 0, y = 0;            // centre cell of the icon in the window
    int width = 0;               // cells of its subtree
    int index = 0;               // among its parent's children
    int childCount = 0;

    // The line its line depends on: along the chain of requirements from its power-up, the line of
    // the first power-up of another line; -1 when there is none.
    int getRequiredId() const;
};
using PwGraphLayout = std::array<PwGraphNode, NB_POWERUP_LINES>;
