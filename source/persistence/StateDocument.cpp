/*
 * Converts host state between StateDocument and framed XML. write builds a ValueTree of attributes
 * with optional CustomChords and ChordTimingOverrides children and frames it through
 * copyXmlToBinary. read checks the frame, parses the text through UntrustedXml within xmlLimits,
 * and reads each attribute back, using a default when it is missing. Each optional attribute that
 * write emits has a matching presence check in read.
 */
#include "persistence/StateDocument.h"

#include "untrusted/LeadingInteger.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    // Must equal the number copyXmlToBinary puts at the start of its frame; read rejects any other
    // value.
    constexpr juce::uint32 kMagic = 0x21324356;

    // Formats each value and joins them with commas and no spaces, the form readCommaList splits.
    template <typename Number>
    juce::String joinList (const std::vector<Number>& values, std::function<juce::String (Number)> format)
    {
        juce::StringArray pieces;
        for (const auto value : values)
            pieces.add (format (value));
        return pieces.joinIntoString (",");
    }

    juce::String joinInts (const std::vector<int>& values)
    {
        return joinList<int> (values, [] (int v) { return juce::String (v); });
    }

    bool readBool (const juce::XmlElement& element, const char* name, bool defaultValue)
    {
        if (! element.hasAttribute (name))
            return defaultValue;
        const auto text = element.getStringAttribute (name);
        // A value counts as true when its leading integer is non-zero or it is the word true in
        // any case with surrounding space trimmed; anything else is false.
        return LeadingInteger::read (text) != 0 || text.trim().equalsIgnoreCase ("true");
    }

    int readInt (const juce::XmlElement& element, const char* name, int defaultValue)
    {
        // Only a missing attribute gets the default; a present one is whatever
        // LeadingInteger::read makes of it.
        if (! element.hasAttribute (name))
            return defaultValue;
        return LeadingInteger::read (element.getStringAttribute (name));
    }

    CustomChordSet readCustomChords (const juce::XmlElement& element)
    {
        CustomChordSet set;
        // Clamping the count to 0..kMaxChords keeps a larger saved count from indexing past the
        // slot arrays.
        set.customChordCount = juce::jlimit (0, CustomChordSet::kMaxChords, readInt (element, "count", 0));

        int slot = 0;
        // Slots are filled from the children in document order whatever their names, stopping at
        // the count; with fewer children than the count, the remaining slots keep their defaults.
        for (const auto* child : element.getChildIterator())
        {
            if (slot >= set.customChordCount)
                break;
            set.customChordNotes[(size_t) slot] = StateDocumentFormat::readIntList (child->getStringAttribute ("notes"));
            set.customChordRoots[(size_t) slot] = readInt (*child, "root", -1);
            ++slot;
        }

        set.rotationOffset = readInt (element, "rotationOffset", 0);
        set.timingDragged = readBool (element, "timingDragged", false);
        if (element.hasAttribute ("durationsBeats"))
        {
            auto durations = StateDocumentFormat::readDoubleList (element.getStringAttribute ("durationsBeats"));
            // Durations are kept only with one per chord, as write emits them; a list of any other
            // length is dropped and timingDragged is cleared with it.
            if ((int) durations.size() == set.customChordCount)
                set.durationsBeats = std::move (durations);
            else
                set.timingDragged = false;
        }
        if (element.hasAttribute ("rememberedKeyScale"))
        {
            set.rememberedKeyScale = StateDocumentFormat::readIntList (element.getStringAttribute ("rememberedKeyScale"));
            // The tonic is read only alongside a scale, mirroring write, which emits both only for
            // a non-empty scale.
            set.rememberedKeyTonic = readInt (element, "rememberedKeyTonic", -1);
        }
        return set;
    }
}

namespace StateDocumentFormat
{
    const UntrustedXml::Limits& xmlLimits()
    {
        // The documents written are three levels deep; one that overrides the
        // timing of every library pattern has some 1300 elements in 150 KB.
        static const UntrustedXml::Limits limits { kMaxTextBytes, 16, 10000 };
        // Built once on first use; C++ makes that initialisation thread-safe, and the returned
        // reference stays valid for the program's life.
        return limits;
    }

    /** The non-empty items of a comma-separated list, each trimmed and read by parse. */
    template <typename Parse>
    auto readCommaList (const juce::String& text, Parse parse)
    {
        // The element type is whatever parse returns, so one splitter serves both the int and the
        // double lists.
        std::vector<decltype (parse (text))> values;
        juce::StringArray pieces;
        pieces.addTokens (text, ",", {});
        // e.g. " 1, ,3 " gives 1 and 3: empty pieces are skipped, so a list can come back shorter
        // than its commas suggest, which the length check on durations then catches.
        for (auto piece : pieces)
            if (piece = piece.trim(); piece.isNotEmpty())
                values.push_back (parse (piece));
        return values;
    }

    std::vector<int> readIntList (const juce::String& text)
    {
        return readCommaList (text, LeadingInteger::read);
    }

    std::vector<double> readDoubleList (const juce::String& text)
    {
        return readCommaList (text, [] (const juce::String& piece)
        {
            auto p = piece.getCharPointer();
            return juce::CharacterFunctions::readDoubleValue (p);
        });
    }

