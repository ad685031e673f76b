#pragma once

#include "korvani-render/CommandLine.h"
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
    };

    /** Runs a render or preview command. interruptRequested is polled
        between blocks; a progress bar is drawn when showProgress is set and
        standard error is a terminal. */
    Outcome run (const RenderOptions& options, const std::function<bool()>& interruptRequested = {},
                 bool showProgress = false);

    /** Reads a saved state document: the host's frame as it is, or the
        KorvaniState XML text, which gets framed. Fails for anything that is
        not a state document, or that names a pattern the library lacks
        while it uses no custom chords. */
    bool readStateFile (const juce::File& file, const PatternList& library,
                        juce::MemoryBlock& frame, juce::String& error);
}
