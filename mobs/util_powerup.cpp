// Power-ups and the power-up tree.
#include "util_powerup.hpp"

void PowerupGraph::setFontSize(int size) { fontSize = size; }
