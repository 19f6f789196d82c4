// The craft window.
#include "ui_craft.hpp"

#include "item.hpp"
#include "item_recipe.hpp"
#include "platform.hpp"
#include "util_subcell.hpp"

namespace {

const char* const TITLE = "Craft";
const float BACKGROUND_ALPHA = 0.8f;

}  // namespace

Craft::Craft()
    : GuiWindow(X, Y, WIDTH, HEIGHT, WIDTH),
      scroller(std::make_unique<Scroller>(this, LIST_WIDTH, LIST_HEIGHT, false)) {
    clearButton.setLabel("Clear");
    clearButton.x = 3 * WIDTH / 4 - 5;
    clearButton.y = HEIGHT - 1;
    createButton.setLabel("Create");
    createButton.x = 3 * WIDTH / 4 + 1;
    createButton.y = HEIGHT - 1;
    clearButton.listeners.push_back(this);
    createButton.listeners.push_back(this);
}

Craft::~Craft() = default;

void Craft::initialize(Creature* c, bool keep) {
    items.clear();
    crafter = c;
    if (!keep) {
        result.reset();
        resultRecipe = nullptr;
        tool = nullptr;
        ingredients.clear();
    }
    itemHover = ingredientHover = -1;
    toolHover = pressed = dragging = false;
    draggedItem = nullptr;
}

EGuiMode Craft::modeAfterClosing(EGuiMode) const { return GUI_NONE; }

bool Craft::update(float, TCOD_key_t&, TCOD_mouse_t&) { return true; }

void Craft::render() {
    con->setDefaultBackground(guiBackground);
    con->clear();
    blitSemiTransparent(con.get(), 0, 0, WIDTH, HEIGHT, &platform::rootConsole(), rect.x, rect.y, BACKGROUND_ALPHA,
                        1.0f);
    renderFrame(1.0f, TITLE);
}

bool Craft::onWidgetEvent(Widget*, EWidgetEvent) { return false; }

int Craft::getScrollTotalSize() { return (int)items.size(); }

std::string Craft::getScrollText(int) { return ""; }

void Craft::getScrollColor(int, TCODColor* fore, TCODColor* back) {
    *fore = guiDisabledText;
    *back = guiBackground;
}
