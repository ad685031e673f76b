#pragma once

#include "korvani-render/CommandLine.h"

#include <vector>

/** The melodies of a render of several files or folders, and where each
    one's snapped file goes in the output folder. */
namespace BatchFiles
{
    /** A folder (with its subfolders) holding more MIDI files than this is refused. */
    inline constexpr int kMaxFiles = 100000;

    struct Entry
    {
        juce::File input;
        juce::File output;
        juce::String name;      // the input as the summary names it: relative to the working folder when inside it
        juce::String problem;   // why it can't be rendered at all (it would replace its own melody, ...); empty when it can
    };

    /** Whether a file is named like a MIDI file: .mid or .midi, in any case. */
    bool hasMidiExtension (const juce::File& file);

    /** The snapped file's name: the melody's with the suffix before its
        extension ("a.mid" and "-snapped" give "a-snapped.mid"). */
    juce::String outputName (const juce::String& inputName, const juce::String& suffix);

    /** Every input in order: a file as it is (whatever its name), a folder's
        MIDI files sorted by name, with --recursive those of its subfolders
        too, which keep their place below the output folder. Hidden files and
        files inside the output folder (when it lies within the folder being
        read) are left out. Fails when there is no file at all, or too many. */
    bool collect (const RenderOptions& options, std::vector<Entry>& entries, juce::String& error);
}
