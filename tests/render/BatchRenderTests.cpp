// korvani-render on several melodies and folders: the built program run on
// small folders the tests write.
#include "render/RenderFixtures.h"

#include "korvani-render/BatchFiles.h"

#include <csignal>
#include <thread>

using namespace RenderFixtures;

namespace
{
    // Pattern id passed with --pattern wherever a test pins the pattern, so single and batch
    // renders use the same one.
    constexpr const char* kPopPattern = "1564_major_Uplifting-Emotional";

    /** A short melody that differs with its seed, so every file's output differs too. */
    std::vector<TrackNote> melodyWithSeed (int seed, int beats = 8)
    {
        std::vector<TrackNote> notes;
        // Pitches stay within 55 to 71, with one beat of 480 per note and 300 long. Seed 1 starts
        // 60, 63, 66; seed 2 starts 65, 68, 71.
        for (int beat = 0; beat < beats; ++beat)
            notes.push_back ({ 1, 55 + (seed * 5 + beat * 3) % 17, beat * 480.0, beat * 480.0 + 300.0 });
        return notes;
    }

    /** melodies/a.mid, b.mid and c.MIDI, notes.txt, and melodies/sub/d.mid and sub/deeper/e.mid. */
    void writeMelodyFolder (const TemporaryFolder& folder)
    {
        // createDirectory makes the whole chain melodies/sub/deeper at once, so every write below
        // has its folder.
        folder.getChildFile ("melodies/sub/deeper").createDirectory();
        writeMelody (folder.getChildFile ("melodies/a.mid"), melodyWithSeed (1));
        // b.mid and c.MIDI are written with other writeMelody arguments than a.mid, and c.MIDI is
        // 20 beats long with an upper-case extension. Batch reading must therefore handle files
        // that are not all alike.
        writeMelody (folder.getChildFile ("melodies/b.mid"), melodyWithSeed (2), 960, 100.0);
        writeMelody (folder.getChildFile ("melodies/c.MIDI"), melodyWithSeed (3, 20), 96);
        writeMelody (folder.getChildFile ("melodies/sub/d.mid"), melodyWithSeed (4));
        writeMelody (folder.getChildFile ("melodies/sub/deeper/e.mid"), melodyWithSeed (5));
        // Not a melody extension. The batch must neither count nor write it, and the folder tests
        // expect it to stay put.
        folder.getChildFile ("melodies/notes.txt").replaceWithText ("not a melody");
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    /** Every file below a folder, as paths relative to it, sorted; hidden ones included. */
    juce::StringArray filesBelow (const juce::File& folder)
    {
        juce::StringArray names;
        // Recursive and files only, so folders themselves never appear. An empty output folder
        // lists as nothing.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            names.add (entry.getFile().getRelativePathFrom (folder));
        // Case-sensitive sort, so "c.MIDI" sits after "b.mid" and before "sub/...". The lists the
        // tests compare against are written in this order.
        names.sort (false);
        return names;
    }

    /** The same melody rendered on its own with the same settings. */
    juce::MemoryBlock singleRender (const TemporaryFolder& folder, const juce::String& melody,
                                    const juce::StringArray& settings)
    {
        // Argument order is the melody, then the shared settings, then -o. The batch runs use the
        // same settings, so only the grouping of files differs.
        auto arguments = settings;
        arguments.insert (0, melody);
        arguments.addArray ({ "-o", "single.mid" });
        const auto run = runRenderer (folder.getFile(), arguments);
        // Non-fatal, so a failed render still returns whatever bytes were read, and the calling
        // test reports its own mismatch too.
        EXPECT_EQ (run.exitStatus, 0) << run.err;
        const auto bytes = bytesOf (folder.getChildFile ("single.mid"));
        // Removed after reading, so each call leaves the working folder as it found it and the
        // next call writes single.mid afresh.
        folder.getChildFile ("single.mid").deleteFile();
        return bytes;
    }

    int linesStartingWith (const std::string& text, const juce::String& start)
    {
        auto count = 0;
        // Splits on line breaks. Used to count the "Wrote " lines the renderer prints once for
        // each file written.
        for (const auto& line : juce::StringArray::fromLines (juce::String (text)))
            if (line.startsWith (start))
                ++count;
        return count;
    }
}

TEST (RenderBatch, FilesAreTheSameAsSingleRendersAtAnyNumberOfJobs)
{
    TemporaryFolder folder;
    writeMelodyFolder (folder);
    // The same settings go to every single and batch run. Any difference in bytes then comes from
    // batching alone.
    const juce::StringArray settings { "--pattern", kPopPattern, "--key", "D", "--loop-bars", "1", "--block-size", "300" };

    const juce::StringArray melodies { "a.mid", "b.mid", "c.MIDI", "sub/d.mid", "sub/deeper/e.mid" };
    std::vector<juce::MemoryBlock> expected;
    // Each reference is a separate run of the program on one melody. These are the bytes every
    // batch output must reproduce.
    for (const auto& melody : melodies)
        expected.push_back (singleRender (folder, "melodies/" + melody, settings));

    // Every melody differs, so a file landing under another's name would show.
    for (size_t i = 1; i < expected.size(); ++i)
        ASSERT_NE (expected[i], expected[0]);

    // One to 16 jobs. 16 is more than the five files, so some workers get nothing.
    for (const auto* jobs : { "1", "2", "3", "16" })
    {
        SCOPED_TRACE (jobs);
        // A separate output folder for each job count. An existing output is skipped, not
        // replaced, so a shared folder would make every run after the first skip all five.
        const auto output = juce::String ("out-") + jobs;
        auto arguments = settings;
        arguments.addArray ({ "melodies", "--recursive", "--jobs", jobs, "-o", output });

        const auto run = runRenderer (folder.getFile(), arguments);
        ASSERT_EQ (run.exitStatus, 0) << run.err;
        // A clean run prints nothing on stderr. Progress and the summary go to stdout only.
        EXPECT_TRUE (run.err.empty()) << run.err;
        // Five files, five "Wrote " lines. notes.txt is neither rendered nor counted.
        EXPECT_EQ (linesStartingWith (run.out, "Wrote "), 5);
        EXPECT_TRUE (juce::String (run.out).contains ("5 files: 5 written, 0 skipped, 0 failed")) << run.out;

        // Nothing else is left in the folder, temporary files included.
        EXPECT_EQ (filesBelow (folder.getChildFile (output)), melodies);

        // melodies and expected share indices, so each output is checked against the render of the
        // melody with its own relative path.
        for (int i = 0; i < melodies.size(); ++i)
            EXPECT_EQ (bytesOf (folder.getChildFile (output + "/" + melodies[i])), expected[(size_t) i]) << melodies[i];
    }
}

TEST (RenderBatch, OutputNamesFollowTheInputsAndTheSuffix)
{
    // One invocation. The -o out is appended later, and written lists what must exist below out/
    // afterwards, in sorted order.
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        juce::StringArray written;   // below out/
    };

