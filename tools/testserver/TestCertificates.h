#pragma once

#include <string>

namespace vx::test {

// The certificates of the loopback server, made with OpenSSL into a folder: a test authority
// (ca.pem, what the game is told to trust), a certificate for 127.0.0.1 and localhost signed by
// it, one signed by it for another host, and one for 127.0.0.1 signed by an authority nobody
// trusts. Elliptic-curve keys, so making them takes milliseconds.
struct TestCertificates {
    enum class Kind { Good, OtherHost, UnknownAuthority };

    std::string folder;
    std::string caFile;

    // Writes every file into `folder` (made if missing); false with `error` set when OpenSSL or
    // the folder fails.
    static bool Make(const std::string& folder, TestCertificates& out, std::string& error);

    std::string certificateFile(Kind kind) const;
    std::string keyFile(Kind kind) const;
};

}  // namespace vx::test
