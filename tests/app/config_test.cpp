/*
 * Checks BuildConfig from two sides: the parser, with small texts written here, and the values of
 * the shared configuration. The parser tests cover accepted syntax, range-checked integer lists
 * and the exact message for malformed lines. The shared test pins identity strings, relations
 * between URLs and the shape of ids and key tables, so a deliberate change to those values has to
 * be made here as well.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/BuildConfig.h"

TEST(BuildConfigTest, ParsesLinesCommentsContinuationsAndLists) {
    BuildConfig config;
    std::string error;
    // Only the first equals sign splits a line, and blanks around the value are dropped. A
    // backslash at the end joins the next line, so the three list lines form one value, with
    // commas, spaces and a tab all separating numbers.
    ASSERT_TRUE(
        config.parse("# comment\n"
                     "\n"
                     "  name = a value with = sign  \n"
                     "empty =\n"
                     "list = 1, 0x10 \\\n"
                     "   -3\t4 \\\n"
                     "   5\n",
                     &error))
        << error;
    EXPECT_EQ(config.get("name"), "a value with = sign");
    EXPECT_TRUE(config.has("empty"));
    // An empty value counts as present, so the fallback is not used; the missing key on the next
    // line does get it.
    EXPECT_EQ(config.get("empty", "fallback"), "");
    EXPECT_EQ(config.get("missing", "fallback"), "fallback");
    std::vector<long long> list;
    ASSERT_TRUE(config.getIntList("list", -10, 100, list));
    EXPECT_EQ(list, (std::vector<long long>{1, 16, -3, 4, 5}));
    EXPECT_FALSE(config.getIntList("list", 0, 100, list));  // -3 is out of range
    // A refused read clears the list, here the five numbers of the earlier call, so no old or
    // partial values remain.
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(config.getIntList("name", 0, 100, list));
    EXPECT_FALSE(config.getIntList("missing", 0, 100, list));
}

TEST(BuildConfigTest, RejectsMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a = 1\nno equals sign\n", "line 2: expected \"key = value\""},
        {"a = 1\n = 2\n", "line 2: empty key"},
        {"a = 1\n\na = 2\n", "line 3: key \"a\" given twice"},
        {"a = 1 \\\n", "line 1: continued line ends the text"},
    };
    for (const Case& c : cases) {
        BuildConfig config;
        std::string error;
        EXPECT_FALSE(config.parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The library's own configuration: everything the shell and the boot read from it.
TEST(BuildConfigTest, SharedConfigurationHoldsTheBuildMaterial) {
    const BuildConfig& config = BuildConfig::shared();
    ASSERT_FALSE(config.origin().empty());

    const std::pair<const char*, const char*> identity[] = {
        {"app_platform", "android"},
        {"app_channel_id", "102"},
        {"app_channel_name", "vuvurer"},
        {"app_build_id", "build_apk_android"},
        {"app_game_id", "1"},
        {"os_platform", "android"},
        {"APP_VERSION_TEXT", "1.0.3"},
        {"APP_VERSION_CODE", "1.0.3"},
        {"APP_BUILD_NUM", "224"},
        {"APP_FRONTEND_TAG", "android-release-7"},
        {"LUA_INTERFACE_VERSION", "1"},
        {"zr_agent_prefix", "qlmagent-"},
        {"packaged_bundle_version", "224"},
        {"packaged_app_version", "224"},
        {"android_dev_res_path_prefix", "/sdcard/data/.com.halvane.qlm/assets/"},
        {"boot_android_dev_res_path_prefix", "/storage/sdcard0/com.torvish.tarsk/Resources/"},
    };
    for (const auto& entry : identity) {
        EXPECT_EQ(config.get(entry.first, "<missing>"), entry.second) << entry.first;
    }

    auto endsWith = [](const std::string& s, const std::string& tail) {
        // The strict size comparison demands something in front of the tail, so a bare path
        // without a host fails.
        return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(endsWith(config.get("api_url"), "/qlm/publish/index.php"));
    EXPECT_EQ(config.get("vms_url"), config.get("api_url"));
    EXPECT_TRUE(endsWith(config.get("resource_url_root"), "/qlm/asset"));
    EXPECT_EQ(config.get("nocdn_resource_url_root"), config.get("resource_url_root"));
    EXPECT_TRUE(endsWith(config.get("error_submit_url"), "/vms/lua_error_tracker.php"));
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(config.get("api_url").rfind("http://", 0), 0u);

    std::string tapjoyId = config.get("tapjoy_app_id");
    ASSERT_EQ(tapjoyId.size(), 36u);
    for (size_t i = 0; i < tapjoyId.size(); ++i) {
        // Dashes at 8, 13, 18 and 23 of 36 characters are the usual UUID layout, 8-4-4-4-12 hex
        // digits.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(dash ? tapjoyId[i] == '-'
                         : std::isxdigit(static_cast<unsigned char>(tapjoyId[i])))
            << tapjoyId;
    }
    std::string tapjoyKey = config.get("tapjoy_app_key");
    ASSERT_EQ(tapjoyKey.size(), 20u);
    for (char c : tapjoyKey) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << tapjoyKey;
    }

    // The two script key lists index these words, so their allowed range of 0 to 255 covers
    // exactly the 256 entries. Eight indexes per list give eight 32-bit words, the 32 bytes of a
    // script key.
    EXPECT_EQ(config.keyWords().size(), 256u);
    std::vector<long long> list;
    EXPECT_TRUE(config.getIntList("script_key_list_a", 0, 255, list));
    EXPECT_EQ(list.size(), 8u);
    EXPECT_TRUE(config.getIntList("script_key_list_b", 0, 255, list));
    EXPECT_EQ(list.size(), 8u);
    EXPECT_TRUE(config.getIntList("key_index_row_0", 0, 255, list));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(config.getIntList("key_index_row_1", 0, 255, list));
    EXPECT_EQ(list.size(), 4u);
}
