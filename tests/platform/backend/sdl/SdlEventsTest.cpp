// SDL events as the game sees them: events are pushed into SDL's queue (the offscreen driver has
// no real devices) and read back through the engine's input in a component's step.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "core/Input.h"

namespace vx::test {
namespace {

// SetUp puts a Watcher in the engine that notes what the game sees as short strings in `seen`,
// such as "down 40,599" or "pause". Tests either hand events to Feed, which gives one frame to
// each, or push them and let a frame loop collect them. Comparing the whole list also catches an
// event that arrives twice or should not arrive at all.
class Events : public OffscreenTest {
  protected:
    void SetUp() override {
        // 480x640: the game area is 360x640 with 60-pixel bars left and right.
        Open(480, 640);
        engine->Create("watcher")->AddComponent<Watcher>()->seen = &seen;
        // Opening a window can queue events of its own, such as shown or focus gained, and these
        // would mix with the ones a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Each event is pumped and stepped in a frame of its own.
    std::vector<std::string> Feed(const std::vector<SDL_Event>& events) {
        seen.clear();
        // Each event is copied because SDL_PushEvent takes a pointer it may write through, and the
        // list is const.
        for (SDL_Event e : events) {
            SDL_PushEvent(&e);
            // Pumping comes before the step, since the component reads the input during the step.
            // Pumping a press and its release together would put both into one frame.
            backend->PumpEvents(*engine);
            engine->Step(1.0f / 60.0f);
        }
        return seen;
    }

    std::vector<std::string> seen;
};

// Positions are window pixels counted from the top left, bars included.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, not pixels: x 0.5 in a window 480 wide is
// pixel 240.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// A repeat other than 0 marks a key event sent because the key is being held down.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}
SDL_Event Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}
SDL_Event Type(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

using Strings = std::vector<std::string>;

// The left bar is taken from x and y is turned over: 100 - 60 = 40 and 639 - 40 = 599, then 110 -
// 60 = 50 and 639 - 50 = 589.
TEST_F(Events, MousePressesArriveInGamePixelsFromTheBottomLeft) {
    EXPECT_EQ(Feed({Mouse(SDL_MOUSEBUTTONDOWN, 100, 40), Mouse(SDL_MOUSEBUTTONUP, 110, 50)}),
              (Strings{"down 40,599", "up 50,589"}));
}

// The area covers x from 60 to 419, so 10 and 470 lie in the bars. The first release, at 200, is
// inside the area and is still dropped, because its press never counted.
TEST_F(Events, APressInABarIsIgnoredWithItsRelease) {
    EXPECT_EQ(Feed({Mouse(SDL_MOUSEBUTTONDOWN, 10, 300), Mouse(SDL_MOUSEBUTTONUP, 200, 300),
                    Mouse(SDL_MOUSEBUTTONDOWN, 470, 300), Mouse(SDL_MOUSEBUTTONUP, 470, 300)}),
              Strings{});
}

// Here the press counted, so the game must get the release or the pointer would stay held. 5 - 60
// = -55 is brought up to 0.
TEST_F(Events, AReleaseInABarIsKeptInsideTheArea) {
    EXPECT_EQ(Feed({Mouse(SDL_MOUSEBUTTONDOWN, 100, 40), Mouse(SDL_MOUSEBUTTONUP, 5, 40)}),
              (Strings{"down 40,599", "up 0,599"}));
}

// Finger 7 lands at x 240 - 60 = 180 and y 639 - 320 = 319, and lifts at y 639 - 480 = 159. Finger
// 8 and the mouse press are also inside the area, so they are ignored only because finger 7 is
// still down.
TEST_F(Events, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    EXPECT_EQ(Feed({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 8, 0.25f, 0.25f),
                    Finger(SDL_FINGERUP, 8, 0.25f, 0.25f), Mouse(SDL_MOUSEBUTTONDOWN, 300, 300),
                    Finger(SDL_FINGERUP, 7, 0.5f, 0.75f)}),
              (Strings{"down 180,319", "up 180,159"}));
}

TEST_F(Events, MovesFollowTheHeldPointer) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 160;
    move.motion.y = 140;
    // No release is fed, so the pointer is still held when the input is read. The move ends at 160
    // - 60 = 100 and 639 - 140 = 499.
    Feed({Mouse(SDL_MOUSEBUTTONDOWN, 100, 40), move});
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 499));
}

