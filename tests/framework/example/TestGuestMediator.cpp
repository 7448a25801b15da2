/*
 * Example mediator that logs the injected drink model's tea price on registration, then listens
 * for the prepare event; registrations and removals are counted in statics, which instances share,
 * while heard events are counted per object.
 */
#include "example/TestGuestMediator.h"

#include "example/DrinkModel.h"
#include "example/ExampleEvents.h"
#include "example/ExampleTrace.h"

velk::Register<TestGuestMediator, TestGuestMediator::ClassNameReflex>
    TestGuestMediator::classRegister;
int TestGuestMediator::registerCount = 0;
int TestGuestMediator::removeCount = 0;

TestGuestMediator::~TestGuestMediator() {
    example::mark("~TestGuestMediator");
}

void TestGuestMediator::userInject() {
    model = getInjectObjectAs<DrinkModel>("DrinkModel");
}

void TestGuestMediator::onRegister() {
    ++registerCount;
    // With a null model the price logged is 0.
    example::log("tea price is %d", model != nullptr ? model->teaPrice : 0);
    mapEventListener(eventDispatcher, EVENT_START_PREPAR, this,
                     zr_event_selector(TestGuestMediator::onStartPrepar));
}

void TestGuestMediator::onRemove() {
    ++removeCount;
    velk::ZrMediator::onRemove();
}

void TestGuestMediator::onStartPrepar(velk::ZrEvent* /*event*/) {
    ++heardPreparations;
}
