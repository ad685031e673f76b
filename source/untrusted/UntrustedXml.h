#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way an XML document from outside (the host's state, a saved
    chord set, a file given to the renderer) is parsed.

    juce::XmlDocument is not safe on such input by itself: it expands the
    entities a document type declaration defines, without bound and
    recursively (a hundred bytes can recurse until the stack overflows), it
    recurses once per level of nesting (a few hundred kilobytes of "<a>"
    overflow the stack of any thread), and it keeps every element as a heap
    object. So before it sees a text, the text is walked here, without
    recursion, with exactly the rules that parser reads by (comments, CDATA
    sections, processing instructions and quoted attribute values are
    skipped as it skips them, and a closing tag ends an element however it
    is named), counting the depth and the elements it would build. A text
    is refused outright when it is larger than the limit, declares a
    document type or an entity, uses an entity other than the five XML
    defines or a character reference, nests deeper or holds more elements
    than the limits, or is anything the walk does not read as one complete
    element (which the parser would reject or read in its own lenient way).
    That includes text that follows a processing instruction inside an
    element: the parser steps back to the instruction to read the text,
    skips it again, and never gets any further. */
namespace UntrustedXml
{
    struct Limits
    {
        size_t maxBytes = 64 * 1024;   // of UTF-8 text
        int maxDepth = 16;             // levels of elements, the outer element being 1
        int maxElements = 10000;       // elements of any level
    };

    /** Whether the parser may be given this text (the checks above). */
    bool isSafeToParse (const juce::String& text, const Limits& limits);

    /** The outer element of a text, or nothing when the text is refused or
        is not XML. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits);

    /** The same for UTF-8 bytes (a leading byte order mark is skipped); bytes
        that are not valid UTF-8 give nothing. */
    std::unique_ptr<juce::XmlElement> parseUtf8 (const void* data, size_t numBytes, const Limits& limits);

    /** The same for a regular file, which is read no further than the limit. */
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits);
}
