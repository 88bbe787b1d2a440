#pragma once

#include <string_view>

// The wallet facade: every coin change of the game goes through it, to the store package
// installed in the engine context (sdk/StorePackage.h). It keeps no state of its own.
class IStore {
  public:
    // Exactly 1, once the store is ready; a balance of 2 or more is not "owned".
    static bool IsPurchased(std::string_view id);
    // 0 until the store is ready.
    static int GetBalance(std::string_view id);
    // Passed on as they are, ready or not; a refusal is logged.
    static void Give(std::string_view id, int amount);
    static void Take(std::string_view id, int amount);
    // Buys one `id` for its price. Every buy is logged with its price and outcome; a refusal is
    // also shown in the pop-up ("THERE WAS A PROBLEM DURING PURCHASE!"); the caller is not told
    // and asks IsPurchased afterwards.
    static void Buy(std::string_view id);
};
