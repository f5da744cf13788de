/*
 * Reads image files of the host in two ways: one keeps the encoded bytes beside the decoded image,
 * the other returns just the image. Both read through the file layer with the codec's size limit,
 * then decode from memory, and turn a failure of either step into a VerbError.
 */
#include "sim/ImageFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/graphics/ImageCodec.h"
#include "sim/VerbError.h"

namespace sim {

ArtworkFile readArtworkFile(const std::string& hostPath)
{
    auto bytes = platform::FileManager::readRegularHostFile(hostPath, platform::ImageCodec::maximumFileBytes);
    if (!bytes)
        throw VerbError::failure("cannot read the artwork '" + hostPath + "': " + bytes.reason());
    auto decoded = platform::ImageCodec::decode(bytes->data(), bytes->size());
    if (!decoded)
        throw VerbError::failure("the artwork '" + hostPath + "' is not a PNG or JPEG image that can be decoded: " + decoded.reason());
    return { std::move(*bytes), *decoded };
}

platform::Ref<platform::Image> readImageFile(const std::string& hostPath)
{
    auto bytes = platform::FileManager::readRegularHostFile(hostPath, platform::ImageCodec::maximumFileBytes);
    if (!bytes)
        throw VerbError::failure("cannot read '" + hostPath + "': " + bytes.reason());
    double scale = hostPath.find("@2x.") != std::string::npos ? 2 : 1;
    auto decoded = platform::ImageCodec::decode(bytes->data(), bytes->size(), scale);
    if (!decoded)
        throw VerbError::failure("'" + hostPath + "' cannot be decoded: " + decoded.failure().reason);
    return decoded.valueOr(nullptr);
}

}
