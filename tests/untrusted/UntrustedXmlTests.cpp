/*
 * Tests UntrustedXml's pre-parse check and its parser together under small limits. Documents that
 * writers produce, and forms the parser only skips, must pass both `isSafeToParse` and `parse`.
 * Documents that could expand entities, hide nesting, loop, grow past a bound or are incomplete
 * must be refused by both. Bytes that are not UTF-8, or one more than the byte limit, are refused
 * by `parseUtf8`, and documents hundreds of thousands of levels deep are refused without
 * overflowing the stack.
 */
#include "untrusted/AttackDocuments.h"
#include "untrusted/UntrustedXml.h"

#include <gtest/gtest.h>

namespace
{
    // The cases show the three fields as a byte limit of 4096, four levels of nesting and twenty
    // elements, and they sit exactly at and one past each bound.
    const UntrustedXml::Limits smallLimits { 4096, 4, 20 };

    // Plain nesting `depth` levels deep, for example nested (2) gives "<a><a></a></a>"; with
    // smallLimits, 4 passes and 5 is refused.
    juce::String nested (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    }
}

TEST (UntrustedXml, ReadsWhatTheWritersWriteAndWhatTheParserSkips)
{
    // Comments and processing instructions before or inside the root, CDATA holding closing tags,
    // the five named entities and in-range character references are accepted, and only the first
    // element is read.
    const juce::String cases[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaniState patternId=\"x\" keyOffset=\"2\"/>\r\n",
        "<a b='1' c = \"2\" />",
        "<!-- saved by hand --><?tool ?><a><!-- </a> --><b x=\"&lt;/a&gt; &amp; &quot;&apos;&#9;&#x1F600;\"/>text</a>",
        "<a><![CDATA[</a></a>]]><b/></a>",
        "< a>one &AMP; two</a>",
        "<a><b><c><d/></c></b></a>",                           // four levels
        "<a>" + juce::String::repeatedString ("<b/>", 19) + "</a>",   // twenty elements
        "<a/><b><c>",                                          // what follows the first element is never read
        "<a><?x?><b/> <?y?>\n</a>",                            // instructions before tags and white space
    };

    for (const auto& text : cases)
    {
        // Each case is asserted on both the check and the parse, so neither can accept what the
        // other refuses.
        EXPECT_TRUE (UntrustedXml::isSafeToParse (text, smallLimits)) << text;
        EXPECT_NE (UntrustedXml::parse (text, smallLimits), nullptr) << text;
    }

    // The fake closing tag in the comment does not end the root, and the value decodes &lt; to "<"
    // and &#x41; to "A", giving "<A".
    const auto xml = UntrustedXml::parse ("<a><!-- </a> --><b x=\"&lt;&#x41;\"/></a>", smallLimits);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("b")->getStringAttribute ("x"), "<A");
}

