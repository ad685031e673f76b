/*
 * Gates XML text before juce::parseXML sees it. The checks run in this order: a byte-size check, a
 * search for document type or entity declarations, a scan allowing only the five XML entities and
 * bounded character references, and then ParserWalk. ParserWalk is one non-recursive pass that
 * skips what the parser skips while counting nesting depth and elements against the Limits. parse
 * calls the parser only after all of these pass. parseUtf8 first strips a byte order mark and
 * rejects invalid UTF-8, and parseFile reads a regular file through BoundedFileRead with the same
 * byte limit before passing the bytes on.
 */
#include "untrusted/UntrustedXml.h"

#include "untrusted/BoundedFileRead.h"

#include <cstring>

namespace
{
    using Pointer = juce::String::CharPointerType;
    using juce::CharacterFunctions;
    using juce::CharPointer_ASCII;

    /** The characters the parser takes into a tag or attribute name. */
    bool isNameCharacter (juce::juce_wchar c) noexcept
    {
        // Below 160: letters, digits, '_', '-', ':' and '.', as one bit each.
        static const juce::uint32 lowCharacters[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };
        const auto code = (juce::uint32) c;

        // The table holds 5 words of 32 bits, so codes below 160 are looked up by word code >> 5
        // and bit code & 31; for example, code 65 tests bit 1 of word 2.
        if (code < sizeof (lowCharacters) * 8)
            return (lowCharacters[code >> 5] & (1u << (code & 31))) != 0;
        // Above the table, any letter or digit the library recognises counts too.
        return CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    Pointer endOfName (Pointer p) noexcept
    {
        while (isNameCharacter (*p))
            ++p;
        return p;
    }

    bool declaresDocumentType (const juce::String& text)
    {
        // The words are found anywhere, ignoring case, even inside comments or attribute values,
        // so such a text is refused even when the declaration would never be read.
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    /** Whether a reference after its '&' is one of the five XML entities or
        a character reference to a character that can be written, as the
        parser reads them; anything else would be looked up in a document
        type declaration. */
    bool isPlainReference (Pointer p)
    {
        // Each name includes its ';' and is matched ignoring case, so "&AMP;" passes but "&amp"
        // without a semicolon does not.
        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (p.compareIgnoreCaseUpTo (CharPointer_ASCII (name), (int) strlen (name)) == 0)
                return true;

        if (*p != '#')
            return false;
        ++p;

        const auto hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;
        // When the text ends before a ';', the terminating zero is no digit, so the reference is
        // refused. At most 8 hex or 12 decimal digits keep code far inside int64 before the range
        // test.
        for (; *p != ';'; ++p)
        {
            const auto value = hex ? CharacterFunctions::getHexDigitValue (*p)
                                   : (CharacterFunctions::isDigit (*p) ? (int) (*p - '0') : -1);
            if (value < 0 || ++digits > (hex ? 8 : 12))
                return false;
            code = code * (hex ? 16 : 10) + value;
        }

        // Refuses "&#;", "&#0;", values past 0x10FFFF and the surrogate range; "&#x41;" gives 65
        // and passes.
        return digits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    bool usesOnlyPlainReferences (const juce::String& text)
    {
        // At the last character, p + 1 is the terminating zero, which isPlainReference rejects, so
        // a trailing '&' refuses the text.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p == '&' && ! isPlainReference (p + 1))
                return false;
        return true;
    }

    /** A walk through a text by the parser's own rules, without building
        anything and without recursion. */
    class ParserWalk
    {
    public:
        ParserWalk (const juce::String& text, const UntrustedXml::Limits& limitsToUse)
            : input (text.getCharPointer()), limits (limitsToUse)
        {
        }

        /** Whether the text opens with one complete element within the limits. */
        bool readsAsOneElement()
        {
            skipNextWhiteSpace();

            if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<?xml"), 5) == 0)
            {
                const auto headerEnd = CharacterFunctions::find (input, CharPointer_ASCII ("?>"));
                if (headerEnd.isEmpty())
                    return false;
                input = headerEnd + 2;
            }

            // Counts open elements; the outer one makes it 1, and the walk ends when it returns to
            // 0.
            int depth = 0;
            switch (readStartTag())
            {
                case Tag::refused: return false;
                case Tag::closed:  return true;
                case Tag::opened:  depth = 1; break;
            }

            while (depth > 0)
            {
                const auto beforeWhiteSpace = input;
                skipNextWhiteSpace();
                // The text ended while an element was still open.
                if (outOfData)
                    return false;

                if (*input != '<')
                {
                    // Text, up to the next tag; comments in it are skipped.
                    // The parser goes back to before the white space for it:
                    // when a processing instruction stood there, it reads
                    // no text and is back where it started, for ever.
                    input = beforeWhiteSpace;
                    if (! skipText() || input == beforeWhiteSpace)
                        return false;
                    continue;
                }

                if (input[1] == '/')
                {
                    // A closing tag ends the open element, whatever its name.
                    const auto end = input.indexOf ((juce::juce_wchar) '>');
                    // A closing tag with no '>' before the end of the text is refused.
                    if (end < 0)
                        return false;
                    input += end + 1;
                    --depth;
                    continue;
                }

                if (input[1] == '!' && CharacterFunctions::compareUpTo (input + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
                {
                    // 9 is the length of "<![CDATA[", and the section's content is skipped unread
                    // up to "]]>".
                    input += 9;
                    if (! skipPast ("]]>"))
                        return false;
                    continue;
                }

                switch (readStartTag())
                {
                    case Tag::refused: return false;
                    case Tag::closed:  break;
                    case Tag::opened:
                        // Only tags left open add a level; a self-closing tag counts as an element
                        // but not as depth.
                        if (++depth > limits.maxDepth)
                            return false;
                        break;
                }
            }
            return true;
        }

    private:
        enum class Tag { refused, closed, opened };

        /** Skips white space, comments and processing instructions. */
        void skipNextWhiteSpace()
        {
            for (;;)
            {
                input.incrementToEndOfWhitespace();
                if (input.isEmpty())
                {
                    // Callers test this flag after each skip, since input then rests on the
                    // terminating zero.
                    outOfData = true;
                    return;
                }

                if (*input == '<' && input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    // An unterminated comment leaves outOfData set by skipPast, which callers then
                    // see.
                    if (! skipPast ("-->"))
                        return;
                    continue;
                }

                if (*input == '<' && input[1] == '?')
                {
                    input += 2;
                    // Any "<?" sequence, including an "<?xml" header, is skipped up to its "?>".
                    if (! skipPast ("?>"))
                        return;
                    continue;
                }
                return;
            }
        }

        /** Moves past the next occurrence of the text; out of data without one. */
        bool skipPast (const char* end)
        {
            const auto found = input.indexOf (CharPointer_ASCII (end));
            if (found < 0)
            {
                outOfData = true;
                return false;
            }
            // Moves to just past the match, so the terminator itself is consumed.
            input += found + (int) strlen (end);
            return true;
        }

        bool skipText()
        {
            for (;;)
            {
                const auto c = *input;
                // Running out of text inside an element's content means the element never closes.
                if (c == 0)
                    return false;

                if (c == '<')
                {
                    if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                    {
                        input += 4;
                        if (! skipPast ("-->"))
                            return false;
                        continue;
                    }
                    // Any other '<' is left for the caller to read as a tag.
                    return true;
                }
                ++input; // references were checked over the whole text: each is plain text
            }
        }

        /** An opening tag with its attributes: "<name a='1'>" or "<name/>". */
        Tag readStartTag()
        {
            skipNextWhiteSpace();
            // A start tag must begin right after optional white space, comments and processing
            // instructions.
            if (outOfData || *input != '<')
                return Tag::refused;
            ++input;

            auto nameEnd = endOfName (input);
            if (nameEnd == input)
            {
                // the parser allows white space (and comments) after the '<'
                skipNextWhiteSpace();
                nameEnd = endOfName (input);
                if (nameEnd == input)
                    return Tag::refused;
            }

            // Each named start tag counts, self-closing ones too, so the limit covers every
            // element the parser would build; the count spans the whole walk.
            if (++elements > limits.maxElements)
                return Tag::refused;
            input = nameEnd;

            for (;;)
            {
                skipNextWhiteSpace();
                if (outOfData)
                    return Tag::refused;

                const auto c = *input;
                if (c == '/' && input[1] == '>')
                {
                    input += 2;
                    return Tag::closed;
                }

                if (c == '>')
                {
                    ++input;
                    return Tag::opened;
                }

                // An attribute must begin with a name character; any other character inside a tag
                // refuses it.
                if (! isNameCharacter (c))
                    return Tag::refused;

                input = endOfName (input);
                skipNextWhiteSpace();
                // Every attribute needs '=' and a quoted value, so bare or unquoted attributes are
                // refused.
                if (outOfData || *input != '=')
                    return Tag::refused;
                ++input;

                skipNextWhiteSpace();
                if (outOfData || ! skipQuotedValue())
                    return Tag::refused;
            }
        }

        bool skipQuotedValue()
        {
            // The value ends at the first matching quote, so the other kind of quote may appear
            // inside it, and nothing in it is read as markup.
            const auto quote = *input;
            if (quote != '"' && quote != '\'')
                return false;
            ++input;

            for (;;)
            {
                const auto c = *input;
                if (c == 0)
                    return false;
                ++input;
                if (c == quote)
                    return true;
            }
        }

        // The single cursor that every helper advances; the walk never steps back except for text
        // after white space.
        Pointer input;
        // Held by reference, so the walk must not outlive the Limits it was given.
        const UntrustedXml::Limits& limits;
        // Set only when a skip reaches the end of the text, and checked by callers after each
        // skip.
        bool outOfData = false;
        int elements = 0;
    };
}

namespace UntrustedXml
{
    bool isSafeToParse (const juce::String& text, const Limits& limits)
    {
        // && stops at the first failing check, so the walk only sees texts within the byte limit
        // whose every '&' starts a plain reference, which lets it pass over text without decoding
        // references.
        return text.getNumBytesAsUTF8() <= limits.maxBytes
            && ! declaresDocumentType (text)
            && usesOnlyPlainReferences (text)
            && ParserWalk (text, limits).readsAsOneElement();
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const Limits& limits)
    {
        if (! isSafeToParse (text, limits))
            return {};
        return juce::parseXML (text);
    }

    std::unique_ptr<juce::XmlElement> parseUtf8 (const void* data, size_t numBytes, const Limits& limits)
    {
        // The limit is tested before the byte order mark is removed, so the mark counts toward it.
        if (data == nullptr || numBytes > limits.maxBytes)
            return {};

        auto* text = static_cast<const char*> (data);
        // A UTF-8 byte order mark is 3 bytes long.
        if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
        {
            text += 3;
            numBytes -= 3;
        }

        // Invalid UTF-8 is refused here rather than converted, so parse only sees text exactly as
        // the bytes wrote it.
        if (! juce::CharPointer_UTF8::isValidString (text, (int) numBytes))
            return {};
        // parse checks the size again, in UTF-8 bytes of the converted text.
        return parse (juce::String::fromUTF8 (text, (int) numBytes), limits);
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, const Limits& limits)
    {
        juce::MemoryBlock contents;
        // The default Accept refuses pipes and devices, and every outcome other than read, a
        // too-large file included, gives nothing.
        if (BoundedFileRead::read (file, limits.maxBytes, contents) != BoundedFileRead::Outcome::read)
            return {};
        return parseUtf8 (contents.getData(), contents.getSize(), limits);
    }
}
