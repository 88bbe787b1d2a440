#pragma once

#include <string>
#include <typeinfo>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "sys/Log.h"

namespace singleton_detail {
// The class name of a type without its namespaces ("GameManager" for vx::GameManager).
std::string ReadableName(const std::type_info& type);
void LogMissing(const std::string& typeName);
}  // namespace singleton_detail

// A component found on demand: derive T from Singleton<T> (or Singleton<T, Base> for another
// component base). Instance() keeps the first T it finds in the loaded scene until that one is
// destroyed; then it looks again.
template <class T, class Base = vx::Component>
class Singleton : public vx::ComponentOf<T, Base> {
  public:
    // A destroyed instance reads as absent by itself.
    static inline GameStatic<vx::Handle<T>> instance;

    // The stored instance, found first if none is live; null, with a line in the log, when the
    // scene holds no active T.
    static T* Instance() {
        if (!instance && vx::Engine::HasCurrent())
            instance = vx::Engine::Current().FindComponent<T>();
        if (!instance) singleton_detail::LogMissing(singleton_detail::ReadableName(typeid(T)));
        return instance.get();
    }
};
