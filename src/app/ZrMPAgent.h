#pragma once

#include <string>

class ZrToNSDictionary;

/// The analytics front. There is no analytics service on this platform: every operation does
/// nothing, and isInited stays as the scripts set it.
class ZrMPAgent {
  public:
    static void sharedAPIWithToken(const std::string& token);
    static void stop();
    static void start();
    static void setSendDeviceModel(bool on);
    static void registerSuperProperties(ZrToNSDictionary* properties);
    static void registerSuperPropertiesOnce(ZrToNSDictionary* properties);
    static void identifyUser(const std::string& distinctId);
    static void track(const std::string& event, ZrToNSDictionary* properties = nullptr);
    static void setUserProperties(ZrToNSDictionary* properties);
    static void setUserProperty(const std::string& key, const std::string& value);
    static void incrementUserProperties(ZrToNSDictionary* properties);
    static void incrementUserPropertyWithKey(const std::string& key, double amount);
    static void append(ZrToNSDictionary* properties);
    static void deleteUser(const std::string& distinctId);
    static void deleteCurrentUser();
    static void flush();
    static void flushEvents();
    static void flushPeople();

    static bool isInited;

  private:
    ZrMPAgent() = delete;
};
