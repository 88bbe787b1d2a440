/*
 * Issues certificates for a test server and writes them as PEM files into one folder. Make
 * generates the keys, creates two self-signed authorities and has them sign three server
 * certificates. Only the first authority's certificate is written, so a client trusting just that
 * file accepts the good server on loopback, finds the wrong host name in the second certificate
 * and an unknown issuer in the third. The file name accessors depend on the folder that Make
 * stores first.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace vx::test {

namespace {

// One deleter with an overload per type serves both smart pointers, so early returns release the
// OpenSSL objects.
struct Freer {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer>;
using Cert = std::unique_ptr<X509, Freer>;

// Each kind needs its own stem because all files share one folder. The last return covers a value
// outside the enumerators.
const char* Stem(TestCertificates::Kind kind) {
    switch (kind) {
        case TestCertificates::Kind::Good:
            return "server";
        case TestCertificates::Kind::OtherHost:
            return "other-host";
        case TestCertificates::Kind::UnknownAuthority:
            return "stranger";
    }
    return "server";
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context supplies the certificates from which values such as "hash" and "keyid" are
    // computed.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    // The certificate stores its own copy of the extension, so ours is freed whether or not this
    // succeeds. Position -1 appends.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `key` named `commonName`, signed by `issuerKey` (itself when `issuer` is
// null). An authority gets CA:TRUE; a server gets its subject alternative names.
Cert MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                     const char* altNames, long serial) {
    Cert cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, the version that has extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates a clock slightly behind, until 365 days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 365);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Vexlor test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be complete before it
    // is copied as the issuer's.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = true;
    if (!issuer) {
        ok &= AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ok &= AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // Hashes the public key, which must already be set. The "keyid" below copies this
        // identifier from the issuer, so an authority has to carry it.
        ok &= AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        ok &= AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ok &= AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        ok &= AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
        ok &= AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) return nullptr;
    return cert;
}

bool WriteCert(const std::string& path, X509* cert) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, cert) == 1;
    // The close runs first, so the file is closed even after a failed write; its result also
    // reports buffered data that could not be written.
    return std::fclose(f) == 0 && ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // No cipher is given, so the key is stored unencrypted and loads without a passphrase.
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string TestCertificates::certificateFile(Kind kind) const {
    return folder + "/" + Stem(kind) + ".pem";
}

std::string TestCertificates::keyFile(Kind kind) const {
    return folder + "/" + Stem(kind) + "-key.pem";
}

bool TestCertificates::Make(const std::string& folder, TestCertificates& out, std::string& error) {
    // The result is ignored because the folder may already exist; if it cannot be made, the writes
    // below fail and report it.
    mkdir(folder.c_str(), 0700);
    out.folder = folder;
    out.caFile = folder + "/ca.pem";

    Key caKey(EVP_EC_gen("P-256")), strangerCaKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256")), otherKey(EVP_EC_gen("P-256"));
    Key strangerKey(EVP_EC_gen("P-256"));
    if (!caKey || !strangerCaKey || !serverKey || !otherKey || !strangerKey) {
        error = "cannot make keys";
        return false;
    }
    // Without an issuer the certificate is signed with its own key and becomes an authority.
    Cert ca = MakeCertificate(caKey.get(), "Vexlor test authority", nullptr, caKey.get(), "", 1);
    Cert strangerCa = MakeCertificate(strangerCaKey.get(), "Unknown authority", nullptr,
                                      strangerCaKey.get(), "", 1);
    if (!ca || !strangerCa) {
        error = "cannot make the authorities";
        return false;
    }
    const char* loopback = "IP:127.0.0.1,DNS:localhost";
    Cert server = MakeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), loopback, 2);
    Cert other = MakeCertificate(otherKey.get(), "other.example", ca.get(), caKey.get(),
                                 "DNS:other.example", 3);
    // Same names and serial as the good certificate, so only the key and the signing authority
    // differ. Serials need to be unique just within one authority.
    Cert stranger = MakeCertificate(strangerKey.get(), "127.0.0.1", strangerCa.get(),
                                    strangerCaKey.get(), loopback, 2);
    if (!server || !other || !stranger) {
        error = "cannot make the server certificates";
        return false;
    }
    // Stops at the first failed write; files written before it stay in the folder.
    const bool written = WriteCert(out.caFile, ca.get()) &&
                         WriteCert(out.certificateFile(Kind::Good), server.get()) &&
                         WriteKey(out.keyFile(Kind::Good), serverKey.get()) &&
                         WriteCert(out.certificateFile(Kind::OtherHost), other.get()) &&
                         WriteKey(out.keyFile(Kind::OtherHost), otherKey.get()) &&
                         WriteCert(out.certificateFile(Kind::UnknownAuthority), stranger.get()) &&
                         WriteKey(out.keyFile(Kind::UnknownAuthority), strangerKey.get());
    if (!written) error = "cannot write the certificates into " + folder;
    return written;
}

}  // namespace vx::test
