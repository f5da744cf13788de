#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Font;

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (auto& line : lines)
        text += (text.empty() ? "" : " ") + line;
    return text;
}

}

// Wrapped text keeps every word in order, each line within the width unless
// it is one word wider than the line, and no line could take the next word.
TEST(TextWrap, BreaksAtSpacesIntoLinesThatFit)
{
    auto font = Font::system(13);
    const std::string words = "Tap the right end of a slider to type an exact value.";
    struct Case {
        std::string text;
        double width;
        std::string expectedText;
    } cases[] = {
        { words, 290, words },
        { words, 120, words },
        { words, 1, words },
        { "  spaced   out  ", 500, "spaced out" },
        { "", 100, "" },
    };
    for (auto& c : cases) {
        auto lines = font->wrappedLines(c.text, c.width);
        EXPECT_EQ(joined(lines), c.expectedText) << c.width;
        for (size_t i = 0; i < lines.size(); ++i) {
            bool oneWord = lines[i].find(' ') == std::string::npos;
            EXPECT_TRUE(oneWord || font->widthOf(lines[i]) <= c.width) << lines[i];
            if (i + 1 < lines.size()) {
                std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(font->widthOf(lines[i] + " " + next), c.width) << lines[i] << " | " << next;
            }
        }
    }
    EXPECT_EQ(font->wrappedLines(words, 290).size(), 2u) << "the offset page's footer takes two lines";
    EXPECT_EQ(font->wrappedLines(words, 1).size(), 12u) << "one word a line";
}

// The system faces measure as the device's Helvetica does (its advance
// widths, in thousandths of the point size: H 722, e 556, l 222, o 556; in
// bold l 278, o 611), which a wider face such as DejaVu Sans (some 25%
// wider) does not.
TEST(SystemFont, MeasuresWithTheDevicesLetterWidths)
{
    struct Case {
        const char* name;
        platform::Ref<Font> font;
        double width;
    } cases[] = {
        { "regular", Font::system(17), 17 * (722 + 556 + 222 + 222 + 556) / 1000.0 },
        { "bold", Font::boldSystem(17), 17 * (722 + 556 + 278 + 278 + 611) / 1000.0 },
    };
    for (auto& c : cases)
        EXPECT_NEAR(c.font->widthOf("Hello"), c.width, 0.05) << c.name;
}
