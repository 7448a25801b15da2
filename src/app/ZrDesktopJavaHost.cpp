/*
 * Plays the Java side of the host on a desktop. Host calls are recorded first; dialogs and the
 * busy indicator are then printed, and optional responders supply the answers. A responder is
 * asked while the dialog call is still running, but the button it picks only becomes an entry in
 * presses_; deliverButtonPresses later hands the entries to the button callback. Platform actions
 * are told apart by the "action" member of their JSON message, which a small reader private to
 * this code extracts.
 */
#include "app/ZrDesktopJavaHost.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/PlatformTool.h"
#include "engine/EngineUTF8.h"

namespace {

// Compared with the parsed action name before the action responder is consulted, so a responder
// never sees this action and cannot override its answer.
const char kStorageAction[] = "BasePlatformToolGetExternalStoragePath";

// For the printed line and the responders, which take plain strings and so cannot show a null.
const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// For the call record, where a null argument has to stay distinguishable from an empty one.
std::optional<std::string> javaText(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(text);
}

// A small reader of one JSON object's top level: enough to find the "action" member of a
// message without taking a JSON library into the shell.
class JsonTopLevel {
  public:
    // Keeps a reference, not a copy: the text must outlive the reader. actionName meets this by
    // using the reader within a single expression on its own parameter.
    explicit JsonTopLevel(const std::string& text) : s_(text) {}

    // The string value of the member, or nullopt when it is absent, not a string or the
    // text is not an object.
    std::optional<std::string> stringMember(const std::string& name) {
        // Starting over on each call makes the result independent of where an earlier search
        // stopped.
        pos_ = 0;
        skipSpace();
        if (!take('{')) {
            return std::nullopt;
        }
        skipSpace();
        if (take('}')) {
            return std::nullopt;
        }
        // Each turn consumes one key, its colon and its value. The first string value under the
        // wanted name wins, and the text after it is not examined. A matching key with another
        // kind of value is skipped like the rest, so {"action":1,"action":"x"} yields "x".
        while (true) {
            skipSpace();
            std::string key;
            if (!readString(key)) {
                return std::nullopt;
            }
            skipSpace();
            if (!take(':')) {
                return std::nullopt;
            }
            skipSpace();
            if (key == name && peek() == '"') {
                std::string value;
                if (!readString(value)) {
                    return std::nullopt;
                }
                return value;
            }
            if (!skipValue()) {
                return std::nullopt;
            }
            skipSpace();
            if (take(',')) {
                continue;
            }
            return std::nullopt;
        }
    }

  private:
    // Returns a zero character at the end of the text, which a zero byte inside the text would
    // also give; take therefore checks the position as well before it advances.
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    bool take(char c) {
        if (peek() == c && pos_ < s_.size()) {
            ++pos_;
            return true;
        }
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
            ++pos_;
        }
    }
    static int hexValue(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }
    // On failure the position may already have moved past some digits, so a caller must either
    // give up or restore it. readString does the first for a leading escape and the second for the
    // low half of a pair.
    bool readHex4(unsigned& out) {
        if (pos_ + 4 > s_.size()) {
            return false;
        }
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int v = hexValue(s_[pos_++]);
            if (v < 0) {
                return false;
            }
            out = out * 16 + static_cast<unsigned>(v);
        }
        return true;
    }
    // Appends the decoded text to out and leaves the position after the closing quote. A missing
    // quote, an unknown escape or bad hex digits give false, with out possibly half filled, so
    // callers drop it then.
    bool readString(std::string& out) {
        if (!take('"')) {
            return false;
        }
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) {
                return false;
            }
            char e = s_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!readHex4(cp)) {
                        return false;
                    }
                    if (cp >= 0xD800 && cp < 0xDC00 && pos_ + 1 < s_.size() && s_[pos_] == '\\' &&
                        s_[pos_ + 1] == 'u') {
                        size_t back = pos_;
                        pos_ += 2;
                        unsigned low = 0;
                        if (readHex4(low) && low >= 0xDC00 && low < 0xE000) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            // The second escape was not a low surrogate. Going back to its
                            // backslash lets the main loop decode it as a character of its own
                            // instead of losing it.
                            pos_ = back;
                        }
                    }
                    engine::EngineUTF8::append(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    // Skips any value; nesting is followed by counting brackets outside strings.
    bool skipValue() {
        // A string ends at its own closing quote, so it is done here without looking for a comma
        // or bracket.
        if (peek() == '"') {
            std::string ignored;
            return readString(ignored);
        }
        // Numbers, literals, objects and arrays share this scan. For [1,{"b":2}],"action" the
        // depth runs 1, 2, 1, 0, and the comma found at depth 0 ends the value. Only the depth is
        // counted; the two kinds of bracket are not matched against each other.
        int depth = 0;
        while (pos_ < s_.size()) {
            char c = peek();
            if (c == '"') {
                std::string ignored;
                if (!readString(ignored)) {
                    return false;
                }
                // readString has already moved past the closing quote, so the increment at the
                // bottom must be bypassed or the following character would be lost.
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // A closing bracket at depth 0 belongs to the enclosing object. Like the comma
                // below, it stays unread, for stringMember to look at next.
                if (depth == 0) {
                    return true;
                }
                --depth;
            } else if (c == ',' && depth == 0) {
                return true;
            }
            ++pos_;
        }
        return false;
    }

    const std::string& s_;
    size_t pos_ = 0;
};

