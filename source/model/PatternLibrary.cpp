/*
 * Reads the pattern library and the curated favourites from compiled-in binary data, and finds
 * patterns by id. parse walks a JSON array, reads each object field by field through converters
 * that turn missing or mistyped values into empty ones, and keeps only patterns that have chord
 * intervals. builtIn parses the embedded document once and hands every caller the same shared
 * list. parseIdList turns text into one id per line.
 */
#include "model/PatternLibrary.h"

#include "KorvaniBinaryData.h"

namespace
{
    // A value that is not an array gives an empty list; elements are pushed without a type check,
    // each through var's int conversion.
    std::vector<int> toIntList (const juce::var& value)
    {
        std::vector<int> result;
        if (const auto* array = value.getArray())
        {
            result.reserve ((size_t) array->size());
            for (const auto& element : *array)
                result.push_back ((int) element);
        }
        return result;
    }

    // Null and missing values become empty text rather than "null".
    juce::String toText (const juce::var& value)
    {
        if (value.isVoid() || value.isUndefined())
            return {};
        return value.toString();
    }

    Pattern readPattern (const juce::DynamicObject& object)
    {
        Pattern p;
        p.id = toText (object.getProperty ("id"));
        p.mode = toText (object.getProperty ("mode"));
        p.filenameDegrees = toText (object.getProperty ("filenameDegrees"));
        p.variantLetter = toText (object.getProperty ("variantLetter"));
        p.primaryDescriptor = toText (object.getProperty ("primaryDescriptor"));
        p.secondaryDescriptor = toText (object.getProperty ("secondaryDescriptor"));
        p.qualityFolder = toText (object.getProperty ("qualityFolder"));
        p.chordCount = (int) object.getProperty ("chordCount");
        p.degrees = toIntList (object.getProperty ("degrees"));
        p.chordDurationsTicks = toIntList (object.getProperty ("chordDurationsTicks"));

        // A missing or non-array chordIntervals leaves the list empty, and parse then drops the
        // pattern.
        if (const auto* chords = object.getProperty ("chordIntervals").getArray())
        {
            p.chordIntervals.reserve ((size_t) chords->size());
            for (const auto& chord : *chords)
                p.chordIntervals.push_back (toIntList (chord)); // a non-array chord has no tones
        }
        return p;
    }
}

namespace PatternLibrary
{
    PatternList parse (const juce::String& jsonText)
    {
        PatternList library;
        const auto document = juce::JSON::parse (jsonText);
        const auto* elements = document.getArray();
        // A JSON syntax error or a top-level value that is not an array both end here with an
        // empty library.
        if (elements == nullptr)
            return library;

        library.reserve ((size_t) elements->size());
        for (const auto& element : *elements)
        {
            const auto* object = element.getDynamicObject();
            if (object == nullptr)
                continue;

            auto pattern = readPattern (*object);
            // Because patterns are dropped here, library indices need not match positions in the
            // JSON array; callers look patterns up by id instead.
            if (! pattern.chordIntervals.empty())
                library.push_back (std::move (pattern));
        }
        return library;
    }

    // A function-local static is initialised once even under concurrent first calls, so every
    // instance shares the same list.
    SharedPatternList builtIn()
    {
        // Parsed once per process (thread-safe static); every instance holds the
        // same immutable list.
        static const SharedPatternList shared = std::make_shared<const PatternList> (
            parse (juce::String::fromUTF8 (KorvaniBinaryData::patterns_json, KorvaniBinaryData::patterns_jsonSize)));
        return shared;
    }

    juce::StringArray parseIdList (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addLines (text);
        lines.trim();
        // Removing from the back means the lines still to be visited keep their indices.
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].isEmpty())
                lines.remove (i);
        return lines;
    }

    juce::StringArray builtInCuratedFavorites()
    {
        return parseIdList (juce::String::fromUTF8 (KorvaniBinaryData::vessa_favorites_txt,
                                                    KorvaniBinaryData::vessa_favorites_txtSize));
    }

    // Both the id and the quality class must match. When nothing matches both, the first pattern
    // is used, so the result is -1 only for an empty library.
    int findDefaultPatternIndex (const PatternList& library)
    {
        if (library.empty())
            return -1;

        for (size_t i = 0; i < library.size(); ++i)
            if (library[i].id == kDefaultPatternId && library[i].qualityFolder == "extended")
                return (int) i;

        return 0;
    }

    // Ids are compared exactly, and the first match in library order wins.
    int findPatternIndex (const PatternList& library, const juce::String& id)
    {
        for (size_t i = 0; i < library.size(); ++i)
            if (library[i].id == id)
                return (int) i;
        return -1;
    }
}
