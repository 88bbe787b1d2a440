#pragma once

// The SDL2 platform backend: window, GL ES 3.0 context, input, app events, sound, frame loop.
//
// Features
//  - A portrait window, 720x1280 window units by default, resizable; on a phone the full screen.
//    The game area fills any portrait shape from 9:16 to 9:22 and keeps to the nearer of the two
//    with black bars on the spare sides beyond them; Screen::width()/height() are the game
//    area's pixels (drawable pixels, so doubled-density screens draw sharp), and the engine
//    context hears of the bars, so the screen's safe-area insets count only past them.
//  - An OpenGL ES 3.0 context (desktop Mesa, Android, SDL's offscreen EGL driver for tests);
//    vsync on unless turned off. The backend lists the attached engine's scene each frame
//    (DrawListBuilder) and hands the list to GlRenderer, which draws it.
//  - Input into Engine::input() as InputEvents: the mouse and the first finger down are the one
//    primary pointer (SDL's touch<->mouse emulation is off, so nothing arrives twice); positions
//    are game-area pixels from the bottom-left, mapped through the same fit as the picture.
//    A press in a bar is ignored with its release; moves arrive once per pump, the last one.
//    Escape and the Android back key are Back.
//  - App events: window minimised or hidden, the app sent to the background, or the window's
//    focus lost is AppPause; restored, shown, brought back or focused again (and neither hidden
//    nor unfocused any more) is AppResume, each once per change. Only hiding stops the drawing.
//    Closing the window, SIGINT/SIGTERM (SDL's handlers) and the app ending are Quit.
//  - Sound effects through SDL2_mixer (SdlAudio), the engine context's sound sink. The device is
//    opened on a thread of its own once the first frame is presented, since probing it can take
//    a tenth of a second and the first frame needs no sound, and joins the game at the first
//    pump after it is ready; sounds before that are dropped. With no audio device the game
//    plays silent ("audio: ..." in the log).
//  - Screen capture as the engine context's screen reader, and CapturePng() to a file: when the
//    frame has been presented since it was drawn, or its drawing was skipped, the scene is
//    listed and drawn again first, so a capture never reads a stale or undefined buffer.
//  - The frame loop's backend (core/FrameLoop.h): the clock is SDL's performance counter,
//    waits for events are SDL_WaitEventTimeout (a wake from another thread is a user event),
//    and hidden() is the pause state above.
//
// Not handled: several windows, more than one pointer, text input, game controllers.
//
// Use:
//   SdlBackend sdl;
//   if (!sdl.Init({})) ... fall back to headless ...
//   sdl.Attach(engine);
//   FrameLoop(engine, sdl).Run();

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include <glm/vec2.hpp>

#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "render/DrawList.h"
#include "render/Screen.h"
#include "sdl/GameArea.h"
#include "sdl/GlRenderer.h"
#include "sdl/SdlAudio.h"
#include "ui/DrawListBuilder.h"

struct SDL_Window;
union SDL_Event;

namespace vx {

struct SdlOptions {
    int width = 720;  // window units
    int height = 1280;
    bool vsync = true;
    bool hidden = false;  // no window on screen (tests, benchmarks)
    bool audio = true;
    // Picks the samples by the GPU once the context is made: see SdlBackend::AutoSamples.
    static constexpr int kAutoSamples = -1;
    // Per pixel, for smooth edges; 0 draws without multisampling.
    int samples = 0;
    std::string title = "Vexlor";
    // The SDL video driver to use and no other ("x11", "wayland", "offscreen"); "" lets SDL
    // choose, which may end on an invisible offscreen window when the display cannot be opened.
    std::string videoDriver;
    std::string fontFolder;  // "" is the assets' fonts folder
    // Where the renderer keeps what it makes for the next start: the linked programs and the
    // pictures made by code (absolute or inside the data folder); "" makes them at every start.
    std::string cacheFolder;
};

class SdlBackend : public LoopBackend, public FrameRenderer, public ScreenReader {
  public:
    // The shapes the game area takes, width over height: any portrait shape from 9:16 to 9:22
    // fills the drawable; a wider one (a landscape window) gets bars beside a 9:16 picture and a
    // taller one bars above and below a 9:22 picture.
    static constexpr float kWidestAspect = 9.0f / 16.0f;
    static constexpr float kTallestAspect = 9.0f / 22.0f;

