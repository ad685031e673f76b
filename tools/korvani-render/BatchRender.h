#pragma once

#include "korvani-render/CommandLine.h"

#include <functional>

/** Several melodies, or folders of them, snapped with the same settings
    into an output folder, several files at once. Every file gets a
    processor of its own, so each is the same as when it is rendered alone. */
namespace BatchRender
{
    struct Summary
    {
        int exitStatus = 0;            // a RenderJob::ExitStatus
        juce::String error;            // one line, when nothing could be rendered at all
        juce::StringArray written;     // "Wrote ..." lines, in the order of the inputs
        juce::StringArray skipped;     // "Skipped ...: ..." lines
        juce::StringArray failed;      // "input: reason" lines
        int notStarted = 0;            // files left when an interrupt came
        int total = 0;

        /** "5 files: 3 written, 1 skipped, 1 failed". */
        juce::String countsLine() const;
    };

    /** The number of files rendered at once when --jobs is not given: one per core. */
    int defaultJobs();

    /** Renders every input. interruptRequested is polled between blocks and
        before each file: once it holds, no further file is started and the
        files being rendered are given up, leaving nothing behind. A
        progress bar over the files is drawn when showProgress is set and
        standard error is a terminal. */
    Summary run (const RenderOptions& options, const std::function<bool()>& interruptRequested = {},
                 bool showProgress = false);
}
