#pragma once

#include "sim/TarArchive.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// A device package (.deb), read with dpkg-deb, which this machine has: its
// name and version and the files it installs.
struct DebianPackage {
    std::string name;
    std::string version;
    // The data archive's bytes, which `members` point into (held apart, so
    // that they stay where they are when the package moves).
    std::unique_ptr<const std::string> archive;
    std::vector<TarMember> members;

    // Its "Depends" field: every clause must be met by one of its
    // alternatives' package names.
    std::vector<std::vector<std::string>> depends;

    // Each member's device path ("" for the top folder).
    std::vector<std::string> devicePaths;

    // Throws a VerbError when the file is missing, is not a package, holds
    // more than `largestArchive` bytes of files (its data archive's length, at
    // most 256 MiB unless a smaller limit is given), or holds what install()
    // would not install faithfully: a link or a special file, a path that
    // would leave the root ("..", a name that is not one component, a NUL),
    // a name no file written whole can have (a component longer than
    // WriterTemporary::longestTargetName, deeper than the file layer goes),
    // or a path that is a file for one member and a
    // folder for another. So a package read installs whole, or is refused
    // before anything is written. The data archive is held whole, the
    // members only point into it.
    static constexpr size_t archiveLimit = 256 << 20;
    // dpkg-deb is stopped as soon as the limit is passed: a small package
    // whose archive expands past it is refused as quickly as it is read.
    static DebianPackage read(const std::filesystem::path&, size_t largestArchive = archiveLimit);
    // The packages in order, read as read() does, holding at most
    // `largestTotal` bytes of files together: all of them are held until
    // they are installed, so the limit is on what they hold at once.
    static std::vector<DebianPackage> readAll(const std::vector<std::filesystem::path>&, size_t largestTotal = archiveLimit);
    // The package of this name and version whose data archive (a tar
    // archive, as dpkg-deb --fsys-tarfile gives it) holds these bytes;
    // throws a VerbError as read() does.
    static DebianPackage fromDataArchive(std::string name, std::string version, std::string archive);

    // Device paths laid out in a root, each a folder (true) or a file.
    using Layout = std::map<std::string, bool>;
    // Adds a path to the layout, and the folders on its way; false, adding
    // nothing more, when the layout already has it, or one on its way, as
    // the other kind.
    static bool place(Layout&, const std::string& devicePath, bool folder);
    // Adds the package's paths to a layout of what else the root is to
    // hold; throws a VerbError, naming the first member that would be a
    // folder where the layout has a file or the other way round (its own
    // path or one on its way), which the installer could not make.
    void fitInto(Layout&) const;

    // Unpacks the files into the current device root as the device's
    // installer does: folders and regular files with their permissions (the
    // simulator is the device's user, so it owns them). Throws a VerbError,
    // with the reason, when it cannot write one or give it its permissions.
    void install() const;
    // The members that are files.
    size_t fileCount() const;

    // Builds a package from a folder laid out as the device's file system,
    // with its control file in DEBIAN/control, everything owned by root.
    // Throws a VerbError when dpkg-deb fails.
    static void build(const std::filesystem::path& folder, const std::filesystem::path& out);
};

}
