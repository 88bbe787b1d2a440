#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "net/Probe.h"
#include "support/LoopbackServer.h"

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

}  // namespace
}  // namespace vx
