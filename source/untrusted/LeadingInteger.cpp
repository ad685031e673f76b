/*
 * Parses a text's leading signed decimal integer, saturating at the int limits instead of
 * wrapping.
 */
#include "untrusted/LeadingInteger.h"

#include <limits>

int LeadingInteger::read (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    const auto negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // Accumulated as a negative number, whose range includes the int minimum.
    constexpr auto lowest = std::numeric_limits<int>::min();
    int value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
    {
        const auto digit = (int) (c - '0');
        // value*10 - digit is only computed while it stays at or above the minimum; past that,
        // value sticks at lowest, and a positive result of lowest becomes the int maximum.
        value = value < (lowest + digit) / 10 ? lowest : value * 10 - digit;
    }

    if (negative)
        return value;
    return value == lowest ? std::numeric_limits<int>::max() : -value;
}
