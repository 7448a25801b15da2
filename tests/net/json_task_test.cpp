// JSON tasks against the game server: request headers and encryption, the reply protocol
// (compression, encryption, the announced length), and transfer failures.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "net/JsonCommunicationTask.h"

using nettest::fetchRecord;
using nettest::NetTest;
using nettest::parseRecord;
using nettest::Record;
using nettest::Result;

namespace {

bool hasLine(const Record& record, const std::string& line) {
    for (const std::string& l : record.headerLines()) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

std::string bigBody(size_t size) {
    std::string body = "{\"items\":[";
    for (int i = 0; body.size() < size; ++i) {
        body +=
            "{\"id\":" + std::to_string(i) + ",\"name\":\"item-" + std::to_string(i % 97) + "\"},";
    }
    body += "{}]}";
    return body;
}

using JsonTaskTest = NetTest;

// The reply comes back clear, compressed, encrypted, or compressed then encrypted; the body
// goes out encrypted with the request key. The reply is the server's record of the request.
TEST_F(JsonTaskTest, RoundTripInEveryReplyForm) {
    struct Case {
        const char* name;
        const char* query;
    } cases[] = {
        {"clear", ""},
        {"compressed", "&zip=1"},
        {"encrypted", "&enc=1"},
        {"compressed-encrypted", "&zip=1&enc=1"},
    };
    const std::string body = "{\"cmd\":\"login\",\"user\":\"p\\u00e9\",\"n\":[1,2,3]}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id =
            manager->addJsonTask(body.c_str(), url(std::string("/json?x=1") + c.query).c_str(), 0);
        Result result = finish(id);
        ASSERT_EQ(result.status, 0) << result.message;
        ASSERT_TRUE(result.hasResponse);
        Record record = parseRecord(result.response);
        ASSERT_TRUE(record.found) << result.response;
        EXPECT_EQ(record.method, "POST");
        EXPECT_EQ(record.decrypted, "yes");
        EXPECT_EQ(record.body, body);
        EXPECT_NE(record.raw, body);
        EXPECT_EQ(record.raw, PlatformTool::aes_encrypt_base64_encode(body, [] {
                      std::string key(32, '\0');
                      AppInformation::getInstance()->getKeyTableRowKey(
                          0, reinterpret_cast<unsigned char*>(&key[0]));
                      return key;
                  }()));
        // The header list in its order, with no Accept-Encoding of the library's own.
        std::vector<std::string> lines = record.headerLines();
        auto at = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), line) - lines.begin();
        };
        ASSERT_TRUE(hasLine(record, "zr-zip-support: 1"));
        ASSERT_TRUE(hasLine(record, "zr-enc-support: 2"));
        ASSERT_TRUE(hasLine(record, "User-Agent: zr-test-agent/1"));
        EXPECT_LT(at("zr-zip-support: 1"), at("zr-enc-support: 2"));
        EXPECT_TRUE(record.header("Accept-Encoding").empty());
        EXPECT_EQ(record.header("Content-Type"),
                  std::vector<std::string>{"application/x-www-form-urlencoded"});
    }
}

// A large reply exercises inflation and decryption beyond a few buffers.
TEST_F(JsonTaskTest, LargeEchoCompressedThenEncrypted) {
    const std::string body = bigBody(300000);
    int id = manager->addJsonTask(body.c_str(), url("/json?reply=echo&zip=1&enc=1").c_str());
    Result result = finish(id);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.response.size(), body.size());
    EXPECT_TRUE(result.response == body);
}

