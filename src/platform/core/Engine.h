#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/EngineContext.h"
#include "core/Input.h"
#include "core/Physics.h"
#include "core/SceneObject.h"
#include "core/Scheduler.h"
#include "core/Time.h"

namespace vx {

// What a backend does for the engine inside a frame: draw it.
class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void Render() = 0;
};

// The engine: owns every scene object and template, runs the lifecycle and the frame order.
//
// Frame order: input -> what was posted (DeliverPosted) -> physics contacts -> first-frame steps
// -> every-frame steps -> resumed sequences (one-frame and timed waits) -> after-update steps ->
// render -> end-of-frame waits -> deferred destruction -> pending scene load. No list is changed
// while it is being walked: first-frame steps join the frame lists in their own phase, destruction
// waits for its point.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // The process-wide services (core/EngineContext.h); current while this engine lives.
    EngineContext& context() { return context_; }

    // --- objects -------------------------------------------------------------------------
    // A new scene object (active), optionally under `parent`. A child of a template is part of
    // that template.
    SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // A template root: kept outside the scene for the whole program, never woken.
    SceneObject* CreateTemplate(std::string name);
    // A deep copy of `original` (template or scene object) under `parent`, local values kept.
    // Handles inside the copied tree point into the copy; handles to outside objects are kept.
    // If the copy is active it wakes and enables inside this call.
    SceneObject* Copy(const SceneObject& original, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame, with its children.
    void Destroy(SceneObject* object);
    void KeepAcrossLoads(SceneObject* object);

    SceneObject* FindByName(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent() const {
        for (SceneObject* o : objects_)
            if (o->inScene_ && o->activeInHierarchy_ && !o->destroyPending_)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    size_t objectCount() const { return objects_.size(); }
    // Scene objects and templates in creation order, for walkers such as the renderer. Not to be
    // changed through; it changes only at the frame's creation and destruction points.
    const std::vector<SceneObject*>& objects() const { return objects_; }

    // --- scene ---------------------------------------------------------------------------
    // The builder of scene 0: it creates the scene's objects; they wake once it has returned.
    void SetSceneBuilder(std::function<void(Engine&)> builder);
    // Loads at the end of the current frame (or the next one, between frames).
    void LoadScene(int index);
    // Loads at once; for start-up and tests, never inside a frame.
    void LoadSceneNow(int index = 0);
    int sceneLoadCount() const { return sceneLoads_; }

    // --- frame loop ----------------------------------------------------------------------
    // One frame of `unscaledDelta` real seconds (clamped to the long-frame limit). Without
    // `draw` the frame runs whole but the renderer is not called (a hidden window's frame).
    // The frame loop (core/FrameLoop.h) is what calls this; tests may step it directly.
    void Step(float unscaledDelta, bool draw = true);
    void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }

    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    PhysicsWorld& physics() { return physics_; }
    Scheduler& scheduler() { return scheduler_; }

    // Scene messages may come from any thread; they are delivered on the main loop: `method` with
    // `argument` on the components of the active object named `objectName` when it is delivered
    // (none by then: logged and dropped). A message is a posted task: messages and tasks run in
    // the one order they were sent in.
    void SendSceneMessage(std::string objectName, std::string method, std::string argument);
    // Runs `task` on the main loop, at the frame's delivery point, in the order posted. Safe from
    // any thread: how an SDK's callbacks reach the game.
    void Post(std::function<void()> task);
    // Called, from the posting thread, when a task or scene message arrives with none waiting:
    // it ends the frame loop's wait for events (the loop sets it for its lifetime). It must not
    // post itself.
    void SetWake(std::function<void()> wake);
    // The frame's delivery point on its own: scene messages and posted tasks, then the installed
    // services' frame steps (EngineContext::RunFrameSteps: the store's notifications, the
    // network's poll, the push notifications and the settings store's retry).
    // Every frame runs it after input; a hidden window's loop runs it on every wake, with no
    // frame, so what other threads send still arrives while nothing is drawn.
    void DeliverPosted();

    void RequestQuit(int code = 0) {
        quitRequested_ = true;
        exitCode_ = code;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // --- dispatcher (called by objects and components) --------------------------------------
    void OnActiveChanged(SceneObject& object);
    void OnComponentAttached(Component& c);
    void OnComponentEnabledChanged(Component& c);

  private:
    void Propagate(SceneObject& o);
    void WakeAndEnable(Component& c);
    void DisableComponent(Component& c);
    void RunFirstFrames();
    void DeliverMessages();
    void DeliverMessage(const std::string& objectName, const std::string& method,
                        const std::string& argument);
    void DestroyPending();
    void DestroyNow(SceneObject& o);
    void CollectTree(SceneObject& o, std::vector<SceneObject*>& out);
    void CompactLists();
    void InsertOrdered(std::vector<Component*>& list, Component* c);
    SceneObject* CopyTree(const SceneObject& src, SceneObject* parent,
                          std::vector<std::pair<uint32_t, Entity*>>& map);
    void RegisterObject(std::unique_ptr<SceneObject> o);

    EngineContext context_;  // first: current before any object exists, gone after the last

    std::vector<std::unique_ptr<SceneObject>> owned_;
    std::vector<SceneObject*> objects_;  // scene objects and templates, in creation order
    std::vector<Component*> frameList_, afterList_;
    std::vector<Component*> startQueue_, startProcessing_;
    std::vector<Handle<SceneObject>> destroyQueue_;
    uint64_t nextOrder_ = 1;
    bool loading_ = false;
    bool listsDirty_ = false;
    int pendingScene_ = -1;
    int sceneLoads_ = 0;
    std::function<void(Engine&)> builder_;
    FrameRenderer* renderer_ = nullptr;

    // Posted tasks, scene messages among them, in the order sent.
    std::mutex postMutex_;
    std::vector<std::function<void()>> tasks_, tasksProcessing_;
    std::function<void()> wake_;  // under postMutex_

    TimeState time_;
    InputState input_;
    PhysicsWorld physics_;
    Scheduler scheduler_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace vx
