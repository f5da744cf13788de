#pragma once

namespace tessaline::core {

// Registers the library's classes and categories with the runtime when the
// library is loaded, before its initialisers run, as the device's runtime
// attaches them at image load. Declare one at namespace scope with
//   __attribute__((init_priority(101))) static const LoadTimeRegistration r(&registerSomething);
struct LoadTimeRegistration {
    explicit LoadTimeRegistration(void (*registerWithRuntime)()) { registerWithRuntime(); }
};

}
