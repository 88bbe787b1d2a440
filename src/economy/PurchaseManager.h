#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "economy/IStoreCredits.h"
#include "foundation/GameStatic.h"
#include "render/Color.h"

class ItemInfo;
class ScrollRectSnap;
namespace vx {
class Canvas;
}

// The character collection: the templates, the carousel of the coins screen, which characters
// are locked, choosing an owned one and buying a locked one for 100 coins, the chosen character
// saved under "last_player_saved_" and put on the cube at the start of every scene.
class PurchaseManager : public vx::ComponentOf<PurchaseManager> {
  public:
    static inline GameStatic<vx::Handle<PurchaseManager>> Instance;
    static constexpr const char* last_player_saved = "last_player_saved_";
    // What every character costs: the catalog's one price; Select asks for it before a buy.
    static constexpr int kCharacterPrice = IStoreCredits::CHARACTER_PRICE;
    // The carousel's step between neighbours: wide enough that no two items' tap areas, meshes
    // or badges meet, even with both grown to the chosen size.
    static constexpr float kItemSpacing = 230;
    static constexpr float kSelectedSize = 1.5f;

    std::vector<vx::Handle<vx::SceneObject>> itemPrefabs;  // the character templates, in order
    // The templates, taken from itemPrefabs once per program; a scene reload never grows it.
    static inline GameStatic<std::vector<vx::Handle<vx::SceneObject>>> characterLists;
    vx::Handle<ScrollRectSnap> chracterScrollRectSnap;      // the carousel of the open screen
    vx::Handle<vx::SceneObject> lastSelectedCharacterItem;  // the item spinning now
    vx::Color lockedColor{0.32f, 0.33f, 0.4f, 1};
    vx::Color unlockedColor{1, 1, 1, 1};

    void OnWake() override;
    void OnFirstFrame() override;

    void LoadItems();
    // Builds the coins screen's carousel under `canvas`, tinted by ownership and centred on the
    // chosen character.
    void ViewItems(vx::Canvas& canvas);
    void CheckCharacterItems();
    void ShowLastSelectedItem();
    // Chooses an owned character; buys a locked one unless only browsing onto it. A buy the
    // store refuses leaves the character locked, unchosen and uncelebrated.
    void Select(ItemInfo& info, bool ignoreBuying);
    // At least kCharacterPrice coins and a character template not owned yet.
    bool IsCharacterAvailable() const;
    // Buys a character not owned yet, drawn at random; none when every one is owned or the
    // store refused the buy. The result is the template's.
    ItemInfo* UnlockRandomCharacter();
    // Puts the saved character on the cube; with none saved (or an unknown id) the cube keeps
    // the look the scene gives it.
    void SetLastSavedCharacterToGamePlay();

  private:
    void OnCharacterSelected(vx::SceneObject& item);
    // A sway about the mesh's up axis on arrival in the middle, ending where it faces the viewer.
    static vx::Sequence Rotate(vx::Handle<vx::SceneObject> g);
    // Each item hosts its own turns, so a new one on an item ends the one before on that item
    // only, and every turn that starts also ends, facing the viewer.
    static void Turn(ItemInfo& info, vx::Sequence turn);
    // Glides the carousel until the item of `info` rests in the middle; nothing for a template.
    void BringToMiddle(const ItemInfo& info);
    ItemInfo* GetItem(std::string_view id) const;
    static float GetItemXPos(const ScrollRectSnap& scrollRectSnap, std::string_view id);
    void Lock(ItemInfo& info);
    void Unlock(ItemInfo& info);
    void Tint(ItemInfo& info, const vx::Color& color);
    bool IsAlreadySet(const ItemInfo& info) const;
    static void SetLastItemName(std::string_view id);
    static std::string GetLastItemName();

    vx::Subscription onSelect_;
};
