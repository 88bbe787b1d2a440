#pragma once

// The game's static data (flags, counters, lists, registered instances) put back to how a program
// starts, in one call. Every such field is a GameStatic (foundation/GameStatic.h), which adds
// itself here when the program starts, so no list of fields is kept by hand; a test
// (GameStaticsTest) fails on any static of the game's that is not one. Build settings (CONSTANT's
// addresses and ids) are not game data and stay as loaded.
class GameStatics {
  public:
    using ResetFunction = void (*)(void* field);

    static void Reset();

    // Called by every GameStatic as it is made and as it goes.
    static void Add(void* field, ResetFunction reset);
    static void Remove(void* field);
};
