// A module with a rectangle on the root console that the mouse can drag by a grip zone, and two
// title-bar buttons. Base of the engine's popups and of the game's dialogs.
#pragma once

#include "modus_module.hpp"

class ModusWidget : public ModusModule {
public:
    ModusWidget() = default;

    // Hover, button and drag handling; widgets that override it call it first.
    void mouse(TCOD_mouse_t& mouse) override;
    virtual void onDragEnd() {}

    // Relative to rect; a zone with positive size makes the widget draggable for good.
    void setDragZone(int x, int y, int w, int h);

    ModusRect rect;
    ModusRect dragZone;
    struct {
        int x = 0, y = 0;
    } minimiseButton, closeButton;
    bool minimiseButtonHover = false, minimiseButtonDown = false;
    bool closeButtonHover = false, closeButtonDown = false;
    struct {
        int x = -1, y = -1;
    } mousePos;
    struct {
        int x = 0, y = 0;
    } dragStart;
    bool canDrag = false;
    bool isDragging = false;
};
