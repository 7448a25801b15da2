// Host actions, dialogs, the busy indicator and the small utilities, through the absent host
// and the desktop host's record.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/CmdLinePars.h"
#include "app/PlatformTool.h"
#include "app/ZrAlertView.h"
#include "app/ZrAppRate.h"
#include "app/ZrDesktopJavaHost.h"
#include "app/ZrFlurryAgent.h"
#include "app/ZrInputBox.h"
#include "app/ZrJavaHost.h"
#include "app/ZrMBProgressHUD.h"
#include "app/ZrMSUtils.h"
#include "app/ZrNotificationManager.h"
#include "app/ZrRandomUtils.h"
#include "app/ZrToNSDictionary.h"
#include "engine/EngineAutoreleasePool.h"

namespace {

using Args = std::vector<std::optional<std::string>>;
using Call = ZrDesktopJavaHost::Call;

// A desktop host installed for one test, quiet on the terminal.
class DesktopHostTest : public ::testing::Test {
  protected:
    // The terminal echo goes off before the host is installed. From then on the static calls under
    // test, such as PlatformTool::doAction, reach this object instead of the absent host.
    void SetUp() override {
        host.setEcho(false);
        ZrJavaHost::setInstance(&host);
    }
    // Uninstalls the host while it still exists: gtest destroys the fixture and its host member
    // after TearDown, and a pointer left installed would dangle into the next test. The drain
    // keeps pooled objects from carrying over as well.
    void TearDown() override {
        ZrJavaHost::setInstance(nullptr);
        engine::EngineAutoreleasePool::instance()->drain();
    }

    // Reduces the record to bare names, in call order, so that a whole sequence can be compared in
    // one assertion and a missing, extra or swapped call shows up at once.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const Call& call : host.calls()) {
            names.push_back(call.name);
        }
        return names;
    }

    // gtest builds a new fixture for each test, so the call record starts empty and indexes such
    // as calls()[0] count from the test's own first call. The argument is the folder the storage
    // action answers with.
    ZrDesktopJavaHost host{"/data/external"};
};

// After setInstance(nullptr) the instance() call still returns a usable object, so callers need no
// null check of their own; what they get are fixed fallback answers.
TEST(AbsentHostTest, EveryCallTakesItsMissingPath) {
    // Set explicitly, so that the result does not depend on which tests ran before.
    ZrJavaHost::setInstance(nullptr);
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}"),
              "FAIL");
    EXPECT_EQ(PlatformTool::doAction(""), "FAIL");
    EXPECT_EQ(ZrJavaHost::instance().getUUID(), "android_pid");
    // Nothing to see, nothing to crash on.
    ZrAlertView::alert("t", nullptr);
    ZrAlertView::alertWithTwoButton(nullptr, nullptr, nullptr, 1, nullptr, 2);
    ZrInputBox box;
    box.addButton("OK", 3);
    box.show();
    ZrMBProgressHUD::getInstance()->show(true);
    ZrMBProgressHUD::getInstance()->hide(true);
    // The counter is shared by the whole process, and NestedShowsNeedAsManyHides compares it with
    // the plain number 2, so the show above has to be balanced by a hide before this test ends.
    EXPECT_EQ(ZrMBProgressHUD::getShowCount(), 0);
}

