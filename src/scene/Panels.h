#pragma once

#include "core/Handle.h"
#include "core/SceneObject.h"

namespace vx {
class Canvas;
class Engine;
class Text;
}  // namespace vx
class Tutorial;

// The game's screens, made by code: the panel templates (kept for the whole program), the
// scene's canvas with the home menu, the in-play overlay and the tap hint, the pop-up dialog, and
// the navigator with its fade overlay.
//
// Everything is laid out on the 720x1280 reference canvas. Pictures are the ones drawn by code,
// named by vx::PictureId (render/Pictures.h).
namespace Panels {

struct Templates {
    vx::Handle<vx::SceneObject> homeMenu, gameOver, freeGift, characterGift, purchasePage;
};

// The five panel templates.
Templates MakeTemplates(vx::Engine& e);

// The scene's main canvas and what it holds.
struct SceneUI {
    vx::Handle<vx::Canvas> canvas;
    vx::Handle<vx::SceneObject> homeMenu;  // a copy of the home template, inactive until shown
    vx::Handle<vx::SceneObject> gamePlay;  // the in-play overlay
    vx::Handle<vx::SceneObject> scoreParent, rubyParent;
    vx::Handle<vx::Text> score, bestScore, coins;
    vx::Handle<vx::SceneObject> newBest;
    vx::Handle<Tutorial> tutorial;
};
SceneUI MakeSceneUI(vx::Engine& e, const Templates& templates);

// The modal dialog on a canvas of its own, above the main one.
void MakePopUp(vx::Engine& e);

// The navigator with the fade overlay on the topmost canvas. It lives across scene loads, so the
// fade after a load continues the one before it; a scene that finds it alive makes none.
void MakeNavigation(vx::Engine& e);

// The names of the buttons a player presses, for drivers that press them by their place.
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kReplayButton = "ReplayButton";
inline constexpr const char* kHomeButton = "HomeButton";
inline constexpr const char* kSubmitButton = "SubmitButton";
inline constexpr const char* kCancelButton = "CancelButton";

// Seconds after the game-over screen's buttons and offers appear during which presses pass them
// by: the frantic taps of a run that has just ended are no choices.
inline constexpr float kGameOverPressDelay = 0.5f;

}  // namespace Panels
