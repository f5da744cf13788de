/*
 * Checks an alert's layout by showing two that differ only in their message, one short and one
 * long, and comparing the frames of their parts.
 */
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Searches the direct subviews only, and the text must match exactly. Null means that no such
// label was found, and the test asserts on it before using the result.
Ref<Label> labelReading(View& view, const std::string& text)
{
    for (auto& subview : view.subviews()) {
        auto label = cast<Label>(Id(subview));
        if (label && label->text() == text)
            return label;
    }
    return nullptr;
}

}

// An alert's message wraps over as many lines as it takes inside the box,
// which grows by those lines; the buttons stay under it.
TEST(AlertLayout, TheMessageWrapsAndTheBoxGrowsWithIt)
{
    const std::string shortMessage = "Enter value";
    const std::string longMessage = "You seem to be unable to send emails. Please set up a mail account in the Mail app first.";
    auto shown = [](const std::string& message) {
        auto alert = AlertView::create("Error", message, {}, "OK", {});
        alert->show();
        return alert;
    };
    auto brief = shown(shortMessage);
    auto wrapped = shown(longMessage);
    auto briefLabel = labelReading(*brief, shortMessage);
    auto wrappedLabel = labelReading(*wrapped, longMessage);
    ASSERT_TRUE(briefLabel && wrappedLabel);
    // Broken at the label's actual width, so the count fits the frame checked below.
    size_t lines = wrappedLabel->linesFor(longMessage, wrappedLabel->frame().width()).size();
    EXPECT_GE(lines, 3u);
    for (auto& line : wrappedLabel->linesFor(longMessage, wrappedLabel->frame().width()))
        EXPECT_LE(wrappedLabel->font()->widthOf(line), wrappedLabel->frame().width()) << line;
    EXPECT_GE(wrappedLabel->frame().height(), wrappedLabel->font()->lineHeight() * double(lines));
    // What the two alerts have in common cancels out in the difference, leaving just the growth of
    // the message.
    EXPECT_EQ(wrapped->frame().height() - brief->frame().height(), wrappedLabel->frame().height() - briefLabel->frame().height()) << "the box grows by the lines";
    auto button = [](AlertView& alert) {
        for (auto& subview : alert.subviews()) {
            if (auto found = cast<Button>(Id(subview)))
                return found;
        }
        return Ref<Button>();
    };
    ASSERT_TRUE(button(*wrapped));
    EXPECT_GE(button(*wrapped)->frame().y(), wrappedLabel->frame().maxY());
    // Both were shown, so both are dismissed, or they would still be up for later tests.
    brief->dismiss(0);
    wrapped->dismiss(0);
}
