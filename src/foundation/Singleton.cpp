/*
 * Builds the readable type name and the log line that Singleton<T>::Instance() uses when its
 * lookup finds nothing.
 */
#include "foundation/Singleton.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define VEXLOR_HAS_CXXABI 1
#endif

namespace singleton_detail {

std::string ReadableName(const std::type_info& type) {
    std::string name = type.name();
#ifdef VEXLOR_HAS_CXXABI
    int status = 0;
    // The demangler allocates its result with malloc, so free releases it; if it fails, the raw
    // name is kept.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) name = demangled.get();
#endif
    // Namespaces go, template arguments stay: "a::B<c::D>" reads "B<c::D>".
    const size_t end = name.find('<');
    // Searching backwards from the first '<' skips colons inside template arguments; without a
    // '<', end is npos and the whole name is searched.
    const size_t colons = name.rfind("::", end);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

void LogMissing(const std::string& typeName) {
    vx::Log("An instance of " + typeName + " is needed in the scene, but there is none.");
}

}  // namespace singleton_detail
