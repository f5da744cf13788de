/*
 * Exercises the object runtime through its calls: classes by name, message sends, hooks, instance
 * variables, actions at deallocation and associated objects. Many tests take a subclass of one
 * C++-backed class, change its methods and look at what the next send answers. Class names are
 * shared by the whole process and methods stay on a class once set, so the tests use class names
 * of their own to keep out of each other's way.
 */
#include "platform/runtime/Association.h"
#include "platform/runtime/Deallocation.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/RootClass.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace platform;

namespace {

// A C++-backed class standing in for a platform class, with a subclass
// defined in the runtime only, as host and library classes are.
class Counter : public Object {
public:
    // The static local registers the class on the first call and returns the same one afterwards.
    // The function passed to define is what alloc uses to make the C++ object. It is given the
    // class being instantiated, which may be a subclass known only to the runtime, so that the new
    // object gets that class and not always TestCounter.
    static Class* staticClass()
    {
        static Class* cls = [] {
            Class* c = Class::define("TestCounter", rootClass(), [](Class* runtimeClass) { return Id(makeOfClass<Counter>(runtimeClass)); });
            c->setMethod("value", method<long(Id)>([](Id self) { return cast<Counter>(self)->value; }));
            c->setMethod("add:", method<void(Id, long)>([](Id self, long amount) { cast<Counter>(self)->value += amount; }));
            c->setMethod("describe", method<std::string(Id)>([](Id) { return std::string("counter"); }));
            // Set on the metaclass, so the class object itself answers it, as in
            // send<long>(counter, "unit").
            c->metaclass()->setMethod("unit", method<long(Id)>([](Id) { return 1L; }));
            return c;
        }();
        return cls;
    }
    long value = 0;

protected:
    // With the constructor protected and Construction as a friend, outside code cannot write `new
    // Counter`. The static_assert on is_constructible further down depends on this.
    friend class platform::Construction;
    Counter() = default;
};

// Looks the name up first because define refuses a taken one with null. A repeated run in the same
// process therefore gets the earlier class, along with the methods set on it then.
Class* subclassNamed(const char* name)
{
    if (Class* existing = objc_getClass(name))
        return existing;
    return Class::define(name, Counter::staticClass());
}

}

TEST(Runtime, ClassesByNameWithMetaclasses)
{
    Class* counter = Counter::staticClass();
    EXPECT_EQ(objc_getClass("TestCounter"), counter);
    EXPECT_EQ(objc_getClass("NoSuchClass"), nullptr);
    EXPECT_EQ(Class::define("TestCounter", rootClass()), nullptr) << "a taken name is refused";
    EXPECT_TRUE(counter->metaclass()->isMetaclass());
    EXPECT_EQ(object_getClass(Id::retain(counter)), counter->metaclass());
    // Metaclasses follow the same chain as the classes, which is how class methods are inherited.
    EXPECT_EQ(counter->metaclass()->superclass(), rootClass()->metaclass());
    EXPECT_EQ(send<long>(counter, "unit"), 1);
    // Class objects answer the root's instance methods, as on the device.
    EXPECT_TRUE(send<bool>(counter, "respondsToSelector:", "unit"));
}

// The subclass was defined without a function for making objects, so alloc has to use the one of
// TestCounter. The result is a C++ Counter, as the cast shows, whose class is still the subclass.
TEST(Runtime, AllocCreatesTheCppObjectWithTheSubclassAsClass)
{
    Class* sub = subclassNamed("TestCounterSubclassAlloc");
    Id object = send<Id>(send<Id>(sub, "alloc"), "init");
    ASSERT_TRUE(cast<Counter>(object));
    EXPECT_EQ(object->isa(), sub);
    send(object, "add:", 4);
    EXPECT_EQ(send<long>(object, "value"), 4);
    EXPECT_TRUE(isKindOfClass(object, Counter::staticClass()));
    EXPECT_FALSE(isKindOfClass(make<Counter>(), sub));
}

// A raw pointer never turns into a reference unannounced, and runtime objects
// are made only by the factories, so `Ref<T> r = new T` cannot leak a count.
static_assert(!std::is_convertible_v<Object*, Id> && !std::is_constructible_v<Id, Object*>);
static_assert(!std::is_constructible_v<Counter>);

