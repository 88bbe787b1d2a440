#pragma once

#include <array>
#include <string_view>

namespace vx {
class Text;
}

// How a coin count reads wherever one shows (the balance, the run's counter, a gift, a price):
// in full up to 9999, then cut to three figures and a letter: 23557 reads "23.5K", 999999
// "999K", 1234567 "1.23M", 2147483647 "2.14B". The figures are cut, never rounded up, so a
// count never reads more than it is; trailing zeros go ("10K", "1M"). Any int fits in five
// characters, so a box that holds "9.99M" holds every count.
class CoinCount {
  public:
    static constexpr size_t kMostCharacters = 5;
    using Buffer = std::array<char, 8>;

    // The text of `coins` in `buffer`; a count below zero reads as "0".
    static std::string_view Format(int coins, Buffer& buffer);
    // Writes the text of `coins` into `text`, without a heap allocation once the text's string
    // has room for five characters.
    static void Show(vx::Text& text, int coins);
};
