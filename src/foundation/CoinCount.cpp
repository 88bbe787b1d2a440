/*
 * Turns a coin count into short text with integer arithmetic only. Format picks a unit, splits the
 * count into whole units and a cut fraction, and writes both into the caller's buffer. The view it
 * returns points into that buffer, so the buffer must outlive it.
 */
#include "foundation/CoinCount.h"

#include <charconv>

#include "ui/Text.h"

namespace {

constexpr int kFullUpTo = 9999;

}  // namespace

std::string_view CoinCount::Format(int coins, Buffer& buffer) {
    char* const begin = buffer.data();
    char* const end = begin + buffer.size();
    if (coins < 0) coins = 0;
    if (coins <= kFullUpTo) {
        const auto r = std::to_chars(begin, end, coins);
        return {begin, static_cast<size_t>(r.ptr - begin)};
    }
    int unit = 1000;
    char letter = 'K';
    if (coins >= 1000000000) {
        unit = 1000000000;
        letter = 'B';
    } else if (coins >= 1000000) {
        unit = 1000000;
        letter = 'M';
    }
    const int whole = coins / unit;  // 1 ... 999
    // Three figures in all: the decimals are what the whole part leaves room for.
    const int decimals = whole >= 100 ? 0 : whole >= 10 ? 1 : 2;
    int fraction = 0, scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Widened because a remainder of up to 999999999 times 100 overflows an int. For 23557 this is
    // 557 * 10 / 1000 = 5.
    if (decimals > 0)
        fraction = static_cast<int>(static_cast<long long>(coins % unit) * scale / unit);
    int shown = decimals;
    // 1500000 has fraction 50, which becomes 5 with one place; a fraction of 0 loses its point
    // too.
    while (shown > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --shown;
    }
    char* p = std::to_chars(begin, end, whole).ptr;
    if (shown > 0) {
        *p++ = '.';
        // Leading zeros of the fraction stay: 1050000 reads "1.05M".
        char digits[2];
        // Filled from the right, as % 10 yields the last digit first.
        for (int i = shown - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        for (int i = 0; i < shown; ++i) *p++ = digits[i];
    }
    *p++ = letter;
    return {begin, static_cast<size_t>(p - begin)};
}

void CoinCount::Show(vx::Text& text, int coins) {
    Buffer buffer;
    text.SetText(Format(coins, buffer));
}