    // The cases cover the output layout: without --recursive only top-level melodies, with it the
    // subfolders mirrored, a suffix before the extension, and files named one by one written flat.
    // A single file with --jobs is still a batch, so -o is a folder.
    const std::vector<Case> cases {
        { "a folder without its subfolders", { "melodies" }, { "a.mid", "b.mid", "c.MIDI" } },
        { "a folder and its subfolders", { "melodies", "--recursive" },
          { "a.mid", "b.mid", "c.MIDI", "sub/d.mid", "sub/deeper/e.mid" } },
        { "a suffix before the extension", { "melodies/sub", "--recursive", "--suffix", ".in D" },
          { "d.in D.mid", "deeper/e.in D.mid" } },
        { "files named one by one, whatever their folder", { "melodies/a.mid", "melodies/sub/deeper/e.mid", "--suffix=-x" },
          { "a-x.mid", "e-x.mid" } },
        { "one file with an option only several have", { "melodies/b.mid", "--jobs", "1" }, { "b.mid" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh folder for each case, so outputs from an earlier case cannot be skipped as
        // already there.
        TemporaryFolder folder;
        writeMelodyFolder (folder);

        auto arguments = c.arguments;
        arguments.addArray ({ "-o", "out" });
        const auto run = runRenderer (folder.getFile(), arguments);

        ASSERT_EQ (run.exitStatus, 0) << run.err;
        EXPECT_EQ (filesBelow (folder.getChildFile ("out")), c.written);
        // One "Wrote " line for each file found, so nothing is written without being reported, or
        // reported without being written.
        EXPECT_EQ (linesStartingWith (run.out, "Wrote "), c.written.size());
    }
}

TEST (RenderBatch, ABrokenFileIsReportedAndTheOthersAreStillWritten)
{
    TemporaryFolder folder;
    writeMelodyFolder (folder);
    // A text file with a .mid name: picked up by extension, then refused by the reader.
    folder.getChildFile ("melodies/broken.mid").replaceWithText ("MThd, or so it says");
    // A valid MIDI file with no notes. It is refused as having nothing to render.
    writeMelody (folder.getChildFile ("melodies/silent.mid"), {});

    // Not recursive: a.mid, b.mid, c.MIDI, broken.mid and silent.mid make five. Two jobs let the
    // failures and the good files run side by side.
    const auto run = runRenderer (folder.getFile(), { "melodies", "--jobs", "2", "-o", "out" });

    // Any failure makes the exit status 1, even though the other files were written.
    EXPECT_EQ (run.exitStatus, 1);
    EXPECT_EQ (filesBelow (folder.getChildFile ("out")), (juce::StringArray { "a.mid", "b.mid", "c.MIDI" }));

    // One line for each failure, naming the file and why.
    const auto errors = juce::StringArray::fromLines (juce::String (run.err).trimEnd());
    // The lines are compared as a whole list in this order, each naming the input as given on the
    // command line, then the reason.
    EXPECT_EQ (errors, (juce::StringArray { "korvani-render: melodies/broken.mid: broken.mid doesn't look like a MIDI file.",
                                            "korvani-render: melodies/silent.mid: There are no notes in silent.mid." }));
    EXPECT_TRUE (juce::String (run.out).contains ("5 files: 3 written, 0 skipped, 2 failed")) << run.out;
}

TEST (RenderBatch, ExistingFilesAreKeptUnlessOverwriteIsGiven)
{
    TemporaryFolder folder;
    writeMelodyFolder (folder);
    // Default settings on both sides, so the overwritten file must equal a plain single render of
    // a.mid.
    const auto expected = singleRender (folder, "melodies/a.mid", {});
    folder.getChildFile ("out").createDirectory();
    // A placeholder at the exact output path a.mid would take.
    folder.getChildFile ("out/a.mid").replaceWithText ("keep me");

    // Without --overwrite the existing file is kept. This counts as a skip, not a failure, so the
    // exit status stays 0.
    const auto kept = runRenderer (folder.getFile(), { "melodies", "-o", "out" });
    EXPECT_EQ (kept.exitStatus, 0) << kept.err;
    EXPECT_EQ (folder.getChildFile ("out/a.mid").loadFileAsString(), "keep me");
    EXPECT_TRUE (juce::String (kept.out).contains ("Skipped " + folder.getChildFile ("out/a.mid").getFullPathName()
                                                   + ": it is already there (--overwrite replaces it)")) << kept.out;
    // Three top-level melodies: b.mid and c.MIDI written, a.mid skipped.
    EXPECT_TRUE (juce::String (kept.out).contains ("3 files: 2 written, 1 skipped, 0 failed")) << kept.out;

    // Same run again with --overwrite. Now all three are written, and a.mid holds real output
    // instead of the placeholder.
    const auto replaced = runRenderer (folder.getFile(), { "melodies", "-o", "out", "--overwrite" });
    EXPECT_EQ (replaced.exitStatus, 0) << replaced.err;
    EXPECT_EQ (bytesOf (folder.getChildFile ("out/a.mid")), expected);
    EXPECT_TRUE (juce::String (replaced.out).contains ("3 files: 3 written, 0 skipped, 0 failed")) << replaced.out;
}

TEST (RenderBatch, NoMelodyIsReplacedOrWrittenTwice)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        juce::String error;       // the one failure reported
        juce::StringArray after;  // the files below the working folder's melodies/ afterwards
    };

