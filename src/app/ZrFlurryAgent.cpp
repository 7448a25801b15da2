/*
 * Each call discards its arguments and returns at once, so reporting a session, event or error has
 * no effect. A dictionary passed in is neither read, retained nor released, which leaves its
 * lifetime entirely with the caller.
 */
#include "app/ZrFlurryAgent.h"

void ZrFlurryAgent::startSession(const std::string&) {}
void ZrFlurryAgent::logEvent(const std::string&) {}
void ZrFlurryAgent::logEvent(const std::string&, ZrToNSDictionary*) {}
void ZrFlurryAgent::logEvent(const std::string&, bool) {}
void ZrFlurryAgent::endTimedEvent(const std::string&, ZrToNSDictionary*) {}
void ZrFlurryAgent::logError(const std::string&, const std::string&) {}
void ZrFlurryAgent::setUserID(const std::string&) {}
void ZrFlurryAgent::setAge(int) {}
void ZrFlurryAgent::setGender(const std::string&) {}
void ZrFlurryAgent::setAppVersion(const std::string&) {}
void ZrFlurryAgent::setSessionContinueSeconds(int) {}
void ZrFlurryAgent::setSecureTransportEnabled(bool) {}
void ZrFlurryAgent::setDebugLogEnabled(bool) {}
std::string ZrFlurryAgent::getFlurryAgentVersion() {
    return "";
}
