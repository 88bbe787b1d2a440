#include "services/CrossPromotionViewModel.h"

#include "net/Json.h"

CrossPromotionViewModel CrossPromotionViewModel::FromJson(const nlohmann::json& o) {
    using namespace vx::Json;
    CrossPromotionViewModel m;
    m.index = ReadInt(o, "index");
    m.id = ReadText(o, "id");
    m.name = ReadText(o, "name");
    m.buildId = ReadText(o, "buildId");
    m.urlScheme = ReadText(o, "urlScheme");
    m.iosUrl = ReadText(o, "iosUrl");
    m.androidUrl = ReadText(o, "androidUrl");
    m.ios = ReadBool(o, "ios");
    m.android = ReadBool(o, "android");
    m.videoUrl = ReadText(o, "videoUrl");
    return m;
}
