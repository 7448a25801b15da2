// The class factory and the injector: registration, value, class and singleton mappings,
// keys with injection names, unmapping, and the object getter given to what it creates.
#include <gtest/gtest.h>

#include "engine/EngineAutoreleasePool.h"
#include "example/DrinkModel.h"
#include "example/DrinkTeaCommand.h"
#include "example/ExampleTrace.h"
#include "framework/AbstractPopupMediator.h"
#include "framework/PopupEventData.h"
#include "framework/ReflexClassFactory.h"
#include "framework/ZrBaseEventDispatcher.h"
#include "framework/ZrEventMap.h"
#include "framework/ZrInjectionConfig.h"
#include "framework/ZrInjector.h"
#include "framework/ZrObjectGetter.h"

using engine::EngineObject;
using velk::ReflexClassFactory;
using velk::ZrInjectionConfig;
using velk::ZrInjector;
using velk::ZrObjectGetter;

namespace {

// Gives up the references the autorelease pool still holds, so that a retainCount read afterwards
// shows just the lasting owners.
void drain() {
    engine::EngineAutoreleasePool::instance()->drain();
}

// Gives each test a fresh injector whose getter is mapped under "ZrObjectGetter", the mapping from
// which created objects receive their getter.
class Injector : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trace outlives a single test, so it is emptied before a test compares its whole
        // content.
        example::trace().clear();
        injector->mapValue("ZrObjectGetter", getter);
    }
    void TearDown() override {
        // The mapping holds its own reference to the getter, so destroying the injector takes the
        // getter from two references to one, and the second release drops the one that came from
        // new.
        injector->release();
        getter->release();
    }

    // Must be declared before getter: members are initialised in declaration order, and the
    // getter's constructor takes this pointer.
    ZrInjector* injector = new ZrInjector();
    ZrObjectGetter* getter = new ZrObjectGetter(injector);
};

// Creator whose product is not a DrinkModel, so a dynamic_cast on the result tells which
// registration answered.
EngineObject* makeMarker() {
    return new velk::ZrEventMap();
}

}  // namespace

TEST(ReflexClassFactoryTest, CreatesRegisteredClassesByExactName) {
    for (const char* name : {"PreparDrinkCommand", "DrinkTeaCommand", "TestGuestMediator",
                             "velk::ZrEventMap", "AbstractPopupMediator", "CommandHappyAndSad",
                             "PopupEventData", "CommandSad", "DrinkModel"}) {
        SCOPED_TRACE(name);
        EngineObject* object = ReflexClassFactory::GetClassByName(name);
        ASSERT_NE(object, nullptr);
        drain();  // a data record autoreleases itself: the caller's reference must remain
        EXPECT_EQ(object->retainCount(), 1u);
        object->release();
    }
    auto* map = ReflexClassFactory::GetClassByName("velk::ZrEventMap");
    EXPECT_NE(dynamic_cast<velk::ZrEventMap*>(map), nullptr);
    map->release();
    auto* mediator = ReflexClassFactory::GetClassByName("AbstractPopupMediator");
    EXPECT_EQ(dynamic_cast<velk::AbstractPopupMediator*>(mediator)->getClassName(),
              "AbstractPopupMediator");
    mediator->release();

    EXPECT_EQ(ReflexClassFactory::GetClassByName("ZrEventMap"), nullptr);  // prefix is part of it
    // Case counts too: this does not find "DrinkModel".
    EXPECT_EQ(ReflexClassFactory::GetClassByName("drinkmodel"), nullptr);
    EXPECT_EQ(ReflexClassFactory::GetClassByName(""), nullptr);
}

