/*
 * Owns the scene's objects and takes their components through each frame. Creation, copying,
 * activation changes and scene loads go through Propagate, which wakes and enables components and
 * queues them for a first frame; RunFirstFrames then puts them into the two ordered lists that
 * Step walks. Destroy and LoadScene only record a request, which Step carries out at its end, so
 * the raw pointers in those lists stay valid during the walks. Post and SetWake share a mutex; the
 * other state has no lock and belongs to the main loop.
 */
#include "core/Engine.h"

#include <algorithm>
#include <cassert>

#include "sys/Application.h"
#include "sys/Log.h"

namespace vx {

Engine::Engine() : context_(*this) {
    frameList_.reserve(1024);
    afterList_.reserve(256);
    startQueue_.reserve(256);
    startProcessing_.reserve(256);
    destroyQueue_.reserve(64);
    objects_.reserve(1024);
    owned_.reserve(1024);
    // The handler captures nothing and looks the engine up when it is called, so it needs a
    // current engine then; the destructor removes it before tearing anything down.
    Application::SetQuitHandler([](int code) { Engine::Current().RequestQuit(code); });
}

Engine::~Engine() {
    Application::SetQuitHandler(nullptr);
    // Sequences hold their hosts: end them before any object goes.
    for (SceneObject* o : objects_)
        for (auto& c : o->components_) scheduler_.StopAllOf(*c);
    // These lists hold raw pointers, so they are emptied before owned_ frees the objects and
    // components behind them.
    frameList_.clear();
    afterList_.clear();
    objects_.clear();
    owned_.clear();
}

// Needs a running engine; callers that may run without one ask HasCurrent first.
Engine& Engine::Current() {
    Engine* engine = Context().engine();
    assert(engine && "no engine is running");
    return *engine;
}

bool Engine::HasCurrent() {
    return Context().engine() != nullptr;
}

// ---- objects --------------------------------------------------------------------------------

void Engine::RegisterObject(std::unique_ptr<SceneObject> o) {
    // The raw pointer is taken first, because the move on the next line leaves `o` null.
    objects_.push_back(o.get());
    owned_.push_back(std::move(o));
}

SceneObject* Engine::Create(std::string name, SceneObject* parent) {
    const bool isTemplate = parent && parent->isTemplate();
    auto o = std::make_unique<SceneObject>(*this, std::move(name), isTemplate);
    SceneObject* raw = o.get();
    RegisterObject(std::move(o));
    if (parent) raw->transform_.SetParent(&parent->transform_, false);
    raw->inScene_ = !isTemplate;
    // While a scene is being built nothing wakes here; LoadSceneNow propagates from the new roots
    // once the builder has returned.
    if (raw->inScene_ && !loading_) Propagate(*raw);
    return raw;
}

SceneObject* Engine::CreateTemplate(std::string name) {
    auto o = std::make_unique<SceneObject>(*this, std::move(name), true);
    SceneObject* raw = o.get();
    RegisterObject(std::move(o));
    return raw;
}

// Copies `src` and its subtree, parents first, and adds a pair (original's slot, copy) to `map`
// for each object and component. No lifecycle step is run from here: Copy does that once handles
// and scene flags are right.
SceneObject* Engine::CopyTree(const SceneObject& src, SceneObject* parent,
                              std::vector<std::pair<uint32_t, Entity*>>& map) {
    auto o = std::make_unique<SceneObject>(*this, src.name_, false);
    SceneObject* dst = o.get();
    RegisterObject(std::move(o));
    map.emplace_back(src.slot(), dst);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->active_ = src.active_;
    dst->transform_.localPosition_ = src.transform_.localPosition_;
    dst->transform_.localRotation_ = src.transform_.localRotation_;
    dst->transform_.localScale_ = src.transform_.localScale_;
    if (parent) {
        dst->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&dst->transform_);
    }
    dst->transform_.dirty_ = true;
    for (const auto& c : src.components_) {
        // Beyond its Entity base, Component's copy constructor takes over only the enabled flag,
        // so the copy starts unwoken, unstarted and without an object, whatever state the original
        // is in.
        std::unique_ptr<Component> copy = c->Clone();
        map.emplace_back(c->slot(), copy.get());
        copy->object_ = dst;
        // Copies don't pass through OnComponentAttached, so they get their order number here: an
        // object's components come before those of its children.
        copy->order_ = nextOrder_++;
        dst->components_.push_back(std::move(copy));
    }
    for (Transform* child : src.transform_.children_) CopyTree(child->object(), dst, map);
    return dst;
}

