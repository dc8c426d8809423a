/*
 * Runs typed texts through the limit rule and compares each result with the number of megabytes
 * expected.
 */
#include <gtest/gtest.h>

#include "LimitRule.h"

namespace lumbrix::test {
namespace {

TEST(LimitRule, TypedTextBecomesALimitInMegabytes) {
    struct Case {
        const char16_t* text;
        int value;
    };
    // Zero and negative numbers are raised to 1, while text that is no number or does not fit
    // falls back to 2. Thus 2147483648 gives 2, but $FFFFFFFF gives 1, as it would if its 32 bits
    // were read as -1.
    for (const Case& k :
         {Case{u"2", 2},          Case{u"99", 99},         Case{u"0", 1},
          Case{u"-5", 1},         Case{u"+7", 7},          Case{u" 7", 7},
          Case{u"7 ", 2},         Case{u"07", 7},          Case{u"$A", 10},
          Case{u"xa", 10},        Case{u"Xa", 10},         Case{u"0x1F", 31},
          Case{u"0X1f", 31},      Case{u"$", 2},           Case{u"0x", 2},
          Case{u"-", 2},          Case{u"+", 2},           Case{u"", 2},
          Case{u"   ", 2},        Case{u"ab", 2},          Case{u"-$5", 2},
          Case{u"1.5", 2},        Case{u"\uff11", 2},      Case{u"2147483647", 2147483647},
          Case{u"2147483648", 2}, Case{u"-2147483648", 1}, Case{u"$FFFFFFFF", 1},
          Case{u"$100000000", 2}})
        EXPECT_EQ(LimitRule::value(QStringView(k.text)), k.value)
            << QString::fromUtf16(k.text).toStdString();
    EXPECT_EQ(LimitRule::normalized(u"07"), QStringLiteral("7"));
}

}  // namespace
}  // namespace lumbrix::test
