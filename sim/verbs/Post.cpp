// post NAME: a system-wide notification on the device root, as the device's
// `notifyutil -p` posts one. Fails when the post reached nobody because the
// notification folder cannot be used.
#include "platform/foundation/DarwinNotifyCenter.h"
#include "sim/Verb.h"

namespace {

sim::VerbRunner configure(CLI::App& command)
{
    auto name = std::make_shared<std::string>();
    command.add_option("NAME", *name, "the notification name, for example com.wexmoor.tessaline.settingschanged")->required();
    return [name](const sim::GlobalOptions&) {
        if (name->empty() || name->size() > platform::DarwinNotifications::maximumNameLength || name->find('\n') != std::string::npos)
            throw sim::VerbError::usage("a notification name is 1 to " + std::to_string(platform::DarwinNotifications::maximumNameLength) + " characters on one line");
        auto posted = platform::DarwinNotifications::post(*name);
        if (!posted)
            throw sim::VerbError::failure("could not post " + *name + ": " + posted.reason());
        return 0;
    };
}

const sim::VerbRegistration registration({ "post", "post a system-wide notification on the device root", configure });

}
