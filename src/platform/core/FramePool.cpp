/*
 * Recycles blocks through one free list per 64-byte size class: Free pushes a block, and Allocate
 * pops one before turning to the system.
 */
#include <cstdlib>
#include <new>
#include <vector>

#include "core/Sequence.h"

namespace vx::FramePool {

namespace {
constexpr size_t kClass = 64;
constexpr size_t kClasses = 64;  // frames up to 4 KiB are pooled
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};
size_t g_system = 0;
}  // namespace

void* Allocate(size_t size) {
    // Rounds up: 100 bytes give class 2, a 128-byte block.
    const size_t cls = (size + kClass - 1) / kClass;
    if (cls < kClasses) {
        if (FreeBlock* b = g_free[cls]) {
            g_free[cls] = b->next;
            return b;
        }
        ++g_system;
        return ::operator new(cls* kClass);
    }
    ++g_system;
    return ::operator new(size);
}

void Free(void* p, size_t size) {
    // The size must be the one passed to Allocate, since it alone picks the list.
    const size_t cls = (size + kClass - 1) / kClass;
    if (cls < kClasses) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = g_free[cls];
        g_free[cls] = b;
        return;
    }
    ::operator delete(p);
}

size_t SystemAllocations() {
    return g_system;
}

}  // namespace vx::FramePool