TEST (UntrustedXml, RefusesWhatCouldExpandRecurseOrGrow)
{
    // A document type is refused even with no entities, and so is any ampersand that does not
    // start a known entity or a character reference to a code point that is not 0, not a surrogate
    // and not above 0x10FFFF.
    const std::vector<std::pair<const char*, juce::String>> cases {
        // entities
        { "self-referencing entity", AttackDocuments::selfReferencingEntity() },
        { "document type without entities", "<!DOCTYPE a><a/>" },
        { "document type in lower case", "<!doctype a><a/>" },
        { "entity declared later", "<a><!ENTITY x 'y'></a>" },
        { "unknown entity", "<a b=\"&x;\"/>" },
        { "entity that is markup", "<a>&<b><b>;</a>" },
        { "ampersand alone", "<a>fish & chips</a>" },
        { "character reference to nothing", "<a b=\"&#0;\"/>" },
        { "character reference past Unicode", "<a b=\"&#x110000;\"/>" },
        { "character reference to a surrogate", "<a b=\"&#xD800;\"/>" },
        { "character reference without digits", "<a b=\"&#;\"/>" },
        { "character reference with letters", "<a b=\"&#12a;\"/>" },
        // nesting, however it is hidden
        { "five levels", nested (5) },
        { "closing tags in a comment", AttackDocuments::closingTagsInComment (10, "a") },
        { "closing tags in CDATA", AttackDocuments::closingTagsInCdata (10, "a") },
        { "closing tags in a processing instruction", AttackDocuments::closingTagsInProcessingInstruction (10, "a") },
        { "opening tags between quoted comments", AttackDocuments::openingTagsBetweenQuotedComments (10, "a") },
        { "closing tags in an attribute", "<a b=\"</a></a></a></a>\">" + juce::String::repeatedString ("<a>", 4) },
        { "quote in text", "<a>'<b><b><b><b>'</b></b></b></b></a>" },
        // the parser's endless loop
        { "text after a processing instruction", AttackDocuments::textAfterProcessingInstruction ("a") },
        { "text after white space and a processing instruction", "<a> <?x?> \n text</a>" },
        // size
        { "twenty-one elements", "<a>" + juce::String::repeatedString ("<b/>", 20) + "</a>" },
        { "larger than the limit", "<a b=\"" + juce::String::repeatedString ("x", 4096) + "\"/>" },
        // not one complete element
        { "empty", "" },
        { "only a declaration", "<?xml version=\"1.0\"?>" },
        { "text", "just text" },
        { "unclosed", "<a><b/>" },
        { "unclosed comment", "<a><!-- </a>" },
        { "unclosed CDATA", "<a><![CDATA[ </a>" },
        { "unclosed value", "<a b=\"1/>" },
        { "value without quotes", "<a b=1/>" },
        { "name without value", "<a b/>" },
        { "closing tag without its end", "<a></a" },
        { "tag name missing", "<a><!x/></a>" },
    };

    // The case name is printed on failure, because the texts of the attack documents are too long
    // to read.
    for (const auto& [name, text] : cases)
    {
        EXPECT_FALSE (UntrustedXml::isSafeToParse (text, smallLimits)) << name;
        EXPECT_EQ (UntrustedXml::parse (text, smallLimits), nullptr) << name;
    }
}

TEST (UntrustedXml, RefusesBytesThatAreNotUtf8OrTooMany)
{
    // 0xc3 starts a two-byte UTF-8 sequence, but the next byte is a quote, so the sequence is
    // invalid.
    const char invalid[] = { '<', 'a', ' ', 'b', '=', '"', (char) 0xc3, '"', '/', '>' };
    EXPECT_EQ (UntrustedXml::parseUtf8 (invalid, sizeof (invalid), smallLimits), nullptr);

    // The byte order mark is skipped, and 0xc3 0xa9 is a complete two-byte sequence, so the value
    // is one character.
    const char valid[] = { (char) 0xef, (char) 0xbb, (char) 0xbf, // a byte order mark
                           '<', 'a', ' ', 'b', '=', '"', (char) 0xc3, (char) 0xa9, '"', '/', '>' };
    const auto xml = UntrustedXml::parseUtf8 (valid, sizeof (valid), smallLimits);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));

    // The limit counts bytes, and a text exactly at it is read.
    const auto atLimit = "<a b=\"" + juce::String::repeatedString ("x", 4096 - 9) + "\"/>";
    // Six bytes before the run and three after it, so 4087 x's make exactly 4096 bytes.
    ASSERT_EQ (atLimit.getNumBytesAsUTF8(), 4096u);
    EXPECT_NE (UntrustedXml::parseUtf8 (atLimit.toRawUTF8(), 4096, smallLimits), nullptr);
    // 4097 bytes also takes in the string's terminating null; one byte past the limit is refused.
    EXPECT_EQ (UntrustedXml::parseUtf8 (atLimit.toRawUTF8(), 4097, smallLimits), nullptr);
}

TEST (UntrustedXml, DeepAttacksAreRefusedQuickly)
{
    // Hundreds of thousands of levels: refused by the walk, which does not
    // recurse, long before the parser could overflow any thread's stack.
    const UntrustedXml::Limits limits { 8 * 1024 * 1024, 16, 10000 };
    for (const auto& text : { AttackDocuments::closingTagsInComment (500000), AttackDocuments::nestedElements (1000000),
                              AttackDocuments::openingTagsBetweenQuotedComments (1000000) })
        EXPECT_EQ (UntrustedXml::parse (text, limits), nullptr);
}