// A factory that retained the new object instead of adopting its first reference would start at 2,
// and the object would never be freed. The count goes to 2 only while `held` is in scope.
TEST(Runtime, ObjectsStartWithTheOneReferenceTheFactoriesAdopt)
{
    auto counter = make<Counter>();
    EXPECT_EQ(counter->referenceCount(), 1u);
    {
        auto held = Ref<Counter>::retain(counter.get());
        EXPECT_EQ(counter->referenceCount(), 2u);
    }
    EXPECT_EQ(counter->referenceCount(), 1u);
    EXPECT_EQ(send<Id>(subclassNamed("TestCounterSubclassCount"), "new")->referenceCount(), 1u);
}

// The answer is the empty value of the return type the caller asks for, so a std::string comes
// back as a proper object. Arguments are accepted and ignored.
TEST(Runtime, MessagesToNilAnswerZero)
{
    Id nothing;
    EXPECT_EQ(send<long>(nothing, "value"), 0);
    EXPECT_EQ(send<Id>(nothing, "anything:", 3), nullptr);
    EXPECT_EQ(send<std::string>(nothing, "describe"), "");
    send(nothing, "add:", 1);
}

TEST(Runtime, UnansweredSelectorsAndWrongSignaturesFailLoudly)
{
    auto counter = make<Counter>();
    try {
        send(counter, "frobnicate:", 1);
        FAIL() << "no exception";
    } catch (const RuntimeError& error) {
        EXPECT_NE(std::string(error.what()).find("-[TestCounter frobnicate:]"), std::string::npos) << error.what();
    }
    try {
        // "value" returns a long. Asking for a double must throw, as reading the result as another
        // type would give a meaningless number.
        send<double>(counter, "value");
        FAIL() << "no exception";
    } catch (const RuntimeError& error) {
        EXPECT_NE(std::string(error.what()).find("value"), std::string::npos) << error.what();
    }
}

TEST(Runtime, HookingAnOwnMethodKeepsThePreviousImplementation)
{
    Class* cls = subclassNamed("TestHookOwn");
    cls->setMethod("value", method<long(Id)>([](Id) { return 10L; }));
    // Filled by the hook with the implementation that was in place, so the new one answers 10 + 1
    // = 11. It is static because the replacement refers to it and stays on the class after the
    // test has returned.
    static Slot<long(Id)> previous;
    ASSERT_TRUE(MSHookMessageEx(cls, "value", std::function<long(Id)>([](Id self) { return previous(self) + 1; }), &previous));
    EXPECT_EQ(send<long>(send<Id>(cls, "new"), "value"), 11);
}

TEST(Runtime, HookingAnInheritedMethodOverridesOnThatClassOnly)
{
    Class* parent = subclassNamed("TestHookParent");
    Class* child = Class::define("TestHookChild", parent);
    parent->setMethod("value", method<long(Id)>([](Id) { return 1L; }));
    static Slot<long(Id)> previous;
    // The child has no "value" of its own, so the hook gives it one and the slot leads to the
    // parent's: 1 * 100 = 100 here, and 2 * 100 = 200 once the parent's method has changed.
    ASSERT_TRUE(MSHookMessageEx(child, "value", std::function<long(Id)>([](Id self) { return previous(self) * 100; }), &previous));
    EXPECT_EQ(send<long>(send<Id>(child, "new"), "value"), 100);
    EXPECT_EQ(send<long>(send<Id>(parent, "new"), "value"), 1) << "the superclass is unchanged";
    EXPECT_TRUE(child->ownMethod("value"));

    // The slot calls whatever the superclass answers at the time of the call.
    parent->setMethod("value", method<long(Id)>([](Id) { return 2L; }));
    EXPECT_EQ(send<long>(send<Id>(child, "new"), "value"), 200);
}

