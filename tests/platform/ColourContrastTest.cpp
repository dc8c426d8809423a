/*
 * Checks the contrast arithmetic on colours with known ratios, then the choice of a readable
 * colour built on it: keep the colour, blend it toward the fallback, or resort to black or white.
 */
#include <gtest/gtest.h>

#include "ColourContrast.h"

namespace lumbrix {
namespace {

TEST(ColourContrast, RatiosRunFromOneToTwentyOneWhicheverColourIsTheText) {
    // White has luminance 1 and black 0, and 0.05 is added to each: 1.05 / 0.05 = 21.
    EXPECT_DOUBLE_EQ(ColourContrast::ratio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ColourContrast::ratio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ColourContrast::ratio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)),
                     1.0);
    // The grey that just fails on white, and the one that just passes.
    EXPECT_NEAR(ColourContrast::ratio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ColourContrast::ratio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_TRUE(ColourContrast::isDark(QColor(0x2d, 0x2d, 0x30)));
    EXPECT_FALSE(ColourContrast::isDark(QColor(0xef, 0xef, 0xef)));
}

TEST(ColourContrast, AColourThatDoesNotReadMovesTowardTheFallbackOnlyAsFarAsItMust) {
    const QColor blue(0, 0, 255);
    const QColor dark(0x2d, 0x2d, 0x30);
    const QColor white(Qt::white);
    // Blue already reads on white, so it comes back unchanged and the fallback is not used.
    EXPECT_EQ(ColourContrast::readable(blue, white, Qt::black), blue);

    const QColor lightened = ColourContrast::readable(blue, dark, white);
    EXPECT_GE(ColourContrast::ratio(lightened, dark), ColourContrast::kReadable);
    EXPECT_NE(lightened, white);
    // More blue than red means the result still has the hue of the original.
    EXPECT_GT(lightened.blue(), lightened.red());

    // Where not even the fallback reads, black or white does.
    const QColor grey(0x80, 0x80, 0x80);
    EXPECT_EQ(ColourContrast::readable(QColor(0x70, 0x70, 0x70), grey, QColor(0x90, 0x90, 0x90)),
              QColor(Qt::black));
    // Here grey reaches only about 3.3 against the background, while white reaches about 13.
    EXPECT_EQ(ColourContrast::readable(QColor(0x40, 0x40, 0x40), QColor(0x30, 0x30, 0x30), grey),
              white);
}

}  // namespace
}  // namespace lumbrix
