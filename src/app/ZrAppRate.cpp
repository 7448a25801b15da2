/*
 * Hands out one heap object, created on first use and not deleted here; its setters and prompts
 * have empty bodies, so calling them in any order changes nothing.
 */
#include "app/ZrAppRate.h"

ZrAppRate* ZrAppRate::instance() {
    static ZrAppRate* shared = new ZrAppRate();
    return shared;
}

void ZrAppRate::setStringField(const std::string&, const std::string&) {}
void ZrAppRate::setIntegerField(const std::string&, int) {}
void ZrAppRate::setBooleanField(const std::string&, bool) {}
void ZrAppRate::promptForRating() {}
void ZrAppRate::promptIfNetworkAvailable() {}
void ZrAppRate::openRatingsPageInAppStore() {}