    // The melodies tree as writeMelodyFolder leaves it. Every case must end with exactly this, so
    // no output, temporary or otherwise, lands among the melodies.
    const juce::StringArray untouched { "a.mid", "b.mid", "c.MIDI", "notes.txt", "sub/d.mid", "sub/deeper/e.mid" };

    // Each case is refused before anything is written. The cases are an output folder equal to the
    // input folder, two inputs sharing a base name, and one file named twice through a "..". The
    // message names the clashing input and suggests --suffix.
    const std::vector<Case> cases {
        { "the output folder is the melodies' own", { "melodies/sub", "-o", "melodies/sub" },
          "melodies/sub/d.mid: its snapped file would replace it; choose another output folder or add a --suffix.",
          untouched },
        { "two melodies of one name", { "melodies/a.mid", "other/a.mid", "-o", "out" },
          "other/a.mid: melodies/a.mid is written to out/a.mid as well; render them apart or add a --suffix.",
          untouched },
        { "one melody named twice", { "melodies/sub/d.mid", "melodies/sub/deeper/../d.mid", "-o", "out" },
          "melodies/sub/d.mid: melodies/sub/d.mid is written to out/d.mid as well; render them apart or add a --suffix.",
          untouched },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        writeMelodyFolder (folder);
        // Same base name as melodies/a.mid with a different seed, so the second case has two
        // distinct melodies that would land on out/a.mid.
        writeMelody (folder.getChildFile ("other/a.mid"), melodyWithSeed (6));
        // d.mid is the file the first and third cases would overwrite or write twice. Its bytes
        // must be unchanged afterwards.
        const auto before = bytesOf (folder.getChildFile ("melodies/sub/d.mid"));

        const auto run = runRenderer (folder.getFile(), c.arguments);

        EXPECT_EQ (run.exitStatus, 1);
        // The whole of stderr is a single line, so exactly one failure is reported for each case.
        EXPECT_EQ (juce::String (run.err).trimEnd(), "korvani-render: " + c.error);
        EXPECT_EQ (filesBelow (folder.getChildFile ("melodies")), c.after);
        EXPECT_EQ (bytesOf (folder.getChildFile ("melodies/sub/d.mid")), before);
    }
}

