/*
 * Runs the game's window through SDL: it opens the window and GL context, starts the renderer,
 * turns SDL events into game input and presents frames. Init prepares everything except sound, and
 * Attach ties the backend to an engine. Each pass of the loop then pumps events, renders and
 * presents. The first present starts opening the sound device, on its own thread where there is
 * one, and a later pump joins it and installs the output. Shutdown undoes all this, window first.
 */
#include "sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, UnmaskedWebGlRenderer, (), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});
// clang-format on
#endif

#include "render/Png.h"
#include "render/Screen.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace vx {

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    Shutdown();
}

// Returns true at once when a window is already open. A failure at any step takes down what was
// started before it, so Init can be called again.
bool SdlBackend::Init(const SdlOptions& options) {
    if (window_) return true;
    if (sdlStarted_) Shutdown();  // what a closed window left
    // One pointer path: no mouse events made from touches, no touches made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    // Makes Android's back button arrive as the key SDLK_AC_BACK, which HandleEvent turns into
    // Back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    error_.clear();
    // The override priority lets the option win over a driver named in the environment. It has to
    // be set before SDL_Init, which picks the driver.
    if (!options.videoDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str(),
                                SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail("no display");
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
#ifdef __ANDROID__
    flags |= SDL_WINDOW_FULLSCREEN;
#endif
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!window_) {
        Fail("no window");
        SDL_Quit();
        sdlStarted_ = false;
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Fail comes before Shutdown because it reads SDL's last error, which the calls made while
        // closing could replace.
        Fail("no GL ES 3.0 context");
        Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    vsync_ = options.vsync;
    if (SDL_GL_SetSwapInterval(vsync_ ? 1 : 0) != 0 && vsync_)
        Log(std::string("sdl: no vsync, pacing by the clock: ") + SDL_GetError());
    // The reported interval decides, not the request. SDL also answers 0 when it cannot tell, and
    // vsync then counts as off.
    if (SDL_GL_GetSwapInterval() == 0) vsync_ = false;

    const std::string fonts =
        options.fontFolder.empty() ? BuildSettings::AssetsFolder() + "/fonts" : options.fontFolder;
    if (!renderer_.Init(&SDL_GL_GetProcAddress, fonts, options.cacheFolder)) {
        Log("sdl: the renderer did not start");
        Shutdown();
        return false;
    }
    int samples = options.samples;
    if (samples == SdlOptions::kAutoSamples) {
        std::string gpu = renderer_.gpuName();
#if defined(__EMSCRIPTEN__)
        // WebGL names itself only ("WebKit WebGL"); the GPU behind it is the unmasked name.
        if (char* unmasked = UnmaskedWebGlRenderer()) {
            if (*unmasked) gpu = unmasked;
            std::free(unmasked);
        }
#endif
        samples = AutoSamples(gpu);
        const char* why = samples       ? "a GPU, where multisampling is cheap"
                          : gpu.empty() ? "a GPU that does not say its name"
                                        : "a software rasteriser";
        Log("antialiasing: auto chose " + std::to_string(samples) + " samples a pixel on '" + gpu +
            "', " + why);
    }
    renderer_.SetSamples(samples);
    UpdateTarget();
    // A standing picture is neither drawn nor presented again (the frame loop asks).
    renderer_.SetSkipUnchanged(true);
    // Off the path to the first frame: the first present starts the opener, and PumpEvents
    // installs the sound once it is open.
    audioWanted_ = options.audio;
    audioOpened_ = false;
    // Without sound the join counts as done from the start, which makes StartAudio and JoinAudio
    // return at once.
    audioJoined_ = !options.audio;

    paused_ = appPaused_ = mouseDown_ = fingerDown_ = moved_ = false;
    focused_ = true;
    return true;
}

// Chooses 4 samples for a named GPU and 0 for a software rasteriser or a blank name. The name is
// lowered first, so "llvmpipe (LLVM 15)" and "SwiftShader" both match the list and give 0.
int SdlBackend::AutoSamples(std::string_view glRenderer) {
    std::string name(glRenderer);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find_first_not_of(" \t") == std::string::npos) return 0;
    for (const char* software :
         {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"})
        if (name.find(software) != std::string::npos) return 0;
    return 4;
}

// Puts SDL's error text behind `what`, so it must run right after the failing call. It returns
// false so that callers can return its result directly.
bool SdlBackend::Fail(const char* what) {
    error_ = std::string(what) + ": " + SDL_GetError();
    Log("sdl: " + error_);
    return false;
}

void SdlBackend::StartAudio() {
    // Called after every present; these tests let just one opener start.
    if (!audioWanted_ || audioJoined_ || audioOpened_ || audioOpener_.joinable()) return;
#if defined(__EMSCRIPTEN__)
    // The page has one thread; the browser opens its audio context at once.
    audio_.Open();
    audioOpened_ = true;
#else
    // Until the join, audio_ belongs to this thread. The flag is set last and also after a failed
    // open, so a pump that sees it can join almost without waiting.
    audioOpener_ = std::thread([this] {
        audio_.Open();
        audioOpened_ = true;
    });
#endif
}

// Ends the opener and installs the sound if a device opened. Installing happens here, on the
// caller's thread, rather than on the opener's. Called before the opener has finished, it blocks
// until it has.
void SdlBackend::JoinAudio() {
    if (audioJoined_) return;
    if (audioOpener_.joinable()) {
        audioOpener_.join();
    } else if (!audioOpened_) {  // never started: nothing was presented, nothing to open
        audioJoined_ = true;
        return;
    }
    audioJoined_ = true;
    if (audio_.isOpen()) Context().Install<AudioOutput>(&audio_);
}

// Gives the sound its final state before returning, even when nothing was presented yet.
void SdlBackend::WaitForAudio() {
    StartAudio();
    JoinAudio();
}

// Unhooks the engine first, so nothing asks a closed window for a frame. The renderer then frees
// its GL objects while the context is current, and the context goes before its window. SDL itself
// keeps running.
void SdlBackend::CloseWindow() {
    if (&Context().Get<ScreenReader>() == this) Context().Install<ScreenReader>(nullptr);
    // Engine::Current() is the live engine, so this never touches a destroyed one.
    if (attached_ && Engine::HasCurrent() && &Engine::Current() == attached_)
        attached_->SetRenderer(nullptr);
    if (context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        renderer_.Shutdown();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        Log("sdl: window closed");
    }
}

void SdlBackend::Shutdown() {
    // What the player sees goes first; the sound device may take its time to let go.
    CloseWindow();
    // The opener uses audio_, and destroying a thread that was not joined ends the program, so the
    // join comes before Close. An opener still at work finishes first, and its output is then
    // removed again below.
    JoinAudio();
    if (&Context().Get<AudioOutput>() == &audio_) Context().Install<AudioOutput>(nullptr);
    audio_.Close();
    attached_ = nullptr;
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
}

// Passes on the present screen size as well, because the one set during Init may have gone to
// another context. If the sound is still opening, JoinAudio installs it later.
void SdlBackend::Attach(Engine& engine) {
    engine.SetRenderer(this);
    // The engine's context gets this backend's services, whichever of the two came first.
    EngineContext& context = engine.context();
    int dw = 0, dh = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const GameArea& area = renderer_.area();
    context.SetScreenSize(area.width, area.height, area.Bars(dw, dh));
    context.Install<ScreenReader>(this);
    if (audioJoined_ && audio_.isOpen()) context.Install<AudioOutput>(&audio_);
    attached_ = &engine;
}

// Measures the window again after it opens or changes size. Window units and pixels differ on
// dense screens: a window 400 units wide over 800 pixels gives a factor of 2. A window size of 0
// gives 1 instead of a division by zero.
void SdlBackend::UpdateTarget() {
    int dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    pixelsPerUnit_ = {windowWidth_ > 0 ? static_cast<float>(dw) / windowWidth_ : 1.0f,
                      windowHeight_ > 0 ? static_cast<float>(dh) / windowHeight_ : 1.0f};
    SetTarget(dw, dh, GameArea::Fit(dw, dh, kWidestAspect, kTallestAspect));
}

// The renderer and the engine context are told together, so drawing and layout use the same area.
void SdlBackend::SetTarget(int drawableWidth, int drawableHeight, const GameArea& area) {
    renderer_.SetTarget(drawableWidth, drawableHeight, area);
    Context().SetScreenSize(area.width, area.height, area.Bars(drawableWidth, drawableHeight));
}

// ---- events ---------------------------------------------------------------------------------

void SdlBackend::Push(InputState& input, InputEvent::Kind kind, glm::vec2 position) {
    input.Push({kind, position});
}

// Sends the latest position of a run of moves as one event. Other pointer events call this first,
// so a move that came before a press or a release also reaches the game before it.
void SdlBackend::FlushMove(InputState& input) {
    if (!moved_) return;
    Push(input, InputEvent::Kind::PointerMove, move_);
    moved_ = false;
}

// Returns whether the point was inside the game area, but hands back a clamped position either
// way. Presses use the answer to ignore the bars; moves and releases use the clamped point, so a
// drag that leaves the area follows its edge.
bool SdlBackend::ToGame(glm::vec2 windowPoint, glm::vec2& game) const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const GameArea& a = renderer_.area();
    game = a.FromWindow(windowPoint, dh, pixelsPerUnit_);
    const bool inside = a.Contains(game);
    game = a.Clamp(game);
    return inside;
}

void SdlBackend::SetPaused(bool paused, InputState& input) {
    paused_ = paused;
    TellGame(input);
}

void SdlBackend::SetFocused(bool focused, InputState& input) {
    focused_ = focused;
    TellGame(input);
}

// Merges two reasons to pause into one state and sends only its changes. A window that is
// minimised and then loses focus sends one AppPause; restoring it sends nothing until the focus is
// back too, and then one AppResume follows.
void SdlBackend::TellGame(InputState& input) {
    const bool appPaused = paused_ || !focused_;
    if (appPaused == appPaused_) return;
    appPaused_ = appPaused;
    FlushMove(input);
    Push(input, appPaused ? InputEvent::Kind::AppPause : InputEvent::Kind::AppResume);
}

void SdlBackend::HandleEvent(const SDL_Event& e, InputState& input) {
    using Kind = InputEvent::Kind;
    glm::vec2 p;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            Push(input, Kind::Quit);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true, input);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, input);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPaused(true, input);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    // The window may have lost its pixels while it was hidden, so a picture that
                    // stands still has to be presented again.
                    renderer_.ForgetPresented();
                    SetPaused(false, input);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    renderer_.ForgetPresented();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false, input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true, input);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateTarget();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    Push(input, Kind::Quit);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Skipping key repeats makes a held key count as one Back.
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                FlushMove(input);
                Push(input, Kind::Back);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse and finger share one pointer: while either is down, a press of the other is
            // ignored, so the game gets no second PointerDown before the PointerUp.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID ||
                fingerDown_ || mouseDown_)
                break;
            if (ToGame({e.button.x, e.button.y}, p)) {
                FlushMove(input);
                mouseDown_ = true;
                Push(input, Kind::PointerDown, p);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Only a press that reached the game is released. One that began on the bars left
            // mouseDown_ false, so its release is dropped here.
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            ToGame({e.button.x, e.button.y}, p);
            FlushMove(input);
            mouseDown_ = false;
            Push(input, Kind::PointerUp, p);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            // Only remembered here: ten motions in one pump overwrite each other and reach the
            // game as one move.
            ToGame({e.motion.x, e.motion.y}, move_);
            moved_ = true;
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) break;
            // SDL gives touches as fractions of the window. Multiplied by its size they are in the
            // same units as the mouse: 0.5 of a 400 wide window is 200.
            if (ToGame({e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_}, p)) {
                FlushMove(input);
                fingerDown_ = true;
                // The first finger owns the pointer until it lifts; motions and releases with
                // another id are ignored.
                finger_ = e.tfinger.fingerId;
                Push(input, Kind::PointerDown, p);
            }
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            ToGame({e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_}, move_);
            moved_ = true;
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            ToGame({e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_}, p);
            FlushMove(input);
            fingerDown_ = false;
            Push(input, Kind::PointerUp, p);
            break;
        default:
            break;
    }
}

