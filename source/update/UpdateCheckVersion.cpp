#include "update/UpdateCheck.h"

namespace
{
    /** A version part's value, kept as its digits so that any length compares exactly. */
    struct PartValue
    {
        bool negative = false;
        juce::String digits; // without leading zeros; empty for 0

        static PartValue of (const juce::String& part)
        {
            auto p = part.getCharPointer().findEndOfWhitespace();

            PartValue value;
            value.negative = *p == '-';
            if (*p == '-' || *p == '+')
                ++p;

            while (*p == '0')
                ++p;
            for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
                value.digits += c;

            if (value.digits.isEmpty())
                value.negative = false; // -0 is 0
            return value;
        }

        /** -1, 0 or 1 as this is below, equal to or above other. */
        int compare (const PartValue& other) const
        {
            if (negative != other.negative)
                return negative ? -1 : 1;

            int magnitude = 0;
            if (digits.length() != other.digits.length())
                magnitude = digits.length() < other.digits.length() ? -1 : 1;
            else
                magnitude = juce::jlimit (-1, 1, digits.compare (other.digits));

            return negative ? -magnitude : magnitude;
        }
    };

    /** Splits at every "."; consecutive dots give empty parts. */
    juce::StringArray splitAtDots (const juce::String& version)
    {
        juce::StringArray parts;
        int start = 0;
        for (;;)
        {
            const auto dot = version.indexOfChar (start, '.');
            if (dot < 0)
            {
                parts.add (version.substring (start));
                return parts;
            }
            parts.add (version.substring (start, dot));
            start = dot + 1;
        }
    }

    /** Whether a JSON text nests arrays or objects deeper than maxDepth; the
        parser recurses once per level, so this is checked before parsing.
        Strings are skipped as juce::JSON reads them: in double or single
        quotes, a backslash taking the next character with it. */
    bool nestsDeeperThan (const juce::String& json, int maxDepth)
    {
        int depth = 0;
        juce::juce_wchar quote = 0;
        for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == '\\')
                {
                    if ((++p).isEmpty())
                        break;
                }
                else if (c == quote)
                {
                    quote = 0;
                }
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '[' || c == '{')
            {
                if (++depth > maxDepth)
                    return true;
            }
            else if (c == ']' || c == '}')
            {
                --depth;
            }
        }
        return false;
    }

    constexpr int kMaxVersionLength = 32;
    constexpr int kMaxDocumentNesting = 16;
}

bool UpdateCheck::isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    const auto candidateParts = splitAtDots (candidate);
    const auto currentParts = splitAtDots (current);

    for (int i = 0; i < juce::jmax (candidateParts.size(), currentParts.size()); ++i)
    {
        // A missing part reads as the empty text, whose value is 0.
        const auto order = PartValue::of (candidateParts[i]).compare (PartValue::of (currentParts[i]));
        if (order != 0)
            return order > 0;
    }
    return false;
}

bool UpdateCheck::isAcceptableVersionText (const juce::String& text)
{
    if (text.isEmpty() || text.length() > kMaxVersionLength)
        return false;

    // It is shown on one line as it came.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    // Something is compared: the first part has leading digits (after
    // white space and a sign), as "2.0-beta" and "1.4b" have.
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    return juce::CharacterFunctions::isDigit (*p);
}

UpdateCheck::Result UpdateCheck::evaluateDocument (const juce::String& documentText, const juce::String& currentVersion)
{
    if (nestsDeeperThan (documentText, kMaxDocumentNesting))
        return {};

    const auto document = juce::JSON::parse (documentText);
    if (! document.isObject())
        return {};

    const auto value = document.getProperty (kVersionKey, {});
    if (! (value.isString() || value.isInt() || value.isInt64() || value.isDouble()))
        return {};

    const auto version = value.toString();
    if (! isAcceptableVersionText (version))
        return {};

    return { true, isNewerVersion (version, currentVersion), version };
}
