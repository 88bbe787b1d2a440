#pragma once

#include <cstddef>

namespace vx::test {

// Counts calls of the global operator new while a counter is armed. Linked into every test
// executable, so "no heap allocation per frame" can be asserted. Under AddressSanitizer, which
// owns operator new, it counts nothing.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    size_t count() const;
};

}  // namespace vx::test
