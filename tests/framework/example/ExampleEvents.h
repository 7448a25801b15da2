#pragma once

// Named event types of the drink example, numbered by the event-type table at start.
extern int EVENT_START_PREPAR;
extern int EVENT_HAVE_TEA;
