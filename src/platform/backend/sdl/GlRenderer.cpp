/*
 * Turns a draw list into a picture by joining two parts: the presenter picks the buffer and the
 * damaged rectangle, and the drawer fills it. Init must succeed before anything is drawn. Render
 * may skip a list the screen already shows, and otherwise hands it to Draw, which runs Begin, the
 * passes and End in that order and gathers the counts of both parts into stats_.
 */
#include "sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "render/PictureStore.h"
#include "render/Pictures.h"
#include "sys/Log.h"

namespace vx {

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(GlApi::Loader loader, const std::string& fontFolder,
                      const std::string& cacheFolder) {
    if (ready_) return true;
    if (!gl_.Load(loader)) return false;
    // Without a cache folder programs_ stays empty and the drawer gets a null store, so programs
    // are compiled from source.
    if (!cacheFolder.empty()) {
        programs_.emplace(gl_, cacheFolder + "/programs");
        drawer_.cache().KeepPicturesIn(
            PictureStore(cacheFolder + "/pictures", Pictures::Version()));
    }
    if (!drawer_.Init(gl_, fontFolder, programs_ ? &*programs_ : nullptr)) return false;
    presenter_.Init(gl_);
    // The damage is given a pointer to this renderer, so the object must stay at the same address
    // from here on.
    presenter_.decision().damage().SetWiden(&GlRenderer::WidenText, this);
    ready_ = true;
    return true;
}

void GlRenderer::Shutdown() {
    // A null entry here means the table was not filled, so no GL call can be made. When Init
    // failed later, in the drawer, both parts are still shut down.
    if (!gl_.DeleteTextures) return;
    drawer_.Shutdown();
    presenter_.Shutdown();
    ready_ = false;
}

void GlRenderer::SetTarget(int drawableWidth, int drawableHeight, const GameArea& area) {
    presenter_.SetTarget(drawableWidth, drawableHeight, area);
}

std::string GlRenderer::gpuName() {
    if (!ready_) return "";
    const auto* name = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    return name ? name : "";
}

// ---- the frame ------------------------------------------------------------------------------

void GlRenderer::Render(const DrawList& list) {
    outcome_ = Outcome::None;
    if (!ready_ || area().width <= 0 || area().height <= 0) return;
    const bool unchanged = presenter_.decision().Unchanged(list);
    if (unchanged && skipUnchanged_) {
        outcome_ = Outcome::Skipped;
        return;
    }
    Draw(list);
    // Draw leaves outcome_ at Drawn, so an unchanged list is marked only afterwards.
    outcome_ = unchanged ? Outcome::Unchanged : Outcome::Drawn;
}

void GlRenderer::Draw(const DrawList& list) {
    if (!ready_ || area().width <= 0 || area().height <= 0) return;
    ++frame_;
    drawer_.SetFrame(frame_);
    const PassTarget target = presenter_.Begin(list, frame_ == 1);
    // Cleared first so that a frame with no damage reports zero draw calls.
    stats_ = Stats{};
    if (!target.damage.empty()) {
        // With samples the flat UI goes over the resolved frame.
        const bool multisampled = presenter_.plan().buffer == FrameDecision::Buffer::Multisample;
        // In a list of 50 with flat UI from 40, items 0 to 39 go into the samples and 40 to 49
        // over the resolved frame; without samples the first pass takes all 50.
        const size_t flatUi = multisampled ? PassDrawer::FlatUiFrom(list) : list.size();
        drawer_.Draw(list, target, 0, flatUi);
        if (flatUi < list.size()) drawer_.Draw(list, presenter_.ResolveSamples(), flatUi);
        stats_.drawCalls = drawer_.stats().drawCalls;
        stats_.meshes = drawer_.stats().meshes;
        stats_.quads = drawer_.stats().quads;
        stats_.itemsLeftOut = drawer_.stats().leftOut;
    }
    presenter_.End(list.signature());
    stats_.items = list.size();
    stats_.textTextures = drawer_.textTextures();
    stats_.textRenders = drawer_.textRenders();
    stats_.damagedPixels = presenter_.plan().damage.area();
    stats_.wholeFrame = presenter_.plan().whole;
    stats_.blits = presenter_.blits();
    stats_.blitPixels = presenter_.blitPixels();
    outcome_ = Outcome::Drawn;
}

// A string's texture may reach past its rectangle (a long word, more lines than fit).
FrameDamage::Rect GlRenderer::WidenText(void* self, const DrawItem& item,
                                        const FrameDamage::Rect& fromList) {
    if (item.kind != DrawKind::Text) return fromList;
    auto& r = *static_cast<GlRenderer*>(self);
    TextExtent extent;
    if (!r.MeasureText(item, extent)) return fromList;
    const float m = FrameDamage::kMargin;
    const glm::vec2 lo = glm::max(extent.inkMin - m, glm::vec2(0));
    const glm::vec2 hi = glm::min(extent.inkMax + m, glm::vec2(r.area().width, r.area().height));
    FrameDamage::Rect ink;
    // Rounding goes outward, so a low edge at 9.3 becomes 9 and a high one at 21.2 becomes 22, and
    // no partly covered pixel is missed. Ink wholly outside the area leaves the rectangle at its
    // default.
    if (lo.x < hi.x && lo.y < hi.y)
        ink = {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
               static_cast<int>(std::ceil(hi.x)), static_cast<int>(std::ceil(hi.y))};
    FrameDamage::Rect out = fromList;
    out.Add(ink);
    return out;
}

// ---- capture --------------------------------------------------------------------------------

bool GlRenderer::holdsDrawnFrame() const {
    return presenter_.decision().drawn();
}

bool GlRenderer::ReadScreen(Texture& out) {
    const GameArea& a = area();
    return ReadPixels(a.x, a.y, a.width, a.height, out);
}

bool GlRenderer::ReadPixels(int x, int y, int width, int height, Texture& out) {
    return ready_ && presenter_.ReadPixels(x, y, width, height, out);
}

}  // namespace vx
