/*
 * Runs the timed routines of Actions one frame at a time and compares the values they leave on an
 * object with worked-out numbers. A test builds a target, starts a sequence on the shared host
 * from inside a frame, then steps the engine and reads the target through a probe. Two timing
 * forms are told apart: form A shows its first step in the start call and lands exactly on its end
 * value, while form B shows the start value first and ends without applying the target. Further
 * tests cover pausing by time scale, destroyed targets, easing, endless turning, shaking and the
 * per-frame RotateAgainstTarget call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/Physics.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "foundation/Actions.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "sys/Random.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace vx {
namespace {

// An empty component that gives the sequences something to run on, apart from the targets they
// change.
class Host : public ComponentOf<Host> {};

using Build = std::function<Sequence(SceneObject&)>;
using Probe = std::function<glm::vec4(SceneObject&)>;

// The probes all return a vec4, so one table can hold positions, scales, rotations and colours.
// Three-part values get a 0 as the fourth.
glm::vec4 LocalPosition(SceneObject& o) {
    return glm::vec4(o.transform().localPosition(), 0);
}
glm::vec4 WorldPosition(SceneObject& o) {
    return glm::vec4(o.transform().position(), 0);
}
glm::vec4 LocalScale(SceneObject& o) {
    return glm::vec4(o.transform().localScale(), 0);
}
// Compared part by part, so q and -q count as different although they are the same rotation; use
// AngleBetween where the sign may differ.
glm::vec4 AsVec4(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}
glm::vec4 LocalRotation(SceneObject& o) {
    return AsVec4(o.transform().localRotation());
}
glm::vec4 WorldRotation(SceneObject& o) {
    return AsVec4(o.transform().rotation());
}
glm::vec4 SpriteColor(SceneObject& o) {
    return o.GetComponent<SpriteRenderer>()->color;
}
glm::vec4 ImageColor(SceneObject& o) {
    return o.GetComponent<Image>()->color;
}
glm::vec4 TextColor(SceneObject& o) {
    return o.GetComponent<Text>()->color;
}
glm::vec4 StartColor(SceneObject& o) {
    return o.GetComponent<ParticleSystem>()->startColor;
}

// In degrees; from the turn that leads from a to b, which keeps its precision near 0.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions this is the turn from a to b, with the sine of half the angle in the
    // vector part and the cosine in w. A 90 degree turn gives atan2(0.7071, 0.7071) = 45 degrees,
    // doubled to 90. The absolute value of w picks the shorter way round, so the result stays
    // within 0 to 180.
    const glm::quat r = glm::conjugate(a) * b;
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(r.x, r.y, r.z)), std::abs(r.w)));
}

// Red, green and blue differ, so a swapped channel shows up, and alpha starts at 1 so that a fade
// has room to fall.
const Color kTint(0.2f, 0.4f, 0.6f, 1.0f);

class ActionsTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes the shakes draw the same numbers on every run.
        Random::Seed(20);
        host = engine->Create("host")->AddComponent<Host>();
    }

    // Carries one of every component the cases ask for, so any routine in the tables can be built
    // on it. It has no parent, so its local and world values agree.
    SceneObject* NewTarget() {
        SceneObject* o = engine->Create("target");
        o->transform().SetLocalPosition({1, 2, 3});
        o->AddComponent<SpriteRenderer>()->color = kTint;
        o->AddComponent<Image>()->color = kTint;
        o->AddComponent<Text>()->color = kTint;
        o->AddComponent<ParticleSystem>()->startColor = kTint;
        o->AddComponent<Rigidbody>();
        return o;
    }

    // Callers start routines from inside a frame, so the first step sees that frame's time; one
    // frame is stepped before the start to give the first step the same.
    SequenceHandle StartInFrame(Sequence s, float dt = kFrame) {
        Step(1, dt);
        // Start runs the sequence up to its first pause before it returns, so a reading taken
        // right after it already shows the first step.
        return host->Start(std::move(s));
    }

    // The probe's readings right after the start call and after each frame, up to and including
    // the frame in which the sequence ended.
    std::vector<glm::vec4> RunToEnd(SequenceHandle h, SceneObject& o, const Probe& probe,
                                    float dt = kFrame) {
        // This entry belongs to the start call, so the number of frames stepped is the size minus
        // one.
        std::vector<glm::vec4> readings{probe(o)};
        // The limit keeps a sequence that never ends from hanging the run; the check after the
        // loop then reports it.
        for (int i = 0; i < 1000 && h.running(); ++i) {
            Step(1, dt);
            readings.push_back(probe(o));
        }
        EXPECT_FALSE(h.running());
        return readings;
    }

    // Counts how often the value differs from the one before it, so repeats add nothing: before =
    // 1 and readings 2, 3, 3 give 2. The comparison is exact, which means that even a
    // rounding-sized step counts.
    static int Changes(const glm::vec4& before, const std::vector<glm::vec4>& readings) {
        int n = 0;
        glm::vec4 last = before;
        for (const glm::vec4& r : readings) {
            if (r != last) ++n;
            last = r;
        }
        return n;
    }

    Host* host = nullptr;
};

// Each component is checked on its own, so a failure names the one that is off.
void ExpectNear(const glm::vec4& a, const glm::vec4& b, float tolerance) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

// --- form A ------------------------------------------------------------------------------------

struct FormACase {
    const char* name;
    Build build;
    Probe probe;
    glm::vec4 end;
    int applied;  // ceil(duration / share per frame)
    // 0 asks for exact equality with the end value; the rotation cases allow a small rounding
    // error instead.
    float tolerance;
    // An eased routine settles within float precision before its end, so its last values repeat
    // and only its frame count shows how many it applied.
    bool eased = false;
};

TEST_F(ActionsTest, FormAAppliesCeilDurationOverFrameValuesAndLandsExactly) {
    const glm::quat turn = EulerToQuat({0, 0, 120});
    // At 1/60 s a frame, 0.56 s covers 33.6 frames and 0.51 s of 0.02 s fixed steps 25.5.
    // clang-format off
    const std::vector<FormACase> cases = {
        {"Move", [](SceneObject& o) { return Actions::Move(&o, {5, -2, 7}, 0.56f); },
         LocalPosition, {5, -2, 7, 0}, 34, 0},
        {"MoveWithFixedTime",
         [](SceneObject& o) { return Actions::MoveWithFixedTime(&o, {5, -2, 7}, 0.51f); },
         LocalPosition, {5, -2, 7, 0}, 26, 0},
        {"Move2", [](SceneObject& o) { return Actions::Move2(&o, {5, -2, 7}, 0.56f); },
         LocalPosition, {5, -2, 7, 0}, 34, 0, true},
        {"MoveRigidBody",
         [](SceneObject& o) {
             // The body moves in world space, hence the world position as its probe.
             return Actions::MoveRigidBody(o.GetComponent<Rigidbody>(), {5, -2, 7}, 0.56f);
         },
         WorldPosition, {5, -2, 7, 0}, 34, 0},
        {"ZoomTo", [](SceneObject& o) { return Actions::ZoomTo(&o, {2, 3, 0.5f}, 0.56f); },
         LocalScale, {2, 3, 0.5f, 0}, 34, 0},
        {"FadeTo sprite", [](SceneObject& o) { return Actions::FadeTo(&o, 0.25f, 0.56f); },
         SpriteColor, {kTint.r, kTint.g, kTint.b, 0.25f}, 34, 0},
        {"ChangeColor image",
         [](SceneObject& o) {
             return Actions::ChangeColor(o.GetComponent<Image>(), {0, 0.5f, 0.25f, 0.75f}, 0.56f);
         },
         ImageColor, {0, 0.5f, 0.25f, 0.75f}, 34, 0, true},
        {"RotateTo angles",
         [](SceneObject& o) { return Actions::RotateTo(&o, glm::vec3(0, 0, 120), 0.56f); },
         LocalRotation, AsVec4(turn), 34, 1e-6f, true},
        {"RotateTo rotation", [turn](SceneObject& o) { return Actions::RotateTo(&o, turn, 0.56f); },
         WorldRotation, AsVec4(turn), 34, 1e-6f},
    };
    // clang-format on
    for (const FormACase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = NewTarget();
        // Must be read before the start, because the start call already applies the first value.
        const glm::vec4 before = c.probe(*o);
        const SequenceHandle h = StartInFrame(c.build(*o));
        const std::vector<glm::vec4> readings = RunToEnd(h, *o, c.probe);
        EXPECT_NE(readings.front(), before) << "the first step already moves";
        if (!c.eased) {
            EXPECT_EQ(Changes(before, readings), c.applied);
        }
        // For 34 values the start call shows the first, 33 frames show the rest and a 34th frame
        // only ends the sequence. That makes 35 readings, of which the last two are equal.
        EXPECT_EQ(static_cast<int>(readings.size()) - 1, c.applied)
            << "ends one frame after the last value";
        const glm::vec4 last = readings.back();
        if (c.tolerance == 0) {
            EXPECT_EQ(last, c.end);
        } else {
            ExpectNear(last, c.end, c.tolerance);
        }
        EXPECT_EQ(readings[readings.size() - 2], last);
    }
}

TEST_F(ActionsTest, WorldRotationRoutinesSetTheWorldRotationUnderATurnedParent) {
    SceneObject* parent = engine->Create("parent");
    // Without a turned parent, local and world rotation would be equal and the test could not tell
    // which of them was set.
    parent->transform().SetLocalRotation(EulerToQuat({0, 30, 0}));
    SceneObject* child = engine->Create("child", parent);
    const glm::quat target = EulerToQuat({0, 0, 45});
    SequenceHandle h = StartInFrame(Actions::RotateTo(child, target, 0.1f));
    // 0.1 s takes six frames at 1/60 s; the others are to spare.
    Step(10);
    EXPECT_FALSE(h.running());
    EXPECT_LT(AngleBetween(child->transform().rotation(), target), 1e-3f);
    // The local rotation is off by the parent's 30 degrees, so a routine that wrote the target
    // there would fail here.
    EXPECT_GT(AngleBetween(child->transform().localRotation(), target), 10.0f);
}

TEST_F(ActionsTest, RotateByAddsTheAnglesToTheStartQuaternionComponents) {
    SceneObject* o = engine->Create("o");
    const glm::quat start = EulerToQuat({0, 0, 90});  // x = y = 0, z = sin 45 degrees
    o->transform().SetRotation(start);
    SequenceHandle h = StartInFrame(Actions::RotateBy(o, {0, 0, 90}, 0.1f));
    Step(10);
    EXPECT_FALSE(h.running());
    // Not a turn to 180 degrees: the end is the rotation of the angles (0, 0, 90 + z).
    const glm::quat expected = EulerToQuat({0, 0, 90 + start.z});
    // start.z is about 0.7071, so the turn ends near 90.71 degrees, less than one degree from
    // where it began.
    EXPECT_LT(AngleBetween(o->transform().rotation(), expected), 1e-3f);
}

// --- form B ------------------------------------------------------------------------------------

struct FormBCase {
    const char* name;
    Build build;
    Probe probe;
    std::vector<glm::vec4> readings;  // after the start call and after each frame
};

TEST_F(ActionsTest, FormBAppliesTheStartValueFirstAndNeverLands) {
    // Four frames of 0.25 s over 1 s: the values for t = 0, 0.25, 0.5 and 0.75 show; t = 1 ends
    // the sequence before it is applied.
    const float r = kTint.r, g = kTint.g, b = kTint.b;
    // Each list has five entries: one for the start call, three for the frames that change the
    // value and one for the frame that ends the sequence. The sprite's colour change shrinks what
    // is left by a growing share: 1 x (1 - 0.25) = 0.75, then 0.75 x (1 - 0.5) = 0.375, then 0.375
    // x (1 - 0.75) = 0.09375.
    const std::vector<FormBCase> cases = {
        {"FadeTo text",
         [](SceneObject& o) { return Actions::FadeTo(o.GetComponent<Text>(), 0.0f, 1.0f); },
         TextColor,
         {{r, g, b, 1}, {r, g, b, 0.75f}, {r, g, b, 0.5f}, {r, g, b, 0.25f}, {r, g, b, 0.25f}}},
        {"FadeTo image",
         [](SceneObject& o) { return Actions::FadeTo(o.GetComponent<Image>(), 0.0f, 1.0f); },
         ImageColor,
         {{r, g, b, 1}, {r, g, b, 0.75f}, {r, g, b, 0.5f}, {r, g, b, 0.25f}, {r, g, b, 0.25f}}},
        {"FadeTo particles",  // the start colour turns white at once
         [](SceneObject& o) {
             return Actions::FadeTo(o.GetComponent<ParticleSystem>(), 0.0f, 1.0f);
         },
         StartColor,
         {{1, 1, 1, 1}, {1, 1, 1, 0.75f}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.25f}, {1, 1, 1, 0.25f}}},
        {"ChangeColor sprite",  // eases out: t of what is left, each frame
         [](SceneObject& o) { return Actions::ChangeColor(&o, Color(0, 0, 0, 0), 1.0f); },
         SpriteColor,
         {kTint, kTint * 0.75f, kTint * 0.375f, kTint * 0.09375f, kTint * 0.09375f}},
    };
    for (const FormBCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = NewTarget();
        // The frame before the start has the same length as those that follow, so the elapsed
        // shares fall on whole quarters.
        const SequenceHandle h = StartInFrame(c.build(*o), 0.25f);
        const std::vector<glm::vec4> readings = RunToEnd(h, *o, c.probe, 0.25f);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(readings.size(), c.readings.size());
        for (size_t i = 0; i < readings.size(); ++i) ExpectNear(readings[i], c.readings[i], 1e-6f);
    }
}

TEST_F(ActionsTest, TapHintFadePassesZeroHalfwayAndStopsAboveTheTarget) {
    SceneObject* o = NewTarget();
    Text* text = o->GetComponent<Text>();
    text->color.a = 1;
    const SequenceHandle h = StartInFrame(Actions::FadeTo(text, -1.0f, 0.3f));
    // Half of the 0.3 s has passed, so alpha is halfway from 1 to -1, which is 0.
    Step(9);  // 0.15 s
    EXPECT_NEAR(text->color.a, 0.0f, 1e-5f);
    EXPECT_TRUE(h.running());
    float previous = text->color.a;
    while (h.running()) {
        Step();
        EXPECT_LE(text->color.a, previous) << "keeps going below 0";
        previous = text->color.a;
    }
    // With 18 frames making up the 0.3 s, the last value applied belongs to about 17/18 of the
    // way: 1 - 2 x 17/18 is near -0.89. The two bounds leave room for rounding in the summed time.
    EXPECT_LT(text->color.a, -0.8f);
    EXPECT_GT(text->color.a, -1.0f) << "a form-B fade never reaches its target";
}

// --- both forms --------------------------------------------------------------------------------

TEST_F(ActionsTest, ZeroDurationLandsAtOnceInFormAAndChangesNothingInFormB) {
    SceneObject* o = NewTarget();
    const SequenceHandle move = StartInFrame(Actions::Move(o, {9, 9, 9}, 0));
    // Started directly on the host because StartInFrame would step another frame, and the move
    // would be over before the checks below.
    const SequenceHandle fade = host->Start(Actions::FadeTo(o->GetComponent<Image>(), 0.0f, 0));
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(9, 9, 9));
    EXPECT_EQ(o->GetComponent<Image>()->color, kTint);
    // Even with no time to fill, both sequences wait for one more frame before they end.
    EXPECT_TRUE(move.running());
    EXPECT_TRUE(fade.running());
    Step();
    EXPECT_FALSE(move.running());
    EXPECT_FALSE(fade.running());
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(9, 9, 9));
    EXPECT_EQ(o->GetComponent<Image>()->color, kTint);
}

struct RoutineCase {
    const char* name;
    Build build;
    // Reads the value that the routine changes, to see whether it holds still.
    Probe probe;
};

// clang-format off
std::vector<RoutineCase> ScaledRoutines() {
    // These routines all advance with scaled time. MoveWithFixedTime is left out because it keeps
    // going at time scale 0 and has its own test. RotateAlways takes a speed of 90 degrees a
    // second where the others take a duration.
    return {
        {"Move", [](SceneObject& o) { return Actions::Move(&o, {5, 5, 5}, 1); }, LocalPosition},
        {"Move zero duration", [](SceneObject& o) { return Actions::Move(&o, {5, 5, 5}, 0); },
         LocalPosition},
        {"Move2", [](SceneObject& o) { return Actions::Move2(&o, {5, 5, 5}, 1); }, LocalPosition},
        {"ZoomTo", [](SceneObject& o) { return Actions::ZoomTo(&o, {3, 3, 3}, 1); }, LocalScale},
        {"FadeTo sprite", [](SceneObject& o) { return Actions::FadeTo(&o, 0.0f, 1); }, SpriteColor},
        {"FadeTo image",
         [](SceneObject& o) { return Actions::FadeTo(o.GetComponent<Image>(), 0.0f, 1); },
         ImageColor},
        {"ChangeColor sprite", [](SceneObject& o) { return Actions::ChangeColor(&o, Color(0), 1); },
         SpriteColor},
        {"RotateTo angles",
         [](SceneObject& o) { return Actions::RotateTo(&o, glm::vec3(0, 90, 0), 1); },
         LocalRotation},
        {"RotateBy", [](SceneObject& o) { return Actions::RotateBy(&o, {0, 90, 0}, 1); },
         WorldRotation},
        {"RotateAlways", [](SceneObject& o) { return Actions::RotateAlways(&o, {0, 1, 0}, 90); },
         LocalRotation},
        {"DoShake", [](SceneObject& o) { return Actions::DoShake(&o, 1, 0.5f, 20); },
         LocalPosition},
    };
}
// clang-format on

TEST_F(ActionsTest, TimeScaleZeroFreezesEveryScaledRoutine) {
    // Set before the start, so that the frame in which the routine starts already has no scaled
    // time.
    Time::SetTimeScale(0);
    for (const RoutineCase& c : ScaledRoutines()) {
        SCOPED_TRACE(c.name);
        SceneObject* o = NewTarget();
        const SequenceHandle h = StartInFrame(c.build(*o));
        // Read after the start call, so a value applied by that call does not count as movement.
        const glm::vec4 held = c.probe(*o);
        // At normal speed 100 frames would be enough to finish the 1 s routines, so a routine that
        // still runs has really been held.
        Step(100);
        EXPECT_TRUE(h.running());
        EXPECT_EQ(c.probe(*o), held);
    }
}

// A pause caught in the middle: the easing routines, which cover a share of what is left each
// frame, must not keep creeping on with the share they had reached.
TEST_F(ActionsTest, TimeScaleZeroHoldsEveryScaledRoutineCaughtMidway) {
    for (const RoutineCase& c : ScaledRoutines()) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(1);
        SceneObject* o = NewTarget();
        const SequenceHandle h = StartInFrame(c.build(*o));
        // With the start call this makes six frames, a tenth of the 1 s routines, so they are
        // caught well before their end.
        Step(5);
        Time::SetTimeScale(0);
        // One frame passes at the new scale before the held value is read, so only movement after
        // the pause has begun is judged.
        Step(1);
        const glm::vec4 held = c.probe(*o);
        Step(100);
        EXPECT_EQ(c.probe(*o), held);
        Time::SetTimeScale(1);
        Step(1);
        // The zero-duration Move has ended by now and has nothing left to change.
        if (h.running()) {
            EXPECT_NE(c.probe(*o), held) << "it goes on once time runs again";
        }
    }
}

TEST_F(ActionsTest, MoveWithFixedTimeAdvancesByTheFixedStepAtTimeScaleZero) {
    Time::SetTimeScale(0);
    SceneObject* o = NewTarget();
    const SequenceHandle h = StartInFrame(Actions::MoveWithFixedTime(o, {5, 5, 5}, 0.5f));
    Step(12);  // 13 fixed steps of 0.02 s: a little over half way
    // 13 steps of 0.02 s are 0.26 s, or 0.52 of the 0.5 s. From x = 1 to 5 that gives 1 + 4 x 0.52
    // = 3.08.
    EXPECT_GT(o->transform().localPosition().x, 3.0f);
    EXPECT_LT(o->transform().localPosition().x, 3.2f);
    // The whole way takes 25 fixed steps, so 20 more frames cover the rest and the frame that ends
    // the sequence.
    Step(20);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(o->transform().localPosition(), glm::vec3(5, 5, 5));
}

TEST_F(ActionsTest, RoutinesEndWhenTheirTargetIsGone) {
    std::vector<RoutineCase> cases = ScaledRoutines();
    // The added routines are watched only for whether they run, so their probes merely fill the
    // field. No probe may be called here once the target has been destroyed.
    cases.push_back({"FadeTo text",
                     [](SceneObject& o) { return Actions::FadeTo(o.GetComponent<Text>(), 0, 1); },
                     LocalPosition});
    cases.push_back(
        {"FadeTo particles",
         [](SceneObject& o) { return Actions::FadeTo(o.GetComponent<ParticleSystem>(), 0, 1); },
         LocalPosition});
    cases.push_back(
        {"MoveRigidBody",
         [](SceneObject& o) { return Actions::MoveRigidBody(o.GetComponent<Rigidbody>(), {}, 1); },
         LocalPosition});
    for (const RoutineCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = NewTarget();
        const SequenceHandle h = StartInFrame(c.build(*o));
        engine->Destroy(o);
        // RotateAlways is in the list too, so even a routine without an end of its own has to stop
        // with its target.
        Step(2);
        EXPECT_FALSE(h.running());
    }
}

TEST_F(ActionsTest, Move2ChangeColorAndAngleRotateToEaseOut) {
    // 0.25 s frames over 1 s: t = 0.25, 0.5, 0.75, 1 of what is left each frame, against the
    // linear share of the whole way for Move.
    struct Case {
        const char* name;
        Build build;
        // 1 means nothing is done yet and 0 means arrived, so cases in different units share the
        // same expected numbers.
        std::function<float(SceneObject&)> left;  // the share of the way still to go
        std::vector<float> expected;
    };
    // The target starts at x = 1, so the way to 17 is 16 long; at x = 5 the share left is 12 / 16
    // = 0.75.
    const auto x = [](SceneObject& o) { return (17 - o.transform().localPosition().x) / 16; };
    // clang-format off
    const std::vector<Case> cases = {
        {"Move2", [](SceneObject& o) { return Actions::Move2(&o, {17, 2, 3}, 1); }, x,
         {0.75f, 0.375f, 0.09375f, 0}},
        {"ChangeColor image",
         [](SceneObject& o) {
             // Red goes far beyond the usual 0 to 1 to make the way 16 long, the same scale as the
             // moves.
             return Actions::ChangeColor(o.GetComponent<Image>(), {kTint.r + 16, 0, 0, 0}, 1);
         },
         [](SceneObject& o) { return (kTint.r + 16 - o.GetComponent<Image>()->color.r) / 16; },
         {0.75f, 0.375f, 0.09375f, 0}},
        {"RotateTo angles",
         [](SceneObject& o) { return Actions::RotateTo(&o, glm::vec3(0, 160, 0), 1); },
         [](SceneObject& o) {
             // 160 stays below 180 degrees, where the angle between two rotations would start to
             // shrink again.
             return AngleBetween(o.transform().localRotation(), EulerToQuat({0, 160, 0})) / 160;
         },
         {0.75f, 0.375f, 0.09375f, 0}},
        {"Move (linear)", [](SceneObject& o) { return Actions::Move(&o, {17, 2, 3}, 1); }, x,
         {0.75f, 0.5f, 0.25f, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = NewTarget();
        StartInFrame(c.build(*o), 0.25f);
        // The start call has already used t = 0.25, so the first entry is 0.75. Three frames
        // follow for t = 0.5, 0.75 and 1.
        std::vector<float> left{c.left(*o)};
        for (int i = 0; i < 3; ++i) {
            Step(1, 0.25f);
            left.push_back(c.left(*o));
        }
        ASSERT_EQ(left.size(), c.expected.size());
        for (size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(left[i], c.expected[i], 1e-3f);
    }
}

// --- endless and own-form routines --------------------------------------------------------------

TEST_F(ActionsTest, RotateAlwaysTurnsAboutItsOwnAxisAndNeverEnds) {
    SceneObject* o = engine->Create("o");
    // The object is tipped by 90 degrees about x, so its own y axis points elsewhere than its
    // parent's and the two can be told apart.
    const glm::quat start = EulerToQuat({90, 0, 0});
    o->transform().SetLocalRotation(start);
    const SequenceHandle h = StartInFrame(Actions::RotateAlways(o, {0, 1, 0}, 90));
    Step(59);  // 60 frames of 1.5 degrees, the first inside the start call
    // Multiplying the turn on the right applies it about the object's own axis; on the left it
    // would turn about the parent's y axis.
    const glm::quat expected = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_LT(AngleBetween(o->transform().localRotation(), expected), 1e-3f);
    // Ten more seconds pass to show that the full turns it completes do not end it.
    Step(600);
    EXPECT_TRUE(h.running());
}

struct ShakeFrame {
    float f;  // elapsed share of the duration
    glm::vec3 position;
};

class ShakeTest : public ActionsTest {
  protected:
    // x and y lie away from 0 by more than the shake's strength, so a shake about the start
    // position would break the bounds checked about 0. z differs from both, to show that it is
    // kept.
    inline static const glm::vec3 kStart{5, 5, 7};
    static constexpr float kMagnitude = 0.5f;

    // Every frame of a shake of `duration` seconds up to its end; the last entry is where the
    // shake left the object.
    std::vector<ShakeFrame> Shake(float duration) {
        SceneObject* o = engine->Create("shaken");
        o->transform().SetLocalPosition(kStart);
        const SequenceHandle h = StartInFrame(Actions::DoShake(o, duration, kMagnitude, 20));
        // The start call already shows the first frame, so its share is one frame of the duration
        // and the loop goes on from i = 2. For a duration of 0 the shares come out infinite, so
        // such a caller can use only the positions.
        std::vector<ShakeFrame> frames{{kFrame / duration, o->transform().localPosition()}};
        for (int i = 2; i < 1000 && h.running(); ++i) {
            Step();
            frames.push_back({i * kFrame / duration, o->transform().localPosition()});
        }
        EXPECT_FALSE(h.running());
        return frames;
    }
};

TEST_F(ShakeTest, ShakesAboutZeroInXYKeepsZAndFadesInTheSecondHalf) {
    const std::vector<ShakeFrame> frames = Shake(1.0f);
    float strongest = 0;
    int apart = 0;
    // Written as i + 2 < size because size - 2 would wrap round to a huge unsigned number for a
    // list of fewer than two.
    for (size_t i = 0; i + 2 < frames.size(); ++i) {  // the last two: the way back and the end
        const ShakeFrame& s = frames[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(s.position.z, kStart.z);
        // The damper is 1 up to half the time and then falls evenly to 0. At f = 0.75 it is 1 -
        // 0.5 = 0.5, so the shake may reach 0.25 at most.
        const float damper = 1 - std::clamp(2 * s.f - 1, 0.0f, 1.0f);
        EXPECT_LE(std::abs(s.position.x), kMagnitude * damper + 1e-5f);
        EXPECT_LE(std::abs(s.position.y), kMagnitude * damper + 1e-5f);
        // Only the undamped half is looked at, so the check below is about the full strength. It
        // uses a low bar of 0.1 because the offsets are random.
        if (s.f <= 0.5f) strongest = std::max(strongest, std::abs(s.position.x));
        if (s.position.x != s.position.y) ++apart;
    }
    EXPECT_GT(apart, static_cast<int>(frames.size()) / 2) << "x and y shake independently";
    EXPECT_GT(strongest, 0.2f * kMagnitude) << "the first half shakes at full strength";
    // The third entry from the end is the last shaken one, before the way back and the frame that
    // ends the sequence.
    const glm::vec3 stilled = frames[frames.size() - 3].position;
    EXPECT_EQ(glm::vec2(stilled), glm::vec2(0, 0)) << "the damper is 0 once the time is up";
}

TEST_F(ShakeTest, TheWayBackTakesTheDurationAsItsFraction) {
    struct Case {
        float duration;
        glm::vec3 end;
    };
    // From (0, 0, z) where the shake stills, towards the start position.
    const Case cases[] = {{1.0f, kStart}, {2.0f, kStart}, {0.5f, {2.5f, 2.5f, kStart.z}}};
    // The way back is a single step whose share is the duration held to at most 1. For 0.5 s it
    // covers half of the way from 0 to 5 and stops at 2.5; for 2 s it covers all of it. z was
    // never moved, so it is at its start value in each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        const std::vector<ShakeFrame> frames = Shake(c.duration);
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[frames.size() - 2].position, c.end);
        EXPECT_EQ(frames.back().position, c.end) << "ends one frame later without moving";
    }
}

TEST_F(ShakeTest, AZeroDurationShakeDoesNotMove) {
    // The position is the same in the first and the last entry, so neither the start call nor the
    // step back may touch it.
    const std::vector<ShakeFrame> frames = Shake(0);
    EXPECT_EQ(frames.front().position, kStart);
    EXPECT_EQ(frames.back().position, kStart);
}

// --- RotateAgainstTarget ------------------------------------------------------------------------

class RotateAgainstTargetTest : public ActionsTest {
  protected:
    // The rotation after `calls` frames, each with one call.
    glm::quat After(glm::vec3 objAt, glm::vec3 targetAt, int calls) {
        // Each call makes a new pair, so the turning begins from the identity every time and
        // results can be compared.
        SceneObject* o = engine->Create("o");
        SceneObject* t = engine->Create("t");
        o->transform().SetPosition(objAt);
        t->transform().SetPosition(targetAt);
        for (int i = 0; i < calls; ++i) {
            // The frame is stepped before the call, so that the call has a frame's time to work
            // with.
            Step();
            Actions::RotateAgainstTarget(o, t);
        }
        return o->transform().rotation();
    }
};

TEST_F(RotateAgainstTargetTest, TurnsOnlyAboutZTowardsTheSumOfThePositions) {
    // Each frame leaves 52/60 of the way, so after 200 frames practically nothing is left and the
    // result counts as the final rotation.
    const glm::quat settled = After({1, 0, 0}, {0, 2, 0}, 200);
    const glm::vec3 z = settled * glm::vec3(0, 0, 1);
    EXPECT_NEAR(z.z, 1.0f, 1e-5f) << "the z axis stays put";
    // Without a visible turn the z axis check above would hold for an object that never moved.
    EXPECT_GT(AngleBetween(settled, glm::quat(1, 0, 0, 0)), 1.0f);
    // A sum does not care which of the two stands where; a difference would turn the other way.
    EXPECT_LT(AngleBetween(After({0, 2, 0}, {1, 0, 0}, 200), settled), 1e-3f);
    // One call of one frame covers 8 x 1/60 of the way from the identity.
    const float first = AngleBetween(After({1, 0, 0}, {0, 2, 0}, 1), glm::quat(1, 0, 0, 0));
    // One frame covers 8/60, about 0.133, of the settled angle.
    EXPECT_NEAR(first, AngleBetween(settled, glm::quat(1, 0, 0, 0)) * 8 * kFrame, 1e-2f);
}

TEST_F(RotateAgainstTargetTest, StandsStillAtTimeScaleZeroAndIgnoresAMissingTarget) {
    Time::SetTimeScale(0);
    // After runs ten calls here; with no scaled time each one covers a share of 0, so the object
    // keeps the identity.
    EXPECT_LT(AngleBetween(After({1, 0, 0}, {0, 2, 0}, 10), glm::quat(1, 0, 0, 0)), 1e-3f);
    Time::SetTimeScale(1);
    SceneObject* o = engine->Create("alone");
    Actions::RotateAgainstTarget(o, nullptr);
    EXPECT_EQ(o->transform().rotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace vx
