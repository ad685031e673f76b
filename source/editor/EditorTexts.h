/*
 * Holds every user-facing string of the window as compile-time C strings, plus a few helpers that
 * build a String at run time from a version or a saved-set name. Several arrays form index-aligned
 * pairs of captions and tips, and their sizes match the layout's button arrays: four chord counts,
 * three qualities, four loop lengths and three snap modes. Mode items pair each caption with a
 * numeric id, and ids do not follow list order.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Every caption, tooltip and notice the window shows, in one place. */
namespace EditorTexts
{
    // A juce::String built straight from a const char* expects plain ASCII; this reads the bytes
    // as UTF-8, which non-ASCII captions such as deleteSetCaption need.
    inline juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // The header.
    inline constexpr const char* map = "MAP";
    inline constexpr const char* mapTip = "Chord snapping on/off";
    inline constexpr const char* piano = "PIANO";
    inline constexpr const char* pianoTip = "Built-in piano sound on/off";
    inline constexpr const char* help = "i";
    inline constexpr const char* helpTip = "How Korvani works - a quick guide, using your own instrument";
    inline constexpr const char* productPage = "https://korvani.app";

    // Builds the banner from the version passed in; for example "2.1" gives "Version 2.1 is
    // available - click to get it".
    inline juce::String updateBanner (const juce::String& version)
    {
        return "Version " + version + " is available - click to get it";
    }

    // The leading juce::String makes the + a String concatenation, so the version macro is
    // appended as text rather than combined with a bare char pointer.
    inline juce::String versionLabel() { return juce::String ("v") + KORVANI_VERSION_STRING; }

    // The browser.
    inline constexpr const char* modeTip = "Mode for the progression - All Modes to search every scale by chord count, "
                                           "quality or mood, Vessa's Favorites for a hand-picked head start, or your own Favorites";
    // A caption for the mode list and the numeric id that goes with it.
    struct ModeItem
    {
        const char* name;
        int id;
    };
    // In list order; the separator goes between Locrian and the curated favourites.
    inline constexpr std::array<ModeItem, 9> kRealModeItems { {
        { "All Modes", 1 }, { "Natural Minor", 2 }, { "Harmonic Minor", 3 }, { "Phrygian", 4 }, { "Major", 5 },
        { "Dorian", 6 }, { "Lydian", 7 }, { "Mixolydian", 8 }, { "Locrian", 9 } } };
    // Listed in display order, so the ids run 11 then 10; nothing here assumes that ids are
    // ascending.
    inline constexpr std::array<ModeItem, 2> kFavoriteModeItems { { { "Vessa's Favorites", 11 }, { "Favorites", 10 } } };

    // Index-aligned with kChordCountTips below: entry i is the caption and the tip for the button
    // that shows (i + 1)-chord patterns.
    inline constexpr std::array<const char*, 4> kChordCountCaptions { "1", "2", "3", "4" };
    inline constexpr std::array<const char*, 4> kChordCountTips {
        "Show 1-chord patterns", "Show 2-chord patterns", "Show 3-chord patterns", "Show 4-chord patterns" };
    // Three complexity filters, matching the three quality buttons in the layout.
    inline constexpr std::array<const char*, 3> kQualityCaptions { "TRIADS", "4 NOTES", "5 NOTES" };
    inline constexpr const char* qualityTip = "Filter by chord complexity";
    inline constexpr const char* patternTip = "Choose a chord progression";
    inline constexpr const char* patternStepperTip = "Step through matching patterns";
    inline constexpr const char* favoriteTip = "Favorite this pattern";

