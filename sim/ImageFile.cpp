#include "sim/ImageFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/graphics/ImageCodec.h"

namespace sim {

platform::Ref<platform::Image> readImageFile(const std::string& hostPath, std::string& error)
{
    auto bytes = platform::FileManager::readRegularHostFile(hostPath, platform::ImageCodec::maximumFileBytes);
    if (!bytes) {
        error = "cannot read '" + hostPath + "'";
        return nullptr;
    }
    double scale = hostPath.find("@2x.") != std::string::npos ? 2 : 1;
    auto image = platform::ImageCodec::decode(bytes->data(), bytes->size(), scale);
    if (!image)
        error = "'" + hostPath + "' is not an image that can be decoded";
    return image;
}

}
