#include "script/LuaErrorReport.h"

#include "app/AppInformation.h"
#include "engine/EngineLog.h"
#include "engine/EngineMessageBox.h"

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

void defaultPost(const std::string& url,
                 const std::vector<std::pair<std::string, std::string>>& fields) {
    (void)fields;
    engine::engineLog("ScriptHost: error report to %s: no HTTP manager", url.c_str());
}
}  // namespace

void setAlertPresenter(AlertPresenter p) { presenter() = std::move(p); }

void showAlert(const std::string& title, const std::string& text) {
    if (presenter()) {
        presenter()(title, text);
    } else {
        engine::EngineMessageBox::show(text, title);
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
        {"pid", info->getValue("pid")},
        {"uid", info->getValue("uid")},
        {"section_id", info->getValue("section_id")},
    };
}

void setPoster(Poster p) { poster() = std::move(p); }

void post(const std::string& url,
          const std::vector<std::pair<std::string, std::string>>& fields) {
    if (poster()) {
        poster()(url, fields);
    } else {
        defaultPost(url, fields);
    }
}

}  // namespace LuaErrorReport
