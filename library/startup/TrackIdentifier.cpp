/*
 * Attaches a track's identifier to its image as an associated object, so that whoever holds the
 * image can ask for it.
 */
#include "library/startup/TrackIdentifier.h"

#include "library/startup/Globals.h"
#include "platform/runtime/Association.h"

namespace tessaline::startup {

platform::Id trackIdentifierForImage(const platform::Id& image)
{
    // IDNumberObject is the association's key: reading and writing must use the same one.
    return image ? platform::objc_getAssociatedObject(IDNumberObject, image->identity()) : platform::Id();
}

void setTrackIdentifierForImage(const platform::Id& image, platform::Id identifier)
{
    if (image)
        platform::objc_setAssociatedObject(IDNumberObject, image->identity(), std::move(identifier), platform::AssociationPolicy::RetainNonatomic);
}

}
