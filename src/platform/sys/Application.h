#pragma once

#include <functional>
#include <string>

namespace vx::Application {

// Asks the running engine to end after this frame with `code`; nothing happens without one.
void Quit(int code = 0);
// What Quit calls: the running engine sets it for its lifetime; null (the default) ignores Quit.
void SetQuitHandler(void (*handler)(int code));

// Opens an http:// or https:// address in the system browser. Any other address is refused and
// logged. The browser is started without a shell, the address as its one argument, and with
// /dev/null as its standard input, output and error; true when it was started.
bool OpenUrl(const std::string& url);

// Replaces the browser launcher (tests); an empty function restores xdg-open. It is only called
// with addresses OpenUrl accepted.
void SetUrlLauncher(std::function<bool(const std::string& url)> launcher);

// An address for the log: no user info, query or fragment, which may carry secrets.
std::string AddressForLog(const std::string& url);

}  // namespace vx::Application