TEST(Runtime, ASelectorIsOnePointerPerName)
{
    // Put together at run time so that its characters lie at another address than the literal
    // below. Equal text must still give the same pointer, since that is what lets selectors be
    // compared by address.
    std::string built = std::string("selector") + "ForInterning:";
    SEL made = sel_registerName("selectorForInterning:");
    EXPECT_EQ(made, sel_registerName(built));
    EXPECT_EQ(made, sel_lookUp(built));
    EXPECT_EQ("selectorForInterning:", *made);
    EXPECT_NE(made, sel_registerName("selectorForInterning"));
    // Looking up, unlike registering, gives null for an unknown name.
    EXPECT_EQ(nullptr, sel_lookUp("aSelectorNoMethodWasEverGiven:"));
    // The same place holding another name later names that one.
    char place[] = "firstNameInAPlace";
    SEL first = sel_registerName(place);
    place[0] = 'w';
    // The same address now reads "wirstNameInAPlace", so a memory keyed by address alone would
    // return the old selector. The second look-up shows that the first did not register the new
    // name.
    EXPECT_NE(first, sel_lookUp(place));
    EXPECT_EQ(nullptr, sel_lookUp(place));
}

// Look-ups are remembered: each change to any class's methods must show at
// the next send, however the answer was found before.
TEST(Runtime, ASendAnswersWhatTheMethodsAreNowAfterEveryChange)
{
    Class* parent = subclassNamed("TestLookUpParent");
    Class* child = Class::define("TestLookUpChild", parent);
    Id instance = send<Id>(child, "new");
    // Asked before the method exists, so that a remembered miss would also be caught by the send
    // after the next change.
    EXPECT_FALSE(respondsToSelector(instance, "level"));
    parent->setMethod("level", method<long(Id)>([](Id) { return 1L; }));
    EXPECT_EQ(1, send<long>(instance, "level"));
    parent->setMethod("level", method<long(Id)>([](Id) { return 2L; }));
    EXPECT_EQ(2, send<long>(instance, "level"));
    // The child's own method hides the parent's for the child's instances, while the parent's
    // instances go on answering 2.
    ASSERT_TRUE(child->addMethod("level", method<long(Id)>([](Id) { return 3L; })));
    EXPECT_EQ(3, send<long>(instance, "level"));
    EXPECT_EQ(2, send<long>(send<Id>(parent, "new"), "level"));
}

// A body that replaces its own method goes on running with what it holds.
TEST(Runtime, AMethodReplacedDuringItsCallFinishesAsItBegan)
{
    Class* cls = subclassNamed("TestReplacedMidCall");
    auto words = std::make_shared<std::string>("the body's own words, longer than a short string");
    cls->setMethod("speak", method<std::string(Id)>([cls, words](Id) {
        cls->setMethod("speak", method<std::string(Id)>([](Id) { return std::string("new"); }));
        return *words;
    }));
    Id instance = send<Id>(cls, "new");
    // From here the method body has the only reference to the string. Replacing the method inside
    // the call drops the class's hold on that body, so the send itself must keep it alive until it
    // returns, or `*words` would read freed memory.
    words.reset();
    EXPECT_EQ("the body's own words, longer than a short string", send<std::string>(instance, "speak"));
    EXPECT_EQ("new", send<std::string>(instance, "speak"));
}

TEST(Runtime, HookingAClassMethodGoesOnTheMetaclass)
{
    Class* cls = subclassNamed("TestHookClassSide");
    cls->metaclass()->setMethod("tintName", method<std::string(Id)>([](Id) { return std::string("pink"); }));
    static Slot<std::string(Id)> previous;
    // The class of a class object is its metaclass, so the ordinary hook call reaches class
    // methods when it is given that.
    ASSERT_TRUE(MSHookMessageEx(object_getClass(Id::retain(cls)), "tintName", std::function<std::string(Id)>([](Id self) { return "not " + previous(self); }), &previous));
    EXPECT_EQ(send<std::string>(cls, "tintName"), "not pink");
}

TEST(Runtime, HookingNothingInstallsNothing)
{
    static Slot<void(Id)> previous;
    EXPECT_FALSE(MSHookMessageEx(nullptr, "value", std::function<void(Id)>([](Id) { }), &previous));
    // Neither the class nor its superclasses answer this selector, so there is no earlier
    // implementation to hand over. The hook reports false and leaves the slot empty.
    EXPECT_FALSE(MSHookMessageEx(subclassNamed("TestHookMissing"), "noSuchSelector", std::function<void(Id)>([](Id) { }), &previous));
    EXPECT_FALSE(previous);
}

