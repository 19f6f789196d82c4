// Objectives.
//
// Every CYCLE seconds the scripts run: first the success script of each active objective, then the
// activation script of each pending one. Scripts never move objectives themselves; they queue the
// moves (activation, success, failure), which are applied in that order at the end of the cycle. A
// queued move applies only while the objective is still in the list it leaves, and an objective is
// queued once per queue (and closed once), so whatever a script asks, an objective stays in exactly one list: one
// that closes itself and then raises an error ends in failed only, and one that asks to be
// activated again while active stays where it is. A script that fails sends its objective to
// failed at once. A list loses an entry by moving its last entry into the gap, and the walks of a
// cycle visit the entry that moved in next, so each objective runs once a cycle.
//
// The window is a dialog that is always active with its game mode; it draws and takes input only
// while shown, and is modal meanwhile (the dialog base holds the game's pause). Hovering a row of
// the list selects it; its description and steps show on the right.
#include "ui_objectives.hpp"

#include <algorithm>

#include "bas_gameengine.hpp"
#include "globals.hpp"
#include "platform.hpp"
#include "ui_messages.hpp"
#include "util_subcell.hpp"

namespace {

const char* const TITLE = "Objectives";
const char* const HINT = "Press 'o' to open the objectives screen";
const int WINDOW_X = 2, WINDOW_Y = 5;
const int WIDTH = 76, HEIGHT = 40;
const int LIST_ROW = 2;  // the list starts below the tabs
const int LIST_WIDTH = 37, LIST_HEIGHT = 38;
const int SEPARATOR_COLUMN = 38, SEPARATOR_LENGTH = 37;
const int DESCRIPTION_X = 40, DESCRIPTION_WIDTH = 35;
const float BACKGROUND_ALPHA = 0.8f;
enum Tab { TAB_ACTIVE, TAB_SUCCESS, TAB_FAILURE };

Logger* gameLog() { return gameEngine ? &gameEngine->gui.log : nullptr; }

bool contains(const std::vector<Objective*>& list, const Objective* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

// The last entry takes the place of the one removed.
void removeAt(std::vector<Objective*>& list, size_t index) {
    list[index] = list.back();
    list.pop_back();
}

bool removeFrom(std::vector<Objective*>& list, const Objective* o) {
    auto it = std::find(list.begin(), list.end(), o);
    if (it == list.end()) return false;
    removeAt(list, (size_t)(it - list.begin()));
    return true;
}

// A compiled script of the text, or none without a text.
std::unique_ptr<Script> compile(const char* text) {
    if (!text) return nullptr;
    auto script = std::make_unique<Script>();
    script->parse("%s", text);
    return script;
}

}  // namespace

Objective::Objective(const char* title, const char* description, const char* activation, const char* success, bool main)
    : title(title ? title : ""),
      description(description ? description : ""),
      activationScriptText(activation ? activation : ""),
      successScriptText(success ? success : ""),
      activationScript(compile(activation)),
      successScript(compile(success)),
      main(main) {}

Objectives::Objectives() : displayed(&active) {
    rect.x = WINDOW_X;
    rect.y = WINDOW_Y;
    rect.w = WIDTH;
    rect.h = HEIGHT;
    minimizedRect = maximizedRect = rect;
    con = std::make_unique<TCODConsole>(WIDTH, HEIGHT);
    con->setDefaultBackground(guiBackground);
    con->clear();
    flags = DIALOG_CLOSE_BUTTON;
    closeButton.x = WIDTH - 1;
    closeButton.y = 0;
    tabs.addTab("Active");
    tabs.addTab("Success");
    tabs.addTab("Failure");
    scroller = std::make_unique<Scroller>(this, LIST_WIDTH, LIST_HEIGHT, false);
    saveGame.registerListener(makeChunkId("OBJE"), SAVE_PHASE_CHAPTER, this);
}

Objective* Objectives::addObjective(std::unique_ptr<Objective> objective) {
    if (!objective) return nullptr;
    Objective* added = objective.get();
    owned.push_back(std::move(objective));
    pending.push_back(added);
    return added;
}

void Objectives::giveHint() {
    if (!hintPending) return;
    if (Logger* log = gameLog()) log->info("%s", HINT);
    hintPending = false;
}

bool Objectives::enqueue(std::vector<Objective*>& queue, Objective* objective) {
    if (contains(queue, objective)) return false;
    queue.push_back(objective);
    return true;
}

void Objectives::activateObjective(const char* title) {
    if (!title) return;
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Objective* o) { return o->title == title; });
    if (it == pending.end() || !enqueue(activationQueue, *it)) return;
    if (Logger* log = gameLog()) log->warn("New objective : %s", (*it)->title.c_str());
}

void Objectives::activateCurrent() {
    if (!current || !contains(pending, current) || !enqueue(activationQueue, current)) return;
    if (Logger* log = gameLog()) log->warn("New objective : %s", current->title.c_str());
    giveHint();
}

void Objectives::closeCurrent(bool success) {
    // Closed once, closed: a second close in the same run changes nothing.
    if (!current || contains(successQueue, current) || contains(failureQueue, current)) return;
    if (Logger* log = gameLog())
        log->warn("Objective completed : %s (%s)", current->title.c_str(), success ? "success" : "failure");
    enqueue(success ? successQueue : failureQueue, current);
}

void Objectives::addStep(const char* text, Objective* objective) {
    if (!objective) objective = current;
    if (!objective || !text) return;
    // Closed with success in this cycle: the completion said it all.
    if (!contains(successQueue, objective)) {
        if (Logger* log = gameLog()) log->warn("Objective updated : %s", objective->title.c_str());
    }
    objective->steps.emplace_back(text);
}

