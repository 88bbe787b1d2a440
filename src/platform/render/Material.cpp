/*
 * Switches a material's keywords on and off in a list that holds each word once, so one disable
 * undoes repeated enables.
 */
#include "render/Material.h"

#include <algorithm>

namespace vx {

void Material::EnableKeyword(std::string_view k) {
    if (!IsKeywordEnabled(k)) keywords_.emplace_back(k);
}

void Material::DisableKeyword(std::string_view k) {
    std::erase_if(keywords_, [&](const std::string& s) { return s == k; });
}

bool Material::IsKeywordEnabled(std::string_view k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

}  // namespace vx