// Takes every waiting event, then sends the move still held back, so the game has the pointer's
// last place before it updates. With the window closed it does nothing.
void SdlBackend::PumpEvents(Engine& engine) {
    if (!window_) return;
    if (!audioJoined_ && audioOpened_) JoinAudio();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, engine.input());
    FlushMove(engine.input());
}

// ---- frames ---------------------------------------------------------------------------------

void SdlBackend::Present() {
    if (!window_) return;
    // A renderer that copied the frame to the window has already shown it, so a swap then would be
    // one too many.
    if (!renderer_.PresentByCopy()) SDL_GL_SwapWindow(window_);
    renderer_.FramePresented();
    StartAudio();
}

// Seconds from an arbitrary start: only differences between two calls mean anything.
double SdlBackend::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Waits in whole milliseconds, rounded to the nearest but at least 1: 0.0166 s waits 17 ms, and
// 0.0002 s waits 1 ms instead of returning at once and spinning.
void SdlBackend::WaitForEvents(double seconds) {
    if (seconds <= 0) return;
    // Returns at once when an event is already waiting; the loop's next pump takes it.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0 + 0.5)));
}

void SdlBackend::Wake() {
    // Safe from any thread; after SDL is shut down there is no wait to end.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    // HandleEvent has no case for this type, so the event ends a wait without reaching the game as
    // input.
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

bool SdlBackend::frameUnchanged() const {
    // An unchanged frame was not drawn either, so its back buffer must not be shown.
    return renderer_.lastFrameUnchanged() && !renderer_.lastFrameDrawn();
}

// Fills list_ from the attached engine at the game area's size. False means there is no engine or
// no area, and list_ then still holds its earlier content.
bool SdlBackend::List() {
    const GameArea& a = renderer_.area();
    if (!attached_ || a.width <= 0 || a.height <= 0) return false;
    builder_.Build(*attached_, glm::vec2(a.width, a.height), list_);
    return true;
}

void SdlBackend::Render() {
    if (!renderer_.ready() || !List()) return;
    renderer_.Render(list_);
}

// Reads only the game area, without the bars around it.
bool SdlBackend::ReadScreen(Texture& out) {
    const GameArea& a = renderer_.area();
    return ReadPixels(a.x, a.y, a.width, a.height, out);
}

bool SdlBackend::ReadPixels(int x, int y, int width, int height, Texture& out) {
    // The attached engine may have gone without a word; only the live one is listed.
    const bool live = attached_ && Engine::HasCurrent() && &Engine::Current() == attached_;
    // If the renderer holds no drawn frame, one is drawn now so that there are pixels to read.
    // List follows attached_, so `live` has to be tested before it.
    if (!renderer_.holdsDrawnFrame() && live && renderer_.ready() && List()) renderer_.Draw(list_);
    return renderer_.ReadPixels(x, y, width, height, out);
}

bool SdlBackend::CapturePng(const std::string& path) {
    Texture frame;
    if (!ReadScreen(frame)) {
        Log("render: screen capture failed");
        return false;
    }
    return WritePng(path, frame);
}

}  // namespace vx