TEST(ReflexClassFactoryTest, ASecondRegistrationOfANameIsIgnored) {
    // DrinkModel already has a creator, as the test above relies on. Had this call replaced it,
    // the lookup would build an event map and the cast below would give null.
    ReflexClassFactory::RegistClass("DrinkModel", &makeMarker);
    EngineObject* object = ReflexClassFactory::GetClassByName("DrinkModel");
    EXPECT_NE(dynamic_cast<DrinkModel*>(object), nullptr);
    object->release();

    // The factory is reached through static functions and nothing here takes the name out again,
    // so the test uses a name of its own that no real class answers to.
    ReflexClassFactory::RegistClass("InjectorTestMarker", &makeMarker);
    // A null creator must not displace the first one either; otherwise the next lookup could not
    // build an event map.
    ReflexClassFactory::RegistClass("InjectorTestMarker", nullptr);
    object = ReflexClassFactory::GetClassByName("InjectorTestMarker");
    EXPECT_NE(dynamic_cast<velk::ZrEventMap*>(object), nullptr);
    object->release();
}

TEST_F(Injector, ASingletonIsMadeOnceAndKeptUntilUnmapped) {
    // The counter is static and carries over from other tests, so the checks compare against its
    // value at the start instead of against fixed numbers.
    int created = DrinkModel::createdCount;
    ZrInjectionConfig* config = injector->mapSingleton("DrinkModel", "");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(DrinkModel::createdCount, created);  // lazily
    // The first request builds the object and the second gets the same one back, which is why the
    // counter rises by one and not by two.
    EngineObject* first = injector->getInstance("DrinkModel", "");
    EngineObject* second = injector->getInstance("DrinkModel", "");
    ASSERT_NE(dynamic_cast<DrinkModel*>(first), nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(DrinkModel::createdCount, created + 1);
    EXPECT_EQ(first->retainCount(), 1u);  // held by the mapping alone
    EXPECT_EQ(static_cast<DrinkModel*>(first)->getObjectGetter(), getter);

    // The mapping held the sole reference, so the model is destroyed inside this call and leaves
    // its mark in the trace. Both first and second dangle from here on.
    injector->unmap("DrinkModel", "");
    EXPECT_EQ(example::trace(), (std::vector<std::string>{"~DrinkModel"}));
    EXPECT_FALSE(injector->hasMapping("DrinkModel", ""));
    EXPECT_EQ(injector->getInstance("DrinkModel", ""), nullptr);
}

TEST_F(Injector, ASingletonOfAnotherClassAnswersTheRequestedName) {
    // The first name is the key and the second is the class to build. A request for "DrinkModel"
    // therefore finds nothing, although that is the class of the object held.
    injector->mapSingletonOf("IDrinkModel", "DrinkModel", "");
    EngineObject* model = injector->getInstance("IDrinkModel", "");
    EXPECT_NE(dynamic_cast<DrinkModel*>(model), nullptr);
    EXPECT_EQ(injector->getInstance("IDrinkModel", ""), model);
    EXPECT_EQ(injector->getInstance("DrinkModel", ""), nullptr);
}

// Ownership differs from a singleton's: the mapping keeps no reference to what it makes, so the
// requester has to release both objects.
TEST_F(Injector, AClassMappingMakesANewObjectForEveryRequest) {
    injector->mapClass("DrinkTeaCommand", "DrinkTeaCommand", "");
    EngineObject* a = injector->getInstance("DrinkTeaCommand", "");
    EngineObject* b = injector->getInstance("DrinkTeaCommand", "");
    auto* first = dynamic_cast<DrinkTeaCommand*>(a);
    auto* second = dynamic_cast<DrinkTeaCommand*>(b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both objects are still alive here, so different addresses prove that two were made.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getObjectGetter(), getter);
    EXPECT_EQ(second->getObjectGetter(), getter);
    EXPECT_EQ(first->retainCount(), 1u);  // the requester's
    first->release();
    second->release();
}

TEST_F(Injector, TheInjectionNameIsPartOfTheKey) {
    auto* dispatcher = new velk::ZrBaseEventDispatcher();
    injector->mapValue("IZrEventDispatcher", dispatcher, "");
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", ""), dispatcher);
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", "x"), nullptr);
    EXPECT_FALSE(injector->hasMapping("IZrEventDispatcher", "x"));
    // The key joins the class name and the injection name with '#': "DrinkModel" and "shop" become
    // "DrinkModel#shop".
    EXPECT_EQ(ZrInjector::keyFor("IZrEventDispatcher", ""), "IZrEventDispatcher#");
    EXPECT_EQ(ZrInjector::keyFor("DrinkModel", "shop"), "DrinkModel#shop");

    auto* other = new velk::ZrBaseEventDispatcher();
    // Same class name under a second injection name: this adds an entry beside the first and
    // leaves the first one's answer alone.
    injector->mapValue("IZrEventDispatcher", other, "x");
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", "x"), other);
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", ""), dispatcher);
    // These drop the test's own references; the mappings keep both dispatchers until TearDown
    // destroys the injector.
    dispatcher->release();
    other->release();
}

TEST_F(Injector, AValueIsHeldWhileMappedAndReplacedInPlace) {
    auto* value = new velk::ZrBaseEventDispatcher();
    ZrInjectionConfig* config = injector->mapValue("IZrEventDispatcher", value, "");
    // One reference comes from new and one from the mapping.
    EXPECT_EQ(value->retainCount(), 2u);
    EXPECT_TRUE(injector->hasMapping("IZrEventDispatcher", ""));
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", ""), value);  // borrowed
    EXPECT_EQ(value->retainCount(), 2u);

    // Mapping the key again keeps the configuration and replaces what it answers.
    auto* replacement = new velk::ZrBaseEventDispatcher();
    EXPECT_EQ(injector->mapValue("IZrEventDispatcher", replacement, ""), config);
    // Replacing the value gave up the mapping's reference to the old one, 2 down to 1, so just the
    // test's is left.
    EXPECT_EQ(value->retainCount(), 1u);
    EXPECT_EQ(injector->getInstance("IZrEventDispatcher", ""), replacement);
    // A key may also change its kind of mapping. Going from a value to a class releases the held
    // replacement, and from then on a request returns a new object that the requester owns, hence
    // the release of made.
    EXPECT_EQ(injector->mapClass("IZrEventDispatcher", "DrinkModel", ""), config);
    EXPECT_EQ(replacement->retainCount(), 1u);
    EngineObject* made = injector->getInstance("IZrEventDispatcher", "");
    EXPECT_NE(dynamic_cast<DrinkModel*>(made), nullptr);
    made->release();
    value->release();
    replacement->release();
}

TEST_F(Injector, UnmapKeepsTheConfigurationWithoutAnAnswer) {
    // Looking up a configuration does not create one, unlike getMapping; the unmap below does not
    // create one either.
    EXPECT_EQ(injector->getConfigurationForRequest("DrinkModel", ""), nullptr);
    EXPECT_FALSE(injector->hasMapping("DrinkModel", ""));
    injector->unmap("DrinkModel", "");  // nothing mapped: nothing happens
    EXPECT_EQ(injector->getConfigurationForRequest("DrinkModel", ""), nullptr);

    ZrInjectionConfig* config = injector->mapSingleton("DrinkModel", "");
    EXPECT_EQ(config->getRequest(), "DrinkModel");
    EXPECT_EQ(config->getInjectionName(), "");
    EXPECT_TRUE(injector->hasMapping("DrinkModel", ""));
    injector->unmap("DrinkModel", "");
    EXPECT_FALSE(injector->hasMapping("DrinkModel", ""));
    EXPECT_EQ(injector->getInstance("DrinkModel", ""), nullptr);
    // The configuration object stays registered under its key and loses just its result, so a
    // pointer obtained from mapSingleton remains usable after unmap, and mapping the key again
    // fills the same object.
    EXPECT_EQ(injector->getConfigurationForRequest("DrinkModel", ""), config);
    EXPECT_EQ(config->getResult(), nullptr);
    EXPECT_EQ(injector->mapSingleton("DrinkModel", ""), config);
    EXPECT_TRUE(injector->hasMapping("DrinkModel", ""));
}

TEST_F(Injector, GetMappingCreatesAnEmptyConfigurationOnce) {
    // A configuration without a result does not count as a mapping: it can be found, yet
    // hasMapping is false and getInstance gives null.
    ZrInjectionConfig* config = injector->getMapping("Nothing", "here");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(injector->getMapping("Nothing", "here"), config);
    EXPECT_EQ(injector->getConfigurationForRequest("Nothing", "here"), config);
    EXPECT_FALSE(injector->hasMapping("Nothing", "here"));
    EXPECT_EQ(injector->getInstance("Nothing", "here"), nullptr);
    EXPECT_EQ(injector->getAncestorMapping("Nothing", "here"), nullptr);
}

TEST_F(Injector, InstantiateGivesInjectableObjectsTheMappedGetter) {
    // An unknown class name yields null from both calls, so callers have to check before use.
    EXPECT_EQ(injector->instantiate("NoSuchClass"), nullptr);
    EXPECT_EQ(injector->instantiateMediator("NoSuchClass"), nullptr);

    // Nothing is mapped for this class: instantiate builds from the class name alone and hands the
    // new reference to the caller.
    EngineObject* object = injector->instantiate("DrinkModel");
    ASSERT_NE(dynamic_cast<DrinkModel*>(object), nullptr);
    EXPECT_EQ(static_cast<DrinkModel*>(object)->getObjectGetter(), getter);
    object->release();

    // Registered classes that are not injectable are made all the same.
    object = injector->instantiate("velk::ZrEventMap");
    EXPECT_NE(dynamic_cast<velk::ZrEventMap*>(object), nullptr);
    object->release();

    object = injector->instantiateMediator("TestGuestMediator");
    // The getter interface is reached by a cast across the object's bases, which needs the runtime
    // check of dynamic_cast.
    auto* mediator = dynamic_cast<velk::IZrHaveObjectGetter*>(object);
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(mediator->getObjectGetter(), getter);
    object->release();

    // Without a getter mapping the object gets none.
    auto* bare = new ZrInjector();
    object = bare->instantiate("DrinkModel");
    EXPECT_EQ(static_cast<DrinkModel*>(object)->getObjectGetter(), nullptr);
    object->release();
    bare->release();
}

TEST_F(Injector, AConfigurationWithItsOwnInjectorMakesObjectsThere) {
    auto* other = new ZrInjector();
    auto* otherGetter = new ZrObjectGetter(other);
    other->mapValue("ZrObjectGetter", otherGetter);
    ZrInjectionConfig* config = injector->mapClass("DrinkModel", "DrinkModel", "");
    // Redirects creation for this one configuration. The request still goes to the fixture's
    // injector, but the model carries the other injector's getter, which shows where it was made.
    config->setInjector(other);
    EngineObject* model = injector->getInstance("DrinkModel", "");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(static_cast<DrinkModel*>(model)->getObjectGetter(), otherGetter);
    model->release();
    other->release();
    otherGetter->release();
}

TEST_F(Injector, TheGetterAsksItsInjector) {
    auto* value = new velk::ZrBaseEventDispatcher();
    // Leaving out the injection name maps under the empty one, as the next lookup shows.
    injector->mapValue("IZrEventDispatcher", value);
    EXPECT_EQ(getter->getInjectObject("IZrEventDispatcher", ""), value);
    EXPECT_EQ(getter->getInjectObject("IZrEventDispatcher", "x"), nullptr);
    // Lives on the stack, so it must not be released or autoreleased. Without an injector to ask,
    // it answers null.
    ZrObjectGetter lonely(nullptr);
    EXPECT_EQ(lonely.getInjectObject("IZrEventDispatcher", ""), nullptr);
    value->release();
}

// Uses no fixture because the injector has to die inside the test; the fixture's TearDown would
// release it a second time.
TEST(InjectorLifetime, DestroyingTheInjectorReleasesEverythingItHolds) {
    example::trace().clear();
    auto* injector = new ZrInjector();
    auto* value = new velk::ZrBaseEventDispatcher();
    injector->mapValue("IZrEventDispatcher", value);
    injector->mapSingleton("DrinkModel");
    // Singletons are built on request, so without this call there would be no model to destroy and
    // the trace would stay empty.
    ASSERT_NE(injector->getInstance("DrinkModel"), nullptr);
    injector->release();
    EXPECT_EQ(value->retainCount(), 1u);
    EXPECT_EQ(example::trace(), (std::vector<std::string>{"~DrinkModel"}));
    value->release();
}