bool Objectives::executeObjScript(Objective* objective, Script* script) {
    current = objective;
    const bool ok = script->execute();
    current = nullptr;
    return ok;
}

void Objectives::applyQueue(std::vector<Objective*>& queue, std::vector<Objective*>& from,
                            std::vector<Objective*>& to) {
    for (Objective* o : queue)
        if (removeFrom(from, o)) to.push_back(o);
    queue.clear();
}

void Objectives::runCycle() {
    for (size_t i = 0; i < active.size();) {
        Objective* o = active[i];
        if (!o->successScript) {
            enqueue(successQueue, o);
        } else if (!executeObjScript(o, o->successScript.get())) {
            failed.push_back(o);
            removeAt(active, i);
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < pending.size();) {
        Objective* o = pending[i];
        if (!o->activationScript) {
            if (enqueue(activationQueue, o)) {
                if (Logger* log = gameLog()) log->warn("New objective : %s", o->title.c_str());
                giveHint();
            }
        } else if (!executeObjScript(o, o->activationScript.get())) {
            failed.push_back(o);
            removeAt(pending, i);
            continue;
        }
        ++i;
    }
    applyQueue(activationQueue, pending, active);
    // A main objective counts once it really succeeded, not when a script that failed after
    // closing it asked for it.
    for (const Objective* o : successQueue)
        if (o->main && contains(active, o) && gameEngine) gameEngine->mainObjectiveDone = true;
    applyQueue(successQueue, active, succeeded);
    applyQueue(failureQueue, active, failed);
}

bool Objectives::update(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    if (shown) {
        updateWindow(elapsed, key, mouse);
    } else if (shownLastUpdate) {
        setModal(false);
    }
    shownLastUpdate = shown;

    cycleTimer += elapsed;
    if (cycleTimer < CYCLE) return true;
    cycleTimer = 0.0f;
    runCycle();
    return true;
}

void Objectives::updateWindow(float elapsed, TCOD_key_t& key, TCOD_mouse_t& mouse) {
    setModal(true);
    tabs.update(elapsed, key, mouse, rect.x, rect.y);
    scroller->update(elapsed, key, mouse, rect.x, rect.y + LIST_ROW);
    if (mouse.cx >= rect.x && mouse.cx < rect.x + rect.w / 2 && mouse.cy >= rect.y + LIST_ROW &&
        mouse.cy < rect.y + rect.h) {
        const int row = scroller->itemAt(mouse.cy - rect.y - LIST_ROW);
        if (row >= 0 && row < (int)displayed->size()) selected = row;
    }
    switch (tabs.curTab) {
        case TAB_SUCCESS: displayed = &succeeded; break;
        case TAB_FAILURE: displayed = &failed; break;
        default: displayed = &active; break;
    }
    const bool escape = key.vk == TCODK_ESCAPE && !key.pressed;
    if ((mouse.lbutton && closeButtonHover) || escape) {
        if (escape) key = TCOD_key_t{};
        if (gameEngine) gameEngine->gui.setMode(GUI_NONE);
    }
}

void Objectives::render() {
    if (!shown) return;
    con->setDefaultBackground(guiBackground);
    con->clear();
    con->setDefaultForeground(guiText);
    con->vline(SEPARATOR_COLUMN, LIST_ROW, SEPARATOR_LENGTH, TCOD_BKGND_DEFAULT);
    tabs.render(con.get(), 0, 0);
    scroller->render(con.get(), 0, LIST_ROW);
    scroller->renderScrollbar(con.get(), 0, LIST_ROW);
    if (selected >= 0 && selected < (int)displayed->size()) {
        const Objective* o = (*displayed)[selected];
        con->setDefaultForeground(guiText);
        int y = LIST_ROW;
        y += con->printRect(DESCRIPTION_X, y, DESCRIPTION_WIDTH, 0, "%s", o->description.c_str()) + 1;
        for (const std::string& step : o->steps)
            y += con->printRect(DESCRIPTION_X, y, DESCRIPTION_WIDTH, 0, "%s", step.c_str()) + 1;
    }
    blitSemiTransparent(con.get(), 0, 0, WIDTH, HEIGHT, &platform::rootConsole(), rect.x, rect.y, BACKGROUND_ALPHA,
                        1.0f);
    renderFrame(1.0f, TITLE);
}

int Objectives::getScrollTotalSize() { return (int)displayed->size(); }

std::string Objectives::getScrollText(int index) { return (*displayed)[index]->title; }

void Objectives::getScrollColor(int index, TCODColor* fore, TCODColor* back) {
    *fore = index == selected ? guiHighlightedText : guiText;
    *back = guiBackground;
}

void Objectives::saveData(uint32_t chunkId, SaveStream* zip) {
    saveGame.saveChunk(chunkId, OBJE_VERSION);
    zip->putChar(shown ? 1 : 0);
    zip->putChar(hintPending ? 1 : 0);
    for (const std::vector<Objective*>* list : {&pending, &active}) {
        zip->putInt((int)list->size());
        for (const Objective* o : *list) {
            zip->putString(o->title.c_str());
            zip->putString(o->description.c_str());
            zip->putString(o->activationScript ? o->activationScriptText.c_str() : nullptr);
            zip->putString(o->successScript ? o->successScriptText.c_str() : nullptr);
        }
    }
    for (const std::vector<Objective*>* list : {&succeeded, &failed}) {
        zip->putInt((int)list->size());
        for (const Objective* o : *list) {
            zip->putString(o->title.c_str());
            zip->putString(o->description.c_str());
        }
    }
}