    SdlBackend();
    ~SdlBackend() override;

    // The samples kAutoSamples picks for the GPU named `glRenderer` (GL_RENDERER): 4 where
    // multisampling is cheap, on any hardware GPU (on a phone's tile GPU it is nearly free); 0
    // on a software rasteriser (llvmpipe, softpipe, SwiftShader), where it costs several times
    // the frame, and on a GPU that does not say its name.
    static int AutoSamples(std::string_view glRenderer);
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window, the context, the renderer and the sound. False (logged "sdl: ...") when
    // there is no display or no GL ES 3.0; a missing audio device only makes the game silent.
    bool Init(const SdlOptions& options);
    // Takes the window off the screen at once (the renderer, its context and the window go);
    // the sound plays on until Shutdown. The attached engine, if still alive, draws no more.
    void CloseWindow();
    // Closes everything Init opened, the window first, then the sound device (which may wait
    // for its opener or its last buffer).
    void Shutdown();
    bool initialized() const { return window_ != nullptr; }
    // Why the last Init failed, in SDL's words.
    const std::string& error() const { return error_; }

    // Makes `engine` draw through this backend's renderer, and its context capture through it.
    void Attach(Engine& engine);
    // The drawable's size and where the game area sits in it; also sets the context's screen
    // size. The backend sets it from the window; tests may set their own.
    void SetTarget(int drawableWidth, int drawableHeight, const GameArea& area);

    // Lists the attached engine's scene and hands the list to the renderer (the engine's step
    // calls it).
    void Render() override;
    // The list of the last frame listed.
    const DrawList& drawList() const { return list_; }

    // The frame loop's backend.
    void PumpEvents(Engine& engine) override;
    void Present() override;
    double Now() override;
    void Sleep(double seconds) override;
    void WaitForEvents(double seconds) override;
    // Pushes an event of no meaning to the game, which ends SDL's wait.
    void Wake() override;
    bool hidden() const override { return paused_; }
    bool frameUnchanged() const override;

    // Blocks until the sound device has opened or failed (tests, benchmarks).
    void WaitForAudio();

    // Reads the game area of the frame drawn last (drawn again first when needed).
    bool ReadScreen(Texture& out) override;
    // Any region of the drawable (pixels from its bottom-left), bars included; same rules.
    bool ReadPixels(int x, int y, int width, int height, Texture& out);
    bool CapturePng(const std::string& path);

    // Paused by a minimise, hide or background; back on restore, show or foreground.
    bool paused() const { return paused_; }
    const GameArea& gameArea() const { return renderer_.area(); }
    GlRenderer& renderer() { return renderer_; }
    SdlAudio& audio() { return audio_; }
    SDL_Window* window() const { return window_; }

  private:
    void UpdateTarget();
    // Lists the attached engine's scene into list_; false with none attached.
    bool List();
    void HandleEvent(const SDL_Event& e, InputState& input);
    void SetPaused(bool paused, InputState& input);
    void SetFocused(bool focused, InputState& input);
    void TellGame(InputState& input);
    bool Fail(const char* what);
    bool ToGame(glm::vec2 windowPoint, glm::vec2& game) const;
    void Push(InputState& input, InputEvent::Kind kind, glm::vec2 position = {});
    void FlushMove(InputState& input);
    void StartAudio();
    void JoinAudio();

    SDL_Window* window_ = nullptr;
    bool sdlStarted_ = false;
    std::string error_;
    void* context_ = nullptr;
    bool vsync_ = true;
    GlRenderer renderer_;
    SdlAudio audio_;
    std::thread audioOpener_;
    std::atomic<bool> audioOpened_{false};  // the opener has finished
    bool audioJoined_ = true;
    bool audioWanted_ = false;  // Init asked for sound; the opener starts at the first present
    Engine* attached_ = nullptr;
    DrawListBuilder builder_;
    DrawList list_;

    int windowWidth_ = 0, windowHeight_ = 0;
    glm::vec2 pixelsPerUnit_{1};
    bool paused_ = false;     // hidden: minimised, unmapped or in the background
    bool focused_ = true;     // keyboard focus; losing it pauses the game but still draws
    bool appPaused_ = false;  // what the game was last told: hidden or unfocused
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;  // the touch that is the primary pointer
    bool moved_ = false;
    glm::vec2 move_{0};
};

}  // namespace vx
