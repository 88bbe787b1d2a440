// Which texts of the screens are set in the display face: titles and numbers are; lines,
// captions and hints keep the body face. An outline takes its text's face, so the ring around a
// title has the title's shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayedScene.h"
#include "core/Engine.h"
#include "gameplay/GlobalData.h"
#include "scene/TextOutline.h"
#include "screens/Buttons.h"
#include "screens/UI.h"
#include "ui/Text.h"

namespace {

using vx::TextFace;

// Only the last two names of a path are looked at. With "CharacterGift/Title" the object must be
// called Title and its direct parent CharacterGift.
struct FaceCase {
    const char* path;  // names from a panel or the overlay down to the text
    TextFace face;
};

class Typeface : public vx::test::PlayedScene {
  protected:
    // The live (not template) text at the end of `path`, names separated by '/'.
    vx::Text* TextAt(const std::string& path) {
        // Splits off the last name and its parent's name: for "A/B/C", last is "C" and parentName
        // is "B", while "A" is dropped. A path without a slash leaves parentName empty, and the
        // parent is then not checked.
        const size_t cut = path.rfind('/');
        const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
        const std::string parent = cut == std::string::npos ? "" : path.substr(0, cut);
        const size_t up = parent.rfind('/');
        const std::string parentName = up == std::string::npos ? parent : parent.substr(up + 1);
        // The first match in the engine's object order wins. Hidden objects count too, since
        // activity is not tested here.
        for (vx::SceneObject* o : engine->objects()) {
            if (o->isTemplate() || o->name() != last) continue;
            const vx::Transform* p = o->transform().parent();
            if (!parentName.empty() && (!p || p->object().name() != parentName)) continue;
            // An object with the right names but no Text is passed over and the search goes on.
            if (auto* t = o->GetComponent<vx::Text>()) return t;
        }
        return nullptr;
    }
    void Expect(const std::vector<FaceCase>& cases) {
        for (const FaceCase& c : cases) {
            SCOPED_TRACE(c.path);
            vx::Text* t = TextAt(c.path);
            // A missing text ends this helper, so the later cases of the same list go unchecked,
            // but the calling test continues with its next page.
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->face, c.face);
        }
    }
};

TEST_F(Typeface, TitlesAndNumbersOfTheHomeMenuAndTheRun) {
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
    Expect({{"Logo/Title", TextFace::Display},
            {"Logo/Tagline", TextFace::Body},
            {"Score/ScoreText", TextFace::Display},
            {"Score/BestScore", TextFace::Display},
            {"Coins/CoinText", TextFace::Display},
            {"Tutorial/HintTap", TextFace::Body},
            {"Tutorial/HintStay", TextFace::Body}});
}

TEST_F(Typeface, TitlesAndNumbersOfThePages) {
    Buttons::Instance->Purchase();
    Step(5);
    Expect({{"PurchasePage/Title", TextFace::Display},
            {"Balance/Value", TextFace::Display},
            {"PurchasePage/Line", TextFace::Body},
            {"PurchasePage/Price", TextFace::Body}});
    // The earlier page is not closed first. Each page has its own Title and Line, and the parent's
    // name in the path keeps them apart.
    Buttons::Instance->OpenFreeGiftPanel();
    Step(5);
    Expect({{"FreeGift/Title", TextFace::Display},
            {"FreeGift/Line", TextFace::Body},
            {"FreeGift/GiftValue", TextFace::Display},
            {"GiftValue/Caption", TextFace::Body}});
    Buttons::Instance->OpenCharacterGiftPanel();
    Step(5);
    Expect({{"CharacterGift/Title", TextFace::Display},
            {"UseCoinButton/Price", TextFace::Display},
            {"UseCoinButton/Label", TextFace::Body},
            {"CharacterShowCase/Caption", TextFace::Body}});
}

TEST_F(Typeface, AnOutlineTakesItsTextsFace) {
    // Compares the copies with their source rather than with a fixed face, so one check serves
    // both the title, set in the display face, and the tagline, set in the body face. If several
    // active objects share the name, the last one found is used.
    auto expectFollows = [&](const char* name) {
        SCOPED_TRACE(name);
        vx::SceneObject* group = nullptr;
        for (vx::SceneObject* o : engine->objects())
            if (!o->isTemplate() && o->activeInHierarchy() && o->name() == name) group = o;
        ASSERT_NE(group, nullptr);
        TextOutline* outline = group->GetComponent<TextOutline>();
        ASSERT_TRUE(outline && outline->source);
        for (const auto& copy : outline->ring) EXPECT_EQ(copy->face, outline->source->face);
        EXPECT_EQ(outline->shadow->face, outline->source->face);
    };
    Step();
    expectFollows("TitleOutline");
    expectFollows("TaglineOutline");
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
    // Only active outlines are accepted above, so the run goes on for a second of frames before
    // the score and the hint are looked up.
    Step(60);
    expectFollows("ScoreTextOutline");
    expectFollows("HintTapOutline");
}

}  // namespace
