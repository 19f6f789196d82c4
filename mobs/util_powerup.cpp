// Power-ups and the power-up tree.
#include "util_powerup.hpp"

#include "platform.hpp"

PowerupGraph::PowerupGraph() {
    con = std::make_unique<TCODConsole>(WIDTH, HEIGHT);
    rect.x = X;
    rect.y = Y;
    rect.w = WIDTH;
    rect.h = HEIGHT;
    flags = DIALOG_MODAL;
}

void PowerupGraph::setFontSize(int size) { fontSize = size; }

bool PowerupGraph::update(float, TCOD_key_t&, TCOD_mouse_t&) { return true; }

void PowerupGraph::render() {
    con->setDefaultBackground(guiBackground);
    con->clear();
    TCODConsole::blit(con.get(), 0, 0, WIDTH, HEIGHT, &platform::rootConsole(), rect.x, rect.y);
}
