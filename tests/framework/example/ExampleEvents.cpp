#include "example/ExampleEvents.h"

#include "movieclip/InitStaticInt.h"

int EVENT_START_PREPAR = 0;
int EVENT_HAVE_TEA = 0;

namespace {
velk::InitStaticInt startPreparInit("EVENT_START_PREPAR", &EVENT_START_PREPAR);
velk::InitStaticInt haveTeaInit("EVENT_HAVE_TEA", &EVENT_HAVE_TEA);
}  // namespace