TEST_F(DesktopHostTest, DoActionAnswersTheStorageFolderAndRecordsEveryMessage) {
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}"),
              "/data/external");
    // Whitespace and other members do not hide the action.
    EXPECT_EQ(PlatformTool::doAction(" { \"x\" : [1, {\"action\":\"no\"}], \"action\" : "
                                     "\"BasePlatformToolGetExternalStoragePath\" } "),
              "/data/external");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"BasePlatformToolShowLoading\",\"style\":1}"),
              "");
    // The responder's return value says whether it handled the action. With true the reply is
    // handed back to the caller; with false, as for "Other" below, doAction answers with an empty
    // string.
    host.setActionResponder([](const std::string& action, const std::string&, std::string& reply) {
        if (action != "Echo") {
            return false;
        }
        reply = "echoed";
        return true;
    });
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Echo\"}"), "echoed");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"Other\"}"), "");
    // An empty storage folder is a valid answer and comes back as "", which stays distinct from
    // the "FAIL" given when no host is installed.
    host.setExternalStoragePath("");
    EXPECT_EQ(PlatformTool::doAction("{\"action\":\"BasePlatformToolGetExternalStoragePath\"}"),
              "");
    // Each message is recorded, answered or not: two storage requests, the loading request,
    // "Echo", "Other" and the last storage request make six. "Echo" is the fourth, hence index 3,
    // and its text is kept exactly as sent.
    ASSERT_EQ(host.calls().size(), 6u);
    EXPECT_EQ(host.calls()[3].name, "doPlatformAction");
    EXPECT_EQ(host.calls()[3].args, (Args{std::string("{\"action\":\"Echo\"}")}));
}

