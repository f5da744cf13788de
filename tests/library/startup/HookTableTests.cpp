#include "library/startup/HookTable.h"
#include "platform/runtime/RootClass.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace tessaline::startup;

namespace {

Slot<long(Id)> previousValue;
Slot<long(Id)> previousClassValue;

long replacedValue(Id self)
{
    return previousValue(self) + 1;
}

long replacedClassValue(Id self)
{
    return previousClassValue(self) * 2;
}

void addedMethod(Id) { }

}

TEST(HookTable, RowsInstallInOrderAndRowsForMissingClassesInstallNothing)
{
    Class* host = Class::define("TestHostController", rootClass());
    host->setMethod("value", method<long(Id)>([](Id) { return 40L; }));
    host->setMethod("existing", method<void(Id)>([](Id) { }));
    host->metaclass()->setMethod("classValue", method<long(Id)>([](Id) { return 5L; }));
    size_t journalBefore = installedHooks().size();

    const std::vector<HookRow> rows = {
        replace("TestAbsentClass", "value", replacedValue, previousValue),
        replace("TestHostController", "value", replacedValue, previousValue),
        add("TestHostController", "updateImage", "v@:", addedMethod),
        add("TestHostController", "existing", "v@:", addedMethod),
        add("TestAbsentClass", "updateImage", "v@:", addedMethod),
        replaceClassMethod("TestHostController", "classValue", replacedClassValue, previousClassValue),
    };
    EXPECT_EQ(installHookRows(rows), 3u);

    Id controller = send<Id>(host, "new");
    EXPECT_EQ(send<long>(controller, "value"), 41);
    EXPECT_TRUE(respondsToSelector(controller, "updateImage"));
    EXPECT_EQ(send<long>(host, "classValue"), 10);

    auto journal = installedHooks();
    ASSERT_EQ(journal.size() - journalBefore, 3u);
    EXPECT_EQ(journal[journalBefore].selector, "value");
    EXPECT_EQ(journal[journalBefore + 1].typeEncoding, "v@:");
    EXPECT_TRUE(journal[journalBefore + 2].classSide);
}
