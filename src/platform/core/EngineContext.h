#pragma once

#include <array>
#include <memory>
#include <type_traits>

#include "core/Handle.h"
#include "core/Insets.h"

namespace vx {

class Camera;
class Engine;
class EventSystem;
class ThreadReaper;

// What the engine keeps for the whole process: the handle slot table, the size of the game area,
// the main camera and event system, and the services installed in it. The engine owns one and
// makes it current for its lifetime; Context() reaches it from anywhere. With no engine alive
// Context() is the null context: it keeps nothing, its game area is 0 by 0 and every service it
// hands out is the absent one.
//
// Services are kept by the interface they are reached through, and the context makes none of
// them: the program (app/) or a test installs them, and the installer keeps each alive while
// installed. An interface `T` reached this way offers `static T& Absent()`, what Get<T>() gives
// while none is installed (a sound sink that plays nothing, a store that is never ready, ...).
// One that also declares `static constexpr int kFrameStep` and `void EachFrame()` is called once
// a frame by the engine (RunFrameSteps), lower steps first.
class EngineContext {
  public:
    explicit EngineContext(Engine& engine);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // Null in the null context.
    Engine* engine() const { return engine_; }
    Registry& registry() { return registry_; }

    // The game area in pixels; the backend sets it, 720 x 1280 (portrait) until it does, with
    // the bars it leaves beside the game area in the drawable (a letterbox), if any.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height, const Insets& bars = {});
    // What the screen keeps for itself at its edges (a notch, rounded corners, a home indicator),
    // in pixels of the whole drawable, as the platform reports it: none on the desktop unless
    // asked for (--safe-area); the browser's page passes its env(safe-area-inset-*) times its
    // pixel ratio. Negative or non-finite values count as 0.
    void SetScreenInsets(const Insets& insets);
    const Insets& screenInsets() const { return screenInsets_; }
    // The safe area's insets inside the game area, in its pixels: the screen's insets less the
    // bars that already keep the game area away from that edge. What the UI's anchored
    // elements keep clear of (ui/RectLayout.h).
    Insets safeAreaInsets() const;

    // The registered main camera (Camera::main()) and event system; they read as absent once
    // their objects are gone.
    Handle<Camera>& mainCamera() { return mainCamera_; }
    Handle<EventSystem>& eventSystem() { return eventSystem_; }

    // The installed `T`, else T::Absent().
    template <class T>
    T& Get() const {
        if (T* service = Find<T>()) return *service;
        return T::Absent();
    }
    // The installed `T`, or null.
    template <class T>
    T* Find() const {
        return static_cast<T*>(Lookup(&Key<T>::id));
    }
    // Installs `service` as the `T` (named: a service is kept under its interface, never under
    // its own class); null removes the one installed. Ignored in the null context.
    template <class T>
    void Install(std::type_identity_t<T>* service) {
        if constexpr (requires { T::kFrameStep; }) {
            Put(
                &Key<T>::id, service, [](void* s) { static_cast<T*>(s)->EachFrame(); },
                T::kFrameStep);
        } else {
            Put(&Key<T>::id, service, nullptr, 0);
        }
    }
    // The installed services' frame steps; the engine calls it once a frame, right after the
    // scene messages.
    void RunFrameSteps();

    // Joins the workers that were told to stop (sys/ThreadReaper.h) off the main thread, made
    // when first asked for; every one is joined before the engine is gone. In the null context,
    // one that joins at once.
    ThreadReaper& reaper() const;

  private:
    friend EngineContext& Context();
    // The null context; constant-initialised (constinit), so Context() is usable from any
    // static's initialiser, in whatever order the program's statics are made.
    constexpr EngineContext();

    template <class T>
    struct Key {
        static constexpr char id = 0;  // its address names the interface
    };
    struct Slot {
        const void* key = nullptr;
        void* service = nullptr;
        void (*eachFrame)(void*) = nullptr;
        int step = 0;
    };
    static constexpr int kMaxServices = 24;

    void* Lookup(const void* key) const;
    void Put(const void* key, void* service, void (*eachFrame)(void*), int step);

    static EngineContext none_;
    static EngineContext* current_;

    Engine* engine_ = nullptr;
    Registry registry_;
    int screenWidth_ = 0, screenHeight_ = 0;
    Insets bars_;
    Insets screenInsets_;
    Handle<Camera> mainCamera_;
    Handle<EventSystem> eventSystem_;
    // Those with a frame step first, by step; then the others.
    std::array<Slot, kMaxServices> services_{};
    int serviceCount_ = 0;
    mutable std::unique_ptr<ThreadReaper> reaper_;  // last: its workers are joined first
};

// The live engine's context, or the null context.
inline EngineContext& Context() {
    return *EngineContext::current_;
}

}  // namespace vx