TEST(DesktopHostActionNameTest, ReadsOnlyTheTopLevelStringMember) {
    struct Case {
        const char* message;
        const char* action;
    } cases[] = {
        {"{\"action\":\"A\"}", "A"},
        {"{\"a\":{\"action\":\"inner\"},\"action\":\"outer\"}", "outer"},
        {"{\"s\":\"}\\\"action\\\":\",\"action\":\"B\"}", "B"},
        {"{\"action\":\"\\u0041\\n\\ud83d\\ude00\"}", "A\n\xF0\x9F\x98\x80"},
        {"{\"action\":5}", ""},
        {"{\"inner\":{\"action\":\"C\"}}", ""},
        {"[\"action\",\"D\"]", ""},
        {"{\"action\":\"unterminated", ""},
        {"", ""},
        {"not json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ZrDesktopJavaHost::actionName(c.message), c.action);
    }
}

// alert and alertWithOneButton turn a null message into "", alertWithTwoButton keeps it.
TEST_F(DesktopHostTest, AlertsFollowTheNullMessageRules) {
    ZrAlertView::alert("T", nullptr);
    ZrAlertView::alertWithOneButton("T", nullptr, "OK", 7);
    ZrAlertView::alertWithTwoButton("T", nullptr, "Yes", 8, "No", 9);
    ZrAlertView::alertWithTwoButton(nullptr, "M", nullptr, 0, "No", 9);
    ASSERT_EQ(host.calls().size(), 4u);
    EXPECT_EQ(host.calls()[0].name, "alert");
    EXPECT_EQ(host.calls()[0].args, (Args{std::string("T"), std::string("")}));
    EXPECT_EQ(host.calls()[1].name, "alertWithOneButton");
    EXPECT_EQ(host.calls()[1].args,
              (Args{std::string("T"), std::string(""), std::string("OK"), std::string("7")}));
    EXPECT_EQ(host.calls()[2].name, "alertWithTwoButton");
    // The record holds every argument as text, so handle 8 appears as "8". A null string is kept
    // as nullopt, which is how this comparison tells a null message from the empty one of the two
    // calls before it.
    EXPECT_EQ(host.calls()[2].args, (Args{std::string("T"), std::nullopt, std::string("Yes"),
                                          std::string("8"), std::string("No"), std::string("9")}));
    EXPECT_EQ(host.calls()[3].args, (Args{std::nullopt, std::string("M"), std::nullopt,
                                          std::string("0"), std::string("No"), std::string("9")}));
}

TEST(InputBoxTest, DefaultsAndConstants) {
    ZrInputBox box;
    EXPECT_EQ(box.getTitle(), "Title");
    EXPECT_EQ(box.getMessage(), "Description");
    EXPECT_EQ(box.getPlaceholder(), "Input");
    EXPECT_EQ(box.getText(), "");
    // The numbers are spelled out here because they are what the host receives as arguments, so
    // renumbering a constant would change what it is asked to show.
    EXPECT_EQ(box.getStyle(), 1);
    EXPECT_EQ(box.getKeyboardType(), 1);
    EXPECT_EQ(box.getTextAlignment(), 1);
    EXPECT_EQ(box.getFontSize(), 0);
    EXPECT_TRUE(box.getButtonTitles().empty());
    EXPECT_EQ(ZrInputBox::STYLE_PASSWORD, 2);
    EXPECT_EQ(ZrInputBox::STYLE_MULTI_LINE_TEXT, 3);
    EXPECT_EQ(ZrInputBox::KEYBOARD_NUMBER, 4);
    EXPECT_EQ(ZrInputBox::ALIGNMENT_CENTER, 3);
    // addButton returns the title it was given. Titles and handles are kept in two parallel lists,
    // so the same index in both describes one button.
    EXPECT_EQ(box.addButton("OK", 5), "OK");
    EXPECT_EQ(box.getButtonTitles(), std::vector<std::string>{"OK"});
    EXPECT_EQ(box.getButtonHandles(), std::vector<int>{5});
}

TEST_F(DesktopHostTest, InputBoxShowCallsTheHostInItsOrder) {
    ZrInputBox box;
    box.setTitle("Name");
    box.setMessage("Who are you?");
    box.setText("bob");
    box.setPlaceholder("your name");
    box.setStyle(ZrInputBox::STYLE_PASSWORD);
    box.setKeyboardType(ZrInputBox::KEYBOARD_EMAIL);
    box.setTextAlignment(ZrInputBox::ALIGNMENT_RIGHT);
    box.setFontSize(18);
    box.addButton("OK", 11);
    box.addButton("Cancel", 12);
    box.show();
    // Creating the box on the host counts as a call and takes index 0, so the first setter's
    // arguments are at index 1. Each button has its own addButton entry, ahead of the final show.
    EXPECT_EQ(callNames(), (std::vector<std::string>{
                               "ZrInputBox", "setTitle", "setMessage", "setText", "setPlaceHolder",
                               "setStyle", "setKeyboardType", "setTextAlignment", "setFontSize",
                               "addButton", "addButton", "show"}));
    const auto& calls = host.calls();
    EXPECT_EQ(calls[1].args, (Args{std::string("Name")}));
    EXPECT_EQ(calls[2].args, (Args{std::string("Who are you?")}));
    EXPECT_EQ(calls[3].args, (Args{std::string("bob")}));
    EXPECT_EQ(calls[4].args, (Args{std::string("your name")}));
    // Style, keyboard type and alignment all arrive as "2" here, so these values alone would not
    // reveal a mix-up between them; the name list above does that.
    EXPECT_EQ(calls[5].args, (Args{std::string("2")}));
    EXPECT_EQ(calls[6].args, (Args{std::string("2")}));
    EXPECT_EQ(calls[7].args, (Args{std::string("2")}));
    EXPECT_EQ(calls[8].args, (Args{std::string("18")}));
    EXPECT_EQ(calls[9].args, (Args{std::string("OK"), std::string("11")}));
    EXPECT_EQ(calls[10].args, (Args{std::string("Cancel"), std::string("12")}));
}

// Presses chosen by the responders wait for the player's delivery, never run inside show().
TEST_F(DesktopHostTest, ButtonPressesAreQueuedUntilDelivered) {
    std::vector<std::pair<int, std::optional<std::string>>> ran;
    // Answers with the last button. For the two buttons added below that is index 1, "Cancel",
    // whose handle is 22.
    host.setInputResponder([](const ZrJavaHost::InputBox& box) {
        ZrDesktopJavaHost::InputAnswer answer;
        answer.button = static_cast<int>(box.buttons.size()) - 1;
        answer.text = "typed \xF0\x9F\x98\x80";
        return answer;
    });
    host.setAlertResponder(
        [](const std::string&, const std::string&, const std::vector<std::string>& buttons) {
            return buttons.size() == 2 ? 0 : 5;  // 5: out of range, nothing pressed
        });
    ZrInputBox box;
    box.addButton("OK", 21);
    box.addButton("Cancel", 22);
    box.show();
    ZrAlertView::alertWithTwoButton("T", "M", "Yes", 23, "No", 24);
    ZrAlertView::alertWithOneButton("T", "M", "OK", 25);
    // Three dialogs were shown but two presses wait: 22 from the input box and 23 from the first
    // alert. The third alert was answered with index 5 for a single button, so nothing was queued
    // for it.
    EXPECT_EQ(host.pendingButtonPresses(), 2u);
    EXPECT_EQ(host.deliverButtonPresses(), 0u);  // no callback yet: they stay
    // The text pointer is null for a press on an alert, which has no input field. Storing that as
    // nullopt keeps it apart from an input box answered with empty text.
    host.setButtonCallback([&ran](int handle, const std::string* text) {
        ran.emplace_back(handle,
                         text != nullptr ? std::optional<std::string>(*text) : std::nullopt);
    });
    EXPECT_EQ(host.deliverButtonPresses(), 2u);
    ASSERT_EQ(ran.size(), 2u);
    // Delivery follows the order of the dialogs, so the input box's press runs before the alert's.
    EXPECT_EQ(ran[0], std::make_pair(22, std::optional<std::string>("typed \xF0\x9F\x98\x80")));
    EXPECT_EQ(ran[1], std::make_pair(23, std::optional<std::string>()));
    EXPECT_EQ(host.pendingButtonPresses(), 0u);
    // Delivered presses leave the queue, so a second delivery runs nothing twice.
    EXPECT_EQ(host.deliverButtonPresses(), 0u);
}

TEST_F(DesktopHostTest, NestedShowsNeedAsManyHides) {
    ZrMBProgressHUD* hud = ZrMBProgressHUD::getInstance();
    EXPECT_EQ(ZrMBProgressHUD::getInstance(), hud);
    ZrMBProgressHUD* other = ZrMBProgressHUD::initWithView();
    // The flag belongs to the instance, unlike the counter: showing through this object asks the
    // host for style 2, while hud, without the flag, asks for style 1.
    other->setIsShowBackgroundImage(true);
    hud->show(true);
    other->show(false);  // the counter is shared by every instance
    EXPECT_EQ(ZrMBProgressHUD::getShowCount(), 2);
    hud->hide(true);
    EXPECT_EQ(host.getProgressStyle(), 2);  // still visible
    other->hide(true, 5.0f);                // the delay is not waited for
    EXPECT_EQ(host.getProgressStyle(), 0);
    hud->hide(true);  // an extra hide keeps the count at 0 and hides again
    EXPECT_EQ(ZrMBProgressHUD::getShowCount(), 0);
    // Five shows and hides leave four host calls. The two shows send 1 and 2; the first hide only
    // lowers the count from 2 to 1 and sends nothing; the second reaches 0 and sends 0; the extra
    // one sends 0 again.
    std::vector<Args> styles;
    for (const Call& call : host.calls()) {
        ASSERT_EQ(call.name, "showProgress");
        styles.push_back(call.args);
    }
    EXPECT_EQ(styles,
              (std::vector<Args>{
                  {std::string("1")}, {std::string("2")}, {std::string("0")}, {std::string("0")}}));
}

TEST(CmdLineParsTest, OutOfRangeIsEmpty) {
    // The argument list is shared by the process, so this holds only while nothing has set it
    // earlier.
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParCount(), 0);
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParAt(0), "");
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParAt(-1), "");
    // The list is stored as given, with no program name split off: "--dev" is index 0 and "game"
    // index 1, so index 2 is the first one out of range.
    velk::CmdLinePars::setCmdLinePars({"--dev", "game"});
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParCount(), 2);
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParAt(1), "game");
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParAt(2), "");
    velk::CmdLinePars::setCmdLinePars({});
    EXPECT_EQ(velk::CmdLinePars::getCmdLineParAt(0), "");
}

