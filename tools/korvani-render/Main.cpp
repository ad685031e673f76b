// korvani-render: the Korvani processor on the command line. Snaps MIDI
// melodies to a progression, renders the progression and the built-in
// piano, lists the pattern library and reports the chords in MIDI files.
#include "korvani-render/BatchRender.h"
#include "korvani-render/ChordReport.h"
#include "korvani-render/CommandLine.h"
#include "korvani-render/PatternListing.h"
#include "korvani-render/RenderJob.h"
#include "model/PatternLibrary.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
    // Set only by the signal handler and read by the render loops through the cancel lambdas given
    // to RenderJob::run and BatchRender::run; being atomic, the handler and the main thread can
    // share it without a lock.
    std::atomic<bool> interruptRequested { false };

    extern "C" void requestInterrupt (int);
    // Only stores the flag; the render sees it between blocks, so the handler itself stops
    // nothing.
    extern "C" void requestInterrupt (int)
    {
        interruptRequested.store (true);
    }

    /** Ctrl-C and termination end the render between two blocks, so that
        the temporary files are removed and no output is left behind. */
    void catchInterrupts()
    {
        std::signal (SIGINT, requestInterrupt);
        std::signal (SIGTERM, requestInterrupt);
    }

    int reportError (const juce::String& message, int exitStatus)
    {
        // Every error goes to standard error after the program name, and the caller returns the
        // given status as the exit code.
        std::cerr << CommandLine::kProgramName << ": " << message << std::endl;
        return exitStatus;
    }

    int listPatterns (const RenderOptions& options)
    {
        const auto library = PatternLibrary::builtIn();
        juce::String error;

        PatternListing::Favorites favorites;
        // A favourites file that can't be read counts as a failure, while an unknown mood rejected
        // by listRows counts as a bad command line.
        if (! PatternListing::readFavorites (options, favorites, error))
            return reportError (error, RenderJob::failed);

        std::vector<int> rows;
        if (! PatternListing::listRows (options, *library, favorites, rows, error))
            return reportError (error, RenderJob::badCommandLine);

        // Without a key offset the chords are listed at offset 0.
        const auto key = options.keyOffset.value_or (0);
        std::cout << (options.json ? PatternListing::formatJson (rows, *library, key)
                                   : PatternListing::formatText (rows, *library, key));

        // An empty text listing prints nothing on standard output, so the miss is reported on
        // standard error; JSON output already prints an empty array.
        if (rows.empty() && ! options.json)
            std::cerr << CommandLine::kProgramName << ": no pattern matches" << std::endl;

        return RenderJob::succeeded;
    }

    int reportChords (const RenderOptions& options)
    {
        const auto report = ChordReport::importFile (options.chordsFile);

        // JSON is printed whatever the outcome, text only on success; a failure then ends with its
        // message on standard error and the failed status.
        if (options.json)
            std::cout << ChordReport::formatJson (report);
        else if (report.outcome.success)
            std::cout << ChordReport::formatText (report);

        if (! report.outcome.success)
            return reportError (report.outcome.message, RenderJob::failed);

        return RenderJob::succeeded;
    }

    /** Written and skipped files on standard output, failures on standard
        error, then the counts. */
    int renderBatch (const RenderOptions& options)
    {
        catchInterrupts();

        const auto summary = BatchRender::run (options, [] { return interruptRequested.load(); }, true);

        // A batch with no files reports only its error and status; no file lines or counts are
        // printed.
        if (summary.total == 0)
            return reportError (summary.error, summary.exitStatus);

        for (const auto* lines : { &summary.written, &summary.skipped })
            for (const auto& line : *lines)
                std::cout << line << "\n";

        // Standard output is flushed before failures go to standard error, so the two keep this
        // order when they share a terminal.
        std::cout.flush();

        for (const auto& line : summary.failed)
            std::cerr << CommandLine::kProgramName << ": " << line << "\n";

        if (summary.error.isNotEmpty())
            std::cerr << CommandLine::kProgramName << ": " << summary.error << "\n";

        std::cerr.flush();
        // The counts line comes last, after standard error was flushed.
        std::cout << summary.countsLine() << std::endl;
        return summary.exitStatus;
    }

    int render (const RenderOptions& options)
    {
        if (options.batch)
            return renderBatch (options);

        catchInterrupts();

        const auto outcome = RenderJob::run (options, [] { return interruptRequested.load(); }, true);

        // Any status but success ends with the job's error alone; the report lines are printed
        // only after a successful render.
        if (outcome.exitStatus != RenderJob::succeeded)
            return reportError (outcome.error, outcome.exitStatus);

        for (const auto& line : outcome.report)
            std::cout << line << "\n";

        return RenderJob::succeeded;
    }
}

int main (int argc, char** argv)
{
    // Sets up JUCE's message manager and GUI-level state for the whole run, before any processor
    // or file work.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray arguments;
    // argv[0] is skipped, and each argument is taken as UTF-8.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    const auto parsed = CommandLine::parse (arguments);

    // A parse failure returns badCommandLine before any command runs.
    if (! parsed.ok())
        return reportError (parsed.error, RenderJob::badCommandLine);

    const auto& options = parsed.options;

    switch (options.command)
    {
        case RenderOptions::Command::help:
            std::cout << CommandLine::helpText();
            return RenderJob::succeeded;

        case RenderOptions::Command::version:
            std::cout << CommandLine::kProgramName << " " << KORVANI_VERSION_STRING << "\n";
            return RenderJob::succeeded;

        case RenderOptions::Command::listPatterns:
            return listPatterns (options);

        case RenderOptions::Command::chords:
            return reportChords (options);

        case RenderOptions::Command::render:
        // Render and preview share one path; render() chooses between a batch and a single job.
        case RenderOptions::Command::preview:
            return render (options);
    }

    // Reached only if command holds a value outside the enumerators listed above.
    return RenderJob::failed;
}
