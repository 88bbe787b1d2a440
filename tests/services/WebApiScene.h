#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "net/HttpClient.h"
#include "support/GameFixture.h"
#include "support/LoopbackServer.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace vx::test {

// Hosts the web sequences in the tests.
class Runner : public ComponentOf<Runner> {};

// An engine pointed at the loopback web API: the base address and the authority to trust as
// build settings, a host for sequences, and the log's lines kept.
class WebApiScene : public GameFixture {
  protected:
    static constexpr const char* kAppId = "3f2b8c1e-6a4d-4e9b-9c57-0d1e2f3a4b5c";
    static constexpr const char* kAccessKey = "Vx3+Kq9/aB7cD1eF2gH4iQ==";
    static constexpr const char* kPushAppId = "9d4e2a71-5b3c-4f08-8e6d-2c1b0a9f8e7d";
    static constexpr const char* kPackageId = "com.vexlor.game";
    static constexpr const char* kKeys[] = {"web_api_url", "ca_bundle", "push_app_id",
                                            "package_id"};

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(server->ok()) << server->error();
        for (const char* key : kKeys) saved.push_back(BuildSettings::Get(key));
        BuildSettings::Set("web_api_url", server->baseUrl());
        BuildSettings::Set("ca_bundle", server->caBundle());
        BuildSettings::Set("push_app_id", kPushAppId);
        BuildSettings::Set("package_id", kPackageId);
        // The installed client was made before the authority was named.
        engine->context().Get<HttpClient>().SetCaBundle(server->caBundle());
        host = engine->Create("Runner")->AddComponent<Runner>();
        SetLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override {
        SetLogSink({});
        GameFixture::TearDown();
        for (size_t i = 0; i < saved.size(); ++i) BuildSettings::Set(kKeys[i], saved[i]);
    }
    // Short time-outs for the stall cases.
    void Impatient() {
        engine->context().Get<HttpClient>().SetLimits(HttpLimits{5, 1, 1, 1 << 20});
    }
    int StepUntil(const std::function<bool()>& done) { return test::StepUntil(*engine, done); }
    // Steps until the client has nothing running.
    int Settle() {
        return StepUntil([&] { return engine->context().Get<HttpClient>().activeCount() == 0; });
    }
    std::vector<std::string> LinesWith(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& l : logged)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }

    LoopbackServer server;
    Runner* host = nullptr;
    std::vector<std::string> logged;
    std::vector<std::string> saved;
};

}  // namespace vx::test
