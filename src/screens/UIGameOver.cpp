#include "screens/UIGameOver.h"

void UIGameOver::OnWake() {
    Instance = this;
}

void UIGameOver::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}
