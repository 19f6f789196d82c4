// A font record; the engine finds the fonts (ModusEngine::registerFonts) and the configuration keeps them.
#include "modus_font.hpp"

void ModusFont::initialise(int c, int r, const char* f, int fl) {
    columns = c;
    rows = r;
    file = f ? f : "";
    flags = fl;
}
