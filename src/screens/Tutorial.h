#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Sequence.h"
#include "ui/Image.h"
#include "ui/Text.h"

// The tap hint of a run. Its parts fade in one per frame, texts first, and fade out the same way;
// the fades run on the screen manager. Whether it shows is only its parts' alpha and its object's
// activity: after Hide the object stays active.
class Tutorial : public vx::ComponentOf<Tutorial> {
  public:
    std::vector<vx::Handle<vx::Text>> texts;    // in fade order
    std::vector<vx::Handle<vx::Image>> images;  // in fade order

    // Clears every part's alpha, activates the hint and starts Showing on it.
    void Show();
    vx::Sequence Showing();
    // The fade-out; the caller starts it on its own object.
    vx::Sequence Hide();

  private:
    vx::Sequence FadingParts(float alpha);
};
