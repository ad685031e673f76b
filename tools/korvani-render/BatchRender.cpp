/*
 * Renders a batch of melody files into one output folder. run reads the shared setup once,
 * collects the entries and makes the output folder. It then sorts each entry into failed, skipped
 * or queued before anything is written. A Renderer hands the queued files out to worker threads
 * through an atomic counter, while the calling thread redraws the progress bar every 50 ms.
 * Results go back to each file's place in input order and are tallied into a Summary. The
 * Summary's status is interrupted when any file was not finished, and failed when any file failed.
 */
#include "korvani-render/BatchRender.h"

#include "korvani-render/BatchFiles.h"
#include "korvani-render/ProgressBar.h"
#include "korvani-render/RenderJob.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace BatchRender
{
    namespace
    {
        // Where a file ended up. waiting is the default until a worker stores a result, and run
        // counts it with interrupted as not started.
        enum class State
        {
            waiting,
            written,
            skipped,
            failed,
            interrupted
        };

        // One file's outcome and the line the summary lists it under; interrupted results carry an
        // empty line.
        struct FileResult
        {
            State state = State::waiting;
            juce::String line;
        };

        // How often, in milliseconds, the calling thread wakes to redraw the progress bar when no
        // file has finished in the meantime.
        constexpr int kProgressPollMs = 50;

        /** The output folder, made when it is missing; false with the reason when it can't be. */
        bool makeOutputFolder (const juce::File& folder, juce::String& error)
        {
            if (folder.isDirectory())
                return true;

            // Anything else already at that path, or a symbolic link that doesn't lead to a
            // folder, is refused rather than made over.
            if (folder.exists() || folder.isSymbolicLink())
            {
                error = "Couldn't write into " + folder.getFullPathName() + ": it is not a folder.";
                return false;
            }

            if (const auto made = folder.createDirectory(); made.failed())
            {
                error = "Couldn't make the folder " + folder.getFullPathName() + ": " + made.getErrorMessage();
                return false;
            }

            return true;
        }

        // Used both for outputs found before rendering starts and for outputs that appear while a
        // file is being rendered.
        juce::String skippedLine (const BatchFiles::Entry& entry)
        {
            return "Skipped " + entry.output.getFullPathName() + ": it is already there (--overwrite replaces it)";
        }

        /** Runs the files, a few at once, each on one thread from start to end. */
        class Renderer
        {
        public:
            // fractions holds one atomic progress value per entry, so workers write and the
            // polling thread reads without the mutex. Every reference held here must outlive the
            // Renderer.
            Renderer (const RenderOptions& o, const RenderJob::Setup& s, const std::vector<BatchFiles::Entry>& e,
                      std::vector<FileResult>& r, const std::function<bool()>& interrupt)
                : options (o), setup (s), entries (e), results (r), interruptRequested (interrupt),
                  fractions (std::make_unique<std::atomic<double>[]> (e.size()))
            {
                for (size_t i = 0; i < entries.size(); ++i)
                    fractions[i].store (0.0);
            }

            void run (int jobs, ProgressBar& progressBar)
            {
                std::vector<std::thread> workers;
                // jobs is clamped to 1..number of entries: 3 files with --jobs 8 use 3 threads. An
                // empty list, or jobs 0, still starts one thread, which finds nothing and returns.
                const auto threads = juce::jlimit (1, juce::jmax (1, (int) entries.size()), jobs);

                for (int i = 0; i < threads; ++i)
                    workers.emplace_back ([this] { work(); });

                for (;;)
                {
                    std::unique_lock<std::mutex> lock (mutex);
                    // Returns true as soon as every entry has finished, else false after 50 ms.
                    // finished is copied under the lock, and the lock is released before drawing;
                    // with zero entries the predicate holds at once.
                    const auto allDone = finishedChanged.wait_for (lock, std::chrono::milliseconds (kProgressPollMs),
                                                                   [this] { return finished == entries.size(); });
                    const auto done = finished;
                    lock.unlock();

                    if (allDone)
                        break;

                    // The bar shows the mean of the per-file fractions: 4 files at 1, 1, 0.5 and 0
                    // give 2.5 / 4 = 0.625. The label counts only finished files.
                    auto fraction = 0.0;
                    for (size_t i = 0; i < entries.size(); ++i)
                        fraction += fractions[i].load (std::memory_order_relaxed);

                    progressBar.setLabel (juce::String (done) + "/" + juce::String (entries.size()) + " files");
                    progressBar.update (fraction / (double) entries.size());
                }

                // Every entry has finished by now; join waits for each worker to make its last
                // fetch_add past the end and return.
                for (auto& worker : workers)
                    worker.join();

                progressBar.finish();
            }

        private:
            // An empty std::function means no interrupt can ever be requested.
            bool interrupted() const { return interruptRequested && interruptRequested(); }

            void work()
            {
                for (;;)
                {
                    // The atomic counter hands each index to exactly one worker, so files start in
                    // input order, though they may finish in any order.
                    const auto index = next.fetch_add (1);
                    if (index >= entries.size())
                        return;

                    // Checked before each file: after an interrupt, the remaining files are marked
                    // interrupted without being read. The fraction is set to 1 whatever the
                    // outcome, so the bar counts the file as done.
                    auto result = interrupted() ? FileResult { State::interrupted, {} } : renderOne (index);
                    fractions[index].store (1.0, std::memory_order_relaxed);

                    // results and finished are shared with run's polling loop. notify_all wakes
                    // that loop so it doesn't wait out the 50 ms after the last file.
                    const std::lock_guard<std::mutex> lock (mutex);
                    results[index] = std::move (result);
                    ++finished;
                    finishedChanged.notify_all();
                }
            }

            // Reads the melody, renders it with per-file options, and maps the outcome to a state:
            // interrupt first, then a kept existing file, then failure, then written.
            FileResult renderOne (size_t index)
            {
                const auto& entry = entries[index];
                const auto failedWith = [&entry] (const juce::String& reason)
                {
                    return FileResult { State::failed, entry.name + ": " + reason };
                };

                MelodyFile melody;
                juce::String error;
                if (! RenderJob::readMelody (entry.input, melody, error))
                    return failedWith (error);

                // A copy per call, so threads never share melodyFile or outputFile; every other
                // setting stays as given.
                auto fileOptions = options;
                fileOptions.melodyFile = entry.input;
                fileOptions.outputFile = entry.output;

                auto& fraction = fractions[index];
                // The callback stores this file's fraction and returns false once an interrupt is
                // requested. The last argument is true when --overwrite was not given.
                const auto outcome = RenderJob::render (fileOptions, melody, setup, [this, &fraction] (double done)
                {
                    fraction.store (done, std::memory_order_relaxed);
                    return ! interrupted();
                }, ! options.overwrite);

                // An interrupted file gets no line; run counts it as not written.
                if (outcome.exitStatus == RenderJob::interrupted)
                    return { State::interrupted, {} };

                // Something else wrote it meanwhile: kept, like a file that was there from the start.
                if (outcome.keptExisting)
                    return { State::skipped, skippedLine (entry) };

                if (outcome.exitStatus != RenderJob::succeeded)
                    return failedWith (outcome.error);

                // A written file's line is the render's report lines joined with "; ".
                return { State::written, outcome.report.joinIntoString ("; ") };
            }

            const RenderOptions& options;
            const RenderJob::Setup& setup;
            const std::vector<BatchFiles::Entry>& entries;
            std::vector<FileResult>& results;
            const std::function<bool()>& interruptRequested;
            std::unique_ptr<std::atomic<double>[]> fractions;

            // The next index to hand out. Each worker's final fetch_add takes it past the end.
            std::atomic<size_t> next { 0 };
            std::mutex mutex;
            std::condition_variable finishedChanged;
            // How many results have been stored; read and written only under mutex.
            size_t finished = 0;
        };

        // The Summary for a run that stops before any file: only the status and error are set, and
        // total stays 0.
        Summary failure (int status, const juce::String& error)
        {
            Summary summary;
            summary.exitStatus = status;
            summary.error = error;
            return summary;
        }
    }

    // For total 5 with 3 written, 1 skipped and 1 failed this gives "5 files: 3 written, 1
    // skipped, 1 failed". A notStarted of 2 appends ", 2 not written (interrupted)".
    juce::String Summary::countsLine() const
    {
        auto line = juce::String (total) + (total == 1 ? " file: " : " files: ")
                  + juce::String (written.size()) + " written, " + juce::String (skipped.size()) + " skipped, "
                  + juce::String (failed.size()) + " failed";

        if (notStarted > 0)
            line << ", " << notStarted << " not written (interrupted)";

        return line;
    }

    int defaultJobs()
    {
        return juce::jmax (1, juce::SystemStats::getNumCpus());
    }

    Summary run (const RenderOptions& options, const std::function<bool()>& interruptRequested, bool showProgress)
    {
        // What every file shares is read once, before anything is written.
        RenderJob::Setup setup;
        RenderJob::Outcome setupFailure;
        // A failed prepare returns its own status and error, before any file is collected or
        // folder made.
        if (! RenderJob::prepare (options, setup, setupFailure))
            return failure (setupFailure.exitStatus, setupFailure.error);

        std::vector<BatchFiles::Entry> entries;
        juce::String error;
        // Short-circuit: when collecting fails, the output folder is not made.
        if (! BatchFiles::collect (options, entries, error) || ! makeOutputFolder (options.outputFile, error))
            return failure (RenderJob::failed, error);

        // Decided before any file is written: what is already there stays.
        std::vector<FileResult> results (entries.size());
        std::vector<BatchFiles::Entry> toRender;
        std::vector<size_t> renderedIndex;

        // Checked in this order: a problem fails the entry. An output already there is skipped
        // unless --overwrite is given, and a symbolic link counts as there whether or not it leads
        // anywhere. A parent folder that can't be made fails the entry. Anything else is queued,
        // and renderedIndex records its place in entries.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& entry = entries[i];

            if (entry.problem.isNotEmpty())
                results[i] = { State::failed, entry.name + ": " + entry.problem };
            else if (! options.overwrite && (entry.output.exists() || entry.output.isSymbolicLink()))
                results[i] = { State::skipped, skippedLine (entry) };
            else if (const auto made = entry.output.getParentDirectory().createDirectory(); made.failed())
                results[i] = { State::failed, entry.name + ": couldn't make the folder "
                                                   + entry.output.getParentDirectory().getFullPathName() + ": "
                                                   + made.getErrorMessage() };
            else
            {
                toRender.push_back (entry);
                renderedIndex.push_back (i);
            }
        }

        {
            // rendered is indexed like toRender, and is copied back through renderedIndex so the
            // summary keeps input order. The Renderer and the progress bar are gone before the
            // summary is built.
            std::vector<FileResult> rendered (toRender.size());
            ProgressBar progressBar ({}, showProgress);
            Renderer (options, setup, toRender, rendered, interruptRequested)
                .run (options.jobs.value_or (defaultJobs()), progressBar);

            for (size_t i = 0; i < rendered.size(); ++i)
                results[renderedIndex[i]] = std::move (rendered[i]);
        }

        Summary summary;
        // total counts every entry, including those failed or skipped before rendering.
        summary.total = (int) entries.size();

        for (const auto& result : results)
        {
            switch (result.state)
            {
                case State::written:     summary.written.add (result.line); break;
                case State::skipped:     summary.skipped.add (result.line); break;
                case State::failed:      summary.failed.add (result.line); break;
                // waiting remains only when no worker stored a result for that entry.
                case State::waiting:
                case State::interrupted: ++summary.notStarted; break;
            }
        }

        // An interrupt outranks failures. With neither, exitStatus stays 0, so skipped files alone
        // don't fail the run.
        if (summary.notStarted > 0)
        {
            summary.exitStatus = RenderJob::interrupted;
            summary.error = "interrupted; " + juce::String (summary.notStarted)
                          + (summary.notStarted == 1 ? " file was" : " files were") + " not written";
        }
        else if (! summary.failed.isEmpty())
        {
            summary.exitStatus = RenderJob::failed;
        }

        return summary;
    }
}
