/*
 * Queues notification records in one process-wide list that only grows, since nothing here removes
 * them.
 */
#include "app/ZrNotificationManager.h"

namespace velk {

ZrNotificationManager* ZrNotificationManager::instance() {
    // Not deleted, so the pointer stays valid even during static destruction.
    static ZrNotificationManager* shared = new ZrNotificationManager();
    return shared;
}

void ZrNotificationManager::addNotification(int firstInt, const std::string& firstText,
                                            int secondInt, const std::string& secondText) {
    notifications_.push_back(ZrNotification{firstInt, firstText, secondInt, secondText});
}

}  // namespace velk
