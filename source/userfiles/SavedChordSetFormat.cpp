/*
 * Converts a custom chord set to and from its saved XML. toXml writes each used slot's pitch
 * classes through formatNotes, and fromXml reads each child's notes through parseNotes before
 * applying chordCount. The reader takes nothing in the document as given: it clamps counts and
 * filters values, so the set it returns never holds more than kMaxChords chords or a value outside
 * 0..11.
 */
#include "userfiles/SavedChordSetFormat.h"

#include "untrusted/LeadingInteger.h"

#include <algorithm>

namespace
{
    bool isPitchClass (int value) noexcept
    {
        return value >= 0 && value < 12;
    }
}

std::unique_ptr<juce::XmlElement> SavedChordSetFormat::toXml (const CustomChordSet& set, const juce::String& name)
{
    // Clamped so that a count outside the slot array's range can neither index past
    // customChordNotes nor go negative.
    const auto count = juce::jlimit (0, CustomChordSet::kMaxChords, set.customChordCount);

    auto root = std::make_unique<juce::XmlElement> (kRootTag);
    root->setAttribute ("name", name.trim());
    root->setAttribute ("chordCount", count);

    for (int slot = 0; slot < count; ++slot)
    {
        std::vector<int> pitchClasses;
        for (auto pitchClass : set.customChordNotes[(size_t) slot])
            if (isPitchClass (pitchClass))
                pitchClasses.push_back (pitchClass);

        root->createNewChildElement (kSlotTag)->setAttribute ("notes", formatNotes (pitchClasses));
    }
    return root;
}

CustomChordSet SavedChordSetFormat::fromXml (const juce::XmlElement& root)
{
    std::vector<std::vector<int>> chords;
    for (auto* child : root.getChildIterator())
    {
        // Stops at kMaxChords children, so a document with thousands of elements costs no more to
        // read than a full set.
        if ((int) chords.size() == CustomChordSet::kMaxChords)
            break;
        chords.push_back (parseNotes (child->getStringAttribute ("notes")));
    }

    const auto count = juce::jlimit (0, CustomChordSet::kMaxChords,
                                     LeadingInteger::read (root.getStringAttribute ("chordCount")));
    // resize both cuts and pads. With five children and chordCount 3, the last two chords are
    // dropped; with chordCount 7, two empty chords are added, and these are removed below.
    chords.resize ((size_t) count);
    // Removing empty chords compacts the set: a slot whose notes were all invalid is dropped, and
    // the slots after it move up.
    chords.erase (std::remove_if (chords.begin(), chords.end(), [] (const auto& chord) { return chord.empty(); }),
                  chords.end());

    CustomChordSet set;
    for (size_t slot = 0; slot < chords.size(); ++slot)
        set.customChordNotes[slot] = std::move (chords[slot]);
    set.customChordCount = (int) chords.size();
    return set;
}

juce::String SavedChordSetFormat::formatNotes (const std::vector<int>& pitchClasses)
{
    juce::StringArray pieces;
    for (auto pitchClass : pitchClasses)
        pieces.add (juce::String (pitchClass));
    return pieces.joinIntoString (",");
}

std::vector<int> SavedChordSetFormat::parseNotes (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");

    std::vector<int> pitchClasses;
    for (const auto& piece : pieces)
    {
        const auto trimmed = piece.trim();
        if (trimmed.isEmpty())
            continue;

        const auto value = LeadingInteger::read (trimmed);
        if (isPitchClass (value))
            pitchClasses.push_back (value);
    }

    // Example: "0, 7 ,4,,7,12" gives the pieces 0, 7, 4, 7 and 12, with the empty piece skipped;
    // 12 is then dropped, and sorting and removing repeats leaves 0, 4, 7.
    std::sort (pitchClasses.begin(), pitchClasses.end());
    pitchClasses.erase (std::unique (pitchClasses.begin(), pitchClasses.end()), pitchClasses.end());
    return pitchClasses;
}