// Copies the tree, then redirects the handles gathered by the tracker. If the original in slot 5
// was copied, a handle naming slot 5 is found in the sorted map and reset to the copy; a handle to
// slot 9 outside the tree finds no equal entry and keeps its target.
SceneObject* Engine::Copy(const SceneObject& original, SceneObject* parent) {
    std::vector<std::pair<uint32_t, Entity*>> map;
    CopyTracker tracker;
    SceneObject* root;
    {
        CopyTracker::Scope copying(tracker);
        // Built without a parent and attached later: if `parent` lies inside `original`, linking
        // it now would grow a child list that CopyTree is still walking.
        root = CopyTree(original, nullptr, map);
    }

    std::sort(map.begin(), map.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (HandleBase* h : tracker.handles) {
        auto it = std::lower_bound(map.begin(), map.end(), h->slot(),
                                   [](const auto& e, uint32_t s) { return e.first < s; });
        // Only a handle that still names the original (same generation) is remapped.
        if (it != map.end() && it->first == h->slot() && h->entity() &&
            h->entity()->slot() == h->slot())
            h->Reset(it->second);
    }
    if (parent) root->transform_.SetParent(&parent->transform_, false);

    std::vector<SceneObject*> tree;
    CollectTree(*root, tree);
    const bool isTemplate = parent && parent->isTemplate();
    // The whole tree gets its flags before Propagate, since a wake step may run game code that
    // reaches any part of the copy.
    for (SceneObject* o : tree) {
        o->template_ = isTemplate;
        o->inScene_ = !isTemplate;
    }
    if (!isTemplate && !loading_) Propagate(*root);
    return root;
}

void Engine::CollectTree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform_.children_) CollectTree(c->object(), out);
}

// Only marks and queues; a null or already marked object is ignored. The object drops out of
// FindByName and FindWithTag at once, but its components keep running until DestroyPending.
void Engine::Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object);
}

void Engine::KeepAcrossLoads(SceneObject* object) {
    // The mark goes on the root because LoadSceneNow tests only roots and removes or keeps a tree
    // as a whole.
    if (object) object->root().keptAcrossLoads_ = true;
}

SceneObject* Engine::FindByName(std::string_view name) const {
    for (SceneObject* o : objects_)
        if (o->inScene_ && o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name)
            return o;
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (SceneObject* o : objects_)
        if (o->inScene_ && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o;
    return nullptr;
}

// ---- the dispatcher: the one place that decides the lifecycle order --------------------------

void Engine::OnActiveChanged(SceneObject& object) {
    if (object.inScene_ && !loading_) Propagate(object);
}

void Engine::OnComponentAttached(Component& c) {
    // Numbered even when it can't wake yet, so the frame phases follow the order of attachment and
    // not the order of enabling.
    c.order_ = nextOrder_++;
    if (c.object_->inScene_ && c.object_->activeInHierarchy_ && !loading_) WakeAndEnable(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    SceneObject& o = *c.object_;
    // The component's own flag has already changed; if its object becomes active later, Propagate
    // reads the flag then.
    if (!o.inScene_ || !o.activeInHierarchy_ || loading_) return;
    if (c.enabled_)
        WakeAndEnable(c);
    else
        DisableComponent(c);
}

// Brings the active-in-hierarchy flag of `o` and its subtree in line with the active flags,
// parents before children. A component wakes once, the first time its object is active, and
// enables right after; deactivation disables and ends the sequences its object hosts.
void Engine::Propagate(SceneObject& o) {
    const SceneObject* p = o.parent();
    // A pending destruction counts as inactive, which is how DestroyNow switches a whole tree off
    // through this method.
    const bool want = o.active_ && !o.destroyPending_ && (!p || p->activeInHierarchy_);
    if (want == o.activeInHierarchy_) {
        // Children need an active parent, so below an object that stays inactive there is nothing
        // to turn on or off.
        if (!want) return;
        // Already active: children may still differ (for example, freshly built ones).
        for (size_t i = 0; i < o.transform_.children_.size(); ++i)
            Propagate(o.transform_.children_[i]->object());
        return;
    }
    // Set before any callback, so a nested Propagate or a component attached during a wake step
    // sees the new state.
    o.activeInHierarchy_ = want;
    if (want) {
        // Walked by index because a callback may attach components and move the array; the loop
        // ends early if one of them deactivates this object.
        for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i)
            WakeAndEnable(*o.components_[i]);
    } else {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // Sequences end even for a component that is already disabled: SetEnabled(false) alone
            // leaves them running, so some may still be hosted here.
            scheduler_.StopAllOf(c);
            DisableComponent(c);
        }
    }
    for (size_t i = 0; i < o.transform_.children_.size(); ++i)
        Propagate(o.transform_.children_[i]->object());
}