TEST(RandomUtilsTest, SeedsAndRanges) {
    time_t before = std::time(nullptr);
    // A seed of 0 stands for the current time, and the seed really used is returned. Reading the
    // clock on both sides gives bounds that hold even if the second changes in between.
    unsigned int seed = velk::ZrRandomUtils::sedRand(0);
    time_t after = std::time(nullptr);
    EXPECT_GE(seed, static_cast<unsigned int>(before));
    EXPECT_LE(seed, static_cast<unsigned int>(after));

    EXPECT_EQ(velk::ZrRandomUtils::sedRand(1234), 1234u);
    // Fifty draws are kept, then compared with fifty more after the same seed is set again. Both
    // bounds are inclusive, so -3 to 3 covers seven values.
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(velk::ZrRandomUtils::getRandom(-3, 3));
    }
    velk::ZrRandomUtils::sedRand(1234);
    for (int i = 0; i < 50; ++i) {
        int value = velk::ZrRandomUtils::getRandom(-3, 3);
        EXPECT_EQ(value, first[static_cast<size_t>(i)]);
        EXPECT_GE(value, -3);
        EXPECT_LE(value, 3);
    }
    EXPECT_EQ(velk::ZrRandomUtils::getRandom(7, 7), 7);
    // Upside down or wider than an int: no division by zero, no overflow.
    EXPECT_EQ(velk::ZrRandomUtils::getRandom(5, 4), 5);
    // This range holds 4294967296 values, one more than a 32-bit unsigned number can express, so a
    // width computed in 32 bits would wrap to 0.
    int wide = velk::ZrRandomUtils::getRandom(INT32_MIN, INT32_MAX);
    EXPECT_GE(wide, INT32_MIN);
}

