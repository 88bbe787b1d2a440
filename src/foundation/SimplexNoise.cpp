/*
 * Computes a smooth pseudo-random value for a point in space. Both public methods widen the point
 * to double and hand it to CornerSum, which finds the simplex around it, hashes each of the four
 * corners to a gradient and adds up their shares. The methods differ only in how they scale that
 * sum. The tables are constant and no state is kept, so calls may come in any order.
 */
#include "foundation/SimplexNoise.h"

#include <cmath>
#include <cstdint>

namespace {

// GradientIndex takes its hash modulo 12, so the row count and that divisor must change together.
constexpr int kGradients[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                   {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                   {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

// The table repeats with period 256, so any integer indexes it.
int Perm(int i) {
    // The mask also wraps negative cells, -1 to 255, where % would give a negative index.
    return kPermutation[i & 255];
}

// Hashing one coordinate into the next makes their order count: cells (1, 0, 0) and (0, 1, 0) are
// looked up along different paths.
int GradientIndex(int i, int j, int k) {
    return Perm(i + Perm(j + Perm(k))) % 12;
}

// One corner's share: its gradient's ramp times a falloff that reaches 0 at squared distance 0.6.
double Corner(int gradient, double x, double y, double z) {
    double t = 0.6 - x * x - y * y - z * z;
    // This must come before the squaring, since the fourth power of a negative t is positive and
    // would let distant corners contribute.
    if (t < 0) return 0;
    t *= t;
    const int* g = kGradients[gradient];
    return t * t * (g[0] * x + g[1] * y + g[2] * z);
}

// The sum of the four corner shares of the simplex holding the point; 32 times it lies in [-1, 1].
double CornerSum(double xin, double yin, double zin) {
    constexpr double F3 = 1.0 / 3.0;  // skews space onto the grid of cubes
    constexpr double G3 = 1.0 / 6.0;  // and back

    const double s = (xin + yin + zin) * F3;
    // The cast alone truncates toward zero and would put -0.5 and 0.5 in the same cell; floor
    // gives -1 and 0.
    const int i = static_cast<int>(std::floor(xin + s));
    const int j = static_cast<int>(std::floor(yin + s));
    const int k = static_cast<int>(std::floor(zin + s));
    const double t = (i + j + k) * G3;
    const double x0 = xin - (i - t);
    const double y0 = yin - (j - t);
    const double z0 = zin - (k - t);

    // Which of the cube's six simplices holds the point: the corners are visited in the order of
    // the offsets' sizes.
    int i1, j1, k1, i2, j2, k2;
    // For (0.5, 0.25, 0), s is 0.25, the cell is (0, 0, 0) and the offsets equal the point. As x0
    // >= y0 >= z0, the path steps along x, then y: corners (1, 0, 0) and (1, 1, 0).
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }

    // Each grid step taken adds G3 to all three offsets, undoing the skew; after three steps that
    // makes 0.5, so x3 is x0 - 0.5.
    const double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
    const double x2 = x0 - i2 + 2 * G3, y2 = y0 - j2 + 2 * G3, z2 = z0 - k2 + 2 * G3;
    const double x3 = x0 - 1 + 3 * G3, y3 = y0 - 1 + 3 * G3, z3 = z0 - 1 + 3 * G3;

    return Corner(GradientIndex(i, j, k), x0, y0, z0) +
           Corner(GradientIndex(i + i1, j + j1, k + k1), x1, y1, z1) +
           Corner(GradientIndex(i + i2, j + j2, k + k2), x2, y2, z2) +
           Corner(GradientIndex(i + 1, j + 1, k + 1), x3, y3, z3);
}

}  // namespace

float SimplexNoise::Noise(float x, float y, float z) {
    return static_cast<float>(32.0 * CornerSum(x, y, z));
}

float SimplexNoise::Noise01(float x, float y, float z) {
    // A corner sum of 0.01 gives (0.32 + 1) / 2 = 0.66.
    return static_cast<float>((32.0 * CornerSum(x, y, z) + 1.0) / 2.0);
}