// A disabled component still wakes with its object but isn't enabled. Each flag is set before its
// callback, so a callback that leads back here doesn't run the same step twice.
void Engine::WakeAndEnable(Component& c) {
    if (c.destroyed_) return;
    if (!c.woken_) {
        c.woken_ = true;
        c.OnWake();
        if (!c.object_->activeInHierarchy_) return;  // wake turned its own object off
    }
    if (c.enabled_ && !c.running_) {
        c.running_ = true;
        c.OnEnable();
        // running_ is tested again because OnEnable may have disabled the component. startQueued_
        // keeps a single entry when it is enabled, disabled and enabled again before its first
        // frame.
        if (!c.started_ && !c.startQueued_ && c.running_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    }
}

void Engine::DisableComponent(Component& c) {
    // Pairs each OnDisable with an earlier enable: a component that isn't running gets no call.
    if (!c.running_) return;
    c.running_ = false;
    c.OnDisable();
}

// Keeps the list sorted by order_. With 2, 5 and 9 in the list, a component numbered 7 goes in
// before 9, so one that starts late still runs in its creation place.
void Engine::InsertOrdered(std::vector<Component*>& list, Component* c) {
    auto it = std::upper_bound(
        list.begin(), list.end(), c,
        [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    list.insert(it, c);
}

void Engine::RunFirstFrames() {
    // The queue is swapped out before the walk, so a component enabled by another's first-frame
    // step lands in the fresh queue and has its own first frame in the next Step.
    startProcessing_.swap(startQueue_);
    startQueue_.clear();
    std::sort(startProcessing_.begin(), startProcessing_.end(),
              [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    for (Component* c : startProcessing_) {
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->running_) continue;  // turned off before its first frame: queued again on enable
        c->started_ = true;
        // The component joins the lists for the steps it overrides just before its first-frame
        // step; Step walks those lists afterwards, so its every-frame step can follow in the same
        // frame.
        const uint8_t steps = c->steps();
        if (steps & kStepFrame) InsertOrdered(frameList_, c);
        if (steps & kStepAfterUpdate) InsertOrdered(afterList_, c);
        c->OnFirstFrame();
    }
    startProcessing_.clear();
}

// ---- scene ----------------------------------------------------------------------------------

void Engine::SetSceneBuilder(std::function<void(Engine&)> builder) {
    builder_ = std::move(builder);
}

void Engine::LoadScene(int index) {
    if (index != 0) {
        Log("core: there is only scene 0; scene " + std::to_string(index) + " was asked for");
        return;
    }
    // Several requests in one frame lead to a single load.
    pendingScene_ = index;
}

void Engine::LoadSceneNow(int index) {
    // Cleared first, so a LoadScene call made by a callback during this load is kept and served at
    // the end of a later frame.
    pendingScene_ = -1;
    // Everything not kept goes, children with their parents.
    for (SceneObject* o : objects_)
        if (o->inScene_ && !o->transform_.parent_ && !o->keptAcrossLoads_) Destroy(o);
    DestroyPending();

    // Taken after the destruction has shrunk objects_, so it marks where the builder's objects
    // begin.
    const size_t firstNew = objects_.size();
    loading_ = true;
    if (builder_) builder_(*this);
    loading_ = false;
    // Every object of the new scene wakes (and enables) before any first-frame step runs.
    for (size_t i = firstNew; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i];
        if (o->inScene_ && !o->transform_.parent_) Propagate(*o);
    }
    ++sceneLoads_;
    // Runs over kept objects as well as new ones, by index because a callback may create objects
    // and grow the list.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i];
        if (!o->inScene_ || !o->activeInHierarchy_) continue;
        for (size_t k = 0; k < o->components_.size(); ++k)
            if (o->components_[k]->running_) o->components_[k]->OnSceneLoaded();
    }
}

// ---- destruction ----------------------------------------------------------------------------

void Engine::DestroyPending() {
    // The size is read on each pass, so objects queued by an OnDestroy callback are destroyed in
    // this same run.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // A child already went with its parent when the parent came first.
        if (SceneObject* o = destroyQueue_[i].get()) DestroyNow(*o);
    }
    destroyQueue_.clear();
    if (listsDirty_) CompactLists();
}

// Frees a tree in a fixed order: switch it off, run the destroy steps while all its objects still
// exist, remove the raw pointers to it, then release ownership.
void Engine::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    for (SceneObject* o : tree) o->destroyPending_ = true;
    if (root.inScene_) Propagate(root);  // disables, ends sequences
    for (SceneObject* o : tree)
        for (auto& c : o->components_) {
            scheduler_.StopAllOf(*c);
            // A component that never woke gets no destroy step.
            if (c->woken_ && !c->destroyed_) c->OnDestroy();
            c->destroyed_ = true;
            c->running_ = false;
        }
    listsDirty_ = true;
    CompactLists();  // no list may keep a pointer to what is about to be freed
    // Takes the root out of a surviving parent's child list before the memory goes.
    root.transform_.SetParent(nullptr, false);
    std::vector<SceneObject*> doomed(tree);
    std::sort(doomed.begin(), doomed.end());
    auto isDoomed = [&](SceneObject* o) {
        return std::binary_search(doomed.begin(), doomed.end(), o);
    };
    std::erase_if(objects_, isDoomed);
    // Reads destroyed_ through the pointers, so it has to run before owned_ releases the
    // components.
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    std::erase_if(owned_, [&](const std::unique_ptr<SceneObject>& o) { return isDoomed(o.get()); });
}

