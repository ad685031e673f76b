#pragma once

#include "model/PatternBrowser.h"

#include <juce_core/juce_core.h>

#include <optional>

/** What korvani-render was asked to do, read from its command line. */
struct RenderOptions
{
    enum class Command
    {
        render,         // snap a melody file
        preview,        // render the progression itself
        listPatterns,   // print the browser's list
        chords,         // print the chords the MIDI import finds in a file
        help,
        version
    };

    Command command = Command::render;

    juce::File melodyFile;       // the first (for a single render, the only) input
    juce::Array<juce::File> inputs;   // every melody file or folder named, in order
    juce::File chordsFile;
    juce::File outputFile;       // the snapped (or previewed) MIDI
    juce::File wavFile;          // the piano's sound
    juce::File stateFile;        // a saved state document to restore first
    juce::File favoritesFile;    // read instead of the user's favourites file

    // The pattern: by id, or by its row in the browser's list for a mode and filters.
    juce::String patternId;
    juce::String mode;                 // a browser mode string; empty: not given
    std::optional<int> index;          // 1-based row
    PatternBrowser::Filters filters;
    bool anyFilter = false;

    std::optional<int> keyOffset;      // 0..11
    std::optional<int> loopBars;       // 1, 2, 4 or 8
    std::optional<int> rotation;
    std::optional<int> snapMode;       // KorvaniMidiFxProcessor::SnapMode
    std::optional<bool> spread;
    std::optional<int> shift;
    bool bypass = false;

    std::optional<double> tempo;       // default: the file's first tempo, else 120
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::optional<int> previewBars;    // default: one loop

    bool json = false;

    // Several melodies, or a folder of them, snapped into the output folder.
    bool batch = false;                // set by several inputs, a folder or any option below
    bool recursive = false;            // descend into the subfolders of a folder
    juce::String suffix;               // added to every file name before its extension
    bool overwrite = false;            // replace existing outputs instead of skipping them
    std::optional<int> jobs;           // files rendered at once; default: the number of cores

    /** Whether any option chooses the pattern through the browser's list. */
    bool selectsByList() const { return mode.isNotEmpty() || index.has_value() || anyFilter; }
};

namespace CommandLine
{
    inline constexpr const char* kProgramName = "korvani-render";

    /** Limits of the numeric options. */
    inline constexpr double kMinTempo = 1.0, kMaxTempo = 999.0;
    inline constexpr int kMinSampleRate = 8000, kMaxSampleRate = 384000;
    inline constexpr int kMinBlockSize = 1, kMaxBlockSize = 65536;
    inline constexpr int kMaxPreviewBars = 1024;
    inline constexpr int kMaxShift = 99;          // the ladder never has more rungs
    inline constexpr int kMaxRotation = 1000000;
    inline constexpr int kMaxJobs = 256;
    inline constexpr int kMaxSuffixLength = 100;

    struct Parsed
    {
        RenderOptions options;
        juce::String error;   // one line; empty when the command line is usable

        bool ok() const { return error.isEmpty(); }
    };

    /** Reads the arguments (without the program's name). */
    Parsed parse (const juce::StringArray& arguments);

    /** The --help text. */
    juce::String helpText();

    /** The browser's mode string for a name given on the command line
        ("natural_minor", "Natural Minor", "all", "favorites", ...); empty
        when it names no mode. */
    juce::String modeFromName (const juce::String& name);

    /** How a mode string is written on the command line. */
    juce::String nameOfMode (const juce::String& mode);
}
