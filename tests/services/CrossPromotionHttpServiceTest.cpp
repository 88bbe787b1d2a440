/*
 * Sends the cross-promotion requests to a loopback web server and checks both sides: what the
 * server received, and what the callbacks and the log were given. A request is a routine started
 * on a runner, the host, and makes progress only while frames are stepped, so the helpers start it
 * and step until it has ended. Faults are set on the server by path prefix before the request goes
 * out. The list's text is also put through JsonService, to show which bodies count as lists and
 * how incomplete records are read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/CrossPromotionHttpRequest.h"
#include "services/CrossPromotionHttpService.h"
#include "services/CrossPromotionViewModel.h"
#include "services/JsonService.h"
#include "services/WebApiScene.h"

namespace {

using Switch = vx::test::TestServer::Switch;

class CrossPromotionHttpServiceTest : public vx::test::WebApiScene {
  protected:
    // How often each callback ran and the last text it got; the counts tell one call from two or
    // from none.
    struct Answer {
        int successes = 0, errors = 0;
        std::string text;
    };
    // Starts the list fetch on the host and steps until it has ended.
    Answer FetchList() {
        // The callbacks write into this local by reference, so the request has to end before the
        // function returns.
        Answer a;
        CrossPromotionHttpService service(host);
        auto running = host->Start(service.GetCrossPromotionList(
            kAppId, kAccessKey,
            [&](const std::string& t) {
                ++a.successes;
                a.text = t;
            },
            [&](const std::string& t) {
                ++a.errors;
                a.text = t;
            }));
        StepUntil([&] { return !running.running(); });
        EXPECT_FALSE(running.running());
        return a;
    }
    // The reports take no callbacks, so their outcome shows only in the server's requests and in
    // the log.
    void Report(bool click) {
        CrossPromotionHttpService service(host);
        auto running = host->Start(click ? service.UpdateClick(kAppId, "promo-7", kAccessKey)
                                         : service.UpdateImpression(kAppId, "promo-7", kAccessKey));
        StepUntil([&] { return !running.running(); });
        EXPECT_FALSE(running.running());
    }
};

TEST_F(CrossPromotionHttpServiceTest, TheListIsAGetOfTheAppsAddressWithTheKeyAsItIs) {
    const Answer a = FetchList();
    EXPECT_EQ(a.errors, 0) << a.text;
    ASSERT_EQ(a.successes, 1);
    EXPECT_EQ(a.text, server->DefaultPromotionList());

    const auto got = server->requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].path, std::string("/v1/Crosspromotion/app/") + kAppId);
    EXPECT_EQ(got[0].query, std::string("accessKey=") + kAccessKey);  // "+" and "/" unescaped
    EXPECT_EQ(got[0].header("Content-Type"), "application/json");
    EXPECT_EQ(got[0].body, "");

    // onSuccess hands over the text unparsed, so the test parses it the way a caller would.
    const auto list = JsonService::GetJsonArray<CrossPromotionViewModel>(a.text);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].id, "promo-2");
    EXPECT_EQ((*list)[1].name, "Tile Drift");
    EXPECT_EQ((*list)[1].index, 1);
    EXPECT_TRUE((*list)[1].android);
    EXPECT_EQ((*list)[0].videoUrl, server->baseUrl() + "/video/promo.mp4");
}

TEST_F(CrossPromotionHttpServiceTest, ReportsPostTheirBodyIndentedWithTheKeysInOrder) {
    // Compared byte for byte: the two-space indent, the order of the keys and the absence of a
    // final newline are all part of the check.
    const std::string body =
        "{\n  \"sourceAppId\": \"" + std::string(kAppId) +
        "\",\n  \"crossPromotionId\": \"promo-7\",\n  \"device\": \"android\"\n}";
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "impression");
        Report(click);
        const auto got = server->requestsTo(click ? "/v1/Crosspromotion/click"
                                                  : "/v1/Crosspromotion/impression");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, "POST");
        EXPECT_EQ(got[0].query, std::string("accessKey=") + kAccessKey);
        EXPECT_EQ(got[0].header("Content-Type"), "application/json");
        EXPECT_EQ(got[0].body, body);
    }
    // Two in all, so each report went out once and to its own path only.
    EXPECT_EQ(server->requestCount(), 2u);
    EXPECT_TRUE(LinesWith("net:").empty());
}

TEST_F(CrossPromotionHttpServiceTest, WhatTheListAnswersReachesOnSuccessAsText) {
    struct Case {
        const char* body;
        std::optional<size_t> entries;  // nullopt: not JSON
    };
    // The body of a successful answer is passed on whatever it holds, even if empty; judging it is
    // left to the JSON layer. There, an object in place of a list is valid JSON with 0 records,
    // while the last body gives 3, since 5 and [] keep their places.
    for (const Case& c :
         {Case{"[]", 0}, Case{"", std::nullopt}, Case{"<html>oops</html>", std::nullopt},
          Case{"{\"id\":\"x\"}", 0}, Case{"[{\"id\":\"a\"}, 5, []]", 3}}) {
        SCOPED_TRACE(c.body);
        server->SetPromotionList(c.body);
        const Answer a = FetchList();
        EXPECT_EQ(a.successes, 1);
        EXPECT_EQ(a.text, c.body);
        const auto list = JsonService::GetJsonArray<CrossPromotionViewModel>(a.text);
        EXPECT_EQ(list.has_value(), c.entries.has_value());
        if (list && c.entries) {
            EXPECT_EQ(list->size(), *c.entries);
        }
    }
}

TEST_F(CrossPromotionHttpServiceTest, ARecordReadsWhatItHasAndDefaultsTheRest) {
    // The first record has an unknown key and two values of the wrong type, a string for "index"
    // and a number for "videoUrl". Neither spoils the rest of the record or the ones after it.
    const auto list = JsonService::GetJsonArray<CrossPromotionViewModel>(
        R"([{"id":"p1","name":"N","ios":true,"extra":{"a":1},"index":"3","videoUrl":7},
            {"android":true,"androidUrl":"https://x/y"}, "not a record"])");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 3u);
    CrossPromotionViewModel first;
    first.id = "p1";
    first.name = "N";
    first.ios = true;
    EXPECT_EQ((*list)[0], first);  // no "android" key: false; wrong types: defaults
    EXPECT_TRUE((*list)[1].android);
    EXPECT_EQ((*list)[1].androidUrl, "https://x/y");
    // An element that is not an object still yields a record, so positions in the result match
    // those in the text.
    EXPECT_EQ((*list)[2], CrossPromotionViewModel{});

    const auto one = JsonService::GetJson<CrossPromotionViewModel>(R"({"name":"Solo"})");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->name, "Solo");
    EXPECT_FALSE(JsonService::GetJson<CrossPromotionViewModel>("{").has_value());
}

TEST_F(CrossPromotionHttpServiceTest, ErrorStatusesEndInOnErrorWithTheStatusLineUnlogged) {
    for (int status : {400, 404, 500, 502}) {
        SCOPED_TRACE(status);
        // The switch goes by prefix, as the app id follows in the path; each pass replaces the
        // status of the one before.
        server->SetSwitch("/v1/Crosspromotion/app/", Switch{status});
        const Answer a = FetchList();
        EXPECT_EQ(a.successes, 0);
        EXPECT_EQ(a.errors, 1);
        EXPECT_NE(a.text.find(std::to_string(status)), std::string::npos) << a.text;
    }
    EXPECT_TRUE(LinesWith("net:").empty());  // a failed list is the caller's to report
}

TEST_F(CrossPromotionHttpServiceTest, AFailedReportIsLoggedOnceWithoutItsQuery) {
    // This prefix covers the impression and the click path alike.
    server->SetSwitch("/v1/Crosspromotion/", Switch{500});
    Report(false);
    const auto lines = LinesWith("net:");
    ASSERT_EQ(lines.size(), 1u);
    // The logged address stops before the query, because the query carries the access key.
    EXPECT_EQ(lines[0], "net: POST " + server->baseUrl() +
                            "/v1/Crosspromotion/impression failed: HTTP/1.1 500 Internal Server "
                            "Error");
}

TEST_F(CrossPromotionHttpServiceTest, CallbacksThatWereNotGivenAreSkipped) {
    CrossPromotionHttpService service(host);
    // Calling an empty std::function throws std::bad_function_call, so both outcomes have to check
    // theirs first: this request succeeds, the next one gets a 500.
    auto ok = host->Start(service.GetCrossPromotionList(kAppId, kAccessKey, {}, {}));
    StepUntil([&] { return !ok.running(); });
    server->SetSwitch("/v1/Crosspromotion/app/", Switch{500});
    auto failing = host->Start(service.GetCrossPromotionList(kAppId, kAccessKey, {}, {}));
    StepUntil([&] { return !failing.running(); });
    EXPECT_FALSE(failing.running());
    EXPECT_EQ(server->requestCount(), 2u);
}

TEST_F(CrossPromotionHttpServiceTest, AStalledListNeverHoldsAFrameAndEndsAtTheTimeOut) {
    Impatient();
    // The second field makes the server take the request and hold back its answer.
    server->SetSwitch("/v1/Crosspromotion/app/", Switch{0, true});
    int framesWhileWaiting = 0;
    Answer a;
    CrossPromotionHttpService service(host);
    auto running = host->Start(service.GetCrossPromotionList(
        kAppId, kAccessKey, [&](const std::string&) { ++a.successes; },
        [&](const std::string& t) {
            ++a.errors;
            a.text = t;
        }));
    StepUntil([&] {
        // Counts the checks made while the request is still open. A fetch that blocked the loop
        // would leave this near 0.
        if (running.running()) ++framesWhileWaiting;
        return !running.running();
    });
    EXPECT_GT(framesWhileWaiting, 30);
    EXPECT_EQ(a.successes, 0);
    EXPECT_EQ(a.errors, 1);
    EXPECT_NE(a.text.find("too slow"), std::string::npos) << a.text;
}

TEST_F(CrossPromotionHttpServiceTest, ARunnerThatGoesMidRequestGetsNoCallbackAndEndsTheTransfer) {
    server->SetSwitch("/v1/Crosspromotion/app/", Switch{0, true});
    int calls = 0;
    CrossPromotionHttpService service(host);
    host->Start(service.GetCrossPromotionList(
        kAppId, kAccessKey, [&](const std::string&) { ++calls; },
        [&](const std::string&) { ++calls; }));
    // Waits until the request has reached the server, so that there is a transfer under way when
    // its runner is destroyed.
    StepUntil([&] { return server->requestCount() == 1; });
    ASSERT_EQ(engine->context().Get<vx::HttpClient>().activeCount(), 1u);
    engine->Destroy(&host->object());
    Step();
    EXPECT_EQ(engine->context().Get<vx::HttpClient>().activeCount(), 0u);
    // The held answer is released only after the transfer has ended, and the ten frames give a
    // late callback its chance to appear.
    server->ReleaseStalls();
    Step(10);
    EXPECT_EQ(calls, 0);
    // The static must not go on naming an object that has been destroyed.
    EXPECT_FALSE(CrossPromotionHttpService::_runner);

    // With no runner left, nothing is asked.
    vx::test::Runner* other = engine->Create("Other")->AddComponent<vx::test::Runner>();
    // The routine runs on a live runner, but its service was given none, so it ends without a
    // request and the server's count stays at 1.
    other->Start(CrossPromotionHttpService(nullptr).GetCrossPromotionList(
        kAppId, kAccessKey, [&](const std::string&) { ++calls; }, {}));
    Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server->requestCount(), 1u);
}

TEST_F(CrossPromotionHttpServiceTest, NoFailureEverLogsTheAccessKey) {
    Impatient();
    struct Case {
        const char* name;
        Switch s;
    };
    // The third field breaks the answer off part of the way through.
    for (const Case& c :
         {Case{"404", {404}}, Case{"500", {500}}, Case{"truncated", {0, false, true}}}) {
        SCOPED_TRACE(c.name);
        server->SetSwitch("/", c.s);
        FetchList();
        Report(false);
        Report(true);
    }
    // A report that times out (one is enough: every stall ends the same way).
    server->SetSwitch("/", Switch{0, true});
    Report(false);
    // And a server whose certificate is for another host.
    vx::test::LoopbackServer wrong(vx::test::TestCertificates::Kind::OtherHost);
    vx::BuildSettings::Set("web_api_url", wrong->baseUrl());
    FetchList();
    Report(true);

    // Three faults with two reports each make 6, the stalled report is the 7th and the click to
    // the wrong host the 8th. Failed lists add none, as they are left to the caller.
    EXPECT_EQ(LinesWith("net: POST").size(), 8u);
    // Goes through every captured line, not just those of the network, for the key's value and for
    // the name of its parameter.
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find(kAccessKey), std::string::npos) << line;
        EXPECT_EQ(line.find("accessKey"), std::string::npos) << line;
    }
}

TEST_F(CrossPromotionHttpServiceTest, TheRequestLayerSendsAndAnswersAsTheServerDid) {
    std::string got;
    auto get = host->Start(CrossPromotionHttpRequest::Get(
        server->baseUrl() + "/ping", [&](const std::string& t) { got = "ok:" + t; },
        [&](const std::string& t) { got = "error:" + t; }));
    StepUntil([&] { return !get.running(); });
    // The test's own prefix tells which of the two callbacks ran.
    EXPECT_EQ(got, "ok:ok");
    auto post = host->Start(CrossPromotionHttpRequest::Post(
        server->baseUrl() + "/PushNotification/send", "x",
        [&](const std::string& t) { got = "ok:" + t; },
        [&](const std::string& t) { got = "error:" + t; }));
    StepUntil([&] { return !post.running(); });
    EXPECT_EQ(got, "ok:{}");
    // An address that is not https is refused before anything waits: the callback has already run
    // when Start returns, so no frame is stepped.
    auto refused = host->Start(CrossPromotionHttpRequest::Get(
        "http://127.0.0.1:1/", {}, [&](const std::string& t) { got = "error:" + t; }));
    EXPECT_FALSE(refused.running());  // ended inside Start
    EXPECT_EQ(got, "error:only https addresses are fetched");
}

}  // namespace
