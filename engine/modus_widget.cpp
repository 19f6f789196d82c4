// Dragging clears the button flags and the movement of the mouse record it consumes, so the modules
// after this one in the frame see neither the click nor the motion.
#include "modus_widget.hpp"

#include <algorithm>

#include "modus_config.hpp"

void ModusWidget::setDragZone(int x, int y, int w, int h) {
    dragZone.x = x;
    dragZone.y = y;
    dragZone.w = w;
    dragZone.h = h;
    if (w > 0 && h > 0) canDrag = true;
}

void ModusWidget::mouse(TCOD_mouse_t& m) {
    const int cx = m.cx, cy = m.cy;
    // With rect.x at 10 and the cursor at cell 13 this gives 3, the coordinates the buttons and
    // dragZone are stored in.
    mousePos.x = cx - rect.x;
    mousePos.y = cy - rect.y;
    minimiseButtonHover = mousePos.x == minimiseButton.x && mousePos.y == minimiseButton.y;
    closeButtonHover = mousePos.x == closeButton.x && mousePos.y == closeButton.y;
    dragZone.mouseHover = dragZone.contains(mousePos.x, mousePos.y);
    rect.mouseHover = rect.contains(cx, cy);

    // Must come before the drag code, which clears lbutton.
    minimiseButtonDown = m.lbutton && minimiseButtonHover;
    closeButtonDown = m.lbutton && closeButtonHover;

    if (!canDrag) return;
    if (m.lbutton && !isDragging) {
        if (dragZone.contains(mousePos.x, mousePos.y)) {
            isDragging = true;
            dragStart.x = mousePos.x;
            dragStart.y = mousePos.y;
            m.lbutton = false;
        }
        return;
    }
    // isDragging drops before onDragEnd runs, so an override sees the drag finished and rect in
    // its last place.
    if (!m.lbutton && isDragging) {
        isDragging = false;
        m.lbutton_pressed = false;
        onDragEnd();
        return;
    }
    if (m.lbutton && isDragging) {
        m.lbutton = false;
        // Grabbed at 3 with the cursor at 13, the widget goes to 10. The inner max stops a widget
        // wider than the root from giving clamp an upper bound below 0, which is undefined; it
        // stays at 0.
        rect.x = std::clamp(cx - dragStart.x, 0, std::max(0, ModusConfig::rootWidth - rect.w));
        rect.y = std::clamp(cy - dragStart.y, 0, std::max(0, ModusConfig::rootHeight - rect.h));
        // mousePos was measured from the rect before this move.
        mousePos.x = dragStart.x;
        mousePos.y = dragStart.y;
        m.x = m.y = m.dx = m.dy = 0;
        m.cx = m.cy = m.dcx = m.dcy = 0;
    }
}
