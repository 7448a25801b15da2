// The host-action classes as scripts see them: names, constants, registry handlers for the
// dialog buttons, and a press that comes back from the host into the script.
#include <gtest/gtest.h>

#include <string>

#include "app/ZrDesktopJavaHost.h"
#include "app/ZrMBProgressHUD.h"
#include "app/ZrNotificationManager.h"
#include "script/ScriptTestSupport.h"

namespace {

// Runs scripts against a desktop host that records calls and lets a test play the user. The host
// is declared before the script world, so it is destroyed after it and is still there while the
// world shuts down.
class HostActionsBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.setEcho(false);
        ZrJavaHost::setInstance(&host);
    }
    // The registered pointer refers to a member of this fixture, so it is cleared before that
    // member is destroyed.
    void TearDown() override { ZrJavaHost::setInstance(nullptr); }

    // The path is what the storage query in the utilities test expects to get back.
    ZrDesktopJavaHost host{"/ext"};
    scripttest::ScriptWorld world;
};

TEST_F(HostActionsBindingTest, ClassesCarryTheirNames) {
    // The script checks itself with assert, and an empty result means that it ran to its end. Each
    // assert in the loops carries the class, method or constant name, so a failure says which one
    // is missing. isInited is set back to false at the end, the value the script found at the
    // start.
    EXPECT_EQ(world.run(R"(
        local classes = {
            CmdLinePars = { "getCmdLineParAt", "getCmdLineParCount" },
            ZrMSUtils = { "getMillisecond" },
            ZrNotificationManager = { "instance", "addNotification", "getNotifications" },
            ZrRandomUtils = { "getRandom", "sedRand" },
            ZrAlertView = { "alert", "alertWithOneButton", "alertWithTwoButton" },
            ZrAppRate = { "instance", "setStringField", "setIntegerField", "setBooleanField",
                          "promptForRating", "promptIfNetworkAvailable",
                          "openRatingsPageInAppStore" },
            ZrMBProgressHUD = { "getInstance", "initWithWindow", "initWithView", "show", "hide",
                                "setIsDimBackground", "setBgColor" },
            ZrInputBox = { "new", "new_local", "addButton", "setTitle", "setMessage", "setStyle",
                           "setText", "setKeyboardType", "setPlaceholder", "setTextAlignment",
                           "setFontSize", "show" },
            ZrToNSDictionary = { "create", "setObject" },
            ZrMPAgent = { "sharedAPIWithToken", "stop", "start", "setSendDeviceModel",
                          "registerSuperProperties", "registerSuperPropertiesOnce",
                          "identifyUser", "track", "setUserProperties", "setUserProperty",
                          "incrementUserProperties", "incrementUserPropertyWithKey", "append",
                          "deleteUser", "deleteCurrentUser", "flush", "flushEvents",
                          "flushPeople" },
        }
        for class, names in pairs(classes) do
            assert(type(_G[class]) == "table", class)
            for _, name in ipairs(names) do
                assert(type(_G[class][name]) == "function", class .. "." .. name)
            end
        end
        assert(type(ZrWBEngine) == "table")
        assert(ZrInputBox.delete == nil, "an input box is not deleted by scripts")
        local constants = { STYLE_SINGLE_LINE_TEXT = 1, STYLE_PASSWORD = 2,
            STYLE_MULTI_LINE_TEXT = 3, KEYBOARD_NORMAL = 1, KEYBOARD_EMAIL = 2, KEYBOARD_URL = 3,
            KEYBOARD_NUMBER = 4, ALIGNMENT_LEFT = 1, ALIGNMENT_RIGHT = 2, ALIGNMENT_CENTER = 3 }
        for name, value in pairs(constants) do
            assert(ZrInputBox[name] == value, name)
        end
        assert(ZrMPAgent.isInited == false)
        ZrMPAgent.isInited = true
        assert(ZrMPAgent.isInited == true)
        ZrMPAgent.isInited = false
    )"),
              "");
}

TEST_F(HostActionsBindingTest, UtilitiesFromScripts) {
    // The bound 1.5e12 separates milliseconds since the Unix epoch from seconds, which would be
    // about a thousand times smaller. Dropping the list and collecting garbage frees the script's
    // object, and the checks after the script show that the manager's own entries outlive it. The
    // bag takes a string, a number and a boolean, so each kind of value passes through setObject
    // once.
    EXPECT_EQ(world.run(R"(
        assert(CmdLinePars:getCmdLineParCount() == 0)
        assert(CmdLinePars:getCmdLineParAt(0) == "")
        assert(ZrRandomUtils:sedRand(77) == 77)
        local r = ZrRandomUtils:getRandom(3, 5)
        assert(r >= 3 and r <= 5 and r == math.floor(r))
        local ms = ZrMSUtils:getMillisecond()
        assert(ms > 1.5e12 and ms == math.floor(ms), tostring(ms))
        local manager = ZrNotificationManager:instance()
        manager:addNotification(7, "wake up")
        local list = manager:getNotifications()
        assert(tolua.type(list) == "ZrNotificationList")
        list = nil
        collectgarbage()
        local bag = ZrToNSDictionary:create()
        bag:setObject("text", "a")
        bag:setObject(2, "b")
        bag:setObject(true, "c")
        ZrMPAgent:track("event", bag)
        ZrAppRate:instance():promptForRating()
        assert(PlatformTool:doAction('{"action":"BasePlatformToolGetExternalStoragePath"}') == "/ext")
    )"),
              "");
    velk::ZrNotificationList list = velk::ZrNotificationManager::instance()->getNotifications();
    // Must stop the test here, because calling back() on an empty list is undefined.
    ASSERT_FALSE(list.empty());
    // The last entry is the one to check, whatever the manager held before this test.
    EXPECT_EQ(list.back().firstInt, 7);
    EXPECT_EQ(list.back().firstText, "wake up");
    EXPECT_EQ(list.back().secondInt, 1);  // the script left it out
    EXPECT_EQ(list.back().secondText, "");
}

