#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_armed{false};
std::atomic<size_t> g_count{0};

[[maybe_unused]] void Count() {
    if (g_armed.load(std::memory_order_relaxed)) g_count.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns operator new and its hooks see every malloc of every library too, which is
// a different count: sanitizer builds count nothing; the plain build holds the real assertions.
#else
void* operator new(size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
#endif

namespace vx::test {
AllocationCounter::AllocationCounter() {
    g_count = 0;
    g_armed = true;
}
AllocationCounter::~AllocationCounter() {
    g_armed = false;
}
size_t AllocationCounter::count() const {
    return g_count.load();
}
}  // namespace vx::test
