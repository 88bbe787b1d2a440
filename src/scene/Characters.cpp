/*
 * Builds one UI template per character look. Each has a tap area at its root, a tilted and scaled
 * mesh beneath it, and a lock badge in the corner. A tap goes through the button to ItemInfo,
 * which is given the mesh and badge objects. The looks come from CharacterMeshes by the same
 * index.
 */
#include "scene/Characters.h"

#include <memory>
#include <string>

#include "core/Engine.h"
#include "economy/ItemInfo.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "scene/CharacterMeshes.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

using vx::Color;
using vx::SceneObject;

namespace {

constexpr float kBadgeSize = 48;
constexpr float kBadgeInset = 28;  // from the tap area's lower right corner to the badge's centre
const Color kBadge{0.12f, 0.13f, 0.19f, 0.92f};

vx::Image* Picture(vx::Engine& e, const std::string& name, SceneObject* parent, vx::PictureId id,
                   Color color, glm::vec2 anchor, glm::vec2 at, float size) {
    SceneObject* o = e.Create(name, parent);
    o->AddComponent<vx::RectTransform>()->Place(anchor, at, glm::vec2(size));
    auto* image = o->AddComponent<vx::Image>();
    image->sprite = id;
    image->color = color;
    // Pictures lie over the tap area; taking no raycasts, they let a tap on the badge reach the
    // button.
    image->raycastTarget = false;
    return image;
}

SceneObject* MakeCharacter(vx::Engine& e, int index) {
    // Ids count from one: index 0 becomes "char1".
    const std::string id = "char" + std::to_string(index + 1);
    SceneObject* root = e.CreateTemplate(id);
    root->AddComponent<vx::RectTransform>()->Place({0.5f, 0.5f}, {0, 0},
                                                   glm::vec2(Characters::kTapSize));
    auto* info = root->AddComponent<ItemInfo>();
    auto* tapArea = root->AddComponent<vx::Image>();
    // Fully transparent, so it draws nothing visible, yet it remains the target for taps.
    tapArea->color = Color(1, 1, 1, 0);
    tapArea->raycastTarget = true;
    root->AddComponent<vx::Button>()->AddListener(info, &ItemInfo::Select);

    SceneObject* view = e.Create("View", root);
    view->transform().SetLocalEulerAngles({Characters::kViewTilt, 0, 0});
    SceneObject* mesh = e.Create("Mesh", view);
    mesh->transform().SetLocalScale(glm::vec3(Characters::kMeshSize));
    auto* renderer = mesh->AddComponent<vx::MeshRenderer>();
    renderer->mesh = CharacterMeshes::Later(index);
    // White leaves the mesh's vertex colours unchanged. Each character gets its own material, so
    // tinting one does not tint the others.
    renderer->SetSharedMaterial(std::make_shared<vx::Material>(id, Color(1)));

    // Anchored to the lower right corner, so the inset is negative in x and positive in y.
    vx::Image* lock = Picture(e, "Lock", root, vx::PictureId::Circle, kBadge, {1, 0},
                              {-kBadgeInset, kBadgeInset}, kBadgeSize);
    Picture(e, "Icon", &lock->object(), vx::PictureId::Lock, Color(1), {0.5f, 0.5f}, {0, 0},
            kBadgeSize * 0.56f);

    info->itemMeshObject = mesh;
    info->locker = &lock->object();
    return root;
}

}  // namespace

std::vector<vx::Handle<vx::SceneObject>> Characters::MakeTemplates(vx::Engine& engine) {
    std::vector<vx::Handle<SceneObject>> templates;
    templates.reserve(CharacterMeshes::kCount);
    // The order matches CharacterMeshes, so element i is the look of index i.
    for (int i = 0; i < CharacterMeshes::kCount; ++i)
        templates.emplace_back(MakeCharacter(engine, i));
    return templates;
}
