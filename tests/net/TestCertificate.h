/*
 * Makes a P-256 key and an X.509 certificate signed with that same key, then writes both as PEM
 * for a server to load. One ok flag links the checked steps, so a failure skips the later ones,
 * while the closing and freeing at the end run either way.
 */
#pragma once

// A self-signed certificate for the local HTTPS test servers.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace nettest {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
inline bool writeSelfSignedCertificate(const std::string& certFile, const std::string& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key != nullptr && cert != nullptr;
    if (ok) {
        // Versions count from 0, so 2 means X.509 v3, the version that has extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until 24 hours from now, so files kept for longer than a day stop
        // working.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        // The name matches, so only the missing trust can fail the handshake.
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        // Signing comes last because the signature covers the extension and the fields set above.
        // X509_add_ext adds a copy, so san still has to be freed here.
        ok = san != nullptr && X509_add_ext(cert, san, -1) == 1 &&
             X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
    }
    std::FILE* certOut = ok ? std::fopen(certFile.c_str(), "w") : nullptr;
    std::FILE* keyOut = ok ? std::fopen(keyFile.c_str(), "w") : nullptr;
    ok = certOut != nullptr && keyOut != nullptr && PEM_write_X509(certOut, cert) == 1 &&
         PEM_write_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (certOut != nullptr) {
        std::fclose(certOut);
    }
    if (keyOut != nullptr) {
        std::fclose(keyOut);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace nettest
