// From the press on Play until the run's counters and hint are all in place, no drawn part of
// the home menu's logo (its mark, name, line and the Play button) lies over a drawn part of the
// score, the coin counter or the hint, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "PlayedScene.h"
#include "core/Engine.h"
#include "gameplay/GlobalData.h"
#include "scene/Panels.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "screens/UIHome.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"

namespace {

struct Rect {
    glm::vec2 lo, hi;
    std::string name;
};

bool Overlap(const Rect& a, const Rect& b) {
    return glm::all(glm::lessThan(a.lo, b.hi)) && glm::all(glm::lessThan(b.lo, a.hi));
}

// The screen rectangles of what is drawn under `root`: images and texts that show.
void Drawn(const vx::SceneObject& root, std::vector<Rect>& out) {
    if (!root.activeInHierarchy()) return;
    const auto* image = root.GetComponent<vx::Image>();
    const auto* text = root.GetComponent<vx::Text>();
    const bool shows =
        (image && image->color.a > 0) || (text && text->color.a > 0 && !text->text.empty());
    vx::RectFrame f;
    if (shows && vx::RectLayout::Resolve(root, f)) {
        Rect r{glm::vec2(1e9f), glm::vec2(-1e9f), root.name()};
        for (glm::vec2 c :
             {f.min, f.max, glm::vec2(f.min.x, f.max.y), glm::vec2(f.max.x, f.min.y)}) {
            const glm::vec2 s = f.ToScreen(c);
            r.lo = glm::min(r.lo, s);
            r.hi = glm::max(r.hi, s);
        }
        if (r.hi.x > r.lo.x && r.hi.y > r.lo.y) out.push_back(r);
    }
    for (const vx::Transform* c : root.transform().children()) Drawn(c->object(), out);
}

class HomeSlide : public vx::test::PlayedScene {};

TEST_F(HomeSlide, TheLogoHasGoneBeforeTheCountersAndTheHintShow) {
    Click(Panels::kPlayButton, true);
    ASSERT_TRUE(GlobalData::isInGamePlay);
    ASSERT_TRUE(UI::Instance->UIGamePlay->activeSelf()) << "the overlay is on from the press";
    const vx::Handle<vx::SceneObject> logo = UIHome::Instance->logoParent;
    ASSERT_TRUE(logo);
    int framesWithLogo = 0, framesWithCounters = 0;
    std::vector<Rect> logoParts, runParts;
    for (int f = 0; f < 90; ++f) {
        logoParts.clear();
        runParts.clear();
        if (logo) Drawn(*logo, logoParts);
        Drawn(*UI::Instance->UIGamePlay, runParts);
        Drawn(UI::Instance->tutorial->object(), runParts);
        framesWithLogo += !logoParts.empty();
        framesWithCounters += !runParts.empty();
        for (const Rect& a : logoParts)
            for (const Rect& b : runParts)
                EXPECT_FALSE(Overlap(a, b))
                    << "frame " << f << ": " << a.name << " over " << b.name;
        Step();
    }
    EXPECT_GE(framesWithLogo, 8) << "the logo slides out";
    EXPECT_GE(framesWithCounters, 60) << "the run's counters and hint show";
    EXPECT_TRUE(ScoreManager::Instance->scoreParent->activeSelf());
    EXPECT_TRUE(ScoreManager::Instance->rubyParent->activeSelf());
}

}  // namespace
