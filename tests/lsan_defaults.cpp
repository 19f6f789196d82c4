// Built into the game and the tests only with the sanitizers: allocations that are not the game's
// leaks. libtcod's structured-file parser keeps, even once deleted, the parser record, the lists of
// its structures and its lexer's buffers; the window and sound stack keep their own caches. Each
// parser entry names the one libtcod function that allocates, anchored so that it matches that
// function alone; a parser the game forgets to delete still shows, from the game's own frame.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:^TCOD_parser_new$\n"
           "leak:^TCOD_parser_new_struct$\n"
           "leak:^TCOD_lex_new$\n"
           "leak:^TCOD_lex_savepoint$\n"
           "leak:^TCOD_parse_string_value$\n"
           "leak:^TCOD_parse_property_value$\n"
           "leak:^TCOD_strdup$\n"
           "leak:libSDL2\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libasound\n"
           "leak:libpulse\n"
           "leak:libGLX\n"
           "leak:libGL\n"
           "leak:libEGL\n"
           "leak:libfontconfig\n";
}

// The list of suppressions LeakSanitizer prints at exit would end up in what death tests read.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
