/*
 * Checks the command-line parser of the offline renderer. The tests cover how each option lands in
 * the parsed options, which option combinations are refused and with what message, and when the
 * arguments make a batch rather than a single render. Each test feeds a StringArray straight to
 * CommandLine::parse and inspects the Parsed result: ok() with options, or an error text. Relative
 * file names are resolved against the current working directory, so expected files are built the
 * same way.
 */
#include "korvani-render/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
    CommandLine::Parsed parse (const juce::StringArray& arguments)
    {
        return CommandLine::parse (arguments);
    }

    // Expected value for any relative path option. The parser resolves relative names against the
    // working directory the test process runs in.
    juce::File inWorkingDirectory (const char* name)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (name);
    }
}

TEST (RenderCommandLine, ReadsEveryOptionIntoItsField)
{
    // Both "--name value" and "--name=value" forms appear here (--shift=-2, --wav=out.wav).
    // Negative values are accepted in either form.
    const auto parsed = parse ({ "melody.mid", "--pattern", "1564_major_Uplifting-Emotional", "--key", "Bb",
                                 "--loop-bars", "8", "--rotation", "-1", "--snap", "key", "--spread", "off",
                                 "--shift=-2", "--bypass", "--tempo", "92.5", "--sample-rate", "44100",
                                 "--block-size", "64", "-o", "out.mid", "--wav=out.wav", "--state", "s.xml" });
    ASSERT_TRUE (parsed.ok()) << parsed.error;

    const auto& o = parsed.options;
    EXPECT_EQ (o.command, RenderOptions::Command::render);
    EXPECT_EQ (o.melodyFile, inWorkingDirectory ("melody.mid"));
    EXPECT_EQ (o.outputFile, inWorkingDirectory ("out.mid"));
    EXPECT_EQ (o.wavFile, inWorkingDirectory ("out.wav"));
    EXPECT_EQ (o.stateFile, inWorkingDirectory ("s.xml"));
    EXPECT_EQ (o.patternId, "1564_major_Uplifting-Emotional");
    // A key name becomes a semitone offset from C. Bb gives 10.
    EXPECT_EQ (o.keyOffset, 10);
    EXPECT_EQ (o.loopBars, 8);
    EXPECT_EQ (o.rotation, -1);
    // The word "key" for --snap is stored as mode number 1, and "off" for --spread is stored as
    // false.
    EXPECT_EQ (o.snapMode, 1);
    EXPECT_EQ (o.spread, false);
    EXPECT_EQ (o.shift, -2);
    EXPECT_TRUE (o.bypass);
    EXPECT_EQ (o.tempo, 92.5);
    EXPECT_EQ (o.sampleRate, 44100.0);
    EXPECT_EQ (o.blockSize, 64);
    // A pattern chosen by id, with no --index, does not select from the filtered list.
    EXPECT_FALSE (o.selectsByList());
}

TEST (RenderCommandLine, ListOptionsAndTheirDefaults)
{
    const auto row = parse ({ "melody.mid", "--index", "3", "-o", "out.mid" });
    ASSERT_TRUE (row.ok()) << row.error;
    // --index alone leaves the mode filter at the all-modes sentinel, so the index counts over
    // every mode.
    EXPECT_EQ (row.options.mode, PatternBrowser::kAllModesSentinel);
    EXPECT_EQ (row.options.index, 3);

    const auto filtered = parse ({ "--list-patterns", "--mode", "Harmonic Minor", "--chord-count", "1, 3",
                                   "--quality", "triads,5-notes", "--mood", "Dark", "--json" });
    ASSERT_TRUE (filtered.ok()) << filtered.error;
    const auto& o = filtered.options;
    EXPECT_EQ (o.command, RenderOptions::Command::listPatterns);
    // Mode names are matched loosely and stored in their underscore form: "Harmonic Minor" becomes
    // "harmonic_minor".
    EXPECT_EQ (o.mode, "harmonic_minor");
    // Chord counts 1 to 4 map to flags 0 to 3, and spaces after commas are allowed. "1, 3" sets
    // flags 0 and 2.
    EXPECT_EQ (o.filters.chordCounts, (std::array<bool, 4> { true, false, true, false }));
    // Qualities map in the order triads, 4-notes, 5-notes, so "triads,5-notes" sets flags 0 and 2.
    EXPECT_EQ (o.filters.qualities, (std::array<bool, 3> { true, false, true }));
    EXPECT_EQ (o.filters.descriptor, "Dark");
    EXPECT_TRUE (o.json);

    EXPECT_EQ (parse ({ "--list-patterns" }).options.mode, PatternBrowser::kAllModesSentinel);
    EXPECT_EQ (parse ({ "--list-patterns", "--mode", "vessa-favorites" }).options.mode,
               PatternBrowser::kVessaFavoritesModeSentinel);
}

