#pragma once

// Every text the chord map shows, in one place.
namespace ChordMapTexts
{
    inline constexpr const char* kEmptyState = "Select a pattern, or click a note below to build your own";
    inline constexpr const char* kFirstChordHint = "Click a note to start your first chord";
    inline constexpr const char* kEmptyChordHint = "Click notes to fill this chord";

    inline constexpr const char* kNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}
