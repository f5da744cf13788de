#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

// Where the page's title needs the room, the back button gives way first,
// as the device's does: the previous page's title, then "Back", then the
// chevron alone; only a title wider than that is cut.
TEST(NavigationBar, ShortensTheBackTitleBeforeItCutsThePageTitle)
{
    struct Case {
        const char* title;
        std::string backTitle; // what the back button reads after its chevron
        bool titleWhole;
    } cases[] = {
        { "Offsets", " Tessaline", true },
        { "Lock Screen Options", " Back", true },
        { "Lock Screen and Music Opts", "", true },
        { "Lock Screen and Music App Options", "", false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto bar = make<NavigationBar>();
        bar->setFrame({ 0, 0, 320, NavigationBar::height });
        auto top = NavigationItem::create();
        top->setTitle(c.title);
        auto previous = NavigationItem::create();
        previous->setTitle("Tessaline");
        bar->showItems(top, previous, nullptr, {});
        bar->layoutIfNeeded();
        EXPECT_EQ(bar->backButton()->currentTitle(), c.backTitle);
        double titleWidth = bar->titleLabel()->font()->widthOf(c.title);
        EXPECT_EQ(bar->titleLabel()->frame().width() >= titleWidth, c.titleWhole) << titleWidth << " in " << bar->titleLabel()->frame().width();
        EXPECT_LE(bar->backButton()->frame().maxX(), bar->titleLabel()->frame().x()) << "the back button never covers the title";
    }
}