TEST(Runtime, AddedMethodsNeverReplaceAnExistingOne)
{
    Class* cls = subclassNamed("TestAddMethod");
    cls->setMethod("value", method<long(Id)>([](Id) { return 7L; }));
    EXPECT_FALSE(class_addMethod(cls, "value", method<long(Id)>([](Id) { return 8L; }), "q@:"));
    EXPECT_EQ(send<long>(send<Id>(cls, "new"), "value"), 7);
    // An inherited method is not the class's own: adding overrides it.
    EXPECT_TRUE(class_addMethod(cls, "add:", method<void(Id, long)>([](Id self, long) { cast<Counter>(self)->value = -1; }), "v@:q"));
    Id object = send<Id>(cls, "new");
    send(object, "add:", 5);
    // The inherited method would have made this 5, so -1 shows that the added one ran.
    EXPECT_EQ(cast<Counter>(object)->value, -1);
    EXPECT_FALSE(class_addMethod(nullptr, "x", method<void(Id)>([](Id) { }), "v@:"));

    // The journal lists hooks in the order they were installed. Its last entry is the "add:" above
    // and not the call with a null class that came after it, so refused calls leave no record.
    auto journal = installedHooks();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().className, "TestAddMethod");
    EXPECT_EQ(journal.back().typeEncoding, "v@:q");
    EXPECT_EQ(journal.back().kind, HookRecord::Kind::Add);
}

TEST(Runtime, IvarsByName)
{
    Class* cls = Class::define("TestIvarOwner", rootClass());
    cls->addIvar("_foregroundView");
    Class* sub = Class::define("TestIvarOwnerSub", cls);
    sub->addIvar("_pluginView");
    Id object = send<Id>(sub, "new");
    // A subclass sees the variables its superclass declares, but not the other way round, as the
    // check on `cls` shows.
    const Ivar* foreground = class_getInstanceVariable(sub, "_foregroundView");
    ASSERT_TRUE(foreground);
    EXPECT_EQ(class_getInstanceVariable(cls, "_pluginView"), nullptr);
    Id value = newPlainObject();
    object_setIvar(object, foreground, value);
    EXPECT_EQ(object_getIvar(object, foreground), value);
    EXPECT_EQ(ivarNamed(object, "_pluginView"), nullptr);
    // Setting a name that does not exist does nothing. Reading it gives null, the same answer as
    // for a variable never set, so null does not tell the two apart.
    setIvarNamed(object, "_missing", value);
    EXPECT_EQ(ivarNamed(object, "_missing"), nullptr);
}

TEST(Runtime, DeallocationActionsRunOnceAsTheObjectDies)
{
    int ran = 0;
    Id object = newPlainObject();
    whenDeallocated(*object, [&] { ++ran; });
    whenDeallocated(*object, [&] { ran += 10; });
    // A second reference, so that clearing `object` does not yet end the object's life. The
    // actions add 1 and 10, so a total of 11 means that each ran exactly once.
    Id kept = object;
    object = nullptr;
    EXPECT_EQ(ran, 0) << "ran while the object lives";
    kept = nullptr;
    EXPECT_EQ(ran, 11);
}

TEST(Runtime, AssociationsAreKeyedByAnIdentityThatIsNeverReused)
{
    Id owner = newPlainObject();
    uint64_t firstKey;
    {
        Id image = newPlainObject();
        firstKey = image->identity();
        objc_setAssociatedObject(owner, firstKey, newPlainObject(), AssociationPolicy::RetainNonatomic);
    }
    // May be placed in the memory `image` has just left. With the address as key it would then
    // inherit the old association, but the identity number is new.
    Id successor = newPlainObject();
    EXPECT_NE(successor->identity(), firstKey);
    EXPECT_EQ(objc_getAssociatedObject(owner, successor->identity()), nullptr);
    EXPECT_NE(objc_getAssociatedObject(owner, firstKey), nullptr);

    // Retained: the value outlives every other reference to it.
    Id value = newPlainObject();
    // Only compared, never followed: it does not keep the object alive.
    Object* raw = value.get();
    objc_setAssociatedObject(owner, 42, value, AssociationPolicy::RetainNonatomic);
    value = nullptr;
    EXPECT_EQ(objc_getAssociatedObject(owner, 42).get(), raw);
    // Setting null removes the association.
    objc_setAssociatedObject(owner, 42, nullptr, AssociationPolicy::RetainNonatomic);
    EXPECT_EQ(objc_getAssociatedObject(owner, 42), nullptr);
}
