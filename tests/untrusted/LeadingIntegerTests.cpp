/*
 * Tests reading an int from the start of text. Leading whitespace and one sign are skipped, digits
 * are read up to the first non-digit, values beyond int's range clamp to its limits, and text
 * without leading digits gives 0.
 */
#include "untrusted/LeadingInteger.h"

#include <gtest/gtest.h>

#include <limits>

TEST (LeadingInteger, ReadsTheLeadingDigitsAfterSpaceAndSign)
{
    constexpr auto most = std::numeric_limits<int>::max();
    constexpr auto least = std::numeric_limits<int>::min();

    struct Case { const char* text; int value; };
    const Case cases[] = {
        { "7", 7 }, { "  -12", -12 }, { "+4", 4 }, { "3y", 3 }, { "12.9", 12 },
        { "", 0 }, { "x", 0 }, { "-", 0 }, { "- 5", 0 }, { "\t\n 8", 8 },
        { "2147483647", most }, { "2147483648", most }, { "99999999999999999999", most },
        { "-2147483648", least }, { "-2147483649", least }, { "-99999999999999999999", least },
        { "0000000000000000000000042", 42 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LeadingInteger::read (c.text), c.value) << '"' << c.text << '"';
}