TEST (RenderBatch, AnOutputFolderInsideTheMelodiesIsNotReadAgain)
{
    TemporaryFolder folder;
    writeMelodyFolder (folder);

    // Outputs go into melodies/snapped with -s, inside the tree the recursive run reads.
    const auto first = runRenderer (folder.getFile(), { "melodies", "--recursive", "--suffix", "-s", "-o", "melodies/snapped" });
    ASSERT_EQ (first.exitStatus, 0) << first.err;

    // A second identical run. If the snapped outputs were read as inputs it would find ten files,
    // not five, and would write new -s-s files.
    const auto second = runRenderer (folder.getFile(), { "melodies", "--recursive", "--suffix", "-s", "-o", "melodies/snapped" });
    EXPECT_EQ (second.exitStatus, 0) << second.err;
    // All five outputs already exist, so all five are skipped and none is replaced.
    EXPECT_TRUE (juce::String (second.out).contains ("5 files: 0 written, 5 skipped, 0 failed")) << second.out;
}

TEST (RenderBatch, InterruptStartsNoFurtherFileAndLeavesNoPartialOne)
{
    // Many slow files (tiny blocks), all the same melody: each written file must equal the one reference.
    TemporaryFolder folder;
    // Forty files, so the run cannot finish before the interrupt arrives once the first file
    // appears.
    constexpr int kFiles = 40;
    // Block size 16 slows each render, widening the window in which an interrupt finds files in
    // progress.
    const juce::StringArray settings { "--pattern", kPopPattern, "--block-size", "16" };
    std::vector<TrackNote> melody;
    // One 64-beat melody for every file. Any written file can then be compared with the single
    // reference render.
    for (int beat = 0; beat < 64; ++beat)
        melody.push_back ({ 1, 60 + beat % 7, beat * 480.0, beat * 480.0 + 400.0 });

    folder.getChildFile ("melodies").createDirectory();
    for (int i = 0; i < kFiles; ++i)
        writeMelody (folder.getChildFile ("melodies/m" + juce::String (i).paddedLeft ('0', 2) + ".mid"), melody);

    const auto expected = singleRender (folder, "melodies/m00.mid", settings);
    const auto output = folder.getChildFile ("out");

    auto arguments = settings;
    arguments.addArray ({ "melodies", "--jobs", "2", "-o", "out" });
    // Started without waiting, so the test can watch the output folder and interrupt the run
    // midway.
    StartedRenderer renderer (folder.getFile(), arguments);
    ASSERT_GT (renderer.pid(), 0);

    // Interrupted once the first files are written, while others are being rendered.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (filesBelow (output).isEmpty() && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    // SIGINT, as a terminal Ctrl-C would send, after at least one file is complete.
    kill (renderer.pid(), SIGINT);
    const auto run = renderer.finish();

    // An interrupted run exits with 130, not 0 or 1.
    EXPECT_EQ (run.exitStatus, 130);
    const auto written = filesBelow (output);
    EXPECT_FALSE (written.isEmpty());
    // At least one file was already written, and not all 40. Files not yet started are never begun
    // after the interrupt.
    EXPECT_LT (written.size(), kFiles) << "it went on starting files";

    // Only complete files, no temporary: each one is what a render on its own writes.
    for (const auto& name : written)
        EXPECT_EQ (bytesOf (output.getChildFile (name)), expected) << name;

    // Exactly the files on disk were reported as written.
    EXPECT_EQ (linesStartingWith (run.out, "Wrote "), written.size());
    // The interrupt is announced on stderr with the program's prefix.
    EXPECT_TRUE (juce::String (run.err).contains ("korvani-render: interrupted; ")) << run.err;
}

TEST (RenderBatch, OutputNameKeepsTheExtensionLast)
{
    struct Case
    {
        const char* input;
        const char* output;
    };

    // The suffix goes before the last extension only, keeping its case. A name with no extension
    // gets it at the end. A lone ".mid" counts as a name without an extension, giving ".mid-x".
    const std::vector<Case> cases {
        { "melody.mid", "melody-x.mid" },
        { "take.2.MIDI", "take.2-x.MIDI" },
        { "no-extension", "no-extension-x" },
        { ".mid", ".mid-x" },
    };

    // Tested directly on BatchFiles, without running the program.
    for (const auto& c : cases)
        EXPECT_EQ (BatchFiles::outputName (c.input, "-x"), c.output) << c.input;
}