// Gives the same identifier on each run while the machine's id file stays the same, and carries
// only a digest of it. A missing, unreadable or empty file leaves id empty, and the fixed name is
// used.
std::string machineDeviceId() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    std::getline(in, id);
    if (id.empty()) {
        return "desktop";
    }
    return "desktop-" + PlatformTool::md5sum(id);
}

}  // namespace

ZrDesktopJavaHost::ZrDesktopJavaHost(const std::string& externalStoragePath)
    : externalStoragePath_(externalStoragePath), deviceId_(machineDeviceId()) {}

ZrDesktopJavaHost::~ZrDesktopJavaHost() {
    // Another host may have been installed since; only this one's own registration is withdrawn,
    // which keeps the shared pointer from outliving the object.
    if (&ZrJavaHost::instance() == this) {
        ZrJavaHost::setInstance(nullptr);
    }
}

// Malformed JSON, an absent member and a non-string member all end up as "", the same as an empty
// action name.
std::string ZrDesktopJavaHost::actionName(const std::string& message) {
    return JsonTopLevel(message).stringMember("action").value_or("");
}

// The list grows with each host call until clearCalls empties it.
void ZrDesktopJavaHost::record(const std::string& name,
                               std::vector<std::optional<std::string>> args) {
    calls_.push_back(Call{name, std::move(args)});
}

void ZrDesktopJavaHost::echo(const std::string& line) const {
    if (echo_) {
        std::fprintf(stderr, "[host] %s\n", line.c_str());
    }
}

std::string ZrDesktopJavaHost::getUUID() {
    record("getUUID", {});
    return deviceId_;
}

std::string ZrDesktopJavaHost::doPlatformAction(const std::string& message) {
    record("doPlatformAction", {message});
    std::string action = actionName(message);
    if (action == kStorageAction) {
        return externalStoragePath_;
    }
    std::string reply;
    // A reply counts only when the responder returns true; whatever it wrote before returning
    // false is dropped.
    if (actionResponder_ && actionResponder_(action, message, reply)) {
        return reply;
    }
    return "";
}

void ZrDesktopJavaHost::showProgress(int style) {
    record("showProgress", {std::to_string(style)});
    // The style is stored as given, while the printed line treats anything other than 0 and 2 as
    // plainly shown.
    progressStyle_ = style;
    echo(style == 0 ? "busy indicator hidden"
                    : (style == 2 ? "busy indicator shown (with background image)"
                                  : "busy indicator shown"));
}

