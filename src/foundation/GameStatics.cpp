/*
 * Keeps a registry of fields, each paired with the function that restores it, and runs them in
 * Reset.
 */
#include "foundation/GameStatics.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<void*, GameStatics::ResetFunction>>& Fields() {
    // Built on first use, so static fields in other source files can register whatever their
    // initialization order.
    static std::vector<std::pair<void*, GameStatics::ResetFunction>> fields;
    return fields;
}

}  // namespace

void GameStatics::Reset() {
    for (const auto& [field, reset] : Fields()) reset(field);
}

void GameStatics::Add(void* field, ResetFunction reset) {
    Fields().emplace_back(field, reset);
}

void GameStatics::Remove(void* field) {
    auto& fields = Fields();
    // Searched from the back, where short-lived copies, added last, are found soonest.
    for (size_t i = fields.size(); i-- > 0;)
        if (fields[i].first == field) {
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}
