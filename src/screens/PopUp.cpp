/*
 * Shows one dialog at a time and reports which button ended it. Open stores the callbacks and
 * fills in the parts, then shows the box at once or through StartToOpen. Submit and Cancel both
 * end in Close, whose sequence hides the canvas and only then calls the callback it was given. The
 * handle of that sequence is kept, so that Open can tell whether a closing is still running.
 */
#include "screens/PopUp.h"

#include <utility>

#include "foundation/Actions.h"
#include "screens/SoundManager.h"

namespace {
constexpr float kOpenAlpha = 0.7f;
constexpr float kStepTime = 0.2f;

void Show(const vx::Handle<vx::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void PopUp::OnWake() {
    // The first dialog to wake keeps the registration; a later one changes nothing, not even its
    // own canvas.
    if (Instance) return;
    Instance = this;
    ShowCanvas(false);
}

void PopUp::ShowCanvas(bool shown) {
    if (canvas) canvas->object().SetActive(shown);
}

void PopUp::Open(std::string_view title, std::string_view detailsText,
                 const vx::Handle<vx::SceneObject>& image, std::string_view submitText,
                 std::string_view cancelText, bool withoutAnimation, Callback submitClicked,
                 Callback cancelClicked) {
    // A closing left running would shrink the new dialog and hide it at its end; with the clock
    // stopped (a pause during the pause dialog's closing) it would hold the box at a fraction of
    // its size. Everything this dialog hosts is its own animation.
    if (closing_.running()) StopAllSequences();

    SoundManager::PlaySound(SoundManager::Instance ? SoundManager::Instance->popUp
                                                   : vx::Handle<vx::AudioSource>());
    ActiveImage(image);
    isSubmitClicked = std::move(submitClicked);
    isCancelClicked = std::move(cancelClicked);
    if (details) details->SetText(detailsText);
    // Kept for Submit, which chooses its order of calls by it.
    cancelAnimation = withoutAnimation;
    // Both are hidden first, or a button of the previous dialog would remain when this one gives
    // no label for it.
    Show(submit, false);
    Show(cancel, false);
    if (!submitText.empty()) {
        if (submitTextValue) submitTextValue->SetText(submitText);
        Show(submit, true);
    }
    if (!cancelText.empty()) {
        if (cancelTextValue) cancelTextValue->SetText(cancelText);
        Show(cancel, true);
    }
    if (cancelAnimation)
        OpenWithoutAnimation();
    else
        Start(StartToOpen());
}

void PopUp::OpenWithoutAnimation() {
    ShowCanvas(true);
    if (panel) panel->color.a = kOpenAlpha;
    if (popUpBox) popUpBox->transform().SetLocalScale({1, 1, 0});
    isOpen = true;
}

void PopUp::Submit() {
    if (cancelAnimation) {
        // Called before the closing, whose zooms do not advance on a stopped clock: a callback
        // that resumes the game would otherwise never be reached.
        if (isSubmitClicked) isSubmitClicked(true);
        Close(nullptr);
    } else {
        Close(isSubmitClicked);
    }
}

void PopUp::Cancel() {
    Close(isCancelClicked);
}

void PopUp::Close(Callback isClicked) {
    closing_ = Start(StartToClose(std::move(isClicked)));
}

void PopUp::ActiveImage(const vx::Handle<vx::SceneObject>& image) {
    Show(rateImage, false);
    Show(successImage, false);
    Show(warningImage, false);
    Show(rubyImage, false);
    Show(image, true);
}

void PopUp::FadePanel(float alpha) {
    if (!panel) return;
    // Only a fade to 1 starts from clear; the 0.7 and 0 used here start from the current alpha.
    if (alpha == 1) panel->color.a = 0;
    Start(Actions::FadeTo(panel, alpha, kStepTime));
}

vx::Sequence PopUp::StartToOpen() {
    ShowCanvas(true);
    FadePanel(kOpenAlpha);
    if (popUpBox) popUpBox->transform().SetLocalScale({0, 0, 0});
    co_await Start(Actions::ZoomTo(popUpBox, {1.1f, 1.1f, 0}, kStepTime));
    // Settles from 110% back to full size. This step is not awaited, so isOpen turns true after
    // about 0.2 s, while the box is still shrinking.
    Start(Actions::ZoomTo(popUpBox, {1, 1, 0}, kStepTime));
    isOpen = true;
}

vx::Sequence PopUp::StartToClose(Callback isClicked) {
    // Runs beside the first zoom: the backdrop is clear after 0.2 s, the box gone after about 0.4
    // s.
    FadePanel(0);
    co_await Start(Actions::ZoomTo(popUpBox, {1.1f, 1.1f, 0}, kStepTime));
    co_await Start(Actions::ZoomTo(popUpBox, {0, 0, 0}, kStepTime));
    ShowCanvas(false);
    isOpen = false;
    // Comes last, so no later step of this closing can hide what the callback shows.
    if (isClicked) isClicked(true);
}
