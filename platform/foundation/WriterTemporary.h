#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <string>
#include <vector>

namespace platform {

// The temporary files through which writers replace whole files
// (FileManager::writeAtomically, FileReplacement::replace). Each lies beside
// its target and carries the number of the process writing it
// (".NAME.PID.XXXXXX"), so that one a writer left when it was killed can be
// told from a write still going on, and removed.
namespace WriterTemporary {

// The longest target name whose temporary still fits a name of the file
// system (255 bytes): the temporary adds a dot in front, the process number
// (at most 7 digits on Linux) and 6 letters, each after a dot. A longer
// target cannot be written whole.
inline constexpr size_t longestTargetName = 255 - (1 + 1 + 7 + 1 + 6);

// A new temporary of this process for `name` in `folder` (open for the *at
// calls), made exclusively and never through a link, open for writing; its
// name goes to `temporary`. Not open when none can be made there.
FileDescriptor create(int folder, const std::string& name, std::string& temporary);

// The names, sorted, of `name`'s temporaries in `folder` whose writer has
// died. Those of this process, and of every process alive, are never among
// them.
std::vector<std::string> abandoned(int folder, const std::string& name);

}

}