TEST_F(HostActionsBindingTest, DialogButtonsComeBackIntoTheScript) {
    // The player's part: a press runs the handler as the Java host's natives would.
    host.setButtonCallback([this](int handle, const std::string* text) {
        // The count passed to the handler has to match what was pushed: one value when there is
        // text, none when there is not.
        if (text != nullptr) {
            world.host->pushStringToLuaStack(text->c_str());
            world.host->executeFunctionByHandler(handle, 1);
        } else {
            world.host->executeFunctionByHandler(handle, 0);
        }
    });
    host.setInputResponder([](const ZrJavaHost::InputBox&) {
        ZrDesktopJavaHost::InputAnswer answer;
        // Buttons count from 0, so 1 picks the second one added, "Cancel", and its handler is the
        // one that receives "typed".
        answer.button = 1;
        answer.text = "typed";
        return answer;
    });
    // Answers each alert with its second button, so for the two-button alert it is B's handler
    // that must run.
    host.setAlertResponder(
        [](const std::string&, const std::string&, const std::vector<std::string>&) { return 1; });
    // got is a global on purpose, since the checks below read it from outside this script. The
    // two-button alert gets nil as its message and so does the plain alert, but the host sees them
    // differently, as the recorded calls show. The second hide passes an extra argument and must
    // still count as one hide.
    ASSERT_EQ(world.run(R"(
        got = {}
        local box = ZrInputBox()
        box:setTitle("Name")
        box:setStyle(ZrInputBox.STYLE_PASSWORD)
        assert(box:addButton("OK", function(t) got.ok = t end) == "OK")
        box:addButton("Cancel", function(t) got.cancel = t end)
        box:show()
        ZrAlertView:alertWithTwoButton("T", nil, "A", function() got.a = true end,
                                       "B", function() got.b = true end)
        ZrAlertView:alert("only", nil)
        local hud = ZrMBProgressHUD:getInstance()
        hud:show(true)
        hud:show(true)
        hud:hide(true)
        hud:hide(true, 2)
    )"),
              "");
    // One press comes from the input box and one from the two-button alert; the plain alert has no
    // handler and adds none.
    EXPECT_EQ(host.deliverButtonPresses(), 2u);
    EXPECT_EQ(world.eval("got.cancel"), "typed");
    // The button that was not chosen must leave no trace, so its field is still nil, here and for
    // A.
    EXPECT_EQ(world.eval("got.ok"), "nil");
    EXPECT_EQ(world.eval("got.b"), "true");
    EXPECT_EQ(world.eval("got.a"), "nil");
    // Two shows need two hides: the count goes up to 2 and back to 0.
    EXPECT_EQ(ZrMBProgressHUD::getShowCount(), 0);
    EXPECT_EQ(host.getProgressStyle(), 0);

    bool sawTwoButtons = false;
    // The host records arguments as optional strings, so numbers are compared as text:
    // STYLE_PASSWORD, which is 2, arrives as "2".
    for (const auto& call : host.calls()) {
        if (call.name == "setTitle") {
            EXPECT_EQ(call.args[0], std::optional<std::string>("Name"));
        } else if (call.name == "setStyle") {
            EXPECT_EQ(call.args[0], std::optional<std::string>("2"));
        } else if (call.name == "alertWithTwoButton") {
            sawTwoButtons = true;
            EXPECT_EQ(call.args[1], std::nullopt);  // a script's nil message stays null
            // Argument 3 follows the title, the message and the first label and is that button's
            // handler; "0" would mean that the script's function was not registered.
            EXPECT_NE(call.args[3], std::optional<std::string>("0"));
        } else if (call.name == "alert") {
            // Unlike the two-button form, the plain alert turns a nil message into an empty
            // string.
            EXPECT_EQ(call.args[1], std::optional<std::string>(""));
        }
    }
    // Without this flag the checks inside the loop would pass unnoticed if the call had never been
    // recorded.
    EXPECT_TRUE(sawTwoButtons);
}

}  // namespace
