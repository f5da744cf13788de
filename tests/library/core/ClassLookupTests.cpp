#include "library/core/ClassLookup.h"
#include "platform/runtime/RootClass.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ClassLookup, IsRepeatedWhileItYieldsNilThenKept)
{
    tessaline::core::ClassLookup lookup("TestLateBundleClass");
    EXPECT_EQ(lookup.get(), nullptr);
    // The class appears later, as a plug-in's classes do when it loads.
    Class* late = Class::define("TestLateBundleClass", rootClass());
    EXPECT_EQ(lookup.get(), late);
    EXPECT_EQ(lookup.get(), late);
}
