#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/Color.h"
#include "render/DrawItem.h"

namespace vx {

// One frame's drawing, flat and in the order it is drawn (DrawListBuilder makes it from the
// scene): the game area cleared to the background, then the items. A GPU backend only consumes
// it. The signature sums up everything that shows, so a frame whose signature equals the one
// presented last would draw the same picture; it is made of the view's hash (screen, camera,
// background, light) and one hash per item, which FrameDamage compares item by item.
class DrawList {
  public:
    // The main camera, when one is active and enabled; without it no 3D item is listed.
    struct View {
        bool present = false;
        Color background{0, 0, 0, 1};  // the game area's colour; opaque black without a camera
        // The background at the top edge, blended from `background` over the top
        // `horizonHeight` share of the game area (0: no horizon).
        Color horizon{0, 0, 0, 1};
        float horizonHeight = 0;
        glm::mat4 viewProj{1};
        glm::vec3 eye{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    };
    // The first enabled light; without it meshes show their material colour unlit.
    struct Sun {
        bool present = false;
        glm::vec3 toLight{0, 1, 0};
        glm::vec3 light{0};  // colour times intensity
        float ambient = 1;
    };

    void Clear();
    void Add(const DrawItem& item) { items_.push_back(item); }
    // Leaves out the items before `first` and the view: what an opaque page hides. The sun stays,
    // for the meshes drawn on the page.
    void DropBeneath(size_t first);
    // Works out the signature once the list is complete.
    void Seal();

    glm::vec2 screen{0};  // the game area in pixels
    View view;
    Sun sun;

    const std::vector<DrawItem>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    const DrawItem& operator[](size_t i) const { return items_[i]; }
    uint64_t signature() const { return signature_; }
    uint64_t viewHash() const { return viewHash_; }
    // Everything item `i` shows with, as of the last Seal.
    uint64_t itemHash(size_t i) const { return hashes_[i]; }

  private:
    std::vector<DrawItem> items_;
    std::vector<uint64_t> hashes_;
    uint64_t signature_ = 0, viewHash_ = 0;
};

}  // namespace vx