TEST(MSUtilsTest, MillisecondsOfTheSystemClock) {
    // The value must lie between two readings of the same clock. Both bounds cut microseconds down
    // to whole milliseconds, 1999 becoming 1, so getMillisecond must truncate rather than round
    // up. Being wall-clock time, a backward step between the readings would fail the test.
    struct timeval a, b;
    gettimeofday(&a, nullptr);
    int64_t ms = velk::ZrMSUtils::getMillisecond();
    gettimeofday(&b, nullptr);
    EXPECT_GE(ms, static_cast<int64_t>(a.tv_sec) * 1000 + a.tv_usec / 1000);
    EXPECT_LE(ms, static_cast<int64_t>(b.tv_sec) * 1000 + b.tv_usec / 1000);
}

TEST(NotificationManagerTest, KeepsCopiesInOrder) {
    velk::ZrNotificationManager* manager = velk::ZrNotificationManager::instance();
    EXPECT_EQ(velk::ZrNotificationManager::instance(), manager);
    // The manager is a single shared object that may already hold entries, so positions below are
    // counted from this size instead of from 0.
    size_t start = manager->getNotifications().size();
    std::string text = "first";
    manager->addNotification(3, text, 1, "");
    // Changes the caller's string after it was added; the stored entry must still read "first".
    text = "changed";
    manager->addNotification(4, "second", 9, "extra");
    velk::ZrNotificationList list = manager->getNotifications();
    ASSERT_EQ(list.size(), start + 2);
    EXPECT_EQ(list[start].firstInt, 3);
    EXPECT_EQ(list[start].firstText, "first");
    EXPECT_EQ(list[start].secondInt, 1);
    EXPECT_EQ(list[start + 1].secondText, "extra");
    list.clear();  // a copy: the manager keeps its own
    EXPECT_EQ(manager->getNotifications().size(), start + 2);
}

TEST(FrontsTest, DoNothing) {
    ZrToNSDictionary* bag = ZrToNSDictionary::create();
    ASSERT_NE(bag, nullptr);
    // The same key is given a string, a double and a bool, one for each setObject overload; the
    // calls only have to be accepted.
    bag->setObject("v", "k");
    bag->setObject(2.5, "k");
    bag->setObject(true, "k");
    EXPECT_EQ(ZrFlurryAgent::getFlurryAgentVersion(), "");
    EXPECT_EQ(ZrAppRate::instance(), ZrAppRate::instance());
    // This test has no fixture whose TearDown would drain the pool, so it does so itself.
    engine::EngineAutoreleasePool::instance()->drain();
}

}  // namespace
