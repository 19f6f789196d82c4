// The interface colours' values: the dark brown windows with amber text of the whole game.
#include "ui_colours.hpp"

TCODColor guiBackground(32, 16, 0);
TCODColor guiHighlightedBackground(128, 128, 0);
TCODColor guiDisabledText(95, 95, 95);
TCODColor guiText(255, 180, 0);
TCODColor guiHighlightedText(114, 114, 255);
