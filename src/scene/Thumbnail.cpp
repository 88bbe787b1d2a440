/*
 * Builds the cross-promotion card on a canvas of its own that survives scene loads. The card is a
 * button holding a background with a name line and, over its upper part, a looping video. Make
 * wires the press to CrossPromotion's link handler and returns that component; each call builds
 * another card.
 */
#include "scene/Thumbnail.h"

#include <string>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "media/VideoPlayer.h"
#include "render/Color.h"
#include "render/PictureId.h"
#include "scene/UiParts.h"
#include "services/CrossPromotion.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

using vx::Color;
using vx::Engine;
using vx::SceneObject;

namespace Thumbnail {

namespace {

using namespace UiParts;  // the shared palette, Node, Label and Picture

const Color kCard{0.13f, 0.14f, 0.2f, 0.92f};
const Color kShade{0, 0, 0, 0.22f};
constexpr float kMargin = 12;

vx::Image* Box(Engine& e, const std::string& name, SceneObject* parent, Color color, glm::vec2 pos,
               glm::vec2 size, bool raycastTarget) {
    auto* i = Node(e, name, parent, kCentre, pos, size)->AddComponent<vx::Image>();
    i->sprite = vx::PictureId::Round;
    i->cornerRadius = 20;
    i->color = color;
    i->raycastTarget = raycastTarget;
    return i;
}

}  // namespace

CrossPromotion* Make(Engine& e) {
    SceneObject* root = e.Create("CrossPromotion");
    e.KeepAcrossLoads(root);

    SceneObject* canvasObj = e.Create(CrossPromotion::kCanvasName, root);
    canvasObj->AddComponent<vx::Canvas>()->sortingOrder = kSortingOrder;
    canvasObj->AddComponent<vx::RectTransform>()->Stretch();

    const glm::vec2 card{kCardWidth, kCardHeight};
    SceneObject* promo = Node(e, CrossPromotion::kCrossPromoName, canvasObj, {0.5f, 0},
                              {kCardCentreX, kCardCentreY}, card);
    auto* button = promo->AddComponent<vx::Button>();
    button->pressedScale = 0.95f;

    // The card and its name; the clip lies over the card's upper part.
    SceneObject* bg = e.Create(CrossPromotion::kBackgroundName, promo);
    bg->AddComponent<vx::RectTransform>()->Stretch();
    // Drawn before the face and 8 units lower, so only its bottom edge shows; the face, not the
    // shadow, takes presses.
    Box(e, "Shadow", bg, kShade, {0, -8}, card, false);
    Box(e, "Face", bg, kCard, {0, 0}, card, true);
    // Heights here count from the card's centre, so the top edge is at half the card's height.
    const float videoTop = kCardHeight / 2 - kMargin;
    // Midway between the video's bottom and the card's bottom edge. With a card 200 high and a
    // video of 140, the video spans 88 to -52, the card ends at -100 and the name sits at -76.
    const float nameCentre = (videoTop - kVideoHeight - kCardHeight / 2) / 2;
    auto* name = Node(e, "Text", bg, kCentre, {0, nameCentre}, {kCardWidth - 2 * kMargin, 40})
                     ->AddComponent<vx::Text>();
    name->fontSize = 24;
    name->color = kWhite;
    name->raycastTarget = false;

    SceneObject* video = Node(e, CrossPromotion::kRawImageName, promo, kCentre,
                              {0, videoTop - kVideoHeight / 2}, {kVideoWidth, kVideoHeight});
    auto* raw = video->AddComponent<vx::RawImage>();
    raw->color = kWhite;
    raw->raycastTarget = true;
    auto* player = video->AddComponent<vx::VideoPlayer>();
    // The clip does not start by itself; playback waits for a call from elsewhere.
    player->playOnAwake = false;
    player->isLooping = true;

    // Added after the canvas, card and video, so those objects already exist when the component is
    // created.
    auto* promotion = root->AddComponent<CrossPromotion>();
    button->AddListener(promotion, &CrossPromotion::OpenThumbnailLink);
    return promotion;
}

}  // namespace Thumbnail
