#include "sim/ImageFile.h"

#include "platform/graphics/ImageCodec.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace sim {

platform::Ref<platform::Image> readImageFile(const std::string& hostPath, std::string& error)
{
    std::error_code fileError;
    std::ifstream in;
    if (std::filesystem::is_regular_file(hostPath, fileError))
        in.open(hostPath, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        error = "cannot read '" + hostPath + "'";
        return nullptr;
    }
    double scale = hostPath.find("@2x.") != std::string::npos ? 2 : 1;
    auto image = platform::ImageCodec::decode(bytes.data(), bytes.size(), scale);
    if (!image)
        error = "'" + hostPath + "' is not an image that can be decoded";
    return image;
}

}
