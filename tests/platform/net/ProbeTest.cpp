#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/HttpClient.h"
#include "net/Probe.h"
#include "support/LoopbackServer.h"
#include "sys/Log.h"

namespace vx {
namespace {

using test::LoopbackServer;
using Kind = test::TestCertificates::Kind;

TEST(Probe, OpensAPageThatAnswersAndNothingElse) {
    LoopbackServer server;
    ASSERT_TRUE(server->ok()) << server->error();
    EXPECT_TRUE(Probe::CanOpen(server->baseUrl() + "/ping", server->caBundle(), 3));
    EXPECT_TRUE(Probe::CanOpen(server->baseUrl() + "/video/promo.mp4", server->caBundle(), 3));
    server->SetSwitch("/ping", {500});
    EXPECT_FALSE(Probe::CanOpen(server->baseUrl() + "/ping", server->caBundle(), 3));
    EXPECT_FALSE(Probe::CanOpen(server->baseUrl() + "/nothing-here", server->caBundle(), 3));
    EXPECT_FALSE(Probe::CanOpen("http://127.0.0.1:" + std::to_string(server->port()) + "/ping",
                                server->caBundle(), 3));
}

TEST(Probe, AStrangeCertificateOrAClosedPortAnswersFalse) {
    LoopbackServer stranger(Kind::UnknownAuthority);
    ASSERT_TRUE(stranger->ok()) << stranger->error();
    EXPECT_FALSE(Probe::CanOpen(stranger->baseUrl() + "/ping", stranger->caBundle(), 3));

    auto gone = std::make_unique<LoopbackServer>();
    ASSERT_TRUE((*gone)->ok());
    // Its authority outlives it, so only the closed port can answer false.
    const std::string url = (*gone)->baseUrl() + "/ping";
    const std::string ca = (std::filesystem::temp_directory_path() /
                            ("vexlor-probe-ca-" + std::to_string(::getpid()) + ".pem"))
                               .string();
    std::filesystem::copy_file((*gone)->caBundle(), ca,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(Probe::CanOpen(url, ca, 3));
    gone.reset();
    EXPECT_FALSE(Probe::CanOpen(url, ca, 3));
    std::filesystem::remove(ca);
}

// The probe takes the client's road: the same scheme rule, in any case, and refusals before any
// connection; what the client fetches the probe opens, and what the client refuses the probe does.
TEST(Probe, AcceptsAndRefusesTheAddressesTheClientDoes) {
    LoopbackServer server;
    ASSERT_TRUE(server->ok()) << server->error();
    const std::string hostPort = "127.0.0.1:" + std::to_string(server->port());
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://" + hostPort + "/ping", true},
        {"HTTPS://" + hostPort + "/ping", true},
        {"Https://" + hostPort + "/ping", true},
        {"http://" + hostPort + "/ping", false},
        {"HTTP://" + hostPort + "/ping", false},
        {"ftp://" + hostPort + "/ping", false},
        {"file:///etc/hostname", false},
        {"https:/" + hostPort + "/ping", false},
        {"", false},
    };
    HttpClient client(server->caBundle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t before = server->requestCount();
        EXPECT_EQ(Probe::CanOpen(c.url, server->caBundle(), 3), c.opens);
        EXPECT_EQ(server->requestCount() - before, c.opens ? 1u : 0u)
            << "a refused address is never sent";
        HttpCall call;
        call.url = c.url;
        EXPECT_EQ(client.Fetch(std::move(call)).ok(), c.opens) << "the client agrees";
    }
}

// A server that takes the request and answers nothing is given up at the probe's time-out; the
// probe logs nothing, so an address's key never reaches the log.
TEST(Probe, AStallEndsAtTheTimeOutAndNothingIsLogged) {
    LoopbackServer server;
    ASSERT_TRUE(server->ok()) << server->error();
    std::vector<std::string> logged;
    SetLogSink([&](std::string_view line) { logged.emplace_back(line); });
    server->SetSwitch("/ping", {0, true});
    // The stall lasts until released; the probe must have answered before that. The cap only
    // keeps a probe without its time-out (the client's own minute) from holding the test.
    auto answer = std::async(std::launch::async, [&] {
        return Probe::CanOpen(server->baseUrl() + "/ping?key=Vx3secret", server->caBundle(), 1);
    });
    const bool answeredWhileStalled =
        answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    server->SetSwitch("/ping", {});
    server->ReleaseStalls();
    EXPECT_TRUE(answeredWhileStalled) << "the time-out ended the wait";
    EXPECT_FALSE(answer.get());
    EXPECT_EQ(server->requestsTo("/ping").size(), 1u) << "asked, and no answer came in time";
    EXPECT_TRUE(Probe::CanOpen(server->baseUrl() + "/ping?key=Vx3secret", server->caBundle(), 3));
    SetLogSink({});
    EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace
}  // namespace vx
