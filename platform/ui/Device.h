#pragma once

#include "platform/foundation/DeviceDescription.h"
#include "platform/runtime/Object.h"

namespace platform {

// "UIDevice": the current device, from the device root's description.
// Selectors: +currentDevice, userInterfaceIdiom (0 phone, 1 pad),
// systemVersion (string), model (string).
class Device final : public Object {
public:
    static Class* staticClass();
    static Ref<Device> current();

    DeviceDescription::Idiom userInterfaceIdiom() const { return m_description.idiom; }
    const std::string& systemVersion() const { return m_description.systemVersion; }
    const std::string& model() const { return m_description.model; }

private:
    friend class Construction;
    explicit Device(DeviceDescription description)
        : m_description(std::move(description))
    {
    }

    DeviceDescription m_description;
};

}
