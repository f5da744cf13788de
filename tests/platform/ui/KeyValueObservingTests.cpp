/*
 * Checks that setting an image view's image notifies its key-value observers, and how long
 * registrations last. An observer class defined at run time writes each notification to a shared
 * list, including whether the reported new value equals the image the view holds at that moment.
 * Lifetimes are checked through reference counts and through weak references to contexts, which
 * show whether a registration is still kept.
 */
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WeakReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// What observers were told: "key path, whether the change's new value is the
// view's image, context".
std::vector<std::string>& heard()
{
    static std::vector<std::string> list;
    return list;
}

Id newObserver()
{
    static Class* cls = [] {
        Class* c = Class::define("KeyValueObservingTestsObserver", rootClass());
        c->setMethod("observeValueForKeyPath:ofObject:change:context:", method<void(Id, Id, Id, Id, Id)>([](Id, Id keyPath, Id object, Id change, Id context) {
            auto dictionary = cast<Dictionary>(change);
            // Reading the image back during the callback shows that observers are told after the
            // change. A null image counts as new when the dictionary has no other value for the
            // key, since both sides are then null.
            bool isNew = dictionary && dictionary->objectForKey("new") == send<Id>(object, "image");
            heard().push_back(stringValue(keyPath).value_or("?") + " " + (isNew ? "new" : "stale") + " " + stringValue(context).value_or("-"));
        }));
        return c;
    }();
    return send<Id>(cls, "new");
}

// Also makes the context strings, which come back in the recorded text and tell the registrations
// apart.
Id path(const char* text)
{
    return Id(String::make(text));
}

TEST(KeyValueObserving, SetImageTellsEachObserverOfImageUntilRemoved)
{
    auto view = ImageView::create();
    Id first = newObserver();
    Id second = newObserver();
    send(view, "addObserver:forKeyPath:options:context:", first, path("image"), 1L, path("one"));
    send(view, "addObserver:forKeyPath:options:context:", second, path("image"), 1L, path("two"));
    // This second registration of the same observer must stay silent when the image changes, since
    // it is for another key path.
    send(view, "addObserver:forKeyPath:options:context:", second, path("highlighted"), 1L, path("other"));
    heard().clear();
    send(view, "setImage:", Id(Image::withoutBitmap({ 2, 2 }, 1)));
    // Observers are told in the order they registered.
    EXPECT_EQ(heard(), (std::vector<std::string> { "image new one", "image new two" }));
    send(view, "removeObserver:forKeyPath:", first, path("image"));
    heard().clear();
    send(view, "setImage:", Id());
    EXPECT_EQ(heard(), (std::vector<std::string> { "image new two" }));
}

TEST(KeyValueObserving, RemovingAnObserverThatIsNotRegisteredRaises)
{
    auto view = ImageView::create();
    Id observer = newObserver();
    // Three cases raise: an observer never registered, one registered for a different key path,
    // and one already removed.
    EXPECT_THROW(send(view, "removeObserver:forKeyPath:", observer, path("image")), RuntimeError);
    send(view, "addObserver:forKeyPath:options:context:", observer, path("image"), 1L, Id());
    EXPECT_THROW(send(view, "removeObserver:forKeyPath:", observer, path("highlighted")), RuntimeError);
    send(view, "removeObserver:forKeyPath:", observer, path("image"));
    EXPECT_THROW(send(view, "removeObserver:forKeyPath:", observer, path("image")), RuntimeError);
}

TEST(KeyValueObserving, AnObserverIsHeldWeakly)
{
    auto view = ImageView::create();
    Id observer = newObserver();
    send(view, "addObserver:forKeyPath:options:context:", observer, path("image"), 1L, Id());
    // The count of 1 is the test's own reference, so registering added none. Once it is cleared
    // the observer dies, and setting the image must skip it.
    EXPECT_EQ(observer->referenceCount(), 1u);
    observer = nullptr;
    heard().clear();
    send(view, "setImage:", Id(Image::withoutBitmap({ 2, 2 }, 1)));
    EXPECT_TRUE(heard().empty());
}

// The registrations hold their contexts, so a context still alive is a
// registration still kept.
TEST(KeyValueObserving, AnObservedObjectThatDiesTakesItsRegistrationsWithIt)
{
    auto view = ImageView::create();
    Id observer = newObserver();
    Id context = newPlainObject();
    // A weak reference does not keep the context alive, so it turns null as soon as the
    // registration lets go.
    WeakReference<Object> kept(context.get());
    send(view, "addObserver:forKeyPath:options:context:", observer, path("image"), 1L, context);
    // From here the registration is the context's only owner. The check that follows makes sure of
    // this, so that the later null can only come from the registration's end.
    context = nullptr;
    ASSERT_TRUE(kept.get()) << "a live object's registration holds its context";
    view = nullptr;
    EXPECT_FALSE(kept.get()) << "the registration outlived the object it observed";
}

TEST(KeyValueObserving, ObserversThatDiedAreDroppedWhenAnotherRegisters)
{
    auto view = ImageView::create();
    Id observer = newObserver();
    Id context = newPlainObject();
    WeakReference<Object> kept(context.get());
    send(view, "addObserver:forKeyPath:options:context:", observer, path("image"), 1L, context);
    context = nullptr;
    observer = nullptr;
    // The observer's death alone does not remove its registration: the context is still held until
    // the next observer registers.
    ASSERT_TRUE(kept.get());
    Id next = newObserver();
    send(view, "addObserver:forKeyPath:options:context:", next, path("image"), 1L, Id());
    EXPECT_FALSE(kept.get()) << "a dead observer's registration was kept";
    heard().clear();
    send(view, "setImage:", Id(Image::withoutBitmap({ 2, 2 }, 1)));
    // The new observer has a null context, recorded as "-", and a single entry shows that the dead
    // one was not told.
    EXPECT_EQ(heard(), (std::vector<std::string> { "image new -" }));
}

}
