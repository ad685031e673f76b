#pragma once

#include <juce_core/juce_core.h>

/** Small hostile documents, each aimed at one way an XML or JSON reader can
    be made to recurse without bound. n is the nesting they build up. */
namespace AttackDocuments
{
    /** An entity that names itself: expanding it recurses until the stack ends. */
    inline juce::String selfReferencingEntity()
    {
        return R"(<!DOCTYPE r [<!ENTITY a "xx&a;">]><KorvaniState patternId="&a;"/>)";
    }

    /** Closing tags inside something the parser skips, then as many opening
        tags: a scan that ends each tag at its first '>' sees them cancel out. */
    inline juce::String closingTagsHiddenIn (const juce::String& opening, const juce::String& closing, int n,
                                             const juce::String& root = "KorvaniState")
    {
        return "<" + root + ">" + opening + juce::String::repeatedString ("</a>", n) + closing
             + juce::String::repeatedString ("<a>", n);
    }

    inline juce::String closingTagsInComment (int n, const juce::String& root = "KorvaniState")
    {
        return closingTagsHiddenIn ("<!--", "-->", n, root);
    }

    inline juce::String closingTagsInCdata (int n, const juce::String& root = "KorvaniState")
    {
        return closingTagsHiddenIn ("<![CDATA[", "]]>", n, root);
    }

    inline juce::String closingTagsInProcessingInstruction (int n, const juce::String& root = "KorvaniState")
    {
        return closingTagsHiddenIn ("<?skip ", "?>", n, root);
    }

    /** An apostrophe in a comment: a scan that honours quotes wherever it
        finds them reads everything up to the next one as a quoted value. */
    inline juce::String openingTagsBetweenQuotedComments (int n, const juce::String& root = "KorvaniState")
    {
        return "<" + root + "><!-- ' -->" + juce::String::repeatedString ("<a>", n) + "<!-- ' -->";
    }

    /** Text after a processing instruction inside an element: the parser
        steps back to the instruction to read the text and never gets past it. */
    inline juce::String textAfterProcessingInstruction (const juce::String& root = "KorvaniState")
    {
        return "<" + root + "><?note?>text</" + root + ">";
    }

    /** Plain nesting, nothing hidden. */
    inline juce::String nestedElements (int n, const juce::String& root = "KorvaniState")
    {
        return "<" + root + ">" + juce::String::repeatedString ("<a>", n);
    }

    /** JSON whose brackets sit inside what a scan that knows only double
        quotes takes for a string: juce::JSON also reads single-quoted ones. */
    inline juce::String jsonNestingBehindSingleQuotes (int n)
    {
        return R"({"x": '"', "y": )" + juce::String::repeatedString ("[", n);
    }
}