TEST (RenderCommandLine, RefusesOptionsThatDoNotBelongTogether)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* error;
    };

    // Each case breaks exactly one rule. The check looks for a substring of the message, so the
    // wording around it may change without failing the test.
    const std::vector<Case> cases {
        { { "melody.mid", "--pattern", "x", "--mode", "major", "-o", "o.mid" }, "either with --pattern or with --mode" },
        { { "melody.mid", "--pattern", "x", "--mood", "Dark", "-o", "o.mid" }, "either with --pattern or with --mode" },
        { { "melody.mid", "--preview", "-o", "o.mid" }, "--preview renders the progression itself" },
        { { "melody.mid", "other.mid" }, "several melodies or a folder need the output folder: give -o FOLDER" },
        { { "melody.mid", "other.mid", "--wav", "x.wav", "-o", "out" }, "--wav can't be used for several melodies" },
        { { "melody.mid", "--jobs", "0", "-o", "out" }, "--jobs must be a whole number from 1 to 256" },
        { { "melody.mid", "--jobs", "two", "-o", "out" }, "--jobs must be a whole number from 1 to 256" },
        { { "melody.mid", "--suffix", "../up", "-o", "out" }, "--suffix can't contain a slash" },
        { { "melody.mid", "--suffix", "a\\b", "-o", "out" }, "--suffix can't contain a slash" },
        { { "melody.mid", "--suffix", "a\nb", "-o", "out" }, "--suffix can't contain a slash" },
        { { "melody.mid", "--suffix=", "-o", "out" }, "--suffix needs a text" },
        { { "melody.mid", "--overwrite=yes", "-o", "out" }, "--overwrite takes no value" },
        { { "--preview", "--jobs", "2", "-o", "o.mid" }, "--jobs can't be used with --preview" },
        { { "--chords", "a.mid", "--recursive" }, "--recursive can't be used with --chords" },
        { { "melody.mid", "", "-o", "out" }, "an empty melody file name" },
        { { "melody.mid", "-o", "same.mid", "--wav", "same.mid" }, "--output and --wav name the same file" },
        { { "melody.mid", "--json", "-o", "o.mid" }, "--json can't be used" },
        { { "melody.mid", "--bars", "2", "-o", "o.mid" }, "--bars can't be used without --preview" },
        { { "--chords", "a.mid", "--key", "D" }, "--key can't be used with --chords" },
        { { "--chords", "a.mid", "--mode", "major" }, "--mode can't be used with --chords" },
        { { "--list-patterns", "--wav", "x.wav" }, "--wav can't be used with --list-patterns" },
        { { "--list-patterns", "--index", "2" }, "--index can't be used with --list-patterns" },
        { { "--list-patterns", "melody.mid" }, "a melody file can't be used" },
        { { "--preview=yes" }, "--preview takes no value" },
        { { "--chord-count", "0", "--list-patterns" }, "--chord-count takes chord counts from 1 to 4" },
        { { "--quality", "sevenths", "--list-patterns" }, "--quality takes triads, 4-notes and 5-notes" },
        { { "--mode", "aeolian", "--list-patterns" }, "--mode must be one of" },
        { {}, "no melody file given" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto parsed = parse (c.arguments);
        EXPECT_FALSE (parsed.ok());
        EXPECT_TRUE (parsed.error.contains (c.error)) << parsed.error;
    }
}

TEST (RenderCommandLine, SeveralInputsAFolderOrABatchOptionMakeABatch)
{
    struct Case
    {
        juce::StringArray arguments;
        bool batch;
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();

    // A batch comes from several inputs, from a folder as input (the system temp folder, which
    // always exists), or from any one of --suffix, --overwrite, --recursive or --jobs, even with a
    // single file.
    const std::vector<Case> cases {
        { { "melody.mid", "-o", "out.mid" }, false },
        { { "melody.mid", "other.mid", "-o", "out" }, true },
        { { folder, "-o", "out" }, true },
        { { "melody.mid", "--suffix", "-s", "-o", "out" }, true },
        { { "melody.mid", "--overwrite", "-o", "out" }, true },
        { { "melody.mid", "--recursive", "-o", "out" }, true },
        { { "melody.mid", "--jobs=3", "-o", "out" }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto parsed = parse (c.arguments);
        ASSERT_TRUE (parsed.ok()) << parsed.error;
        EXPECT_EQ (parsed.options.batch, c.batch);
        // In both single and batch runs, melodyFile mirrors the first input.
        EXPECT_EQ (parsed.options.melodyFile, parsed.options.inputs.getFirst());
    }

    // With a batch, -o names the output folder, and every batch option is kept in its own field.
    const auto parsed = parse ({ "a.mid", "b.mid", "--recursive", "--suffix", "-in D", "--overwrite", "--jobs", "4", "-o", "out" });
    ASSERT_TRUE (parsed.ok()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ (o.inputs, (juce::Array<juce::File> { inWorkingDirectory ("a.mid"), inWorkingDirectory ("b.mid") }));
    EXPECT_EQ (o.outputFile, inWorkingDirectory ("out"));
    EXPECT_TRUE (o.recursive);
    EXPECT_EQ (o.suffix, "-in D");
    EXPECT_TRUE (o.overwrite);
    EXPECT_EQ (o.jobs, 4);
}

TEST (RenderCommandLine, HelpAndVersionNeedNothingElse)
{
    // Help and version are recognised even with no melody file, which would otherwise be refused.
    EXPECT_EQ (parse ({ "--help" }).options.command, RenderOptions::Command::help);
    EXPECT_EQ (parse ({ "-h" }).options.command, RenderOptions::Command::help);
    EXPECT_EQ (parse ({ "--version" }).options.command, RenderOptions::Command::version);
    EXPECT_TRUE (CommandLine::helpText().contains ("Examples:"));
}
