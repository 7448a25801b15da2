#pragma once

#include <string>
#include <vector>

#include "app/ZrNotification.h"

namespace velk {

/// A copy of the notification list, as scripts receive it.
typedef std::vector<ZrNotification> ZrNotificationList;

/// The notifications the scripts queued, in the order of addition. GL thread only.
class ZrNotificationManager {
  public:
    /// The process-wide list, made on first use.
    static ZrNotificationManager* instance();
    /// Appends a record holding copies of both texts.
    void addNotification(int firstInt, const std::string& firstText, int secondInt,
                         const std::string& secondText);
    ZrNotificationList getNotifications() const { return notifications_; }

  private:
    ZrNotificationManager() = default;
    ZrNotificationList notifications_;
};

}  // namespace velk