void Engine::CompactLists() {
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(frameList_, gone);
    std::erase_if(afterList_, gone);
    listsDirty_ = false;
}

// ---- messages -------------------------------------------------------------------------------

// A scene message is a posted task that looks its object up when it runs: one queue, one order
// for both, and an object gone by then only costs a log line.
void Engine::SendSceneMessage(std::string objectName, std::string method, std::string argument) {
    // The task owns its strings, since the sender's may be gone when it runs.
    Post([this, object = std::move(objectName), method = std::move(method),
          argument = std::move(argument)] { DeliverMessage(object, method, argument); });
}

void Engine::Post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(postMutex_);
    // Only the first of a batch wakes the loop: the rest are delivered with it.
    const bool first = tasks_.empty();
    tasks_.push_back(std::move(task));
    // Called with postMutex_ held, so a wake function that posts would block on its own lock. In
    // return, once SetWake has returned, the previous function is no longer being called.
    if (first && wake_) wake_();
}

void Engine::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(postMutex_);
    wake_ = std::move(wake);
}

void Engine::DeliverPosted() {
    DeliverMessages();
    context_.RunFrameSteps();
}

void Engine::DeliverMessages() {
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        if (tasks_.empty()) return;
        // Only the swap is under the lock: tasks may then post without blocking, and the emptied
        // queue makes the next Post wake the loop again.
        tasksProcessing_.swap(tasks_);
    }
    // Tasks posted by these run in the next frame.
    for (auto& task : tasksProcessing_) task();
    tasksProcessing_.clear();
}

