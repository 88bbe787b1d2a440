// The texts that lie on the sky and the path, measured against what is behind them on every
// theme: the text's fill against the ring of its outline reaches 3:1 (WCAG) everywhere, where the
// bare white on the pale skies stays under 2:1. The outline follows its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ColourMeasures.h"
#include "PlayedScene.h"
#include "core/Engine.h"
#include "gameplay/ColorBank.h"
#include "gameplay/GlobalData.h"
#include "scene/TextOutline.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

using vx::Color;
using vx::test::ContrastRatio;
using vx::test::Over;

enum class Behind { Sky, SkyAndPath, CoinPill };

struct TextCase {
    const char* name;
    Behind behind;
};

class ReadableText : public vx::test::PlayedScene {
  protected:
    // Active or not.
    vx::SceneObject* Named(const std::string& name) {
        for (vx::SceneObject* o : engine->objects())
            if (!o->isTemplate() && o->name() == name) return o;
        return nullptr;
    }
    vx::Text* TextNamed(const std::string& name) {
        vx::SceneObject* o = Named(name);
        return o ? o->GetComponent<vx::Text>() : nullptr;
    }
    TextOutline* OutlineOf(const std::string& name) {
        vx::SceneObject* o = Named(name + "Outline");
        return o ? o->GetComponent<TextOutline>() : nullptr;
    }
    // Measures each text on each theme; fails where the fill does not reach 3:1 against the ring
    // laid over each colour behind it, and prints the table.
    void Measure(const std::vector<TextCase>& cases, int themes) {
        std::string table;
        for (int i = 0; i < themes; ++i) {
            const ColorBank::Combination theme = ColorBank::Instance->combinations[i];
            for (const TextCase& c : cases) {
                SCOPED_TRACE(std::string(c.name) + " on theme " + std::to_string(i));
                vx::Text* text = TextNamed(c.name);
                TextOutline* outline = OutlineOf(c.name);
                ASSERT_NE(text, nullptr);
                ASSERT_NE(outline, nullptr) << "no outline";
                ASSERT_FALSE(outline->ring.empty());
                std::vector<Color> behind = {theme->backgroundColor};
                if (c.behind == Behind::SkyAndPath) behind.push_back(theme->floorColor);
                if (c.behind == Behind::CoinPill)
                    behind[0] = Over(Named("Pill")->GetComponent<vx::Image>()->color,
                                     theme->backgroundColor);
                for (const Color& b : behind) {
                    const Color fill = Over(text->color, b);
                    // One copy of the ring is the faintest part of it.
                    const Color ring = Over(outline->ring.front()->color, b);
                    const float bare = ContrastRatio(fill, b), outlined = ContrastRatio(fill, ring);
                    EXPECT_GE(outlined, 3.0f);
                    char line[128];
                    std::snprintf(line, sizeof line,
                                  "  theme %d %-10s %s  bare %5.2f  outlined %5.2f\n", i, c.name,
                                  &b == &behind.front() ? "sky " : "path", bare, outlined);
                    table += line;
                }
            }
        }
        std::printf("%s", table.c_str());
    }
};

TEST_F(ReadableText, RunTextsReachThreeToOneOnEveryTheme) {
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
    Named("BestScore")->SetActive(true);  // as the game-over screen shows it
    Step(60);                             // the hint has faded in
    const int themes = static_cast<int>(ColorBank::Instance->combinations.size());
    ASSERT_GE(themes, 2);
    Measure({{"ScoreText", Behind::Sky},
             {"BestScore", Behind::Sky},
             {"CoinText", Behind::CoinPill},
             {"HintTap", Behind::SkyAndPath},
             {"HintStay", Behind::SkyAndPath}},
            themes);
}

TEST_F(ReadableText, TheHomeMenusNameAndLineReachThreeToOne) {
    Step(30);  // every new scene starts on theme 0, the home menu's only one
    Measure({{"Title", Behind::Sky}, {"Tagline", Behind::Sky}}, 1);
}

TEST_F(ReadableText, AnOutlineFollowsItsTextDrawsBeforeItAndHidesWithIt) {
    vx::Text* score = TextNamed("ScoreText");
    TextOutline* outline = OutlineOf("ScoreText");
    ASSERT_TRUE(score && outline);
    EXPECT_LT(outline->transform().siblingIndex(), score->transform().siblingIndex())
        << "drawn first";
    EXPECT_EQ(outline->transform().parent(), score->transform().parent());

    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
    Step(30);
    Tap({360, 400});  // a point: the text changes and pops
    Step(3);
    ASSERT_EQ(score->text, "1");
    ASSERT_GT(score->transform().localScale().x, 1.01f) << "mid-pop";
    for (const auto& copy : outline->ring) {
        EXPECT_EQ(copy->text, "1");
        EXPECT_EQ(copy->fontSize, score->fontSize);
        EXPECT_GT(copy->color.a, 0.3f);
    }
    EXPECT_EQ(outline->shadow->text, "1");
    EXPECT_EQ(outline->transform().localScale(), score->transform().localScale());

    // A text that fades or hides takes its outline with it.
    vx::Text* hint = TextNamed("HintTap");
    TextOutline* hintOutline = OutlineOf("HintTap");
    ASSERT_TRUE(hint && hintOutline);
    hint->color.a = 0.5f;
    Step();
    EXPECT_NEAR(hintOutline->ring[0]->color.a, hintOutline->ringColor.a * 0.5f, 1e-4f);
    hint->object().SetActive(false);
    Step();
    for (const auto& copy : hintOutline->ring) EXPECT_EQ(copy->color.a, 0);
    EXPECT_EQ(hintOutline->shadow->color.a, 0);
}

}  // namespace
