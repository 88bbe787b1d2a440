/*
 * Runs the HTTP client against a local HTTPS server and checks both ends: the response the caller
 * gets and the requests the server recorded. A typical test sets a switch on the server, sends a
 * call, steps the engine's frames until the request is done, then reads the response. Trust is
 * part of the setup, since the client accepts the server only after being given its authority
 * bundle. Other tests cover what ends a transfer early, such as limits, dropped handles and a
 * destroyed client, and what is refused before any connection.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "core/FrameLoop.h"
#include "headless/HeadlessBackend.h"
#include "net/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace vx {
namespace {

using test::LoopbackServer;
using test::StepUntil;
using Kind = test::TestCertificates::Kind;
using Switch = test::TestServer::Switch;

// An engine whose HTTPS client trusts the loopback server's authority.
class HttpClientTest : public test::EngineFixture {
  protected:
    // Sets the fixture server's bundle again on each call. A test that needs different trust has
    // to take the client from the engine's context, or this helper would undo its setting.
    HttpClient& client() {
        HttpClient& c = engine->context().Get<HttpClient>();
        c.SetCaBundle(server->caBundle());
        return c;
    }
    // Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void. The
    // response is therefore read even if the request never finished.
    HttpResponse Fetch(HttpCall call) {
        HttpRequest request = client().Send(std::move(call));
        StepUntil(*engine, [&] { return request.done(); });
        EXPECT_TRUE(request.done());
        return request.response();
    }
    // The last empty member is the optional limits; tests that need tighter ones assign it to the
    // returned call.
    HttpCall Get(const std::string& path) {
        return {HttpMethod::Get, server->baseUrl() + path, {}, {}, {}};
    }

    // GoogleTest builds a new fixture for every test, so switches and request counts do not carry
    // over from one to the next.
    LoopbackServer server;
};

TEST_F(HttpClientTest, GetSendsItsHeadersAndTheRawQueryAndGivesTheBodyAndStatus) {
    ASSERT_TRUE(server->ok()) << server->error();
    server->SetPromotionList("[{\"id\":\"é\"}]");
    // An encoder would turn this key into k%2By%2Fz%3D%3D, so its characters show whether the
    // query is left alone.
    HttpCall call = Get("/v1/Crosspromotion/app/abc?accessKey=k+y/z==");
    call.headers = {{"Content-Type", "application/json"}, {"X-Extra", "1"}};
    const HttpResponse r = Fetch(call);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "[{\"id\":\"é\"}]");
    // In UTF-8 the "é" takes two bytes, so this body is 13 bytes for 12 characters; both views
    // have to count bytes.
    EXPECT_EQ(r.bytes().size(), r.body.size());

    // The argument is a prefix of the path asked for. The size is asserted first because indexing
    // an empty result would be undefined.
    const auto got = server->requestsTo("/v1/Crosspromotion/app/");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, "/v1/Crosspromotion/app/abc");
    EXPECT_EQ(got[0].query, "accessKey=k+y/z==");  // byte for byte: "+" and "/" unescaped
    EXPECT_EQ(got[0].header("Content-Type"), "application/json");
    EXPECT_EQ(got[0].header("X-Extra"), "1");
    EXPECT_EQ(engine->context().Get<HttpClient>().activeCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsTheBodyBytesAsTheyAre) {
    ASSERT_TRUE(server->ok()) << server->error();
    // The zero is added as a separate char, since one inside the literal would end the string
    // there. Code that took the body as a C string would lose "tail".
    const std::string body = std::string("{\n  \"b\": \"ü\",\n  \"a\": 1\n}") + '\0' + "tail";
    HttpCall call{HttpMethod::Post,
                  server->baseUrl() + "/v1/Crosspromotion/click?accessKey=x",
                  {{"Content-Type", "application/json"}},
                  body,
                  {}};
    const HttpResponse r = Fetch(call);
    EXPECT_TRUE(r.ok()) << r.error;
    const auto got = server->requestsTo("/v1/Crosspromotion/click");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, body);
    EXPECT_EQ(got[0].header("Content-Type"), "application/json");
    // HTTP libraries may add "Expect: 100-continue" to a POST and hold the body back until the
    // server agrees; none may be sent here.
    EXPECT_EQ(got[0].header("Expect"), "");
}

TEST_F(HttpClientTest, AnErrorStatusIsAFailureWithTheStatusLineAndTheErrorPage) {
    ASSERT_TRUE(server->ok()) << server->error();
    for (const auto& [status, line] :
         {std::tuple{404, "HTTP/1.1 404 Not Found"}, std::tuple{403, "HTTP/1.1 403 Forbidden"},
          std::tuple{500, "HTTP/1.1 500 Internal Server Error"},
          std::tuple{503, "HTTP/1.1 503 Service Unavailable"}}) {
        SCOPED_TRACE(status);
        server->SetSwitch("/ping", Switch{status});
        const HttpResponse r = Fetch(Get("/ping"));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.status, status);
        // An error status keeps its page in the body, unlike a cut or oversized answer, which
        // leaves the body empty.
        EXPECT_EQ(r.error, line);
        EXPECT_EQ(r.body, "{\"error\":\"switched\"}");
    }
    // A path the server does not serve.
    const HttpResponse missing = Fetch(Get("/nothing-here"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());
}

TEST_F(HttpClientTest, ACertificateForAnotherHostOrFromAnUnknownAuthorityIsRefused) {
    for (Kind kind : {Kind::OtherHost, Kind::UnknownAuthority}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A second server beside the fixture's own; the loop variable picks which kind of bad
        // certificate it shows.
        LoopbackServer wrong(kind);
        ASSERT_TRUE(wrong->ok()) << wrong->error();
        // Trusting the authority that signed the server's good certificate.
        engine->context().Get<HttpClient>().SetCaBundle(wrong->caBundle());
        HttpRequest request = engine->context().Get<HttpClient>().Send(
            {HttpMethod::Get, wrong->baseUrl() + "/ping", {}, {}, {}});
        StepUntil(*engine, [&] { return request.done(); });
        ASSERT_TRUE(request.done());
        EXPECT_FALSE(request.response().ok());
        // Status 0 means no HTTP answer was ever read: the TLS handshake failed first.
        EXPECT_EQ(request.response().status, 0);
        EXPECT_NE(request.response().error, "");
        EXPECT_EQ(wrong->requestCount(), 0u);  // refused before anything was asked
    }
}

// The network is polled while the window is hidden: an answer arrives with no frame stepped.
TEST_F(HttpClientTest, AnAnswerArrivesWhileTheGameIsHidden) {
    ASSERT_TRUE(server->ok()) << server->error();
    HeadlessBackend backend;
    LoopOptions o;
    o.fixedStep = 1.0f / 60;
    o.pace = false;
    FrameLoop loop(*engine, backend, o);
    loop.Turn();
    backend.SetHidden(true);
    loop.Turn();  // the pause's frame
    // Taken after the pause's frame, so that frame is not counted against the request.
    const uint64_t frames = engine->time().frameCount;
    HttpRequest request = client().Send(Get("/ping"));
    // The cap only keeps a broken loop from hanging; the loopback server gets its turn.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // StepUntil would step frames, which is what this test must rule out, so the loop is turned by
    // hand. It also ends if Turn() returns false.
    while (!request.done() && std::chrono::steady_clock::now() < giveUp && loop.Turn())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(request.done());
    EXPECT_TRUE(request.response().ok()) << request.response().error;
    EXPECT_EQ(engine->time().frameCount, frames) << "no frame was stepped for it";
    // Counted since the backend was made: one frame presented over the two turns before the
    // request and all the turns of the wait.
    EXPECT_EQ(backend.presented(), 1u);
}

TEST_F(HttpClientTest, TheSystemsAuthoritiesDoNotTrustTheTestAuthority) {
    ASSERT_TRUE(server->ok()) << server->error();
    engine->context().Get<HttpClient>().SetCaBundle("");
    // Sent through the context, because client() would install the loopback authority again and
    // the request would succeed.
    HttpRequest request = engine->context().Get<HttpClient>().Send(Get("/ping"));
    StepUntil(*engine, [&] { return request.done(); });
    EXPECT_FALSE(request.response().ok());
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(HttpClientTest, OnlyHttpsAddressesAreFetched) {
    for (const char* url :
         {"http://127.0.0.1:1/ping", "file:///etc/passwd", "ftp://127.0.0.1/x", "", "nonsense"}) {
        SCOPED_TRACE(url);
        HttpRequest request =
            engine->context().Get<HttpClient>().Send({HttpMethod::Get, url, {}, {}, {}});
        EXPECT_TRUE(request.done());  // at once, without a frame
        // The exact text tells a refusal by scheme from a failed connection, which would also give
        // an error.
        EXPECT_EQ(request.response().error, "only https addresses are fetched");
    }
    // A refused request never joins the active ones, so there is nothing to poll or cancel.
    EXPECT_EQ(engine->context().Get<HttpClient>().activeCount(), 0u);
}

TEST_F(HttpClientTest, AStalledServerNeverHoldsAFrameAndTheRequestEndsAtTheLowSpeedTimeOut) {
    ASSERT_TRUE(server->ok()) << server->error();
    // The second member makes the server take the request and then stay silent until released.
    server->SetSwitch("/ping", Switch{0, true});
    HttpCall call = Get("/ping");
    // In order: 5 s to connect, at least 1 byte a second measured over 1 s, and 1,048,576 bytes at
    // most. Silence is 0 bytes a second, so the low-speed rule ends it.
    call.limits = HttpLimits{5, 1, 1, 1 << 20};
    HttpRequest request = client().Send(call);
    const int frames = StepUntil(*engine, [&] { return request.done(); });
    ASSERT_TRUE(request.done());
    EXPECT_FALSE(request.response().ok());
    EXPECT_NE(request.response().error.find("too slow"), std::string::npos)
        << request.response().error;  // "Operation too slow" from the low-speed limit
    // The frames went on while the server said nothing: a request that held the frame would be
    // done before the second (how many fit in the wait is the machine's business).
    EXPECT_GT(frames, 2);
    // The request did reach the server, so the time went on waiting for an answer and not on
    // connecting.
    EXPECT_EQ(server->requestCount(), 1u);
}

// One byte a second passes the low-speed limit for ever; the deadline ends it all the same.
TEST_F(HttpClientTest, ATrickleEndsAtTheDeadlineWhileTheFramesGoOn) {
    ASSERT_TRUE(server->ok()) << server->error();
    server->SetSwitch("/video/", Switch{0, false, false, true});
    HttpCall call = Get("/video/promo.mp4");
    // The fifth member is the deadline. At 1.2 s it falls well inside the 20 s low-speed window,
    // so only the deadline can give the error expected below.
    call.limits = HttpLimits{5, 1, 20, 1 << 20, 1200};
    HttpRequest request = client().Send(call);
    const int frames = StepUntil(*engine, [&] { return request.done(); });
    ASSERT_TRUE(request.done());
    EXPECT_FALSE(request.response().ok());
    EXPECT_EQ(request.response().error, "no whole answer within the deadline of 1200 ms");
    EXPECT_EQ(request.response().body, "") << "nothing of a cut answer is kept";
    EXPECT_GT(frames, 2);
    EXPECT_EQ(client().activeCount(), 0u);
}

// Each field takes the stricter side. That is the smaller number for the time-outs, the size and
// the deadline, but the larger for the minimum speed: of 1 and 8 bytes a second, 8 demands more.
TEST(HttpLimitsAtMost, NoLimitIsLooserThanEitherSide) {
    const HttpLimits client{10, 1, 20, 1000, 60'000};
    const HttpLimits request{30, 8, 5, 5000, 30'000};
    const HttpLimits both = client.AtMost(request);
    EXPECT_EQ(both.connectTimeoutSeconds, 10);
    EXPECT_EQ(both.lowSpeedBytesPerSecond, 8);
    EXPECT_EQ(both.lowSpeedSeconds, 5);
    EXPECT_EQ(both.maxResponseBytes, 1000u);
    EXPECT_EQ(both.deadlineMilliseconds, 30'000);
}

TEST_F(HttpClientTest, ATruncatedBodyIsAFailureAndGivesNoBody) {
    ASSERT_TRUE(server->ok()) << server->error();
    // The third member cuts the body short after the headers.
    server->SetSwitch("/video/", Switch{0, false, true});
    const HttpResponse r = Fetch(Get("/video/promo.mp4"));
    EXPECT_FALSE(r.ok());
    // The status arrived before the cut, so 200 alone does not prove success; ok() has to take the
    // error into account.
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(r.body, "");
}

TEST_F(HttpClientTest, AResponseOverTheSizeCapIsRefused) {
    ASSERT_TRUE(server->ok()) << server->error();
    server->SetVideo(std::string(5000, 'v'));
    HttpCall call = Get("/video/promo.mp4");
    call.limits = HttpLimits{5, 1, 20, 4999};
    // Passes a copy, so the same call can be sent again below with a different cap.
    HttpResponse r = Fetch(call);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, "response larger than 4999 bytes");
    EXPECT_EQ(r.body, "");
    // At the cap exactly it arrives whole.
    call.limits->maxResponseBytes = 5000;
    r = Fetch(call);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body.size(), 5000u);
}

TEST_F(HttpClientTest, DroppingTheRequestEndsTheTransfer) {
    ASSERT_TRUE(server->ok()) << server->error();
    server->SetSwitch("/ping", Switch{0, true});
    {
        HttpRequest request = client().Send(Get("/ping"));
        // Waits until the server holds the request; dropping it earlier could pass without any
        // transfer having begun.
        StepUntil(*engine, [&] { return server->requestCount() == 1; });
        ASSERT_EQ(server->requestCount(), 1u);
        EXPECT_FALSE(request.done());
        EXPECT_EQ(engine->context().Get<HttpClient>().activeCount(), 1u);
    }
    // Leaving the block destroyed the handle, and that alone ends the transfer; no frame is
    // needed.
    EXPECT_EQ(engine->context().Get<HttpClient>().activeCount(), 0u);
    // The server may now answer a transfer that no longer exists, and the frames that follow must
    // cope with that.
    server->ReleaseStalls();
    Step(5);  // nothing is left to complete
    EXPECT_EQ(engine->context().Get<HttpClient>().activeCount(), 0u);

    // A moved request is the same transfer; cancelling it ends it as cancelled.
    HttpRequest first = client().Send(Get("/ping"));
    HttpRequest moved = std::move(first);
    // A moved-from handle reads as done, so a loop waiting on it ends instead of spinning.
    EXPECT_TRUE(first.done());
    EXPECT_FALSE(moved.done());
    moved.Cancel();
    EXPECT_TRUE(moved.done());
    EXPECT_EQ(engine->context().Get<HttpClient>().activeCount(), 0u);
}

TEST_F(HttpClientTest, AClientThatGoesCancelsWhatItStillRuns) {
    ASSERT_TRUE(server->ok()) << server->error();
    server->SetSwitch("/ping", Switch{0, true});
    auto own = std::make_unique<HttpClient>(server->caBundle());
    HttpRequest request = own->Send(Get("/ping"));
    // The engine does not drive this separate client, so it is polled by hand before it is
    // destroyed.
    own->Poll();
    own.reset();
    // The handle outlives its client, so its state must stay readable after the client is gone.
    EXPECT_TRUE(request.done());
    EXPECT_EQ(request.response().error, "cancelled");
}

// With no client installed, with or without an engine, every request is refused at once and says
// why.
TEST(HttpClientOffline, WithNoClientInstalledEveryRequestIsRefusedAtOnce) {
    for (bool withEngine : {false, true}) {
        SCOPED_TRACE(withEngine ? "an engine with no client" : "no engine");
        // Declared outside the condition so that the engine lives until the end of the pass.
        std::unique_ptr<Engine> engine;
        if (withEngine) engine = std::make_unique<Engine>();
        HttpRequest request =
            Context().Get<HttpClient>().Send({HttpMethod::Get, "https://127.0.0.1/", {}, {}, {}});
        EXPECT_TRUE(request.done());
        // The address is https and passes the scheme rule, so the refusal can only name the absent
        // client.
        EXPECT_EQ(request.response().error, "no network client is installed");
    }
}

}  // namespace
}  // namespace vx
