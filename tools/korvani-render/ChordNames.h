#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Readable names for pitch classes and chords, as a musician would write
    them on a lead sheet ("Am", "Cmaj7", "D7b9", "Gsus4"). Notes are spelled
    with sharps, like the key box. */
namespace ChordNames
{
    /** "C", "C#", ... "B" for 0..11 (taken modulo 12). */
    juce::String pitchClassName (int pitchClass);

    /** The pitch class of a note name such as "C", "c#", "Db" or "B"; -1
        when the text is not a note name. */
    int pitchClassFromName (const juce::String& name);

    /** The chord's name from its pitch classes and root. A chord whose root
        is not one of its tones is written as its notes ("C-E-G"), a chord
        without tones as "N.C.". */
    juce::String chordName (const std::vector<int>& pitchClasses, int root);
}
