#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/GameStatic.h"

// The wallet facade: every coin change of the game goes through it. Balances are kept in memory
// for this session until the store package takes them over; every id counts as known.
class IStore {
  public:
    static bool IsPurchased(std::string_view id) { return GetBalance(id) == 1; }
    static int GetBalance(std::string_view id);
    static void Give(std::string_view id, int amount);
    static void Take(std::string_view id, int amount) { Give(id, -amount); }

    // Forgets every balance, as on a new device.
    static void ResetBalances() { balances_.clear(); }

  private:
    static inline GameStatic<std::vector<std::pair<std::string, int>>> balances_;
};
