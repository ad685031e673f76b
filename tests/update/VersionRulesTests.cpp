/*
 * Tests UpdateCheck's version rules without a network. isNewerVersion compares dot-separated parts
 * by their leading digits as numbers of any size, and isAcceptableVersionText bounds what text may
 * be shown as a version. evaluateDocument reads latestPluginVersion from a JSON object and refuses
 * deeply nested documents before parsing them. The comparisons run against kOwnVersion, pinned
 * here at 1.3.0.
 */
#include "update/UpdateCheck.h"
#include "untrusted/AttackDocuments.h"

#include <gtest/gtest.h>

TEST (UpdateVersionRules, ComparesPartsAsNumbersAgainstTheOwnVersion)
{
    struct Case { const char* candidate; bool newer; };
    // For example, "1..4" has parts 1, 0 and 4; its 0 is below 3, so it is not newer. "1.3.0beta"
    // compares as 1.3.0, which is equal and so not newer.
    const Case cases[] = {
        { "1.3.1", true },
        { "1.4", true },       // 4 > 3
        { "1.3", false },      // a missing part counts 0
        { "1.3.0", false },
        { "1.2.9", false },
        { "2", true },
        { "1.10.0", true },    // 10 > 3: numbers, not text
        { "2.0-beta", true },  // compares as 2.0
        { "1.3.0.1", true },
        { "01.03.01", true },  // leading zeros do not matter
        { "1..4", false },     // an empty part counts 0
        { "1.3.0beta", false },
        { "-2", false },
        { "", false },
        { "99999999999999999999999.0", true },      // wider than any integer type
        { "1.3.00000000000000000000000001", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::isNewerVersion (c.candidate, "1.3.0"), c.newer) << c.candidate;

    // The table above assumes 1.3.0; if the own version changes, these cases must change with it.
    EXPECT_STREQ (UpdateCheck::kOwnVersion, "1.3.0");
}

TEST (UpdateVersionRules, ComparesHugePartsExactly)
{
    // These parts are far beyond 64 bits and differ only in their last digit, so they must be
    // compared digit by digit.
    EXPECT_TRUE (UpdateCheck::isNewerVersion ("1.100000000000000000001", "1.100000000000000000000"));
    EXPECT_FALSE (UpdateCheck::isNewerVersion ("1.100000000000000000000", "1.100000000000000000001"));
    // 2 is below 10 as a number, though "2" sorts after "10" as text.
    EXPECT_FALSE (UpdateCheck::isNewerVersion ("1.2", "1.10"));
    // A part with a minus sign counts below 0.
    EXPECT_TRUE (UpdateCheck::isNewerVersion ("0", "-1"));
}

TEST (UpdateVersionRules, ShortOneLineTextsWithLeadingDigitsAreVersions)
{
    struct Case { juce::String text; bool acceptable; };
    // Thirty-two characters is the longest text allowed, and a line break or tab refuses the text.
    // A text is accepted when it starts with digits, possibly after spaces or a minus sign, even
    // if what follows is not numeric.
    const Case cases[] = {
        { "1.4.0", true },
        { "2", true },
        { juce::String::repeatedString ("1", 32), true },
        { juce::String::repeatedString ("1", 33), false },   // longer than any version
        { "2.0-beta", true },                                // compares as 2.0
        { "1.4b", true },
        { "1.4.0 ", true },
        { " 1.4", true },
        { "-1", true },
        { "1,4", true },                                     // compares as 1
        { "", false },
        { ".", false },                                      // nothing to compare
        { "beta", false },
        { "v2.0", false },
        { "<b>2</b>", false },
        { "1.4\n", false },                                  // shown on one line
        { "1.4\tb", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::isAcceptableVersionText (c.text), c.acceptable) << c.text;
}

TEST (UpdateVersionRules, ReadsOnlyAnObjectWithAUsableVersion)
{
    struct Case { juce::String document; bool found; bool newer; juce::String version; };
    // Only a string or number value counts. "1.3.0-rc1" compares as 1.3.0, so it is found but not
    // newer. The long sales text is refused for being over 32 characters.
    const Case cases[] = {
        { R"({"latestPluginVersion": "1.4.0", "other": [1, 2]})", true, true, "1.4.0" },
        { R"({"latestPluginVersion": "1.3.0"})", true, false, "1.3.0" },
        { R"({"latestPluginVersion": "1.2"})", true, false, "1.2" },
        { R"({"latestPluginVersion": 1.5})", true, true, "1.5" },   // a number in its text form
        { R"({"latestPluginVersion": 2})", true, true, "2" },
        { R"({"latestPluginVersion": ""})", false, false, {} },
        { R"({"latestPluginVersion": null})", false, false, {} },
        { R"({"latestPluginVersion": true})", false, false, {} },
        { R"({"latestPluginVersion": {"v": "9"}})", false, false, {} },
        { R"({"latestPluginVersion": ["9"]})", false, false, {} },
        { R"({"latestPluginVersion": "2.0-beta"})", true, true, "2.0-beta" },
        { R"({"latestPluginVersion": "1.4b"})", true, true, "1.4b" },
        { R"({"latestPluginVersion": "1.4.0 "})", true, true, "1.4.0 " },
        { R"({"latestPluginVersion": "1.3.0-rc1"})", true, false, "1.3.0-rc1" },
        { R"({"latestPluginVersion": "beta"})", false, false, {} },
        { R"({"latestPluginVersion": "9.0 - get it now, it is the best version ever!"})", false, false, {} },
        { R"({"version": "9.0"})", false, false, {} },
        { "[\"1.4.0\"]", false, false, {} },
        { "\"1.4.0\"", false, false, {} },
        { "1.4", false, false, {} },
        { "", false, false, {} },
        { "<html>not json</html>", false, false, {} },
    };

    for (const auto& c : cases)
    {
        const auto result = UpdateCheck::evaluateDocument (c.document);
        EXPECT_EQ (result.found, c.found) << c.document;
        EXPECT_EQ (result.newer, c.newer) << c.document;
        EXPECT_EQ (result.version, c.version) << c.document;
    }
}

TEST (UpdateVersionRules, DeeplyNestedDocumentsAreRefusedWithoutParsing)
{
    // Parsing recurses once per level; a body of brackets must not exhaust the stack.
    for (const auto* opener : { "[", "{\"a\":" })
    {
        // 60000 levels of arrays or objects, with no closing brackets.
        const auto document = juce::String::repeatedString (opener, 60000);
        EXPECT_FALSE (UpdateCheck::evaluateDocument (document).found);
    }

    // Brackets inside strings do not count as nesting, in either kind of quotes.
    const auto bracketsInText = R"({"note": ")" + juce::String::repeatedString ("[{", 100) + R"(", "latestPluginVersion": "1.4"})";
    // Brackets inside a string do not count toward depth, so 100 pairs of them in a note leave the
    // document shallow.
    EXPECT_TRUE (UpdateCheck::evaluateDocument (bracketsInText).found);
    const auto bracketsInSingleQuotes = R"({"note": ')" + juce::String::repeatedString ("[{\"", 100) + R"(', "latestPluginVersion": '1.4'})";
    EXPECT_TRUE (UpdateCheck::evaluateDocument (bracketsInSingleQuotes).found);

    // A double quote inside single quotes starts no string: the brackets after it count.
    EXPECT_FALSE (UpdateCheck::evaluateDocument (AttackDocuments::jsonNestingBehindSingleQuotes (200000)).found);
}
