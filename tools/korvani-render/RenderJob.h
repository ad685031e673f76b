#pragma once

#include "korvani-render/CommandLine.h"
#include "korvani-render/MelodyFile.h"
#include "model/Pattern.h"

#include <functional>

/** A render from start to end: reading the melody (or preparing the
    preview), setting up a processor as the options say, playing it offline
    and writing the MIDI and WAV files. */
namespace RenderJob
{
    enum ExitStatus
    {
        succeeded = 0,
        failed = 1,           // an input could not be used or an output could not be written
        badCommandLine = 2,
        interrupted = 130
    };

    struct Outcome
    {
        int exitStatus = succeeded;
        juce::String error;            // one line, when the render did not succeed
        juce::StringArray report;      // what was written, one line each
        bool keptExisting = false;     // nothing written: keepExisting was asked and the output was there
    };

    /** Runs a render or preview command. interruptRequested is polled
        between blocks; a progress bar is drawn when showProgress is set and
        standard error is a terminal. */
    Outcome run (const RenderOptions& options, const std::function<bool()>& interruptRequested = {},
                 bool showProgress = false);

    /** What every melody of a render shares, read and checked once: the
        library, the state document to restore and the chosen pattern. */
    struct Setup
    {
        SharedPatternList library;
        juce::MemoryBlock state;   // empty: none
        int patternIndex = -1;     // -1: the processor's default
    };

    /** Reads the state and favourites and chooses the pattern; on failure
        fills the outcome. */
    bool prepare (const RenderOptions& options, Setup& setup, Outcome& failure);

    /** Reads a melody, refusing one without notes. */
    bool readMelody (const juce::File& file, MelodyFile& melody, juce::String& error);

    /** Told how far a render is (0..1); returns false to cancel it. */
    using Progress = std::function<bool (double fraction)>;

    /** Renders one melody (or, for a preview, the progression) into the
        options' output files with a processor of its own. Safe to run on
        several threads at once, each with its own options. With
        keepExisting an output that is there by the time it is finished is
        left as it is. */
    Outcome render (const RenderOptions& options, const MelodyFile& melody, const Setup& setup,
                    const Progress& progress = {}, bool keepExisting = false);

    /** Reads a saved state document: the host's frame as it is, or the
        KorvaniState XML text, which gets framed. Fails for anything that is
        not a state document, or that names a pattern the library lacks
        while it uses no custom chords. */
    bool readStateFile (const juce::File& file, const PatternList& library,
                        juce::MemoryBlock& frame, juce::String& error);
}
