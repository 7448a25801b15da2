// HTTPS peers are verified: a server whose certificate no authority signed is refused by
// every task kind before anything is sent or saved.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "TestCertificate.h"
#include "net/PostCommunicationTask.h"

using nettest::listDir;
using nettest::NetTest;
using nettest::readFile;
using nettest::Result;
using nettest::writeFile;
using nettest::writeSelfSignedCertificate;

namespace {

// CURLE_PEER_FAILED_VERIFICATION.
const int kPeerNotVerified = 3060;

class TlsTest : public NetTest {
  protected:
    static std::string certFile() { return std::string(ZR_TEST_BINARY_DIR) + "/tls-test-cert.pem"; }
    static std::string keyFile() { return std::string(ZR_TEST_BINARY_DIR) + "/tls-test-key.pem"; }

    static nettest::GameServer& server() {
        static const bool written = writeSelfSignedCertificate(certFile(), keyFile());
        EXPECT_TRUE(written);
        return nettest::GameServer::tls(certFile(), keyFile());
    }
};

TEST_F(TlsTest, UntrustedPeerIsRefused) {
    nettest::GameServer& https = server();
    ASSERT_NE(https.port(), 0);
    info->epush = false;

    int json = manager->addJsonTask("{}", https.url("/json?reply=ok&tag=tls-json").c_str());
    Result result = finish(json);
    EXPECT_EQ(result.status, kPeerNotVerified) << result.message;
    EXPECT_FALSE(result.message.empty());
    EXPECT_FALSE(result.hasResponse);

    std::string dir = scratchDir();
    std::string dest = dir + "/dest.bin";
    writeFile(dest, "kept");
    int file = manager->addFileTask(dest.c_str(), https.url("/file?size=100").c_str());
    EXPECT_EQ(finish(file).status, kPeerNotVerified);
    EXPECT_EQ(readFile(dest), "kept");
    EXPECT_EQ(listDir(dir), std::vector<std::string>{"dest.bin"});

    auto* post = new PostCommunicationTask(https.url("/form?reply=ok").c_str());
    post->addField("a", "1");
    int form = post->getTaskID();
    manager->addTask(post);
    EXPECT_EQ(finish(form).status, kPeerNotVerified);

    // The server itself is sound: a client that trusts its certificate gets through, and
    // none of the refused tasks reached it.
    long code = 0;
    std::string recordText = nettest::httpGet(https.url("/record?tag=tls-json"), &code, certFile());
    EXPECT_EQ(code, 404) << recordText;
    EXPECT_FALSE(nettest::parseRecord(recordText).found);
}

}  // namespace
