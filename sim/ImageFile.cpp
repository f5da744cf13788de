#include "sim/ImageFile.h"

#include "platform/graphics/ImageCodec.h"
#include "sim/Verb.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace sim {

platform::Ref<platform::Image> readImageFile(const std::string& hostPath)
{
    std::error_code fileError;
    std::ifstream in;
    if (std::filesystem::is_regular_file(hostPath, fileError))
        in.open(hostPath, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        throw VerbError::failure("cannot read '" + hostPath + "'");
    double scale = hostPath.find("@2x.") != std::string::npos ? 2 : 1;
    auto decoded = platform::ImageCodec::decode(bytes.data(), bytes.size(), scale);
    if (!decoded)
        throw VerbError::failure("'" + hostPath + "' cannot be decoded: " + decoded.error().reason);
    return decoded.image();
}

}
