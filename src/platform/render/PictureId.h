#pragma once

#include <cstdint>

namespace vx {

// The pictures the game shows that are drawn by code (render/Pictures.h says what each looks
// like). `None` is no picture: a plain rectangle in the element's colour. `Round` is no picture
// either: a rounded rectangle drawn by the UI shader.
enum class PictureId : uint8_t {
    None,
    Round,
    Shadow,
    Circle,
    Ruby,
    Hand,
    SoundOn,
    SoundOff,
    Play,
    Replay,
    Home,
    Settings,
    Trophy,
    Medal,
    Share,
    Like,
    Video,
    Gift,
    Star,
    Rate,
    Check,
    Warning,
    Back,
    Character,
    Leaderboard,
    Close,
    Coins,
    Lock,
    Info,
    Count
};

}  // namespace vx
