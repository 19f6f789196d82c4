// Texts of the full-page end screens: the dungeon game's pages and the village game's pages.
#pragma once

// Dungeon game.
extern const char* const KESH_TITLE_TEXT;
extern const char* const KESH_VICTORY_TEXT;
extern const char* const KESH_GAME_OVER_TEXT;

// Village game: each page has two versions, one picked at random at start-up.
extern const char* const BRANDWICK_TITLE_TEXT_1;
extern const char* const BRANDWICK_TITLE_TEXT_2;
extern const char* const BRANDWICK_VICTORY_TEXT_1;
extern const char* const BRANDWICK_VICTORY_TEXT_2;
extern const char* const BRANDWICK_GAME_OVER_TEXT_1;
extern const char* const BRANDWICK_GAME_OVER_TEXT_2;
extern const char* const BRANDWICK_CREDITS_TEXT;
