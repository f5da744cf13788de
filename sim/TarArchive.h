#pragma once

#include "platform/foundation/Outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The members of a tar archive (ustar, with GNU long names and pax path
// records, as dpkg-deb writes them), in order. Names are as the archive holds
// them, "./" and a folder's trailing "/" removed ("" for the top folder);
// what they contain points into the archive's bytes.
struct TarMember {
    enum class Kind {
        Folder,
        File,
        Other, // a link, a device, a FIFO: nothing the installer makes
    };
    std::string name;
    Kind kind = Kind::File;
    unsigned mode = 0; // the permission bits
    std::string_view contents;
    std::string linkTarget; // for links
};

// A failure, with the reason and the byte offset of the header it stopped
// at, for bytes that are not a whole archive: a header whose checksum is
// wrong, a member that runs past the end, a name that does not end within
// its field. The archive's length is its
// caller's limit (DebianPackage::archiveLimit); within it the read is one
// pass, there is at most one member per 512-byte block, and the names copied
// out of it are at most its length.
platform::Outcome<std::vector<TarMember>> readTarArchive(std::string_view bytes);

}
