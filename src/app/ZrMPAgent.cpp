/*
 * Each operation drops its arguments and returns, so tracking, user properties and flushing have
 * no required order. Dictionaries are neither read nor retained.
 */
#include "app/ZrMPAgent.h"

// No operation here reads or changes this flag: it stays false after sharedAPIWithToken until
// outside code assigns it.
bool ZrMPAgent::isInited = false;

void ZrMPAgent::sharedAPIWithToken(const std::string&) {}
void ZrMPAgent::stop() {}
void ZrMPAgent::start() {}
void ZrMPAgent::setSendDeviceModel(bool) {}
void ZrMPAgent::registerSuperProperties(ZrToNSDictionary*) {}
void ZrMPAgent::registerSuperPropertiesOnce(ZrToNSDictionary*) {}
void ZrMPAgent::identifyUser(const std::string&) {}
void ZrMPAgent::track(const std::string&, ZrToNSDictionary*) {}
void ZrMPAgent::setUserProperties(ZrToNSDictionary*) {}
void ZrMPAgent::setUserProperty(const std::string&, const std::string&) {}
void ZrMPAgent::incrementUserProperties(ZrToNSDictionary*) {}
void ZrMPAgent::incrementUserPropertyWithKey(const std::string&, double) {}
void ZrMPAgent::append(ZrToNSDictionary*) {}
void ZrMPAgent::deleteUser(const std::string&) {}
void ZrMPAgent::deleteCurrentUser() {}
void ZrMPAgent::flush() {}
void ZrMPAgent::flushEvents() {}
void ZrMPAgent::flushPeople() {}
