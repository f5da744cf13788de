#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

// Fontconfig's and cairo's caches would look like leaks to LeakSanitizer.
class RenderResourcesCleanup : public testing::Environment {
public:
    void TearDown() override { platform::Renderer::releaseResources(); }
};

[[maybe_unused]] testing::Environment* const cleanup = testing::AddGlobalTestEnvironment(new RenderResourcesCleanup);

}
