#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

// The one modal message dialog: a picture, a message and up to two buttons whose labels and
// callbacks the caller gives. A button shows exactly when its label is not empty. Opened without
// animation it is open at once; its submit button then calls back before the dialog closes.
// Opening while the dialog is still closing stops the closing (its zoom and fade with it), so the
// new dialog shows whole; the closing one's callback is replaced, as an open dialog's would be.
class PopUp : public vx::ComponentOf<PopUp> {
  public:
    using Callback = std::function<void(bool)>;

    static inline GameStatic<vx::Handle<PopUp>> Instance;

    vx::Handle<vx::Canvas> canvas;
    vx::Handle<vx::Image> panel;  // the backdrop
    vx::Handle<vx::SceneObject> popUpBox;
    vx::Handle<vx::SceneObject> rateImage, successImage, warningImage, rubyImage;
    vx::Handle<vx::SceneObject> submit, cancel;
    vx::Handle<vx::Text> submitTextValue, cancelTextValue;
    vx::Handle<vx::Text> details;
    bool isOpen = false;
    bool cancelAnimation = false;
    Callback isSubmitClicked, isCancelClicked;

    void OnWake() override;

    // `title` is accepted and not shown: the dialog has no title line.
    void Open(std::string_view title, std::string_view details,
              const vx::Handle<vx::SceneObject>& image, std::string_view submitTextValue,
              std::string_view cancelTextValue, bool cancelAnimation, Callback isSubmitClicked,
              Callback isCancelClicked);
    void OpenWithoutAnimation();
    // The button handlers.
    void Submit();
    void Cancel();
    void Close(Callback isClicked);
    bool IsOpen() const { return isOpen; }
    void ActiveImage(const vx::Handle<vx::SceneObject>& image);
    void FadePanel(float alpha);
    vx::Sequence StartToOpen();
    vx::Sequence StartToClose(Callback isClicked);

  private:
    void ShowCanvas(bool shown);

    vx::SequenceHandle closing_;  // the last closing started
};
