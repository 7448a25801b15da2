/*
 * Numbers each data record and autoreleases it during its construction.
 */
#include "framework/BaseEventData.h"

namespace velk {

int BaseEventData::eventDataIdCache = 0;

BaseEventData::BaseEventData() : id(eventDataIdCache++) {
    autorelease();
}

}  // namespace velk
