#pragma once

#include "platform/runtime/Class.h"

// The mail composer ("MFMailComposeViewController", MessageUI) and the
// social composer ("SLComposeViewController", Social) of the simulated
// device. Each is a view controller whose sheet shows what it was given;
// presenting one reports it ("mail TO SUBJECT", "post TEXT") instead of
// sending anything. Whether mail or a social service can be used comes from
// the device root's accounts file, "/var/mobile/Library/Accounts/Accounts.plist"
// (booleans "Mail" and "Twitter"); without it neither can.
namespace settings::Composers {
void registerClasses();
constexpr const char* accountsPath = "/var/mobile/Library/Accounts/Accounts.plist";
}

// Social's service type constant, looked up by name as any framework
// constant is.
extern "C" platform::Id SLServiceTypeTwitter;
