/*
 * Checks when components are woken, enabled, stepped, disabled and destroyed, and in what order
 * across objects. Recorders append each call to one shared log, a test drives the engine through
 * loads, copies, activation changes and steps, and the whole log is compared with the expected
 * sequence. A missing, repeated or misplaced call therefore fails the comparison. Tests clear the
 * log once their setup is done, so that only the calls under study remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace vx {
namespace {

// Shared by all recorders and the spawner, since the order between objects is what the tests
// compare. It outlives each test, so the fixture empties it.
std::vector<std::string> g_log;

// Writes every lifecycle call it receives, as "name:step".
class Recorder : public ComponentOf<Recorder> {
  public:
    // Set only after the component has been added, so a call made while it is being added would be
    // logged with an empty name. A copy carries its template's id, which is why copies log as "p".
    std::string id;
    void Note(const char* step) { g_log.push_back(id + ":" + step); }
    void OnWake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterUpdate() override { Note("after"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

// Makes a copy of a template in the middle of its every-frame step.
class Spawner : public ComponentOf<Spawner> {
  public:
    Handle<SceneObject> prefab;
    bool spawned = false;
    void OnFrame() override {
        // The flag limits the spawner to one copy; without it every frame would add another and
        // later logs would grow.
        if (spawned || !prefab) return;
        spawned = true;
        // The two markers bracket the copy, so calls made inside Copy show up between them.
        g_log.push_back("spawn-begin");
        object().engine().Copy(*prefab);
        g_log.push_back("spawn-end");
    }
};

Recorder* AddRecorder(SceneObject* o, std::string id) {
    Recorder* r = o->AddComponent<Recorder>();
    r->id = std::move(id);
    return r;
}

class Lifecycle : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Cleared after the base setup, so anything logged during it is dropped too.
        g_log.clear();
    }
};

TEST_F(Lifecycle, SceneLoadWakesEveryObjectBeforeAnyFirstFrame) {
    // The builder runs when the scene is loaded, not here. The object c is a child of b, so the
    // expected order also covers a parent with its child.
    engine->SetSceneBuilder([](Engine& e) {
        AddRecorder(e.Create("a"), "a");
        SceneObject* b = e.Create("b");
        AddRecorder(b, "b");
        AddRecorder(e.Create("c", b), "c");
    });
    g_log.clear();
    engine->LoadSceneNow(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:wake", "a:enable", "b:wake", "b:enable", "c:wake",
                                               "c:enable"}));
    g_log.clear();
    Step();
    // Each phase passes over all objects before the next begins: a's frame comes after c's first,
    // and a's after-update comes after c's frame.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a:first", "b:first", "c:first", "a:frame", "b:frame",
                                        "c:frame", "a:after", "b:after", "c:after"}));
}

TEST_F(Lifecycle, ObjectMadeMidFrameWakesInsideTheCallAndStartsNextFrame) {
    SceneObject* prefab = engine->CreateTemplate("prefab");
    AddRecorder(prefab, "p");
    SceneObject* host = engine->Create("host");
    host->AddComponent<Spawner>()->prefab = prefab;
    Step();  // the spawner's first frame and its first every-frame step
    // The copy wakes between the markers but gets neither a frame nor an after-update in the frame
    // that made it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"spawn-begin", "p:wake", "p:enable", "spawn-end"}));
    g_log.clear();
    Step();
    // No spawn markers here, as the spawner has already made its one copy.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:first", "p:frame", "p:after"}));
}

TEST_F(Lifecycle, TemplatesNeverWake) {
    g_log.clear();
    SceneObject* prefab = engine->CreateTemplate("prefab");
    AddRecorder(prefab, "p");
    // An object created under a template belongs to the template, so its recorder must stay silent
    // as well.
    AddRecorder(engine->Create("child", prefab), "q");
    Step(3);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(prefab->activeInHierarchy());
}

TEST_F(Lifecycle, ActivationFollowsParentsAndChildren) {
    SceneObject* parent = engine->Create("parent");
    SceneObject* child = engine->Create("child", parent);
    AddRecorder(child, "c");
    Step();
    g_log.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The child is already inactive through its parent, so this logs no second disable. The log
    // gains one disable when the parent goes off and one enable when the child's own flag comes
    // back on.
    child->SetActive(false);
    parent->SetActive(true);  // the child stays off: its own flag is off
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    Step();
    // No wake or first frame here: both happened before the log was cleared, and enabling again
    // does not repeat them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable", "c:enable", "c:frame", "c:after"}));
}

TEST_F(Lifecycle, FirstActivationOfAnInactiveObjectWakesIt) {
    SceneObject* prefab = engine->CreateTemplate("prefab");
    // The template's own active flag is copied, so the copy starts switched off.
    prefab->SetActive(false);
    AddRecorder(prefab, "p");
    g_log.clear();
    SceneObject* copy = engine->Copy(*prefab);
    Step();
    EXPECT_TRUE(g_log.empty()) << "an inactive copy neither wakes nor steps";
    copy->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:wake", "p:enable"}));
    copy->SetActive(false);
    // Switched off and on before any step, the copy still owes its first frame. It comes once, in
    // the next step, and the wake is not repeated.
    copy->SetActive(true);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:wake", "p:enable", "p:disable", "p:enable",
                                               "p:first", "p:frame", "p:after"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    SceneObject* parent = engine->Create("parent");
    SceneObject* child = engine->Create("child", parent);
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    // Handles can be asked after the objects are gone; the raw pointers must not be used after the
    // second step.
    Handle<SceneObject> hp = parent, hc = child;
    Handle<Recorder> hr = child->GetComponent<Recorder>();
    Step();
    g_log.clear();
    engine->Destroy(parent);
    EXPECT_TRUE(hp) << "still there until the frame ends";
    Step();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    // The doomed objects still get their full last frame. Then the whole tree is disabled before
    // any of it is destroyed, parent ahead of child in both passes.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"p:frame", "c:frame", "p:after", "c:after", "p:disable",
                                        "c:disable", "p:destroy", "c:destroy"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsItsSteps) {
    SceneObject* o = engine->Create("o");
    Recorder* r = AddRecorder(o, "r");
    Step();
    g_log.clear();
    r->SetEnabled(false);
    Step();
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r:disable", "r:enable", "r:frame", "r:after"}));
}

TEST_F(Lifecycle, FindsByNameTagAndType) {
    SceneObject* a = engine->Create("alpha");
    a->SetTag("Player");
    SceneObject* b = engine->Create("beta");
    AddRecorder(b, "b");
    EXPECT_EQ(engine->FindByName("alpha"), a);
    EXPECT_EQ(engine->FindWithTag("Player"), a);
    EXPECT_EQ(engine->FindComponent<Recorder>(), b->GetComponent<Recorder>());
    b->SetActive(false);
    EXPECT_EQ(engine->FindComponent<Recorder>(), nullptr) << "inactive objects are not found";
    EXPECT_EQ(engine->FindByName("gamma"), nullptr);
}

}  // namespace
}  // namespace vx
