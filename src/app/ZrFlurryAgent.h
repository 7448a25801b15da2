/*
 * Offers analytics as static calls with no stored state, so no call depends on an earlier one.
 */
#pragma once

#include <string>

// A forward declaration is enough because dictionaries are passed only by pointer.
class ZrToNSDictionary;

/// The second analytics front; it does nothing on this platform.
class ZrFlurryAgent {
  public:
    static void startSession(const std::string& apiKey);
    static void logEvent(const std::string& event);
    static void logEvent(const std::string& event, ZrToNSDictionary* parameters);
    // A dictionary pointer picks the overload above, but a pointer of an unrelated type would
    // convert to bool and land here.
    static void logEvent(const std::string& event, bool timed);
    static void endTimedEvent(const std::string& event, ZrToNSDictionary* parameters);
    static void logError(const std::string& errorId, const std::string& message);
    static void setUserID(const std::string& userId);
    static void setAge(int age);
    static void setGender(const std::string& gender);
    static void setAppVersion(const std::string& version);
    static void setSessionContinueSeconds(int seconds);
    static void setSecureTransportEnabled(bool on);
    static void setDebugLogEnabled(bool on);
    /// "" here: no agent is linked.
    static std::string getFlurryAgentVersion();

  private:
    ZrFlurryAgent() = delete;
};
