// The speedometer: frame time, frame rate and how each second was shared between module updates,
// drawing and the rest. Toggled with F5; draggable; minimises to a one-line frame-rate counter.
#pragma once

#include <memory>

#include "modus_widget.hpp"

class ModusModSpeed : public ModusWidget {
public:
    ModusModSpeed();
    void render() override;
    bool update() override;
    void mouse(TCOD_mouse_t& mouse) override;

    // One frame's update and drawing times in milliseconds.
    void setTimes(long updateMs, long renderMs);

    float cumulatedElapsed = 0.0f;
    float updateTime = 0.0f;
    float renderTime = 0.0f;
    int updatePer = 0;
    int renderPer = 0;
    int sysPer = 0;
    std::unique_ptr<TCODImage> timeBar;
    std::unique_ptr<TCODConsole> offscreen;
    bool isMinimised = false;
};
