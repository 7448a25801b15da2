/*
 * Delivers script errors to the alert, the server and an observer, and builds the traceback text
 * they carry. Each outlet is a replaceable function kept in a static; an unset presenter or poster
 * falls back to the built-in one, an unset observer is skipped. Nothing here takes a lock, so
 * setters and reports need to share a thread. log_lua_error_message is the entry for callers that
 * have no Lua state at hand.
 */
#include "script/LuaErrorReport.h"

#include <lua5.1/lua.h>

#include <cstring>

#include "app/AppInformation.h"
#include "app/ZrAlertView.h"
#include "net/CommunicationManager.h"
#include "net/PostCommunicationTask.h"
#include "script/ErrorReportCoalescer_private.h"
#include "script/LuaBoundary_private.h"
#include "script/ScriptHost.h"

namespace LuaErrorReport {

namespace {
AlertPresenter& presenter() {
    static AlertPresenter p;
    return p;
}
Poster& poster() {
    static Poster p;
    return p;
}
ErrorReportCoalescer& coalescer() {
    // Never deleted, so it can still be used while other statics are destroyed at exit.
    static auto* c = new ErrorReportCoalescer();
    return *c;
}

// Nobody polls for the report: the manager deletes it as soon as it has run.
void defaultPost(const std::string& url,
                 const std::vector<std::pair<std::string, std::string>>& fields) {
    auto* task = new PostCommunicationTask(url.c_str());
    for (const auto& field : fields) {
        task->addField(field.first.c_str(), field.second.c_str());
    }
    // Set before the task is queued, so that the manager sees the flag from the start.
    task->setDiscard(true);
    CommunicationManager::instance()->addTask(task);
}
}  // namespace

void setAlertPresenter(AlertPresenter p) {
    presenter() = std::move(p);
}

void showAlert(const std::string& title, const std::string& text) {
    if (presenter()) {
        presenter()(title, text);
    } else {
        ZrAlertView::alert(title.c_str(), text.c_str());
    }
}

std::vector<std::pair<std::string, std::string>> formFields(const std::string& functionName,
                                                            const std::string& message) {
    AppInformation* info = AppInformation::getInstance();
    return {
        {"function_name", functionName},
        {"error_message", message},
        {"app_platform", info->app_platform},
        {"version", info->currentVersion},
        // The player's ids live in the app-settings database, where the game stores them.
        {"pid", info->getAppSetting("pid")},
        {"uid", info->getAppSetting("uid")},
        {"section_id", info->getAppSetting("section_id")},
    };
}

void setPoster(Poster p) {
    poster() = std::move(p);
    // Otherwise a site reported to the old poster moments ago would stay silent for the new one.
    coalescer().clear();
}

void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    if (poster()) {
        poster()(url, fields);
    } else {
        defaultPost(url, fields);
    }
}

bool admit(const std::string& functionName, const std::string& message, int* heldBack) {
    // Errors from the same function and script line count as one site even when their texts
    // differ. A traceback line such as "main.lua:42" ends in a line break, not a colon, so it is
    // not mistaken for the location.
    return coalescer().admit(ErrorReportCoalescer::siteOf(functionName, message),
                             ErrorReportCoalescer::Clock::now(), heldBack);
}

namespace {
Observer& observer() {
    static Observer o;
    return o;
}
}  // namespace

void setObserver(Observer o) {
    observer() = std::move(o);
}

void notifyObserver(const std::string& functionName, int line, const std::string& message) {
    // Calling an empty std::function would throw.
    if (observer()) {
        observer()(functionName, line, message);
    }
}

}  // namespace LuaErrorReport

// --- The traceback and the reporting routine ---------------------------------------------------

namespace {
void buildTraceback(lua_State* L, std::string& text) {
    const char* message = lua_tostring(L, -1);
    // lua_tostring gives null for an error value that is neither string nor number.
    text = message != nullptr ? message : "";
    text += "\n====================\n\n";
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar) != 0; ++level) {
        lua_getinfo(L, "Sln", &ar);
        const char* source = ar.short_src;
        // A leading '@' marks a chunk loaded from a file, and only then is the folder cut off. The
        // source of other chunks may be script text, where a slash means nothing.
        if (ar.source != nullptr && ar.source[0] == '@') {
            const char* slash = std::strrchr(source, '/');
            if (slash != nullptr) {
                source = slash + 1;
            }
        }
        if (ar.name != nullptr) {
            text += ar.name;
            text += "@";
        }
        text += source;
        text += ":";
        // Lua gives -1 when no line is known, as for C functions.
        text += std::to_string(ar.currentline);
        text += "\n";
    }
}
}  // namespace

int pcall_callback_err_fun(lua_State* L) {
    {
        std::string text;
        buildTraceback(L, text);
        lua_pushlstring(L, text.data(), text.size());
    }
    // The one value returned replaces the original error message as what lua_pcall leaves on the
    // stack.
    return 1;
}

void log_lua_error_message(const char* functionName, int line, const char* message) {
    ScriptHost* host = ScriptHost::registeredHost();
    // With no registered host the state is null, and the report goes on without the script logger.
    zrscript::reportScriptError(host != nullptr ? host->getLuaState() : nullptr, functionName, line,
                                message);
}
