/*
 * Shows the latest logged error in a 30 by 8 window placed one cell in from the right and bottom
 * edges of the root console. Activation stamps the start time, update reports false once the
 * duration has passed, and render repaints the offscreen console and blends it onto the root at
 * rect.
 */
#include "modus_imod_bsod.hpp"

#include "modus_config.hpp"
#include "modus_error.hpp"
#include "platform.hpp"

ModusModBSOD::ModusModBSOD() : offscreen(std::make_unique<TCODConsole>(30, 8)) {
    name = "modusBSOD";
    priority = 1;
    rect.x = ModusConfig::rootWidth - 31;
    rect.y = ModusConfig::rootHeight - 9;
    rect.w = 30;
    rect.h = 8;
    setDragZone(0, 0, 28, 1);
    closeButton.x = 28;
    closeButton.y = 0;
}

void ModusModBSOD::onActivate() { startTime = platform::getElapsedMilli(); }

bool ModusModBSOD::update() {
    if (closeButtonDown) setActive(false);
    return platform::getElapsedMilli() - startTime < duration;
}

void ModusModBSOD::render() {
    TCODConsole& c = *offscreen;
    c.setDefaultBackground(TCODColor::blue);
    c.clear();
    c.setDefaultForeground(TCODColor::white);
    c.printFrame(0, 0, 30, 8, true, TCOD_BKGND_SET, "Modus BSOD");
    // The message goes through "%s" so that a percent sign inside it is not read as a format.
    c.printRectEx(15, 2, 28, 5, TCOD_BKGND_NONE, TCOD_CENTER, "%s", ModusError::getLastMessage());
    c.setDefaultForeground(closeButtonHover ? TCODColor::red : TCODColor::white);
    c.putChar(closeButton.x, closeButton.y, 'X', TCOD_BKGND_NONE);
    if (dragZone.mouseHover || isDragging)
        for (int x = 9; x <= 20; ++x) c.setCharBackground(x, 0, TCODColor::lightRed);
    TCODConsole::blit(&c, 0, 0, 30, 8, &platform::rootConsole(), rect.x, rect.y, 1.0f, 0.5f);
}
