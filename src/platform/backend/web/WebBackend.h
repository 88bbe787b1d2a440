#pragma once

// The game in a browser page: the SDL backend's window is the page's canvas, and the browser
// runs the frames.
//
//  - The frame loop turns once per animation frame (requestAnimationFrame, through
//    emscripten_set_main_loop): no sleeping and no waiting, the browser paces it. A hidden tab
//    gets no animation frames; the page's visibilitychange turns the loop once at once, so the
//    game hears of the pause (SDL makes the hide an AppPause) and of the return.
//  - The settings folder lives in the browser's IndexedDB (IDBFS). The page reads it in before
//    the game starts (its pre-run); after every turn that changed the settings database (a
//    commit: a purchase, a new best, any other setting) and whenever the page is hidden or left,
//    it is written back.
//  - Sound: the browser keeps the audio context suspended until the first touch, click or key,
//    when the page resumes it.

#include <functional>
#include <memory>

#include "core/FrameLoop.h"

namespace vx {

class Engine;
class SdlBackend;

// The canvas's size in CSS pixels (the window units SDL gives the window), or 0 x 0.
void PageSize(int& width, int& height);

// The loop's backend in the page: SDL's events, picture and clock, with no sleeps or waits.
class WebBackend : public LoopBackend {
  public:
    explicit WebBackend(SdlBackend& sdl) : sdl_(sdl) {}
    void PumpEvents(Engine& engine) override;
    void Present() override;
    double Now() override;
    void Sleep(double) override {}
    void WaitForEvents(double) override {}
    bool hidden() const override;
    bool frameUnchanged() const override;

  private:
    SdlBackend& sdl_;
    int turnsToInsets_ = 0;  // the page's safe area is read again every 30 turns
};

// Hands the page's frames to a loop over `sdl` with `options` (pacing off: the browser paces),
// and returns to the browser: it does not come back. `finished` runs once when the loop ends
// (the engine quits or the frames run out). Everything passed must live as long as the page.
[[noreturn]] void RunEachAnimationFrame(Engine& engine, SdlBackend& sdl, LoopOptions options,
                                        std::function<void()> finished);

}  // namespace vx
