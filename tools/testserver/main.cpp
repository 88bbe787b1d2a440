// vexlor-test-server: the publisher's web API on 127.0.0.1 for watching the game use it.
//   vexlor-test-server [--port N] [--folder DIR] [--certificate good|other-host|unknown-ca]
//                      [--status PATH=CODE] [--stall PATH] [--truncate PATH] [--trickle PATH]
//                      [--video FILE] [--list FILE]
// It prints the --setting options that point the game at it, then serves until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestServer.h"

namespace {

// Returns 2 as the exit status, which tells a bad command line from a failure to start or to read
// a file, which gives 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: vexlor-test-server [--port N] [--folder DIR]\n"
                 "         [--certificate good|other-host|unknown-ca] [--status PATH=CODE]\n"
                 "         [--stall PATH] [--truncate PATH] [--trickle PATH] [--video FILE]\n"
                 "         [--list FILE]\n");
    return 2;
}

}  // namespace

// Parses the options, blocks the signals, starts the server, applies the switches and files, then
// prints new requests once a second until SIGINT or SIGTERM.
int main(int argc, char** argv) {
    using vx::test::TestCertificates;
    using vx::test::TestServer;
    int port = 8443;
    std::string folder = "/tmp/vexlor-test-server";
    TestCertificates::Kind kind = TestCertificates::Kind::Good;
    // Kept until the server exists, then applied in command-line order. A later one for the same
    // path replaces the earlier: `--status /ping=503 --stall /ping` only stalls.
    std::vector<std::pair<std::string, TestServer::Switch>> switches;
    std::string videoFile, listFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so a last argument with nothing after it is an error.
        if (i + 1 >= argc) return Usage();
        const std::string v = argv[++i];
        if (a == "--port") {
            port = std::atoi(v.c_str());
        } else if (a == "--folder") {
            folder = v;
        } else if (a == "--certificate") {
            if (v == "good")
                kind = TestCertificates::Kind::Good;
            else if (v == "other-host")
                kind = TestCertificates::Kind::OtherHost;
            else if (v == "unknown-ca")
                kind = TestCertificates::Kind::UnknownAuthority;
            else
                return Usage();
        } else if (a == "--status") {
            // Split at the first "=": "/ping=503" gives the prefix "/ping" and the status 503.
            const size_t eq = v.find('=');
            if (eq == std::string::npos) return Usage();
            TestServer::Switch s;
            s.status = std::atoi(v.c_str() + eq + 1);
            switches.emplace_back(v.substr(0, eq), s);
        } else if (a == "--stall") {
            // The values go by position: status, stall, truncate. Reordering the fields of Switch
            // would change what they mean here.
            switches.emplace_back(v, TestServer::Switch{0, true, false});
        } else if (a == "--truncate") {
            switches.emplace_back(v, TestServer::Switch{0, false, true});
        } else if (a == "--trickle") {
            TestServer::Switch s;
            s.trickle = true;
            switches.emplace_back(v, s);
        } else if (a == "--video") {
            videoFile = v;
        } else if (a == "--list") {
            listFile = v;
        } else {
            return Usage();
        }
    }

    // Interrupts are taken by sigwait below, not by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Has to come before the server starts its thread, since a new thread inherits the mask. If a
    // thread left these signals unblocked, their default action could end the process without
    // running the server's destructor.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TestServer server(folder, kind, port);
    if (!server.ok()) {
        std::fprintf(stderr, "vexlor-test-server: %s\n", server.error().c_str());
        return 1;
    }
    for (const auto& [path, s] : switches) server.SetSwitch(path, s);
    // Pairs each file with the setter that takes its contents; without a file the server's default
    // stays. The server is already listening here, so an early request can still get the default.
    for (const auto& [file, set] : {std::pair<std::string, void (TestServer::*)(std::string)>{
                                        videoFile, &TestServer::SetVideo},
                                    {listFile, &TestServer::SetPromotionList}}) {
        if (file.empty()) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vexlor-test-server: cannot read %s\n", file.c_str());
            return 1;
        }
        (server.*set)(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::printf("vexlor-test-server: serving %s (authority %s)\n", server.baseUrl().c_str(),
                server.caBundle().c_str());
    std::printf("point the game at it with:\n  --setting web_api_url=%s --setting ca_bundle=%s\n",
                server.baseUrl().c_str(), server.caBundle().c_str());
    // A piped stdout is buffered, so without this flush a reader would not see the settings until
    // after the first poll.
    std::fflush(stdout);

    // Counts the requests already printed. The server's log only grows, so this stays a valid
    // index into each new copy.
    size_t shown = 0;
    for (;;) {
        timespec wait{1, 0};
        // Doubles as the poll timer: a timeout returns -1 and the loop goes on to print, while a
        // signal returns its number and ends the loop at once.
        if (sigtimedwait(&signals, nullptr, &wait) > 0) break;
        const auto requests = server.requests();
        for (; shown < requests.size(); ++shown) {
            const auto& r = requests[shown];
            // The query carries the access key: it is never printed.
            std::printf("%s %s%s (%zu bytes)\n", r.method.c_str(), r.path.c_str(),
                        r.query.empty() ? "" : "?...", r.body.size());
        }
        std::fflush(stdout);
    }
    std::printf("vexlor-test-server: stopped\n");
    return 0;
}