void Engine::DeliverMessage(const std::string& objectName, const std::string& method,
                            const std::string& argument) {
    SceneObject* o = FindByName(objectName);
    if (!o) {
        Log("core: scene message " + method + " for '" + objectName + "': no such object");
        return;
    }
    bool handled = false;
    // Each running component is offered the message, even after one has handled it; the log line
    // appears only if none did.
    for (size_t i = 0; i < o->components_.size(); ++i)
        if (o->components_[i]->running_) handled |= o->components_[i]->OnMessage(method, argument);
    if (!handled) Log("core: '" + objectName + "' has no method " + method);
}

// ---- the frame ------------------------------------------------------------------------------

void Engine::Step(float unscaledDelta, bool draw) {
    TimeState& t = time_;
    // A negative delta counts as 0 and a long one is cut. With a limit of 0.1 and a timeScale of
    // 0.5, a delta of 0.5 moves unscaledTime by 0.1 and time by 0.05.
    const float dt = std::clamp(unscaledDelta, 0.0f, t.maximumDeltaTime);
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    ++t.frameCount;
    scheduler_.BeginFrame(t.frameCount, t.time);

    // Input and application events.
    input_.BeginFrame(
        t.unscaledTime,
        [this](bool paused) {
            for (size_t i = 0; i < objects_.size(); ++i) {
                SceneObject* o = objects_[i];
                if (!o->inScene_ || !o->activeInHierarchy_) continue;
                for (size_t k = 0; k < o->components_.size(); ++k)
                    if (o->components_[k]->running_) o->components_[k]->OnAppPause(paused);
            }
        },
        [this] { RequestQuit(0); });
    // Comes before RunFirstFrames, so an object created by a posted task can have its first frame
    // in this same Step.
    DeliverPosted();

    physics_.DispatchContacts();
    RunFirstFrames();

    // A disabled component stays in the list and is skipped, so enabling it again needs no new
    // insertion.
    for (size_t i = 0, n = frameList_.size(); i < n; ++i) {
        Component* c = frameList_[i];
        if (c->running_) c->OnFrame();
    }
    scheduler_.ResumeFrameAndTimed();
    for (size_t i = 0, n = afterList_.size(); i < n; ++i) {
        Component* c = afterList_[i];
        if (c->running_) c->OnAfterUpdate();
    }
    if (renderer_ && draw) renderer_->Render();
    scheduler_.ResumeEndOfFrame();
    // Destruction comes before the load and after the last sequence step, so what was marked
    // during the frame can still be used until here.
    if (!destroyQueue_.empty()) DestroyPending();
    if (pendingScene_ >= 0) LoadSceneNow(pendingScene_);
}

// ---- time and input facades -----------------------------------------------------------------

namespace Time {
// These facades look the engine up on each call, so they need a running one.
float deltaTime() {
    return Engine::Current().time().deltaTime;
}
float unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return Engine::Current().time().fixedDeltaTime;
}
float timeScale() {
    return Engine::Current().time().timeScale;
}
void SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops game time instead of running it backwards.
    Engine::Current().time().timeScale = std::max(0.0f, scale);
}
int targetFrameRate() {
    return Engine::Current().time().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    Engine::Current().time().targetFrameRate = fps;
}
double time() {
    return Engine::Current().time().time;
}
uint64_t frameCount() {
    return Engine::Current().time().frameCount;
}
}  // namespace Time

namespace Input {
bool PointerPressed() {
    return Engine::Current().input().pointerPressed();
}
bool PointerReleased() {
    return Engine::Current().input().pointerReleased();
}
bool PointerHeld() {
    return Engine::Current().input().pointerHeld();
}
glm::vec2 PointerPosition() {
    return Engine::Current().input().pointerPosition();
}
bool BackPressed() {
    return Engine::Current().input().backForGame();
}
}  // namespace Input

}  // namespace vx
