// Every coin counter, drawn with the game's font at the phone's reference size and a tall phone,
// for balances from none to the store's largest: the text the renderer lays out stays on one
// line, inside its own box and inside the pill it sits in, and clear of the ruby beside it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PictureShots.h"
#include "economy/IStore.h"
#include "economy/UIFreeGift.h"
#include "economy/UIPurchase.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

enum class Where { CoinsScreen, Run, GameOver };

struct CounterCase {
    const char* name;
    Where where;
    int width, height;
};

const std::vector<int> kBalances = {0,     9,      99,      999,     9999,     10000,     23557,
                                    99999, 999999, 1050000, 9999999, 99999999, 999999999, INT_MAX};

struct Box {
    glm::vec2 min{0}, max{0};  // game-area pixels
    bool Holds(const Box& o, float slack = 0.5f) const {
        return o.min.x >= min.x - slack && o.min.y >= min.y - slack && o.max.x <= max.x + slack &&
               o.max.y <= max.y + slack;
    }
    bool Meets(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

Box ToScreen(const RectFrame& f, glm::vec2 min, glm::vec2 max) {
    const glm::vec2 a = f.ToScreen(min), b = f.ToScreen(max);
    return {glm::min(a, b), glm::max(a, b)};
}

class CoinCounters : public PictureShots, public ::testing::WithParamInterface<CounterCase> {
  protected:
    CoinCounters() : PictureShots(GetParam().width, GetParam().height) {}

    SceneObject* Named(const std::string& name) {
        for (SceneObject* o : engine->objects())
            if (!o->isTemplate() && o->activeInHierarchy() && o->name() == name) return o;
        return nullptr;
    }
    Box BoxOf(const SceneObject& o) {
        RectFrame f;
        EXPECT_TRUE(RectLayout::Resolve(o, f)) << o.name();
        return ToScreen(f, f.min, f.max);
    }
    static SceneObject* Child(SceneObject* parent, const std::string& name) {
        if (parent)
            for (Transform* t : parent->transform().children())
                if (t->object().name() == name) return &t->object();
        return nullptr;
    }
    static bool Under(const SceneObject& o, const SceneObject& group) {
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (&t->object() == &group) return true;
        return false;
    }
    // Brings the balance to `coins` through the store, as a ruby or a buy would.
    void Hold(int coins) {
        const int now = IStore::GetBalance("vc");
        if (coins > now) IStore::Give("vc", coins - now);
        if (coins < now) IStore::Take("vc", now - coins);
        Frame(2);
        ASSERT_EQ(IStore::GetBalance("vc"), coins);
    }

    // The counter and the copies of its outline drawn under `group`: each on one line,
    // inside its own box, inside `pill` and clear of `icon`. Returns the counter's own ink.
    Box CheckFits(const SceneObject& group, const Text& counter, const SceneObject& pill,
                  const SceneObject& icon) {
        const Box pillBox = BoxOf(pill), iconBox = BoxOf(icon);
        Box counterInk;
        int drawn = 0;
        for (const DrawItem& item : sdl.drawList().items()) {
            if (item.kind != DrawKind::Text || !item.source) continue;
            // The counter and the copies of its outline, nothing else of the group.
            if (!Under(item.source->object(), group) || item.text != counter.text) continue;
            GlRenderer::TextExtent ink;
            if (!sdl.renderer().MeasureText(item, ink)) continue;
            ++drawn;
            const Box inkBox{ink.inkMin, ink.inkMax};
            const Box ownBox = ToScreen(item.frame, item.frame.min, item.frame.max);
            SCOPED_TRACE(item.source->object().name() + " \"" + std::string(item.text) + "\"");
            EXPECT_EQ(ink.lines, 1) << "on one line";
            EXPECT_TRUE(ownBox.Holds(inkBox)) << inkBox << " in its box " << ownBox;
            EXPECT_TRUE(pillBox.Holds(inkBox)) << inkBox << " in the pill " << pillBox;
            EXPECT_FALSE(iconBox.Meets(inkBox)) << inkBox << " over the ruby " << iconBox;
            if (item.source == &counter) counterInk = inkBox;
        }
        EXPECT_GE(drawn, 1) << "the counter is drawn";
        return counterInk;
    }

    // Opens the place of the case and returns the counter, its group, pill and ruby.
    struct Counter {
        Text* text = nullptr;
        SceneObject *group = nullptr, *pill = nullptr, *icon = nullptr;
    };
    Counter Open(Where where) {
        Frame(3);  // the store is ready
        Counter c;
        if (where == Where::CoinsScreen) {
            UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
            Frame(30);
            c.text = UIPurchase::Instance->currency.get();
            c.group = Named("Balance");
            c.pill = Child(c.group, "Face");
            c.icon = Child(c.group, "Icon");
            return c;
        }
        Play();
        for (int i = 0; i < 300 && !ScoreManager::Instance->rubyParent->activeInHierarchy(); ++i)
            Frame();
        if (where == Where::GameOver) {
            Tap(glm::vec2(kWidth, kHeight) * 0.5f);  // a switch off the start straight: a fall
            for (int i = 0; i < 400 && !UIGameOver::Instance; ++i) Frame();
            Frame(60);
            EXPECT_TRUE(UIGameOver::Instance) << "the run ended";
        }
        c.text = ScoreManager::Instance->UIGamePlayRuby.get();
        c.group = ScoreManager::Instance->rubyParent.get();
        c.pill = Child(c.group, "Pill");
        c.icon = Child(c.group, "CoinIcon");
        return c;
    }
};

TEST_P(CoinCounters, EveryBalanceFitsItsPillOnOneLine) {
    const Counter c = Open(GetParam().where);
    ASSERT_TRUE(c.text && c.group && c.pill && c.icon);
    ASSERT_TRUE(c.group->activeInHierarchy()) << "the counter shows here";
    for (int coins : kBalances) {
        SCOPED_TRACE("balance " + std::to_string(coins));
        Hold(coins);
        const Box ink = CheckFits(*c.group, *c.text, *c.pill, *c.icon);
        if (GetParam().where == Where::CoinsScreen) {
            // Centred in the pill, whatever its length.
            const Box pill = BoxOf(*c.pill);
            const float scale = static_cast<float>(kWidth) / 720;
            EXPECT_NEAR((ink.min.x + ink.max.x) / 2, (pill.min.x + pill.max.x) / 2, 3 * scale);
        }
        if (coins == 23557)
            Keep(std::string("coins_") + GetParam().name + "_" + std::to_string(coins));
    }
    Keep(std::string("coins_") + GetParam().name + "_most");
}

// The free gift shows what it paid, drawn from its own table of amounts, large by its ruby.
class FreeGiftAmount : public CoinCounters {};

TEST_P(FreeGiftAmount, EveryAmountOfTheGiftFitsItsPlaceOnOneLine) {
    Frame(3);
    UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
    Frame(2);
    const std::vector<int> amounts = UIFreeGift::Instance->giftvalues;
    ASSERT_FALSE(amounts.empty());
    for (int amount : amounts) {
        SCOPED_TRACE("amount " + std::to_string(amount));
        UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
        Frame(30);
        UIFreeGift::Instance->giftvalues = {amount};
        UIFreeGift::Instance->OpenGiftBox();
        Frame(90);
        Text& value = *UIFreeGift::Instance->UIGiftValue;
        ASSERT_TRUE(value.object().activeInHierarchy());
        SceneObject* ruby = Child(&value.object(), "Ruby");
        ASSERT_TRUE(ruby);
        CheckFits(value.object(), value, value.object(), *ruby);
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnEveryScreen, CoinCounters,
    ::testing::Values(CounterCase{"CoinsScreen", Where::CoinsScreen, 720, 1280},
                      CounterCase{"CoinsScreenTall", Where::CoinsScreen, 1080, 2340},
                      CounterCase{"Run", Where::Run, 720, 1280},
                      CounterCase{"RunTall", Where::Run, 1080, 2340},
                      CounterCase{"GameOver", Where::GameOver, 720, 1280},
                      CounterCase{"GameOverTall", Where::GameOver, 1080, 2340}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(AtEachSize, FreeGiftAmount,
                         ::testing::Values(CounterCase{"Phone", Where::Run, 720, 1280},
                                           CounterCase{"TallPhone", Where::Run, 1080, 2340}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
