#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "foundation/GameStatic.h"

class ItemInfo;

// The character collection. For now it dresses the cube in the saved character at the start of
// every scene and tells whether a character can be given; the carousel, choosing and buying come
// with the coins screen.
class PurchaseManager : public vx::ComponentOf<PurchaseManager> {
  public:
    static inline GameStatic<vx::Handle<PurchaseManager>> Instance;
    static constexpr const char* last_player_saved = "last_player_saved_";
    // What every character costs; the character offer shows it.
    static constexpr int kCharacterPrice = 100;

    std::vector<vx::Handle<vx::SceneObject>> itemPrefabs;  // the character templates, in order

    void OnWake() override;

    // Puts the saved character on the cube; with none saved (or an unknown id) the cube keeps
    // the look the scene gives it.
    void SetLastSavedCharacterToGamePlay();
    // At least kCharacterPrice coins and a character template not owned yet.
    bool IsCharacterAvailable() const;
    // Chooses an owned character; buys a locked one (unless only browsing onto it).
    void Select(ItemInfo& info, bool ignoreBuying) {}

  private:
    ItemInfo* GetItem(std::string_view id) const;
    std::string GetLastItemName() const;
};