// Common end of the three alert calls. The responder gets only the button texts; the index it
// returns is turned back into the handle here, so texts and buttons must keep the same order.
void ZrDesktopJavaHost::askAlert(const std::string& title, const std::string& message,
                                 const std::vector<std::pair<std::string, int>>& buttons) {
    std::string line = "alert: " + title + ": " + message;
    std::vector<std::string> texts;
    for (const auto& button : buttons) {
        line += " [" + button.first + "]";
        texts.push_back(button.first);
    }
    echo(line);
    // An alert without buttons has no handle to run, so the responder is not asked about it.
    if (!alertResponder_ || buttons.empty()) {
        return;
    }
    int pressed = alertResponder_(title, message, texts);
    // A negative or too large index counts as no press. With two buttons, 0 and 1 queue a press,
    // while -1 and 2 queue nothing.
    if (pressed >= 0 && static_cast<size_t>(pressed) < buttons.size()) {
        presses_.push_back(Press{buttons[static_cast<size_t>(pressed)].second, false, ""});
    }
}

void ZrDesktopJavaHost::alert(const char* title, const char* message) {
    // A null title stays null in the record while a null message becomes "", as the Java side
    // would receive them.
    record("alert", {javaText(title), std::string(orEmpty(message))});
    askAlert(orEmpty(title), orEmpty(message), {});
}

void ZrDesktopJavaHost::alertWithOneButton(const char* title, const char* message,
                                           const char* button, int handle) {
    record("alertWithOneButton", {javaText(title), std::string(orEmpty(message)), javaText(button),
                                  std::to_string(handle)});
    askAlert(orEmpty(title), orEmpty(message), {{orEmpty(button), handle}});
}

void ZrDesktopJavaHost::alertWithTwoButton(const char* title, const char* message,
                                           const char* first, int firstHandle, const char* second,
                                           int secondHandle) {
    // Unlike the other two alerts, the message is recorded through javaText, so a null stays
    // visible in calls(); the terminal and the responder still get "".
    record("alertWithTwoButton",
           {javaText(title), javaText(message), javaText(first), std::to_string(firstHandle),
            javaText(second), std::to_string(secondHandle)});
    askAlert(orEmpty(title), orEmpty(message),
             {{orEmpty(first), firstHandle}, {orEmpty(second), secondHandle}});
}

void ZrDesktopJavaHost::showInputBox(const InputBox& box) {
    // The order of these records mirrors the calls on the Java dialog: creation, the settings, one
    // addButton per button, then show. All of them are in calls() before the input responder runs,
    // so it can already inspect them.
    record("ZrInputBox", {});
    record("setTitle", {box.title});
    record("setMessage", {box.message});
    record("setText", {box.text});
    record("setPlaceHolder", {box.placeholder});
    record("setStyle", {std::to_string(box.style)});
    record("setKeyboardType", {std::to_string(box.keyboardType)});
    record("setTextAlignment", {std::to_string(box.textAlignment)});
    record("setFontSize", {std::to_string(box.fontSize)});
    std::string line = "input box: " + box.title + ": " + box.message + " (text \"" + box.text +
                       "\", placeholder \"" + box.placeholder + "\")";
    for (const auto& button : box.buttons) {
        logInputBoxButton(button.first);
        record("addButton", {button.first, std::to_string(button.second)});
        line += " [" + button.first + "]";
    }
    record("show", {});
    echo(line);
    if (!inputResponder_) {
        return;
    }
    InputAnswer answer = inputResponder_(box);
    if (answer.button >= 0 && static_cast<size_t>(answer.button) < box.buttons.size()) {
        // The entered text travels with the press, because the answer is gone by the time the
        // press is delivered. hasText is true even for an empty entry, which separates it from an
        // alert button.
        presses_.push_back(
            Press{box.buttons[static_cast<size_t>(answer.button)].second, true, answer.text});
    }
}

std::size_t ZrDesktopJavaHost::deliverButtonPresses() {
    if (!buttonCallback_ || presses_.empty()) {
        return 0;
    }
    std::vector<Press> due;
    // Taking the whole queue first lets a callback open another dialog: its press goes into the
    // now empty presses_, neither disturbing the loop below nor extending it.
    due.swap(presses_);
    // The callback may be replaced while it runs; keep the one this delivery started with.
    ButtonCallback callback = buttonCallback_;
    for (const Press& press : due) {
        // The text pointer refers to the local list and is valid only during the callback; a
        // callback that needs the text later must copy it.
        callback(press.handle, press.hasText ? &press.text : nullptr);
    }
    return due.size();
}
