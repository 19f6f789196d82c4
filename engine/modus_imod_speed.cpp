/*
 * Turns the update and drawing times handed in frame by frame into percentages about once a
 * second, shown as text and a coloured bar. setTimes only adds to two sums; update divides them by
 * the elapsed time, repaints the bar and starts the sums again. A click on the minimise button
 * rewrites rect, the button columns and the drag zone, which render then reads, so those fields
 * must change together.
 */
#include "modus_imod_speed.hpp"

#include <algorithm>

#include "modus_config.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"

ModusModSpeed::ModusModSpeed()
    : timeBar(std::make_unique<TCODImage>(52, 2)), offscreen(std::make_unique<TCODConsole>(30, 8)) {
    name = "modusSpeedometer";
    priority = 0;
    rect.x = ModusConfig::rootWidth / 2 - 15;
    rect.y = ModusConfig::rootHeight / 2 - 3;
    rect.w = 30;
    rect.h = 8;
    // The zone covers columns 0 to 26 of the top row and stops short of the two buttons at 27 and
    // 28.
    setDragZone(0, 0, 27, 1);
    minimiseButton.x = 27;
    minimiseButton.y = 0;
    closeButton.x = 28;
    closeButton.y = 0;
}

void ModusModSpeed::setTimes(long updateMs, long renderMs) {
    updateTime += updateMs / 1000.0f;
    renderTime += renderMs / 1000.0f;
}

bool ModusModSpeed::update() {
    const float elapsed = cumulatedElapsed + platform::getLastFrameLength();
    if (elapsed >= 1.0f) {
        updatePer = (int)(updateTime * 100 / elapsed);
        renderPer = (int)(renderTime * 100 / elapsed);
        // Taking the remainder keeps the sum at 100; what the two truncations drop is counted
        // here.
        sysPer = 100 - updatePer - renderPer;
        cumulatedElapsed = 0.0f;
        updateTime = 0.0f;
        renderTime = 0.0f;
        // With 25% update and 50% drawing, cells 0 to 12 are green, 13 to 38 yellow and 39 to 51
        // red.
        for (int i = 0; i < 52; ++i) {
            TCODColor c = TCODColor::red;
            if (i < updatePer * 52 / 100) c = TCODColor::green;
            else if (i < (updatePer + renderPer) * 52 / 100) c = TCODColor::yellow;
            timeBar->putPixel(i, 0, c);
            timeBar->putPixel(i, 1, c);
        }
    } else {
        cumulatedElapsed = elapsed;
    }
    return status == MODULE_ACTIVE;
}

void ModusModSpeed::mouse(TCOD_mouse_t& m) {
    ModusWidget::mouse(m);
    if (!m.lbutton_pressed) return;
    if (minimiseButtonHover) {
        isMinimised = !isMinimised;
        m.lbutton_pressed = false;
        if (isMinimised) {
            rect.w = 9;
            rect.h = 1;
            // Moving right by 20 keeps the buttons under the pointer: column 27 of the panel is
            // column 7 of the strip.
            rect.x += 20;
            minimiseButton.x = 7;
            closeButton.x = 8;
            dragZone.w = 7;
        } else {
            rect.w = 30;
            rect.h = 8;
            minimiseButton.x = 27;
            closeButton.x = 28;
            dragZone.w = 27;
            // The strip may have been dragged where the panel does not fit: x = 12 would give -8,
            // so it stops at 0, and y leaves room for eight rows.
            rect.x = std::max(rect.x - 20, 0);
            rect.y = std::min(rect.y, ModusConfig::rootHeight - 8);
        }
    } else if (closeButtonHover) {
        ModusEngine::engineInstance->deactivateModule(this);
        m.lbutton_pressed = false;
    }
}

void ModusModSpeed::render() {
    TCODConsole& c = *offscreen;
    c.setDefaultBackground(TCODColor::black);
    c.setDefaultForeground(TCODColor::white);
    if (isMinimised) {
        platform::printEx(c, 0, 0, TCOD_BKGND_SET, TCOD_LEFT, "%4dfps ", platform::getFps());
    } else {
        c.printFrame(0, 0, 30, 8, true, TCOD_BKGND_SET, "Speed-o-meter");
        platform::printEx(c, 15, 2, TCOD_BKGND_NONE, TCOD_CENTER, "last frame: %3d ms",
                          (int)(platform::getLastFrameLength() * 1000));
        platform::printEx(c, 15, 3, TCOD_BKGND_NONE, TCOD_CENTER, "frames per second: %3d", platform::getFps());
        // Colour components are 1 instead of 0, since a zero byte would end the string.
        platform::printEx(c, 15, 5, TCOD_BKGND_NONE, TCOD_CENTER,
                          "%c%c%c%cUpd%c %2d%% %c%c%c%cRender%c %2d%% %c%c%c%cSys%c %2d%%", TCOD_COLCTRL_FORE_RGB, 1,
                          255, 1, TCOD_COLCTRL_STOP, updatePer, TCOD_COLCTRL_FORE_RGB, 255, 255, 1, TCOD_COLCTRL_STOP,
                          renderPer, TCOD_COLCTRL_FORE_RGB, 255, 1, 1, TCOD_COLCTRL_STOP, sysPer);
        if (dragZone.mouseHover || isDragging)
            for (int x = 7; x <= 21; ++x) c.setCharBackground(x, 0, TCODColor::lightRed);
    }
    c.setDefaultBackground(TCODColor::black);
    c.setDefaultForeground(minimiseButtonHover ? TCODColor::white : TCODColor::lightGrey);
    c.putChar(minimiseButton.x, minimiseButton.y, isMinimised ? '+' : '-', TCOD_BKGND_SET);
    c.setDefaultForeground(closeButtonHover ? TCODColor::red : TCODColor::lightGrey);
    c.putChar(closeButton.x, closeButton.y, 'X', TCOD_BKGND_SET);
    TCODConsole& root = platform::rootConsole();
    // Only the rect.w by rect.h corner is copied, so the strip shows nothing left over from the
    // panel.
    TCODConsole::blit(&c, 0, 0, rect.w, rect.h, &root, rect.x, rect.y, 1.0f, 0.52f);
    // blit2x packs two by two pixels into a cell, so the bar takes 26 columns of one row. It comes
    // after the console blit, which would cover it.
    if (!isMinimised) timeBar->blit2x(&root, rect.x + 2, rect.y + 4);
}
