#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// How script errors reach the player and the servers (see log_lua_error_message).
namespace LuaErrorReport {

/// Shows the alert of a script error; the default is the host's alert dialog. An empty
/// presenter restores the default.
using AlertPresenter = std::function<void(const std::string& title, const std::string& text)>;
void setAlertPresenter(AlertPresenter presenter);
void showAlert(const std::string& title, const std::string& text);

/// The form fields of a posted error report, in their order.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& functionName,
                                                            const std::string& message);

/// Hands a report to the server: a form post to url with the fields, whose result nobody
/// reads. The default queues it on the HTTP manager; tests may watch it here. An empty poster
/// restores the default.
using Poster = std::function<void(const std::string& url,
                                  const std::vector<std::pair<std::string, std::string>>& fields)>;
/// A new poster also starts the coalescing afresh.
void setPoster(Poster poster);
void post(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields);

/// Whether a script error is posted now: once per error site and minute (see
/// ErrorReportCoalescer). When it is, *heldBack is the number of the site's errors held back
/// since its previous report.
bool admit(const std::string& functionName, const std::string& message, int* heldBack);

/// Learns of every reported script error, whatever the settings ask for besides (the player's
/// error overlay and --strict). An empty observer removes it.
using Observer =
    std::function<void(const std::string& functionName, int line, const std::string& message)>;
void setObserver(Observer observer);
void notifyObserver(const std::string& functionName, int line, const std::string& message);

}  // namespace LuaErrorReport
