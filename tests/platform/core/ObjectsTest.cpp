/*
 * Checks how the engine identifies, copies, places and addresses scene objects. Handles are tested
 * across destruction, slot reuse, tree copies and scene reloads; transforms across parenting,
 * rotation and the stillness of a turn by nothing; and scene messages across threads and changes
 * to the objects they name. Destruction, queued loads and queued messages take effect when the
 * engine steps, so a test sets up its state, steps, and then looks at the result.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "sys/Log.h"

namespace vx {
namespace {

// A component that points at others: inside its own tree and outside it.
class Linker : public ComponentOf<Linker> {
  public:
    Handle<SceneObject> child;
    Handle<Linker> sibling;
    Handle<SceneObject> outside;
    // These handles live in the vector's storage, outside the component's own memory, and must be
    // remapped on a copy just the same.
    std::vector<Handle<SceneObject>> list;
};

using Objects = test::EngineFixture;

TEST_F(Objects, HandleReadsAbsentAfterDestroyEvenWhenTheSlotIsReused) {
    SceneObject* a = engine->Create("a");
    Handle<SceneObject> h = a;
    EXPECT_EQ(h.get(), a);
    engine->Destroy(a);
    Step();
    EXPECT_FALSE(h);
    // New objects give the freed slot a chance to be taken again. The old handle must stay absent
    // even then, so a matching slot alone cannot be enough.
    for (int i = 0; i < 10; ++i) engine->Create("filler");
    EXPECT_FALSE(h) << "a new object in the old slot is not the old one";
    EXPECT_FALSE(Handle<SceneObject>()) << "a default handle is absent";
}

TEST_F(Objects, CopyRemapsHandlesInsideTheTreeAndKeepsOutsideOnes) {
    SceneObject* outside = engine->Create("outside");
    SceneObject* prefab = engine->CreateTemplate("prefab");
    SceneObject* c1 = engine->Create("c1", prefab);
    SceneObject* c2 = engine->Create("c2", prefab);
    Linker* root = prefab->AddComponent<Linker>();
    Linker* inner = c1->AddComponent<Linker>();
    root->child = c1;
    root->sibling = inner;
    root->outside = outside;
    root->list = {c1, c2, outside};
    // A link from the child up to the root, so remapping is checked in both directions.
    inner->sibling = root;

    SceneObject* copy = engine->Copy(*prefab);
    auto* croot = copy->GetComponent<Linker>();
    ASSERT_NE(croot, nullptr);
    ASSERT_EQ(copy->transform().childCount(), 2u);
    // Children keep their order in a copy, so child 0 is the copy of c1 and child 1 the copy of
    // c2.
    SceneObject* cc1 = &copy->transform().child(0).object();
    SceneObject* cc2 = &copy->transform().child(1).object();
    EXPECT_EQ(croot->child.get(), cc1);
    EXPECT_EQ(croot->sibling.get(), cc1->GetComponent<Linker>());
    EXPECT_EQ(croot->outside.get(), outside);
    ASSERT_EQ(croot->list.size(), 3u);
    EXPECT_EQ(croot->list[0].get(), cc1);
    EXPECT_EQ(croot->list[1].get(), cc2);
    EXPECT_EQ(croot->list[2].get(), outside);
    EXPECT_EQ(cc1->GetComponent<Linker>()->sibling.get(), croot);
    EXPECT_EQ(root->child.get(), c1) << "the template itself is untouched";
    EXPECT_EQ(cc1->name(), "c1");
    EXPECT_FALSE(cc1->isTemplate());
}

// A component whose copy hands a handle to another thread, as a worker keeping a reference might:
// that thread's handle is none of the copy's own and keeps naming what it named.
class Lender : public ComponentOf<Lender> {
  public:
    // Declaring a copy constructor removes the implicit default one, which adding the component
    // without arguments needs.
    Lender() = default;
    // Runs inside Engine::Copy. Both members are plain pointers, so the copy shares the test's
    // handle and vector, and both must be set before the template is copied. Joining at once means
    // the worker's handle copy happens while the tree copy is in progress, and that no two threads
    // touch the vector together.
    Lender(const Lender& o) : ComponentOf<Lender>(o), lent(o.lent), kept(o.kept) {
        std::thread([this] { kept->push_back(*lent); }).join();
    }
    Handle<SceneObject>* lent = nullptr;
    std::vector<Handle<SceneObject>>* kept = nullptr;
};

TEST_F(Objects, AHandleCopiedOnAnotherThreadDuringACopyIsNotRemapped) {
    SceneObject* prefab = engine->CreateTemplate("prefab");
    SceneObject* child = engine->Create("child", prefab);
    Handle<SceneObject> lent = child;
    std::vector<Handle<SceneObject>> kept;
    kept.reserve(4);  // the kept handle is not moved while the copy is in progress
    Lender* l = prefab->AddComponent<Lender>();
    l->lent = &lent;
    l->kept = &kept;
    SceneObject* copy = engine->Copy(*prefab);
    // One entry, because copying the template once runs the copy constructor once.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].get(), child) << "not the copy's child: the worker asked for the template's";
    EXPECT_NE(&copy->transform().child(0).object(), child);
}

// Two handles are equal when they name the same object, alive or gone; a handle whose object is
// gone also equals a null handle, but never a handle to another object, gone or alive.
TEST_F(Objects, HandlesCompareEqualOnlyForTheSameObjectOrWhenGoneAgainstNull) {
    SceneObject* a = engine->Create("a");
    SceneObject* b = engine->Create("b");
    SceneObject* c = engine->Create("c");
    Handle<SceneObject> deadA = a, deadB = b;
    engine->Destroy(a);
    engine->Destroy(b);
    Step();
    SceneObject* reused = nullptr;  // a new object in a gone one's slot
    // Two slots were freed, and two new objects fill them in either order; the loop picks the one
    // that landed in a's slot.
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = engine->Create("filler");
        if (o->slot() == deadA.slot()) reused = o;
    }
    ASSERT_NE(reused, nullptr);

    struct Named {
        const char* name;
        Handle<SceneObject> handle;
        // `null` marks a handle that never named an object, `gone` one whose object was destroyed.
        // Both read as absent but compare differently.
        bool null, gone;
    };
    const std::vector<Named> handles = {
        {"null", Handle<SceneObject>(), true, false},
        {"nullptr", Handle<SceneObject>(nullptr), true, false},
        {"live c", c, false, false},
        {"gone a", deadA, false, true},
        {"gone b", deadB, false, true},
        {"new in a's slot", reused, false, false},
    };
    for (size_t i = 0; i < handles.size(); ++i)
        for (size_t k = 0; k < handles.size(); ++k) {
            const Named& x = handles[i];
            const Named& y = handles[k];
            const bool same = i == k || (x.null && y.null);
            const bool absent = (x.null || x.gone) && (y.null || y.gone);
            // Null against gone a: both absent and one null, so equal. Gone a against gone b: both
            // absent but neither null, so unequal. Gone a against the new object in its slot: one
            // is alive, so unequal. Equality is thus not transitive: both gone handles equal null,
            // yet not each other.
            const bool expected = same || (absent && (x.null || y.null));
            EXPECT_EQ(x.handle == y.handle, expected) << x.name << " == " << y.name;
            Handle<SceneObject> copy = x.handle;
            EXPECT_TRUE(copy == x.handle) << x.name << " equals its copy";
        }
    EXPECT_TRUE(deadA == static_cast<const SceneObject*>(nullptr));
    EXPECT_TRUE(Handle<SceneObject>(c) == c);
    EXPECT_FALSE(deadA == reused);
}

TEST_F(Objects, TemplatesSurviveSceneReloadAndSceneObjectsDoNot) {
    static int builds = 0;
    // A static keeps its value if the test runs again in the same process, so the count starts
    // anew here.
    builds = 0;
    SceneObject* prefab = engine->CreateTemplate("prefab");
    Handle<SceneObject> kept, scene;
    // Captures the test's locals by reference, so the builder may run only while they exist. Each
    // load overwrites `scene` with the newest level.
    engine->SetSceneBuilder([&](Engine& e) {
        ++builds;
        scene = e.Create("level");
        // On the second load the kept object is still alive, so it is not built twice.
        if (!kept) {
            kept = e.Create("kept");
            e.KeepAcrossLoads(kept.get());
        }
    });
    engine->LoadSceneNow(0);
    // A separate handle to the first level, since the reload points `scene` at the second.
    Handle<SceneObject> firstLevel = scene;
    // A copy of a template is an ordinary scene object: it goes with the scene while its template
    // stays.
    Handle<SceneObject> copy = engine->Copy(*prefab);
    engine->LoadScene(0);
    Step();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(firstLevel);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(scene) << "the new scene's object";
    EXPECT_TRUE(kept);
    EXPECT_EQ(Handle<SceneObject>(prefab).get(), prefab);
    EXPECT_EQ(engine->FindByName("level"), scene.get());
}

struct Loaded : ComponentOf<Loaded> {
    int count = 0;
    void OnSceneLoaded() override { ++count; }
};

TEST_F(Objects, EveryObjectHearsThatTheSceneLoaded) {
    Handle<Loaded> kept;
    engine->SetSceneBuilder([&](Engine& e) {
        if (!kept) {
            SceneObject* k = e.Create("kept");
            kept = k->AddComponent<Loaded>();
            e.KeepAcrossLoads(k);
        }
        e.Create("fresh")->AddComponent<Loaded>();
    });
    engine->LoadSceneNow(0);
    engine->LoadSceneNow(0);
    // The kept component hears both loads. The first "fresh" object went with its scene, so the
    // one found now has heard only the second.
    EXPECT_EQ(kept->count, 2);
    EXPECT_EQ(engine->FindByName("fresh")->GetComponent<Loaded>()->count, 1);
}

TEST_F(Objects, TransformsComposeThroughParents) {
    SceneObject* parent = engine->Create("parent");
    SceneObject* child = engine->Create("child", parent);
    parent->transform().SetLocalPosition({1, 2, 3});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by the
    // parent's (1, 2, 3) to (3, 2, 3).
    child->transform().SetLocalPosition({0, 0, 1});
    const glm::vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5);  // +z turned 90 degrees about y is +x, scaled by 2
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    // A world position has to be taken back through the parent's move, turn and scale: the world
    // origin is (1.5, -1, -0.5) in the parent's space.
    child->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(child->transform().position()), 0, 1e-5);

    // Translate moves along the object's own axes.
    SceneObject* mover = engine->Create("mover");
    mover->transform().SetLocalEulerAngles({0, 90, 0});
    mover->transform().Translate({0, 0, 2});
    EXPECT_NEAR(mover->transform().position().x, 2, 1e-5);
    // In world space the mover's own turn is ignored, so this adds 2 to z, where the call before
    // it added 2 to x.
    mover->transform().Translate({0, 0, 2}, Space::World);
    EXPECT_NEAR(mover->transform().position().z, 2, 1e-5);
}

// A spinner at time scale 0 turns by 0 degrees every frame; its picture must stand still, to the
// last bit, or a paused screen never counts as unchanged. Some rotations, normalised again, flip
// between two neighbouring values: each call is checked, not only the last.
TEST_F(Objects, ATurnByNothingLeavesTheRotationAsItIs) {
    SceneObject* o = engine->Create("spinner");
    // Four ways to change nothing: a zero angle about an own or a world axis, zero Euler angles,
    // and writing the current rotation back.
    const auto turns = std::vector<std::function<void(Transform&)>>{
        [](Transform& t) { t.Rotate(glm::vec3(0, 1, 0), 0.0f, Space::Self); },
        [](Transform& t) { t.Rotate(glm::vec3(0, 0, 1), 0.0f, Space::World); },
        [](Transform& t) { t.Rotate(glm::vec3(0, 0, 0), Space::Self); },
        [](Transform& t) { t.SetLocalRotation(t.localRotation()); },
    };
    for (const glm::quat start : {glm::quat(0.99874419f, 0, 0.0501025766f, 0),
                                  EulerToQuat({0, 6.17f, 0}), EulerToQuat({10, 20, 30})}) {
        o->transform().SetLocalRotation(start);
        // Read back after the set, as the stored value may differ from `start` in its last bits.
        // The calls must preserve what is stored.
        const glm::quat held = o->transform().localRotation();
        for (size_t k = 0; k < turns.size(); ++k) {
            SCOPED_TRACE(k);
            for (int i = 0; i < 3; ++i) {
                turns[k](o->transform());
                // Exact comparison on purpose: a tolerance would hide the last-bit changes this
                // test is about.
                ASSERT_EQ(o->transform().localRotation(), held) << "call " << i;
            }
        }
    }
}

TEST_F(Objects, EulerAnglesTurnZThenXThenY) {
    // z 90 first takes +x to +y; x 90 then takes +y to +z; y 90 then takes +z to +x.
    const glm::vec3 v = EulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.y, 0, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // The x angle stays away from 90 degrees, where the y and z turns act about the same axis and
    // the angles could not be recovered uniquely.
    const glm::vec3 angles{10, 20, 30};
    const glm::vec3 back = QuatToEuler(EulerToQuat(angles));
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
}

TEST_F(Objects, LookAtPointsForwardAtTheTargetWithTheUpHint) {
    SceneObject* eye = engine->Create("eye");
    eye->transform().SetPosition({0, 0, 0});
    eye->transform().LookAt({5, 0, 0}, {0, 1, 0});
    const glm::vec3 f = eye->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(eye->transform().up().y, 1, 1e-5);
    // Looking along +z with the hint pointing down must leave the eye upside down, not quietly
    // upright.
    eye->transform().LookAt({0, 0, 5}, {0, -1, 0});
    EXPECT_NEAR(eye->transform().forward().z, 1, 1e-5);
    EXPECT_NEAR(eye->transform().up().y, -1, 1e-5) << "the hint decides the roll";
}

TEST_F(Objects, SetParentKeepsWorldValuesOrLocalOnes) {
    SceneObject* a = engine->Create("a");
    a->transform().SetLocalPosition({10, 0, 0});
    SceneObject* b = engine->Create("b");
    b->transform().SetLocalPosition({1, 0, 0});
    // Keeps the world position: x stays 1, so under a parent at 10 the local x becomes 1 - 10 =
    // -9.
    b->SetParent(a, true);
    EXPECT_NEAR(b->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(b->transform().localPosition().x, -9, 1e-5);
    b->SetParent(nullptr, false);  // the local value stays: the world one moves
    EXPECT_NEAR(b->transform().position().x, -9, 1e-5);
}

// Notes the scene messages it gets, in a log that posted tasks write to too.
struct Receiver : ComponentOf<Receiver> {
    // Points at the fixture's log and must be set before a message arrives; Make does this.
    std::vector<std::string>* heard = nullptr;
    bool OnMessage(std::string_view method, std::string_view arg) override {
        // Returning false says the method is unknown here, which the engine reports in its log
        // when no component takes the message.
        if (method != "OnShared") return false;
        heard->push_back(object().name() + ":" + std::string(arg));
        return true;
    }
};

class SceneMessages : public Objects {
  protected:
    // The object's name is the address messages are sent to, so it must match the name given to
    // SendSceneMessage.
    Receiver* Make(const std::string& name) {
        Receiver* r = engine->Create(name)->AddComponent<Receiver>();
        r->heard = &heard;
        return r;
    }
    // Messages and posted tasks both append here, so their order relative to each other can be
    // compared.
    std::vector<std::string> heard;
    std::vector<std::string> logged;
};

TEST_F(SceneMessages, ArriveOnTheMainLoopByObjectNameInOneOrderWithPostedTasks) {
    Make("SharePlugin");
    const std::thread::id main = std::this_thread::get_id();
    bool onMain = true;
    // One thread sends all four, so their order is fixed. Messages and tasks alternate because two
    // separate queues would deliver one kind ahead of the other.
    std::thread other([&] {
        engine->SendSceneMessage("SharePlugin", "OnShared", "granted");
        engine->Post([&] {
            onMain = onMain && std::this_thread::get_id() == main;
            heard.push_back("task 1");
        });
        engine->SendSceneMessage("SharePlugin", "OnShared", "denied");
        engine->Post([&] { heard.push_back("task 2"); });
    });
    // The join puts everything in the queue before the step and ends the other thread's use of the
    // test's locals.
    other.join();
    EXPECT_TRUE(heard.empty()) << "nothing until a frame runs";
    Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"SharePlugin:granted", "task 1",
                                               "SharePlugin:denied", "task 2"}));
    EXPECT_TRUE(onMain);
}

// The object is looked up when the message is delivered, not when it is sent.
TEST_F(SceneMessages, GoToTheObjectOfThatNameAtDelivery) {
    // The sink holds `this`, so it is taken out again below before the fixture goes away.
    SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
    Receiver* gone = Make("Leaving");
    engine->SendSceneMessage("Leaving", "OnShared", "late");
    // Queue order decides: "late" is delivered before this task runs, "later" after it, when the
    // name no longer finds an object.
    engine->Post([&] { engine->Destroy(&gone->object()); });  // as an earlier callback might
    engine->SendSceneMessage("Leaving", "OnShared", "later");
    // Sent before its receiver exists. It still arrives, because the object is made before the
    // step that delivers it.
    engine->SendSceneMessage("Arriving", "OnShared", "early");
    Make("Arriving");
    // The object is found, but its receiver answers false for this method, giving the second log
    // line rather than the "no such object" one.
    engine->SendSceneMessage("Arriving", "OnUnknown", "x");
    Step(2);
    SetLogSink({});
    EXPECT_EQ(heard, (std::vector<std::string>{"Leaving:late", "Arriving:early"}));
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "core: scene message OnShared for 'Leaving': no such object",
                          "core: 'Arriving' has no method OnUnknown"}));
}

}  // namespace
}  // namespace vx
