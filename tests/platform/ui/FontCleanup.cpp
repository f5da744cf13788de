#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

// Measuring text loads fonts; fontconfig's caches would look like leaks to
// LeakSanitizer.
class FontCleanup : public testing::Environment {
public:
    void TearDown() override { platform::Renderer::releaseResources(); }
};

[[maybe_unused]] testing::Environment* const cleanup = testing::AddGlobalTestEnvironment(new FontCleanup);

}
