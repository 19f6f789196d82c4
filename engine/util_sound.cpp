// The music player on SDL2_mixer. SDL2_mixer mixes music on its own audio thread, so the per-frame
// update has no library work left to do; the once-a-frame guard is kept so callers need not care.
//
// The audio subsystem is started on its own (SDL_InitSubSystem), so it works whether or not the
// window exists yet, and closing or re-creating the window leaves the music playing.
// Any failure disables the player for the rest of the run: every later call does nothing.

#include "util_sound.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdio>

Sound::~Sound() {
    freeStream();
    if (audioOpen) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioOpen = false;
    }
}

void Sound::initialize() {
    if (!enabled || audioOpen) return;
    result = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (result == 0) {
        result = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048);
        if (result != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (result != 0) {
        enabled = false;
        printf("Warning : could not initialize sound system : %s", Mix_GetError());
        fflush(stdout);
        return;
    }
    audioOpen = true;
}

void Sound::load(const char* file) {
    fileNameText = file ? file : "";
    fileName = fileNameText.c_str();
    if (!enabled) return;
    // A screen shown again loads its music again: the old stream must not keep playing or leak.
    freeStream();
    stream = Mix_LoadMUS(fileName);
    result = stream ? 0 : -1;
    if (!stream) {
        printf("Warning : could not load sound %s : %s", fileName, Mix_GetError());
        fflush(stdout);
        enabled = false;
    }
}

void Sound::start(int loops) {
    if (!enabled) return;
    result = Mix_PlayMusic(stream, loops);
    playing = true;
}

void Sound::play() { start(1); }

void Sound::playLoop() { start(-1); }

void Sound::setVolume(float volume) {
    if (!enabled || !playing) return;
    if (!(volume > 0.0f)) volume = 0.0f;  // also catches NaN
    if (volume > 1.0f) volume = 1.0f;
    Mix_VolumeMusic((int)std::lround(volume * MIX_MAX_VOLUME));
}

void Sound::update() {
    if (!enabled || updatedThisFrame) return;
    ++updateCount;  // SDL2_mixer streams from its audio thread: nothing to refill here
    updatedThisFrame = true;
}

void Sound::endFrame() { updatedThisFrame = false; }

void Sound::freeStream() {
    if (!stream) return;
    Mix_HaltMusic();
    Mix_FreeMusic(stream);
    stream = nullptr;
    playing = false;
}
