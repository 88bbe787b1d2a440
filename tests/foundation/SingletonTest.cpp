/*
 * Checks how Singleton finds its instance in the scene, keeps it and reports a missing one. The
 * fixture collects log lines through a sink, so a test can demand an exact message or none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "support/EngineFixture.h"
#include "sys/Log.h"

namespace vx {
namespace {

class Referee : public Singleton<Referee> {};

class SingletonTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The stored pointer is static and outlives a test's engine, so it is cleared before each
        // test.
        Singleton<Referee>::instance = nullptr;
        SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture and must go before the fixture does.
        SetLogSink(nullptr);
        EngineFixture::TearDown();
    }
    std::vector<std::string> lines;
};

TEST_F(SingletonTest, LogsAndReturnsNullWhenTheSceneHasNone) {
    EXPECT_EQ(Referee::Instance(), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "An instance of Referee is needed in the scene, but there is none."}));
}

TEST_F(SingletonTest, FindsTheFirstActiveOneAndKeepsItUntilItIsDestroyed) {
    // Created first, so it would be found first if inactive objects counted.
    SceneObject* hidden = engine->Create("hidden");
    hidden->AddComponent<Referee>();
    hidden->SetActive(false);
    SceneObject* first = engine->Create("first");
    Referee* a = first->AddComponent<Referee>();
    Referee* b = engine->Create("second")->AddComponent<Referee>();

    EXPECT_EQ(Referee::Instance(), a);
    first->SetActive(false);
    EXPECT_EQ(Referee::Instance(), a) << "a stored live instance is kept, active or not";
    engine->Destroy(first);
    Step();
    // With the stored instance destroyed the search runs again, still passing over the hidden one.
    EXPECT_EQ(Referee::Instance(), b);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vx
