#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A Java class of an Android plugin as the bridge reaches it: static methods called by name with
// text arguments, answering a text ("" for none, "true" or "false" for a boolean). Answers that
// come later go to the game as scene messages (Engine::SendSceneMessage), from any thread.
class AndroidClass {
  public:
    virtual ~AndroidClass() = default;
    virtual std::string CallStatic(std::string_view method,
                                   const std::vector<std::string>& args) = 0;
};

// The engine's bridge to Android: static calls on a plugin class named by its full Java name.
// A class that is not there, or a method it does not have, is logged ("android: ...") and
// answers "": nothing is thrown into the game.
class AndroidBridge {
  public:
    // Reached as Context().Get<AndroidBridge>(); with none installed, one that serves nothing.
    static AndroidBridge& Absent();

    // Serves `className` with `impl` from now on (replacing one served before).
    void Register(std::string className, std::unique_ptr<AndroidClass> impl);
    bool Has(std::string_view className) const;

    std::string CallStatic(std::string_view className, std::string_view method,
                           const std::vector<std::string>& args = {});
    bool CallStaticBool(std::string_view className, std::string_view method,
                        const std::vector<std::string>& args = {}) {
        return CallStatic(className, method, args) == "true";
    }

  private:
    std::map<std::string, std::unique_ptr<AndroidClass>, std::less<>> classes_;
};

}  // namespace vx
