#pragma once

// A base for plain objects that are tested like references: an object reached through a live
// reference tests true, and IsNotNull is the test for a pointer that may be null.
class NullCheckable {
  public:
    explicit operator bool() const { return true; }
    static bool IsNotNull(const NullCheckable* reference) { return reference != nullptr; }

  protected:
    ~NullCheckable() = default;
};