    juce::MemoryBlock write (const StateDocument& document)
    {
        juce::ValueTree root ("KorvaniState");
        root.setProperty ("patternId", document.patternId, nullptr);
        root.setProperty ("keyOffset", document.keyOffset, nullptr);
        root.setProperty ("loopBars", document.loopBars, nullptr);
        root.setProperty ("internalSound", document.internalSound, nullptr);
        root.setProperty ("bypassed", document.bypassed, nullptr);
        root.setProperty ("spreadVoicing", document.spreadVoicing, nullptr);
        root.setProperty ("snapMode", document.snapMode, nullptr);
        root.setProperty ("useCustomProgression", document.useCustomProgression, nullptr);

        // An absent set, or one with no chords, writes no CustomChords child, so read leaves
        // customChords empty.
        if (document.customChords.has_value() && document.customChords->customChordCount > 0)
        {
            const auto& set = *document.customChords;
            // Capped at kMaxChords so the slot loop below never reads past the slot arrays.
            const auto count = juce::jmin (set.customChordCount, CustomChordSet::kMaxChords);

            juce::ValueTree custom ("CustomChords");
            custom.setProperty ("count", count, nullptr);
            custom.setProperty ("rotationOffset", set.rotationOffset, nullptr);
            custom.setProperty ("timingDragged", set.timingDragged, nullptr);
            // Durations are written with six decimal places, and only when there is one per
            // written chord.
            if ((int) set.durationsBeats.size() == count)
                custom.setProperty ("durationsBeats",
                                    joinList<double> (set.durationsBeats, [] (double v) { return juce::String (v, 6); }),
                                    nullptr);
            if (! set.rememberedKeyScale.empty())
            {
                custom.setProperty ("rememberedKeyScale", joinInts (set.rememberedKeyScale), nullptr);
                custom.setProperty ("rememberedKeyTonic", set.rememberedKeyTonic, nullptr);
            }
            for (int i = 0; i < count; ++i)
            {
                juce::ValueTree slot ("Slot");
                slot.setProperty ("notes", joinInts (set.customChordNotes[(size_t) i]), nullptr);
                slot.setProperty ("root", set.customChordRoots[(size_t) i], nullptr);
                custom.appendChild (slot, nullptr);
            }
            root.appendChild (custom, nullptr);
        }

        if (! document.chordTimingOverrides.empty())
        {
            juce::ValueTree overrides ("ChordTimingOverrides");
            for (const auto& [id, ticks] : document.chordTimingOverrides)
            {
                juce::ValueTree pattern ("Pattern");
                pattern.setProperty ("id", id, nullptr);
                pattern.setProperty ("durations", joinInts (ticks), nullptr);
                overrides.appendChild (pattern, nullptr);
            }
            root.appendChild (overrides, nullptr);
        }

        juce::MemoryBlock block;
        // createXml can return null, in which case an empty block is returned.
        if (const auto xml = root.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    std::optional<StateDocument> read (const void* data, int sizeInBytes)
    {
        // A frame needs the 8-byte header (magic then length, both little-endian) plus at least
        // one byte of text.
        if (data == nullptr || sizeInBytes <= 8)
            return std::nullopt;

        if (juce::ByteOrder::littleEndianInt (data) != kMagic)
            return std::nullopt;

        const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (storedLength <= 0)
            return std::nullopt;

        const auto* text = static_cast<const char*> (data) + 8;
        // The stored length is capped at the bytes present after the header: 100 bytes with a
        // stored length of 500 read 92.
        const auto length = juce::jmin (storedLength, sizeInBytes - 8);
        const auto xml = UntrustedXml::parseUtf8 (text, (size_t) length, xmlLimits());
        if (xml == nullptr)
            return std::nullopt;

        StateDocument document;
        document.patternId = xml->getStringAttribute ("patternId");
        // These defaults match StateDocument's own, so a missing attribute leaves its field as a
        // fresh document has it.
        document.keyOffset = readInt (*xml, "keyOffset", 0);
        document.loopBars = readInt (*xml, "loopBars", 4);
        document.internalSound = readBool (*xml, "internalSound", true);
        document.bypassed = readBool (*xml, "bypassed", false);
        document.spreadVoicing = readBool (*xml, "spreadVoicing", true);
        document.snapMode = readInt (*xml, "snapMode", 0);
        document.useCustomProgression = readBool (*xml, "useCustomProgression", false);

        if (const auto* custom = xml->getChildByName ("CustomChords"))
            document.customChords = readCustomChords (*custom);

        if (const auto* overrides = xml->getChildByName ("ChordTimingOverrides"))
        {
            // Every child is read as a pattern whatever its name; an empty durations list is
            // dropped, and a repeated id keeps the last one read.
            for (const auto* pattern : overrides->getChildIterator())
            {
                auto ticks = readIntList (pattern->getStringAttribute ("durations"));
                if (! ticks.empty())
                    document.chordTimingOverrides[pattern->getStringAttribute ("id")] = std::move (ticks);
            }
        }
        return document;
    }
}
