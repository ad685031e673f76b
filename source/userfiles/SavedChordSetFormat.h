#pragma once

#include "model/CustomChordSet.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The saved chord set document (".kvchords"): a root element
    <KorvaniCustomChords name="..." chordCount="n"> with one <Slot notes="0,4,7"/>
    per used slot. Only the chords' pitch classes are kept: roots, lengths,
    rotation and the remembered key are not. */
namespace SavedChordSetFormat
{
    inline constexpr const char* kRootTag = "KorvaniCustomChords";
    inline constexpr const char* kSlotTag = "Slot";

    /** The document for a set: name is stored trimmed; one Slot per used slot
        with its pitch classes in stored order (values outside 0..11, which a
        valid set never holds, are left out). */
    std::unique_ptr<juce::XmlElement> toXml (const CustomChordSet& set, const juce::String& name);

    /** Reads a document as a fresh custom set: at most the first eight child
        elements (whatever their tag) give chords, the list is cut or padded
        to chordCount (0 when missing, limited to 0..8), empty chords are
        dropped. Every chord is sorted without repeats and keeps only pitch
        classes 0..11. Roots are -1, no key, default layout, no rotation.
        Never fails: anything unreadable gives fewer chords. */
    CustomChordSet fromXml (const juce::XmlElement& root);

    /** Pitch classes joined with "," and no spaces. */
    juce::String formatNotes (const std::vector<int>& pitchClasses);

    /** A notes attribute: split at commas, pieces trimmed, empty pieces
        skipped, each read by LeadingInteger::read; values outside 0..11 are
        dropped, the rest sorted ascending without repeats. */
    std::vector<int> parseNotes (const juce::String& text);
}