// Four keys give two backs: the repeat of a held Escape and the space bar add nothing.
TEST_F(Events, EscapeAndTheAndroidBackKeyAreBack) {
    EXPECT_EQ(Feed({Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, 1), Key(SDLK_AC_BACK), Key(SDLK_SPACE)}),
              (Strings{"back", "back"}));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct PauseCase {
    const char* name;
    std::vector<SDL_Event> events;
    Strings expected;
};
// GoogleTest finds this by argument type and prints the name in failures; without it the case
// would be shown as raw bytes.
void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}
class Pauses : public Events, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Pauses, EachChangeArrivesOnce) {
    EXPECT_EQ(Feed(GetParam().events), GetParam().expected);
}

// Reasons to pause can overlap: the first one pauses and the game resumes when none is left. In
// MinimiseWhileHidden, restoring changes nothing since the window is still hidden, and only
// showing it resumes. Coming to the foreground resumes with no shown event, although the window
// had been hidden. The game starts out running, so shown or focus gained alone gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pauses,
    ::testing::Values(
        PauseCase{"HideThenShow",
                  {Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_SHOWN)},
                  {"pause", "resume"}},
        PauseCase{"MinimiseWhileHidden",
                  {Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_MINIMIZED),
                   Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_SHOWN)},
                  {"pause", "resume"}},
        PauseCase{"ShownWhileRunning", {Window(SDL_WINDOWEVENT_SHOWN)}, {}},
        PauseCase{"AppBackgroundAndForeground",
                  {Type(SDL_APP_WILLENTERBACKGROUND), Window(SDL_WINDOWEVENT_HIDDEN),
                   Type(SDL_APP_DIDENTERFOREGROUND)},
                  {"pause", "resume"}},
        PauseCase{"FocusLostPausesAndFocusBackResumes",
                  {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
                  {"pause", "resume"}},
        PauseCase{"FocusLostThenMinimisedIsOnePause",
                  {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
                   Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
                  {"pause", "resume"}},
        PauseCase{"RestoredButStillUnfocusedStaysPaused",
                  {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_LOST),
                   Window(SDL_WINDOWEVENT_RESTORED)},
                  {"pause"}},
        PauseCase{"FocusGainedWhileRunning", {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lambdas capture nothing, so they convert to this plain function pointer.
struct QuitCase {
    const char* name;
    void (*send)();
};
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}
class Quits : public Events, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(Quits, EndTheRunCleanly) {
    GetParam().send();
    // The limit of 100 frames ends the run even if the quit is missed, and the bound below then
    // fails the test. For the signal cases, reaching these checks at all shows that the signal's
    // default action did not end the process.
    const uint64_t frames = RunLoop(100);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_LT(frames, 5u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Quits,
                         ::testing::Values(QuitCase{"WindowClosed",
                                                    [] {
                                                        // An event pushed by hand brings no SDL_QUIT with
                                                        // it, so closing the window must be enough to end
                                                        // the run.
                                                        SDL_Event e = Window(SDL_WINDOWEVENT_CLOSE);
                                                        SDL_PushEvent(&e);
                                                    }},
                                           QuitCase{"QuitEvent",
                                                    [] {
                                                        SDL_Event e = Type(SDL_QUIT);
                                                        SDL_PushEvent(&e);
                                                    }},
                                           QuitCase{"AppTerminating",
                                                    [] {
                                                        SDL_Event e = Type(SDL_APP_TERMINATING);
                                                        SDL_PushEvent(&e);
                                                    }},
                                           QuitCase{"Sigterm", [] { std::raise(SIGTERM); }},
                                           QuitCase{"Sigint", [] { std::raise(SIGINT); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 60 frames a second, 300 milliseconds would be about 18 frames, so a count of 2 shows that the
// loop slept. The quit comes from another thread and must wake it.
TEST_F(Events, WhileHiddenTheLoopWaitsInsteadOfStepping) {
    SDL_Event hide = Window(SDL_WINDOWEVENT_HIDDEN);
    SDL_PushEvent(&hide);
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event quit = Type(SDL_QUIT);
        SDL_PushEvent(&quit);
    });
    const uint64_t frames = RunLoop(1000);
    // A std::thread destroyed while still joinable ends the process, so it is joined before any
    // check.
    later.join();
    EXPECT_TRUE(backend->paused());
    EXPECT_EQ(seen, Strings{"pause"});
    EXPECT_EQ(frames, 2u) << "one undrawn frame delivers the pause, one the quit";
}

// A task posted from another thread while the window is hidden runs on the main loop without a
// frame: the pause is the one frame stepped, and nothing is drawn.
TEST_F(Events, WhileHiddenATaskPostedFromAnotherThreadRunsWithNoFrame) {
    AddCamera({0, 0, -10}, {0, 0, 0}, {1, 0, 0, 1});
    SDL_Event hide = Window(SDL_WINDOWEVENT_HIDDEN);
    SDL_PushEvent(&hide);
    const std::thread::id main = std::this_thread::get_id();
    bool onMain = false;
    std::thread sdk;
    LoopOptions o;
    // After the pause's frame, as the loop goes to wait, a worker posts the task that ends the
    // run.
    o.afterFrame = [&](Engine&) {
        // The callback can run after more than one frame; the joinable test keeps a second worker
        // from being started over the first.
        if (backend->paused() && !sdk.joinable())
            sdk = std::thread([&] {
                engine->Post([&] {
                    onMain = std::this_thread::get_id() == main;
                    // The quit is asked for inside the task, so the run ends only if a hidden loop
                    // really runs posted work.
                    engine->RequestQuit(0);
                });
            });
        return true;
    };
    FrameLoop loop(*engine, *backend, o);
    loop.Run();
    // The worker uses locals of this test by reference, so it must be finished before they go.
    sdk.join();
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(backend->paused());
    EXPECT_EQ(seen, Strings{"pause"});
    EXPECT_EQ(loop.stats().stepped, 1u) << "the pause's frame; the task needed none";
    EXPECT_EQ(loop.stats().presented, 0u);
    EXPECT_GE(loop.stats().hiddenDeliveries, 1u);
}

// A wake is an event in SDL's queue, which ends SDL's wait at once; pumped, it reaches the game
// as nothing.
TEST_F(Events, AWakeFromAnotherThreadIsAnEventTheGameNeverSees) {
    // With the queue empty, the one event found below can only be the wake's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Joining at once makes sure that the wake is queued before the queue is looked at.
    std::thread([&] { backend->Wake(); }).join();
    SDL_Event queued;
    // Peeking leaves the event in place, so the pump that follows is what removes it, and the
    // second look finds 0.
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
    backend->PumpEvents(*engine);
    EXPECT_FALSE(engine->input().pending());
    EXPECT_EQ(SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
}

// Paused and hidden are separate states: losing focus pauses the game but leaves the window on
// screen, while minimising also hides it, and then nothing need be drawn.
TEST_F(Events, AnUnfocusedWindowPausesTheGameButKeepsDrawing) {
    SDL_Event lost = Window(SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&lost);
    backend->PumpEvents(*engine);
    EXPECT_FALSE(backend->hidden()) << "the pause dialog must still be seen";
    SDL_Event minimised = Window(SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimised);
    backend->PumpEvents(*engine);
    EXPECT_TRUE(backend->hidden());
}

// Nothing in the scene changes, so of the first three turns only one presents. The exposed event
// forces one more, making 2, and the turn after it adds none.
TEST_F(Events, AStandingPictureIsNotPresentedAgainUntilTheWindowIsUncovered) {
    AddCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1});
    LoopOptions o;
    // A fixed step without pacing keeps the turns independent of the real clock.
    o.fixedStep = 1.0f / 60.0f;
    o.pace = false;
    FrameLoop loop(*engine, *backend, o);
    for (int i = 0; i < 3; ++i) loop.Turn();
    EXPECT_EQ(loop.stats().presented, 1u);
    EXPECT_TRUE(backend->frameUnchanged());
    EXPECT_FALSE(backend->renderer().lastFrameDrawn());

    SDL_Event exposed = Window(SDL_WINDOWEVENT_EXPOSED);
    SDL_PushEvent(&exposed);
    loop.Turn();
    EXPECT_TRUE(backend->renderer().lastFrameDrawn()) << "what the screen showed was lost";
    EXPECT_EQ(loop.stats().presented, 2u);
    loop.Turn();
    EXPECT_EQ(loop.stats().presented, 2u);
}

TEST_F(Events, TheLoopStepsWithRealTimeAndDraws) {
    AddCamera({0, 0, -10}, {0, 0, 0}, {1, 0, 0, 1});
    engine->time().targetFrameRate = 0;
    EXPECT_EQ(RunLoop(3), 3u);
    EXPECT_EQ(engine->time().frameCount, 3u);
    // No fixed step is set here, so a time above zero must come from the real clock.
    EXPECT_GT(engine->time().unscaledDeltaTime, 0.0f);
    Texture f;
    ASSERT_TRUE(backend->ReadScreen(f));
    // A tolerance of 0 asks for the camera's red exactly: {1, 0, 0, 1} must come back as 255, 0,
    // 0.
    EXPECT_TRUE(RgbNear(PixelAt(f, 10, 10), {255, 0, 0, 255}, 0));
}

}  // namespace
}  // namespace vx::test
