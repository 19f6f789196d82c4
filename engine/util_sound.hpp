// The music player: one streamed piece (the menu theme), looped, whose volume follows the screens'
// fades. The first failure of the sound library switches it off: the game then runs silent.
#pragma once

#include <SDL_mixer.h>

#include <string>

class Sound {
public:
    bool playing = false;            // a sound has been started
    bool enabled = true;             // cleared by the first failure of the sound library
    const char* fileName = nullptr;  // the last file asked for
    bool updatedThisFrame = false;   // set by update, cleared by endFrame
    int result = 0;                  // the last library result (0: success)
    bool audioOpen = false;          // this player opened the audio device
    Mix_Music* stream = nullptr;     // the loaded stream
    int updateCount = 0;             // library updates made so far (at most one per frame)

    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    // Frees the stream and closes the audio device if this player opened it.
    ~Sound();

    // Opens the audio device. On failure prints a warning and disables the player.
    void initialize();
    // Opens a file as a stream, after stopping and freeing the previous one.
    void load(const char* file);
    // Starts the loaded stream once.
    void play();
    // Starts the loaded stream, repeating without end.
    void playLoop();
    // 0 (silent) to 1 (full); ignored until something plays.
    void setVolume(float volume);
    // The library's per-frame work, done at most once a frame however many callers ask.
    void update();
    // Marks the end of the frame: the next update runs again.
    void endFrame();

private:
    void start(int loops);
    void freeStream();

    std::string fileNameText;  // own copy, so fileName never dangles
};

extern Sound sound;