    // The performance controls.
    inline constexpr std::array<const char*, 12> kKeyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Applies to the key box; the names themselves are in kKeyNames, one per semitone starting
    // from C.
    inline constexpr const char* keyTip = "Key (root note) of the progression";
    inline constexpr const char* keyStepperTip = "Step the key up or down a semitone";
    // Loop lengths double at each step: 1, 2, 4 and 8 bars.
    inline constexpr std::array<const char*, 4> kLoopCaptions { "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
    inline constexpr const char* loopTip = "How many bars the pattern loops over";
    inline constexpr const char* preview = "PREVIEW MAP";
    inline constexpr const char* previewTip = "Preview this progression - press play on your DAW to hear it";
    // Index-aligned with kSnapTips, so entry i of each belongs to the same snap button.
    inline constexpr std::array<const char*, 3> kSnapCaptions { "CHORDS", "ROOT", "KEY" };
    inline constexpr std::array<const char*, 3> kSnapTips {
        "Snap to the current chord's own notes",
        "Snap to just the chord's root note - good for bass",
        "Snap to the whole scale/key, not just the chord" };
    // An alternative tooltip for the KEY snap choice, whose text covers the case where the chords
    // have no key behind them.
    inline constexpr const char* keySnapUnavailableTip =
        "No key to snap to yet - build a chord from scratch here and there's no key behind it. Fork a pattern into "
        "Build Your Own first (or import/Learn from something in a key) to bring KEY back";
    inline constexpr const char* spread = "SPREAD VOICING";
    inline constexpr const char* spreadTip = "Spreads notes played together across different chord tones instead of "
                                             "doubling up, so you hear more of the chord";
    // The record button switches between this caption and stopRecording whenever the processor's
    // recording state changes.
    inline constexpr const char* record = "RECORD MELODY";
    inline constexpr const char* stopRecording = "STOP RECORDING";
    inline constexpr const char* recordTip = "Record the chord-snapped notes you play";
    inline constexpr const char* takeTip = "Drag your recording onto a track";
    inline constexpr const char* shiftTip = "Shift snapped notes up or down the chord";
    inline constexpr const char* rotationTip = "Rotate which chord starts the progression";

    // The bottom row.
    inline constexpr const char* learn = "LEARN";
    // The learn button shows this caption instead of learn while a learn is active.
    inline constexpr const char* listening = "LISTENING";
    inline constexpr const char* learnTip =
        "Listen for your chords: press LEARN, then either play them on your MIDI keyboard, or let a MIDI clip already "
        "on this channel play in your DAW. Stops on its own when the loop restarts, or press LEARN again to stop "
        "sooner - either way, Korvani builds your chord map from what it heard.";
    inline constexpr const char* listeningNotice =
        "Listening - play your chords, or let a MIDI clip on this channel play in your DAW...";
    inline constexpr const char* import = "IMPORT MIDI";
    inline constexpr const char* importTip = "Import a MIDI file: Korvani finds its chords and turns them into your "
                                             "chord map. You can also just drag a .mid file onto this window.";
    inline constexpr const char* importDialogTitle = "Choose a MIDI file to import";
    // A semicolon-separated wildcard list for the file chooser; dropped files are checked against
    // the same two extensions separately.
    inline constexpr const char* importPatterns = "*.mid;*.midi";
    inline constexpr const char* addChord = "+ CHORD";
    inline constexpr const char* addChordTip = "Add an empty chord, up to 8 - then click notes into it";
    inline constexpr const char* removeChord = "- CHORD";
    inline constexpr const char* removeChordTip = "Remove the last chord";
    inline constexpr const char* clear = "CLEAR";
    inline constexpr const char* clearTip = "Clear all your custom chords";
    inline constexpr const char* savedSetsTip = "Load one of your own saved custom chord sets";
    // The placeholder used when saved sets exist but none is selected; savedSetsEmpty covers the
    // case where there are none at all.
    inline constexpr const char* savedSetsNothingSelected = "Load a saved custom chord set...";
    inline constexpr const char* savedSetsEmpty = "No saved custom chords yet";
    inline constexpr const char* deleteSetCaption = "\xe2\x9c\x95"; // U+2715
    inline constexpr const char* deleteSetTip = "Delete the selected saved custom chord set";
    inline constexpr const char* save = "SAVE";
    inline constexpr const char* saveTip = "Save the current custom chords under a name, to reload later";

    // Asked before custom chords that no saved set holds are replaced or emptied.
    inline constexpr const char* replaceQuestion = "Replace your custom chords? No saved set holds them - SAVE them first to keep them.";
    // The counterpart of replaceQuestion for clearing, with the same advice to save first.
    inline constexpr const char* clearQuestion = "Clear your custom chords? No saved set holds them - SAVE them first to keep them.";
    // Confirm-button captions for the replace question and for loading a set.
    inline constexpr const char* replaceAction = "REPLACE";
    inline constexpr const char* loadAction = "LOAD";

    // Quotes the set name; a name of Verse gives: Replace the saved set "Verse"? This can't be
    // undone.
    inline juce::String replaceFileQuestion (const juce::String& name)
    {
        return "Replace the saved set \"" + name + "\"? This can't be undone.";
    }
}
