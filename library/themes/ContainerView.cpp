/*
 * Registers a view class at load time whose one method answers the artwork global.
 */
#include "library/themes/ContainerView.h"

#include "library/core/LoadTimeRegistration.h"
#include "platform/runtime/Message.h"
#include "platform/ui/View.h"

extern "C" {
platform::Ref<platform::Image> musicCurrentArtwork;
}

namespace {

void registerContainerView()
{
    using namespace platform;
    // The method reads the global at each call, so it answers the artwork of that moment, not that
    // of registration.
    if (Class* cls = Class::define("TLContainerView", View::staticClass()))
        cls->setMethod("image", method<Id(Id)>([](Id) { return Id(musicCurrentArtwork); }));
}

__attribute__((init_priority(101))) const tessaline::core::LoadTimeRegistration registration(&registerContainerView);

}
