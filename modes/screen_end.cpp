// End pages. The large font uses two console cells per letter, one above the other; its glyphs are
// mapped onto font rows 5 to 8 after every font change.
#include "screen_end.hpp"

#include "globals.hpp"
#include "modus_engine.hpp"
#include "platform.hpp"
#include "util_sound.hpp"

namespace {
const int PAGE_WIDTH = 80;
const int PAGE_HEIGHT = 50;
}  // namespace

EndScreen::EndScreen(const char* t, float level, bool stats) : text(t ? t : ""), showStats(stats) {
    fadeLevel = level;
    const int length = (int)(config.getFloatProperty("config.display.fadeTime") * 1000);
    setFadeIn(length, TCODColor::black);
    setFadeOut(length, TCODColor::black);
}

void EndScreen::largeFontCodes(char c, int* upper, int* lower) {
    *lower = 0;
    if (c >= 'A' && c <= 'Z') {
        *upper = c + 63;
        *lower = c + 168;
    } else if (c >= 'a' && c <= 'z') {
        *upper = c + 164;
        *lower = c + 192;
    } else if (c == ',') {
        *upper = 154;
        *lower = 259;
    } else if (c == '.') {
        *upper = 155;
        *lower = 260;
    } else if (c == '-') {
        *upper = 287;
        *lower = 315;
    } else if (c == '\'') {
        *upper = 288;
        *lower = 316;
    } else {
        *upper = (unsigned char)c;
    }
}

void EndScreen::onFontChange() {
    int w = 0, h = 0;
    platform::getCharSize(&w, &h);
    if (w <= 0 || w != h) return;
    platform::mapAsciiCodesToFont(128, 28, 0, 5);
    platform::mapAsciiCodesToFont(233, 28, 0, 6);
    platform::mapAsciiCodesToFont(261, 28, 0, 7);
    platform::mapAsciiCodesToFont(289, 28, 0, 8);
}

void EndScreen::onInitialise() {
    Screen::onInitialise();
    glow = std::make_unique<TCODImage>(160, 100);
    platform::addFontChangeListener(onFontChange);
    onFontChange();
}

void EndScreen::onActivate() {
    ModusEngine::engineInstance->keyboardMode = MODUS_KEYBOARD_RELEASES;
    Screen::onActivate();
    const ModusModuleParametre& a = getParametre("alignment");
    if (!a.isNull && a.type == TCOD_TYPE_STRING) {
        if (a.text == "left") alignment = 0;
        else if (a.text == "right") alignment = 1;
        else if (a.text == "center") alignment = 2;
    }
}

bool EndScreen::update(float elapsed, TCOD_key_t& k, TCOD_mouse_t& m) {
    if (fade == FADE_OUT) {
        if (fadeLevel <= 0.0f) {
            sound.setVolume(0.0f);
            return false;
        }
        sound.setVolume(fadeLevel);
    }
    glowTime += elapsed * 0.1f;
    if (fade != FADE_IN) {
        const bool keyHit = k.vk != TCODK_NONE && k.vk != TCODK_ALT;
        if (keyHit || m.lbutton_pressed || m.rbutton_pressed) fade = FADE_OUT;
    }
    return true;
}

void EndScreen::renderText(int x0, int y, int width, const char* t) {
    TCODConsole& root = platform::rootConsole();
    int x = x0;
    for (int i = 0; t[i] && y < PAGE_HEIGHT; ++i) {
        if (t[i] == '\n') {
            x = x0;
            y += 2;
            continue;
        }
        int upper, lower;
        largeFontCodes(t[i], &upper, &lower);
        if (y >= 0) root.putChar(x, y, upper);
        if (lower && y + 1 >= 0 && y + 1 < PAGE_HEIGHT) root.putChar(x, y + 1, lower);
        if (x + 1 >= PAGE_WIDTH || x + 1 >= x0 + width) {
            // Move the word being written to the next line: back to the last space on this line.
            int bi = i, bx = x;
            while (bx > x0 && t[bi] != ' ') {
                --bi;
                --bx;
            }
            if (t[bi] == ' ') {
                for (int c = bx; c <= x; ++c) {
                    if (y >= 0) root.putChar(c, y, ' ');
                    if (y + 1 >= 0 && y + 1 < PAGE_HEIGHT) root.putChar(c, y + 1, ' ');
                }
                i = bi;
            }
            // No space on the line: the word is broken here rather than read before the text.
            x = x0;
            y += 2;
        } else {
            ++x;
        }
    }
}

void EndScreen::render() {
    static TCODNoise noise(3);
    glow->clear(TCODColor::black);
    float f[3];
    for (int i = 0; i < 160; ++i) {
        for (int j = 0; j < 100; ++j) {
            f[0] = i / 80.0f;
            f[1] = j / 100.0f + 2 * glowTime;
            f[2] = glowTime;
            const float v = noise.getFbm(f, 5);
            const float k = (v + 1) * 0.5f * j / 100.0f;
            glow->putPixel(i, j, TCODColor::red * k);
        }
    }
    TCODConsole& root = platform::rootConsole();
    glow->blit2x(&root, 0, 0);
    root.setDefaultForeground(TCODColor::lightRed);
    switch (alignment) {
        case 0: renderText(5, 2, 70, text.c_str()); break;
        case 1: root.printRectEx(75, 25, 70, 0, TCOD_BKGND_NONE, TCOD_RIGHT, "%s", text.c_str()); break;
        default: root.printRectEx(40, 25, 70, 0, TCOD_BKGND_NONE, TCOD_CENTER, "%s", text.c_str()); break;
    }
}