TEST_F(JsonTaskTest, SettingsChooseHeadersAndBodyForm) {
    const std::string body = "{\"a\":1}";
    struct Case {
        const char* name;
        bool zip, enc, epush, encrypt;
        const char* agent;
        bool bodyEncrypted;
        std::vector<std::string> present, absent;
    } cases[] = {
        // Encryption support without pushing: "1", and the body in clear although asked.
        {"enc-without-epush",
         true,
         true,
         false,
         true,
         "a/1",
         false,
         {"zr-enc-support: 1", "zr-zip-support: 1", "User-Agent: a/1"},
         {"zr-enc-support: 2"}},
        {"task-asks-clear", true, true, true, false, "a/1", false, {"zr-enc-support: 2"}, {}},
        {"no-enc-support",
         true,
         false,
         true,
         true,
         "a/1",
         false,
         {"zr-zip-support: 1"},
         {"zr-enc-support: 1", "zr-enc-support: 2"}},
        // Without compression support the library's own gzip offer goes out.
        {"no-zip-support",
         false,
         true,
         true,
         true,
         "a/1",
         true,
         {"Accept-Encoding: gzip", "zr-enc-support: 2"},
         {"zr-zip-support: 1"}},
        {"no-agent", true, true, true, true, "", true, {"zr-enc-support: 2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info->zr_zip_support = c.zip;
        info->zr_enc_support = c.enc;
        info->epush = c.epush;
        info->setValue("zr-agent", c.agent);
        std::string tag = std::string("settings-") + c.name;
        int id = manager->addJsonTaskWithTimeout(
            body.c_str(), url("/json?reply=ok&tag=" + tag).c_str(), -1, 0, c.encrypt);
        Result result = finish(id);
        ASSERT_EQ(result.status, 0) << result.message;
        EXPECT_EQ(result.response, "ok\n");
        Record record = fetchRecord(tag);
        ASSERT_TRUE(record.found);
        EXPECT_EQ(record.raw == body, !c.bodyEncrypted);
        EXPECT_EQ(record.body, body);
        for (const std::string& line : c.present) {
            EXPECT_TRUE(hasLine(record, line)) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(hasLine(record, line)) << line;
        }
        if (c.agent[0] == '\0') {
            EXPECT_TRUE(record.header("User-Agent").empty());
        }
    }
}

// Headers that carry 0 leave the reply as received; a gzip content encoding is undone by the
// library; an encrypted reply that does not decrypt leaves an empty response.
TEST_F(JsonTaskTest, ReplyHeaderEdgeCases) {
    const std::string body = "plain reply body";
    info->epush = false;
    struct Case {
        const char* name;
        const char* query;
        std::string expected;
    } cases[] = {
        {"length-0", "&lenhdr=0", body},
        {"enc-0", "&enchdr=0", body},
        {"both-0", "&lenhdr=0&enchdr=0", body},
        {"gzip-content-encoding", "&gzip=1", body},
        {"gzip-then-zr-compressed", "&zip=1&gzip=1", body},
        {"undecryptable", "&enc=bad", ""},
        // Clear text announced as compressed: nothing inflates.
        {"not-compressed", "&lenhdr=50", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = manager->addJsonTask(body.c_str(),
                                      url(std::string("/json?reply=echo") + c.query).c_str());
        Result result = finish(id);
        EXPECT_EQ(result.status, 0) << result.message;
        EXPECT_TRUE(result.hasResponse);
        EXPECT_EQ(result.response, c.expected);
    }
}

// The announced length is the server's word: far above what the data can inflate to it is
// not trusted (and nothing huge is allocated); below it the reply is cut to it.
TEST_F(JsonTaskTest, AnnouncedLengthIsBounded) {
    const std::string body = bigBody(20000);
    struct Case {
        const char* name;
        const char* lenhdr;
        std::string expected;
    } cases[] = {
        {"far-above", "2000000000", body},
        {"above-ratio", "100000000", body},
        {"saturating", "99999999999999999999", body},
        {"below", "100", body.substr(0, 100)},
        {"negative", "-5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = manager->addJsonTask(
            body.c_str(), url(std::string("/json?reply=echo&zip=1&lenhdr=") + c.lenhdr).c_str());
        auto* task = dynamic_cast<JsonCommunicationTask*>(manager->getTask(id));
        ASSERT_NE(task, nullptr);
        Result result = finish(id);
        EXPECT_EQ(result.status, 0) << result.message;
        if (std::string(c.name) == "negative") {
            // No inflation: the compressed bytes as received.
            EXPECT_NE(result.response, body);
            EXPECT_FALSE(result.response.empty());
        } else {
            EXPECT_EQ(result.response.size(), c.expected.size());
            EXPECT_TRUE(result.response == c.expected);
        }
    }
}

TEST_F(JsonTaskTest, TimeOutGives3028WithLibcurlMessage) {
    // The gate is never opened: the server holds the answer for ever.
    int id =
        manager->addJsonTaskWithTimeout("{}", url("/json?gate=never-json").c_str(), 250, 0, true);
    Result result = finish(id);
    EXPECT_EQ(result.status, 3028);
    EXPECT_NE(result.message.find("timed out"), std::string::npos) << result.message;
}

TEST_F(JsonTaskTest, TransferFailures) {
    nettest::RefusedPort refused;
    ASSERT_NE(refused.port(), 0);
    struct Case {
        const char* name;
        std::string url;
        int status;
        const char* inMessage;
    } cases[] = {
        {"refused", refused.url("/json"), 3007, ""},
        {"unresolvable", "http://zr-no-such-host.invalid/json", 3006, "zr-no-such-host.invalid"},
        {"malformed-url", "zr-nope://x", 3001, ""},
        // The connection ends inside the header block.
        {"cut-in-headers", url("/cut?size=10&at=30"), 3018, "headers"},
        {"cut-in-body", url("/cut?size=1000&at=150"), 3018, ""},
        {"empty-reply", url("/cut?size=10&at=0"), 3052, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int id = manager->addJsonTask("{}", c.url.c_str());
        Result result = finish(id);
        EXPECT_EQ(result.status, c.status) << result.message;
        EXPECT_FALSE(result.message.empty());
        EXPECT_NE(result.message.find(c.inMessage), std::string::npos) << result.message;
    }
}

TEST_F(JsonTaskTest, HttpErrorStatusCountsAsCompleted) {
    info->epush = false;
    int id = manager->addJsonTask("x", url("/json?reply=echo&status=500").c_str());
    Result result = finish(id);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.response, "x");
}

TEST_F(JsonTaskTest, EmptyReplyHasNoResponse) {
    info->epush = false;
    int id = manager->addJsonTask("", url("/json?reply=echo").c_str());
    Result result = finish(id);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.hasResponse);
}

}  // namespace
