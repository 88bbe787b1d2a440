#pragma once

// Three-dimensional simplex noise: Ken Perlin's design as Stefan Gustavson published it, with
// the 12 gradients towards the edge midpoints of a cube and Perlin's 256-entry permutation
// table. Deterministic: the same point always gives the same value, on every run and build.
class SimplexNoise {
  public:
    // In [-1, 1]; 0 at every vertex of the simplex grid (the origin is one).
    static float Noise(float x, float y, float z);
    // The same noise mapped to [0, 1] as (32 n + 1) / 2 of the raw corner sum n; 0.5 where the
    // noise is 0.
    static float Noise01(float x, float y, float z);
};
