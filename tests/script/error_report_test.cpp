// A script error with catch_lua_error_in_c set goes to the error-report address as a form post
// through the HTTP manager, and never shows up among the tasks scripts poll.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/CommunicationManager.h"
#include "net/CommunicationWorker.h"
#include "net/NetTestSupport.h"
#include "script/ScriptTestSupport.h"

namespace {

TEST(ErrorReport, PostsTheSevenFieldsAndIsNeverOfferedToScripts) {
    scripttest::ScriptWorld world;
    AppInformation* info = AppInformation::getInstance();
    // The ids are read from the app-settings database, which init opens; the value map's
    // entries of the same names are not what is posted.
    info->init(APP_DEV_MODE);
    ASSERT_NE(info->getSettingDatabase(), nullptr);
    info->catch_lua_error_in_c = true;
    info->error_submit_url = nettest::GameServer::shared().url("/form?tag=lua-error&reply=ok");
    info->app_platform = "android";
    info->currentVersion = "3.1.4";
    info->setAppSetting("pid", "P");
    info->setAppSetting("uid", "U");
    info->setAppSetting("section_id", "S");
    info->setValue("pid", "value-map");
    info->setValue("uid", "value-map");
    ASSERT_EQ(world.run("reported = 0 function ZrLogLuaError() reported = reported + 1 end"), "");

    EXPECT_EQ(world.host->executeString("error('report me')"), 1);

    CommunicationManager* manager = CommunicationManager::instance();
    nettest::Record record;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!record.found && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(manager->getFinishedTaskID(), -1) << "the report reached the scripts' queue";
        record = nettest::fetchRecord("lua-error");
        if (!record.found) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ASSERT_TRUE(record.found);
    EXPECT_EQ(record.method, "POST");
    std::map<std::string, std::string> fields;
    for (const auto& part : record.parts) {
        fields[part.name] = part.content;
    }
    EXPECT_EQ(record.parts.size(), 7u);
    EXPECT_EQ(fields["function_name"], "executeString");
    EXPECT_NE(fields["error_message"].find("report me"), std::string::npos);
    EXPECT_EQ(fields["app_platform"], "android");
    EXPECT_EQ(fields["version"], "3.1.4");
    EXPECT_EQ(fields["pid"] + fields["uid"] + fields["section_id"], "PUS");
    EXPECT_EQ(world.eval("reported"), "0");

    // Once the worker is done the manager drops the report; polling still offers nothing.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    CommunicationWorker* worker = manager->getWorker(2);
    ASSERT_NE(worker, nullptr);
    while (!worker->isFree() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(manager->getFinishedTaskID(), -1);
}

}  // namespace
