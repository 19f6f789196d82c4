// The error popup: shows the latest engine error for five seconds, draggable by its top row.
#pragma once

#include <cstdint>
#include <memory>

#include "modus_widget.hpp"

class ModusModBSOD : public ModusWidget {
public:
    ModusModBSOD();
    void render() override;
    bool update() override;
    void onActivate() override;

    std::unique_ptr<TCODConsole> offscreen;
    uint32_t startTime = 0;
    uint32_t duration = 5000;
};
