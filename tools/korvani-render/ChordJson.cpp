/*
 * Builds one chord's JSON object from its pitch classes, root and beat range, named by
 * ChordNames::chordName. The pitch classes keep the order given.
 */
#include "korvani-render/ChordJson.h"

#include "korvani-render/ChordNames.h"

juce::var chordToJson (const std::vector<int>& pitchClasses, int root, double startBeat, double endBeat)
{
    juce::Array<juce::var> pitchClassList;
    for (const auto pc : pitchClasses)
        pitchClassList.add (pc);

    auto chord = std::make_unique<juce::DynamicObject>();
    chord->setProperty ("startBeat", startBeat);
    chord->setProperty ("endBeat", endBeat);
    chord->setProperty ("pitchClasses", pitchClassList);
    chord->setProperty ("root", root);
    chord->setProperty ("name", ChordNames::chordName (pitchClasses, root));
    // The var takes ownership of the released DynamicObject.
    return juce::var (chord.release());
}
