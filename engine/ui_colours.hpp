// The five colours of the interface, shared by every window and by what draws into windows (item
// descriptions, the power-up tree). Here, below the interface, so that both can reach them.
#pragma once

#include <libtcod.hpp>

extern TCODColor guiBackground;
extern TCODColor guiHighlightedBackground;
extern TCODColor guiDisabledText;
extern TCODColor guiText;
extern TCODColor guiHighlightedText;
