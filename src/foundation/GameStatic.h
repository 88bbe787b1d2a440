#pragma once

#include <type_traits>
#include <utility>

#include "foundation/GameStatics.h"

// A static field of the game's that reads and writes as a T and goes back to the value it was
// made with when GameStatics::Reset() runs: `static inline GameStatic<bool> isGameOver = false;`.
// A class type (a handle, a list) is the T itself, with its members; any other type converts to
// and from T. A copy (what `auto` or a lambda's return makes of one) is a GameStatic too, for as
// long as it lives, so whatever is registered is alive.
template <class T, bool = std::is_class_v<T>>
class GameStatic;

template <class T>
class GameStatic<T, true> : public T {
  public:
    template <class... Args>
    requires(!(sizeof...(Args) == 1 && (std::is_same_v<std::remove_cvref_t<Args>, GameStatic> &&
                                        ...))) GameStatic(Args&&... args)
        : T(std::forward<Args>(args)...), first_(static_cast<const T&>(*this)) {
        Register();
    }
    GameStatic(const GameStatic& o) : T(static_cast<const T&>(o)), first_(o.first_) { Register(); }
    ~GameStatic() { GameStatics::Remove(this); }
    using T::operator=;
    GameStatic& operator=(const GameStatic& o) {
        static_cast<T&>(*this) = static_cast<const T&>(o);
        return *this;
    }

  private:
    void Register() {
        GameStatics::Add(this, [](void* field) {
            auto* self = static_cast<GameStatic*>(field);
            static_cast<T&>(*self) = self->first_;
        });
    }

    const T first_;
};

template <class T>
class GameStatic<T, false> {
  public:
    GameStatic(T value = T()) : value_(value), first_(value) { Register(); }
    GameStatic(const GameStatic& o) : value_(o.value_), first_(o.first_) { Register(); }
    ~GameStatic() { GameStatics::Remove(this); }
    GameStatic& operator=(const GameStatic& o) {
        value_ = o.value_;
        return *this;
    }

    operator T&() { return value_; }
    operator const T&() const { return value_; }
    GameStatic& operator=(T value) {
        value_ = value;
        return *this;
    }
    GameStatic& operator+=(T d) {
        value_ += d;
        return *this;
    }
    GameStatic& operator-=(T d) {
        value_ -= d;
        return *this;
    }
    T operator++(int) { return value_++; }
    T& operator++() { return ++value_; }
    T operator--(int) { return value_--; }
    T& operator--() { return --value_; }

  private:
    void Register() {
        GameStatics::Add(this, [](void* field) {
            auto* self = static_cast<GameStatic*>(field);
            self->value_ = self->first_;
        });
    }

    T value_;
    const T first_;
};
