#include "library/core/TrackIdentifier.h"

#include "library/core/Globals.h"
#include "platform/runtime/Association.h"
#include "platform/runtime/Deallocation.h"

namespace tessaline::core {

platform::Id trackIdentifierForImage(const platform::Id& image)
{
    return image ? platform::objc_getAssociatedObject(IDNumberObject, image->identity()) : platform::Id();
}

void setTrackIdentifierForImage(const platform::Id& image, platform::Id identifier)
{
    if (!image || !IDNumberObject)
        return;
    // The carrier lives as long as the process and an image only as long as
    // it is shown: its identifier goes with it, or a day of track changes
    // would keep one for every artwork ever shown.
    if (!trackIdentifierForImage(image))
        platform::whenDeallocated(*image, [carrier = IDNumberObject, key = image->identity()] { carrier->setAssociatedObject(key, nullptr); });
    platform::objc_setAssociatedObject(IDNumberObject, image->identity(), std::move(identifier), platform::AssociationPolicy::RetainNonatomic);
}

}
