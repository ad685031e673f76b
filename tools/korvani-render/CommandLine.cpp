/*
 * Turns korvani-render's argument list into a RenderOptions value plus a one-line error, and also
 * supplies the help text and conversions between mode names and the browser's mode strings. A
 * private Reader walks the arguments once. It sends each option through a static table of
 * handlers, which take their value either after "=" or from the next argument, and it collects
 * bare arguments as melody inputs. Only the first failure is kept, and it stops the walk.
 * checkCombination then refuses options that mean nothing to the chosen command, decides whether a
 * render is a batch, fills in a default mode and insists on an output. parse is the single entry
 * point, and each call builds a fresh Reader, so no state carries over between calls.
 */
#include "korvani-render/CommandLine.h"

#include "korvani-render/ChordNames.h"
#include "model/Snapping.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace CommandLine
{
    namespace
    {
        using Command = RenderOptions::Command;

        // Wraps a user's value in double quotes for error messages. Quotes inside the value are
        // not escaped.
        juce::String quoted (const juce::String& text)
        {
            return "\"" + text + "\"";
        }

        // Accepts an optional single sign followed by 1 to 9 decimal digits, then checks the
        // range. For example, "+12" passes as 12, while "1.5", "12abc", "-", "--5" and "" are all
        // refused. Nine digits stay below 999,999,999, so getIntValue cannot overflow an int.
        bool parseInt (const juce::String& text, int minimum, int maximum, int& value)
        {
            const auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;

            if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
                return false;

            // Parses the full text, sign included. The digit check above has already excluded
            // everything getIntValue would silently skip or truncate.
            value = text.getIntValue();
            return value >= minimum && value <= maximum;
        }

        // Requires strtod to consume the whole string, so "120bpm" fails because end stops short.
        // A leading space is still accepted, since strtod skips it. The isfinite test refuses
        // "inf" and "nan", which strtod would otherwise accept.
        bool parseNumber (const juce::String& text, double minimum, double maximum, double& value)
        {
            const auto utf8 = text.toStdString();
            char* end = nullptr;
            // strtod sets errno only when something goes wrong (for example ERANGE on overflow),
            // so errno is cleared first to avoid reading a stale value.
            errno = 0;
            value = std::strtod (utf8.c_str(), &end);

            return ! utf8.empty() && end == utf8.c_str() + utf8.size() && errno == 0
                && std::isfinite (value) && value >= minimum && value <= maximum;
        }

        // Splits on commas with no quote characters, trims each piece and drops empty ones. So "1,
        // ,3," gives ["1", "3"], and "," gives an empty array, which the callers report as a
        // missing value.
        juce::StringArray listItems (const juce::String& text)
        {
            juce::StringArray items;
            items.addTokens (text, ",", {});
            items.trim();
            items.removeEmptyStrings();
            return items;
        }

        /** Lower case without spaces, dashes, underscores or apostrophes, for lenient matching. */
        juce::String simplified (const juce::String& text)
        {
            // For example, "Natural Minor" becomes "naturalminor" and "4-notes" becomes "4notes".
            return text.toLowerCase().removeCharacters (" -_'");
        }

        // Returns the slot in filters.qualities (0, 1 or 2), or -1 for an unknown name. For
        // example, "5-notes" simplifies to "5notes" and maps to 2, and "Triads" maps to 0.
        int qualityIndexFromName (const juce::String& name)
        {
            static const std::map<juce::String, int> kNames {
                { "triad", 0 }, { "triads", 0 }, { "3", 0 }, { "3notes", 0 },
                { "extended", 1 }, { "4", 1 }, { "4notes", 1 },
                { "fivenotes", 2 }, { "5", 2 }, { "5notes", 2 },
            };

            const auto found = kNames.find (simplified (name));
            return found != kNames.end() ? found->second : -1;
        }

        // The name is only lower-cased, not simplified, so "Chords" matches but "chords " with a
        // trailing space does not. A negative result means no match.
        int snapModeFromName (const juce::String& name)
        {
            const auto key = name.toLowerCase();

            if (key == "chords" || key == "chord")
                return Snapping::chordTones;
            if (key == "key" || key == "scale")
                return Snapping::keyScale;
            if (key == "root")
                return Snapping::rootOnly;

            return -1;
        }

        /** Reads the arguments one by one; every option that takes a value
            takes it from "--name=value" or from the next argument. */
        class Reader
        {
        public:
            // Keeps a reference to the argument array, which must outlive the Reader. parse
            // satisfies this by using the Reader within a single expression.
            explicit Reader (const juce::StringArray& args) : arguments (args) {}

            Parsed run()
            {
                // position is advanced before readArgument runs. That lets takeValue consume the
                // following argument by advancing position again. The loop ends at the first
                // recorded error.
                while (position < arguments.size() && error.isEmpty())
                    readArgument (arguments[position++]);

                // The combination checks run only on a fully read command line, so they never
                // judge options that were only partly read.
                if (error.isEmpty())
                    checkCombination();

                // The options are returned even when there is an error. Callers must check
                // Parsed::ok before using them.
                return { options, error };
            }

        private:
            // Only the first message is kept, so the reported error names the earliest problem.
            // Later calls, such as those in refuseUnless's loop, cannot replace it.
            void fail (const juce::String& message)
            {
                if (error.isEmpty())
                    error = message;
            }

            bool takeValue (const juce::String& name, juce::String& value)
            {
                // An inline value wins even when it is empty: "--pattern=" yields "", which the
                // callers then reject.
                if (inlineValue.has_value())
                {
                    value = *inlineValue;
                    return true;
                }

                // Otherwise the next argument is taken whatever it looks like, so "--pattern
                // --json" uses "--json" as the pattern id.
                if (position >= arguments.size())
                {
                    fail (name + " needs a value (see --help)");
                    return false;
                }

                value = arguments[position++];
                return true;
            }

            // getChildFile resolves a relative name against the working directory at the moment of
            // parsing.
            juce::File fileArgument (const juce::String& text) const
            {
                return juce::File::getCurrentWorkingDirectory().getChildFile (text);
            }

            void readArgument (const juce::String& argument)
            {
                // Anything that does not start with "-", plus "-" itself, counts as a melody
                // input.
                if (! argument.startsWith ("-") || argument == "-")
                {
                    if (argument.isEmpty())
                    {
                        fail ("an empty melody file name was given");
                        return;
                    }

                    // Only the first input becomes melodyFile. Every input, including the first,
                    // is added to inputs in the order given.
                    if (! melodyGiven)
                        options.melodyFile = fileArgument (argument);

                    melodyGiven = true;
                    options.inputs.add (fileArgument (argument));
                    return;
                }

                auto name = argument;
                // Cleared for each option, so a value after "=" never leaks into the next option.
                inlineValue.reset();

                // Only long options are split on "=". For example, "-o=x" is looked up as a whole
                // name and reported as unknown.
                if (argument.startsWith ("--") && argument.containsChar ('='))
                {
                    // The split happens at the first "=", so the value may itself contain "=".
                    name = argument.upToFirstOccurrenceOf ("=", false, false);
                    inlineValue = argument.fromFirstOccurrenceOf ("=", false, false);
                }

                const auto& handlers = optionHandlers();
                const auto handler = handlers.find (name);

                if (handler == handlers.end())
                {
                    fail ("unknown option " + name + " (see --help)");
                    return;
                }

                // Aliases are recorded under their long names, so refuseUnless and the batch test
                // only need to list long names. Repeated options are recorded once per use.
                given.add (name == "-o" ? "--output" : name == "-h" ? "--help" : name);
                handler->second (*this, name);

                // Checked after the handler runs. For example, "--json=1" sets json and then fails
                // with "--json takes no value".
                if (inlineValue.has_value() && ! valueTaken (name))
                    fail (name + " takes no value");
            }

            // True for every option outside this flag list, meaning every option that reads a
            // value.
            static bool valueTaken (const juce::String& name)
            {
                static const juce::StringArray kFlags { "--help", "-h", "--version", "--bypass", "--preview",
                                                        "--list-patterns", "--json", "--recursive", "--overwrite" };
                return ! kFlags.contains (name);
            }

            using Handler = std::function<void (Reader&, const juce::String&)>;

            // Built once on first use. Keys match exactly and case-sensitively. Each handler
            // receives the name as typed (for example "-o"), so messages echo what the user wrote.
            // A repeated option overwrites its earlier value, except the chord-count and quality
            // filters, which accumulate.
            static const std::map<juce::String, Handler>& optionHandlers()
            {
                static const std::map<juce::String, Handler> handlers {
                    { "--help", [] (Reader& r, const juce::String&) { r.setCommand (Command::help); } },
                    { "-h", [] (Reader& r, const juce::String&) { r.setCommand (Command::help); } },
                    { "--version", [] (Reader& r, const juce::String&) { r.setCommand (Command::version); } },
                    { "--preview", [] (Reader& r, const juce::String&) { r.setCommand (Command::preview); } },
                    { "--list-patterns", [] (Reader& r, const juce::String&) { r.setCommand (Command::listPatterns); } },
                    { "--json", [] (Reader& r, const juce::String&) { r.options.json = true; } },
                    { "--bypass", [] (Reader& r, const juce::String&) { r.options.bypass = true; } },
                    { "--chords", [] (Reader& r, const juce::String& n) { r.readChordsFile (n); } },
                    { "-o", [] (Reader& r, const juce::String& n) { r.readFile (n, r.options.outputFile); } },
                    { "--output", [] (Reader& r, const juce::String& n) { r.readFile (n, r.options.outputFile); } },
                    { "--wav", [] (Reader& r, const juce::String& n) { r.readFile (n, r.options.wavFile); } },
                    { "--state", [] (Reader& r, const juce::String& n) { r.readFile (n, r.options.stateFile); } },
                    { "--favorites", [] (Reader& r, const juce::String& n) { r.readFile (n, r.options.favoritesFile); } },
                    { "--pattern", [] (Reader& r, const juce::String& n) { r.readPatternId (n); } },
                    { "--mode", [] (Reader& r, const juce::String& n) { r.readMode (n); } },
                    { "--index", [] (Reader& r, const juce::String& n) { r.readOptionalInt (n, 1, 100000, r.options.index); } },
                    { "--chord-count", [] (Reader& r, const juce::String& n) { r.readChordCounts (n); } },
                    { "--quality", [] (Reader& r, const juce::String& n) { r.readQualities (n); } },
                    { "--mood", [] (Reader& r, const juce::String& n) { r.readMood (n); } },
                    { "--key", [] (Reader& r, const juce::String& n) { r.readKey (n); } },
                    { "--loop-bars", [] (Reader& r, const juce::String& n) { r.readLoopBars (n); } },
                    { "--rotation", [] (Reader& r, const juce::String& n) { r.readOptionalInt (n, -kMaxRotation, kMaxRotation, r.options.rotation); } },
                    { "--snap", [] (Reader& r, const juce::String& n) { r.readSnapMode (n); } },
                    { "--spread", [] (Reader& r, const juce::String& n) { r.readSpread (n); } },
                    { "--shift", [] (Reader& r, const juce::String& n) { r.readOptionalInt (n, -kMaxShift, kMaxShift, r.options.shift); } },
                    { "--tempo", [] (Reader& r, const juce::String& n) { r.readTempo (n); } },
                    { "--sample-rate", [] (Reader& r, const juce::String& n) { r.readSampleRate (n); } },
                    { "--block-size", [] (Reader& r, const juce::String& n) { r.readBlockSize (n); } },
                    { "--bars", [] (Reader& r, const juce::String& n) { r.readOptionalInt (n, 1, kMaxPreviewBars, r.options.previewBars); } },
                    { "--recursive", [] (Reader& r, const juce::String&) { r.options.recursive = true; } },
                    { "--overwrite", [] (Reader& r, const juce::String&) { r.options.overwrite = true; } },
                    { "--suffix", [] (Reader& r, const juce::String& n) { r.readSuffix (n); } },
                    { "--jobs", [] (Reader& r, const juce::String& n) { r.readOptionalInt (n, 1, kMaxJobs, r.options.jobs); } },
                };

                return handlers;
            }

            //==============================================================================
            void setCommand (Command command)
            {
                // Repeating the same command is accepted. A second, different command fails. The
                // default render command is never marked as given, so the first command word
                // always succeeds.
                if (commandGiven && options.command != command)
                    fail ("choose one of --preview, --list-patterns, --chords, --help and --version");

                commandGiven = true;
                options.command = command;
            }

            // Only an empty value is refused here: either "--output=" or an empty next argument.
            void readFile (const juce::String& name, juce::File& file)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                if (value.isEmpty())
                    fail (name + " needs a file name");
                else
                    file = fileArgument (value);
            }

            void readChordsFile (const juce::String& name)
            {
                // --chords is both a command and a file option, so "--chords a.mid --preview"
                // fails as two commands.
                setCommand (Command::chords);
                readFile (name, options.chordsFile);
            }

            void readPatternId (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // An empty id fails. The loop in run then stops, so the stored empty id is never
                // used.
                if (value.isEmpty())
                    fail (name + " needs a pattern id");

                options.patternId = value;
            }

            void readMode (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // modeFromName returns an empty string for any unknown name, and that empty result
                // is the failure signal checked below.
                options.mode = modeFromName (value);

                if (options.mode.isEmpty())
                    fail (name + " must be one of all, favorites, vessa-favorites, "
                          + juce::StringArray (PatternBrowser::modeKeys.data(), (int) PatternBrowser::modeKeys.size()).joinIntoString (", ")
                          + " (got " + quoted (value) + ")");
            }

            // The target is set only when the value parses and lies within range, so a rejected
            // value never replaces an earlier one.
            void readOptionalInt (const juce::String& name, int minimum, int maximum, std::optional<int>& target)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                int number = 0;
                if (! parseInt (value, minimum, maximum, number))
                    fail (name + " must be a whole number from " + juce::String (minimum) + " to "
                          + juce::String (maximum) + " (got " + quoted (value) + ")");
                else
                    target = number;
            }

            void readChordCounts (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // Each item is checked separately, so "1,3" sets chordCounts[0] and
                // chordCounts[2]. Flags set by an earlier --chord-count stay set.
                const auto items = listItems (value);

                for (const auto& item : items)
                {
                    int count = 0;
                    if (! parseInt (item, 1, 4, count))
                    {
                        fail (name + " takes chord counts from 1 to 4, separated by commas (got " + quoted (value) + ")");
                        return;
                    }

                    // Indexing with count - 1 is in range because parseInt has already limited
                    // count to 1 through 4.
                    options.filters.chordCounts[(size_t) (count - 1)] = true;
                }

                // Reached with an empty list, for example "--chord-count=,", because listItems
                // drops every empty piece.
                if (items.isEmpty())
                    fail (name + " needs at least one chord count");

                // Setting anyFilter makes selectsByList true, which later conflicts with --pattern
                // and makes an unset mode default to the whole library.
                options.anyFilter = true;
            }

            void readQualities (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                const auto items = listItems (value);

                for (const auto& item : items)
                {
                    const auto quality = qualityIndexFromName (item);
                    if (quality < 0)
                    {
                        // Unlike the chord-count message, this one quotes the offending item
                        // rather than the whole list.
                        fail (name + " takes triads, 4-notes and 5-notes, separated by commas (got " + quoted (item) + ")");
                        return;
                    }

                    options.filters.qualities[(size_t) quality] = true;
                }

                if (items.isEmpty())
                    fail (name + " needs at least one chord quality");

                options.anyFilter = true;
            }

            void readMood (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // A value made only of spaces is refused, since it trims to nothing.
                if (value.trim().isEmpty())
                    fail (name + " needs a mood, such as Dark or Dreamy");

                // Checked against the moods of the mode once the library is loaded.
                options.filters.descriptor = value.trim();
                options.anyFilter = true;
            }

            void readKey (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // A negative result means the name is not a note. Otherwise whatever
                // pitchClassFromName returns is stored.
                const auto key = ChordNames::pitchClassFromName (value);

                if (key < 0)
                    fail (name + " must be a note name from C to B, such as F# or Bb (got " + quoted (value) + ")");
                else
                    options.keyOffset = key;
            }

            void readLoopBars (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                int bars = 0;
                // The range check comes first, then the list of allowed lengths. For example, "3"
                // passes parseInt but is refused, and "08" is accepted as 8.
                if (! parseInt (value, 1, 8, bars) || (bars != 1 && bars != 2 && bars != 4 && bars != 8))
                    fail (name + " must be 1, 2, 4 or 8 (got " + quoted (value) + ")");
                else
                    options.loopBars = bars;
            }

            void readSnapMode (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // A negative value means the word is not a snap mode. Otherwise the Snapping
                // constant is stored.
                const auto mode = snapModeFromName (value);

                if (mode < 0)
                    fail (name + " must be chords, root or key (got " + quoted (value) + ")");
                else
                    options.snapMode = mode;
            }

            void readSpread (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // Matching ignores case, so "ON" and "False" work. "1" and "0" are refused.
                const auto word = value.toLowerCase();

                if (word == "on" || word == "yes" || word == "true")
                    options.spread = true;
                else if (word == "off" || word == "no" || word == "false")
                    options.spread = false;
                else
                    fail (name + " must be on or off (got " + quoted (value) + ")");
            }

            void readTempo (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                double tempo = 0.0;
                // Fractional tempos are allowed. The bounds are printed with no decimals, for
                // example "from 1 to 999".
                if (! parseNumber (value, kMinTempo, kMaxTempo, tempo))
                    fail (name + " must be a number of beats per minute from " + juce::String (kMinTempo, 0)
                          + " to " + juce::String (kMaxTempo, 0) + " (got " + quoted (value) + ")");
                else
                    options.tempo = tempo;
            }

            void readSampleRate (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                int rate = 0;
                // Only whole hertz are accepted, even though the stored sample rate is a double.
                if (! parseInt (value, kMinSampleRate, kMaxSampleRate, rate))
                    fail (name + " must be a whole number of hertz from " + juce::String (kMinSampleRate)
                          + " to " + juce::String (kMaxSampleRate) + " (got " + quoted (value) + ")");
                else
                    options.sampleRate = rate;
            }

            /** The suffix goes into file names: it may not reach into another folder. */
            void readSuffix (const juce::String& name)
            {
                juce::String value;
                if (! takeValue (name, value))
                    return;

                // Flags C0 control characters (below 0x20) and DEL anywhere in the value.
                const auto hasControlCharacter = [&value]
                {
                    for (auto p = value.getCharPointer(); ! p.isEmpty(); ++p)
                        if (*p < 0x20 || *p == 0x7f)
                            return true;
                    return false;
                };

                // The checks run in this order: empty, then too long, then separators or control
                // characters. So a 200-character value containing a slash reports the length. For
                // example, "-snapped" passes, while "../x" is refused for its slash.
                if (value.isEmpty())
                    fail (name + " needs a text to add to the file names, such as -snapped");
                else if (value.length() > kMaxSuffixLength)
                    fail (name + " can be at most " + juce::String (kMaxSuffixLength) + " characters long");
                else if (value.containsAnyOf ("/\\") || hasControlCharacter())
                    fail (name + " can't contain a slash, a backslash or a control character (got " + quoted (value) + ")");
                else
                    options.suffix = value;
            }

            // blockSize is a plain int with a default of 512, not an optional. A temporary
            // optional lets the default survive a rejected value.
            void readBlockSize (const juce::String& name)
            {
                std::optional<int> size;
                readOptionalInt (name, kMinBlockSize, kMaxBlockSize, size);

                if (size.has_value())
                    options.blockSize = *size;
            }

            //==============================================================================
            /** Options that mean nothing to the command are refused rather than ignored. */
            void refuseUnless (bool allowed, const juce::StringArray& names, const juce::String& context)
            {
                // Each listed option that was given triggers fail, but only the first message is
                // kept. The error therefore names the first option in the list's order, not in
                // command-line order.
                if (allowed)
                    return;

                for (const auto& name : names)
                    if (given.contains (name))
                        fail (name + " can't be used " + context);
            }

            void checkCombination()
            {
                const auto command = options.command;
                const auto rendering = command == Command::render || command == Command::preview;

                // --help and --version ignore every other option, melody files included.
                if (command == Command::help || command == Command::version)
                    return;

                // With help and version already gone, any command other than render is preview,
                // listPatterns or chords, and none of these takes a melody file.
                if (melodyGiven && command != Command::render)
                {
                    fail (command == Command::preview ? "--preview renders the progression itself: give no melody file"
                                                      : "a melody file can't be used with --list-patterns or --chords");
                    return;
                }

                // This guarantees that inputs is non-empty whenever the batch test below calls
                // inputs.getFirst().
                if (command == Command::render && ! melodyGiven)
                {
                    fail ("no melody file given (see --help)");
                    return;
                }

                // Using any of these options turns a render into a batch, even with a single file.
                // For example, "melody.mid --jobs 2" is a batch, while "melody.mid" alone is not.
                static const juce::StringArray kBatchOptions { "--recursive", "--suffix", "--overwrite", "--jobs" };

                // Several inputs, a folder or an option only a batch has make a
                // batch; one file on its own renders as it always has.
                options.batch = command == Command::render
                             && (options.inputs.size() > 1 || options.inputs.getFirst().isDirectory()
                                 || std::any_of (kBatchOptions.begin(), kBatchOptions.end(),
                                                 [this] (const juce::String& name) { return given.contains (name); }));

                // Here rendering is false only for chords or listPatterns, so the context string
                // below just chooses between those two.
                static const juce::StringArray kSoundOptions { "--loop-bars", "--rotation", "--snap", "--spread",
                                                               "--shift", "--bypass", "--state", "--pattern",
                                                               "--index", "--output", "--wav", "--tempo",
                                                               "--sample-rate", "--block-size" };
                // These list options select rows of the browser's list, so they are accepted when
                // rendering and when listing patterns, but not with --chords.
                static const juce::StringArray kListOptions { "--mode", "--chord-count", "--quality", "--mood", "--favorites" };

                refuseUnless (rendering, kSoundOptions, command == Command::chords ? "with --chords" : "with --list-patterns");
                refuseUnless (rendering || command == Command::listPatterns, kListOptions, "with --chords");
                refuseUnless (rendering || command == Command::listPatterns, { "--key" }, "with --chords");
                // --bars counts how many bars a preview plays, so it is refused with every other
                // command.
                refuseUnless (command == Command::preview, { "--bars" }, "without --preview");
                refuseUnless (command == Command::chords || command == Command::listPatterns, { "--json" },
                              "without --chords or --list-patterns");
                // The batch options also reach a preview, which sees them as foreign because
                // command is not render.
                refuseUnless (command == Command::render, kBatchOptions,
                              command == Command::preview ? "with --preview"
                                                          : command == Command::chords ? "with --chords" : "with --list-patterns");
                // A batch writes one MIDI file per melody into the output folder, so a single WAV
                // path is refused. For example, "a.mid b.mid --wav x.wav" fails here.
                refuseUnless (! options.batch, { "--wav" }, "for several melodies or a folder: render them one by one");

                // Any refusal above ends the checks, so the mode default and the output checks
                // below only run on combinations that are otherwise valid.
                if (! error.isEmpty())
                    return;

                // Filters or a row without a mode look through the whole library.
                if (options.mode.isEmpty() && (options.selectsByList() || command == Command::listPatterns))
                    options.mode = PatternBrowser::kAllModesSentinel;

                // Listing patterns and finding chords write no files, so the selection and output
                // checks are skipped for them.
                if (! rendering)
                    return;

                // The default mode above is set only when a list option was already given, so it
                // cannot cause this conflict by itself. For example, "--pattern X --index 2" fails
                // here.
                if (options.patternId.isNotEmpty() && options.selectsByList())
                    fail ("choose the pattern either with --pattern or with --mode, --index and the filters, not both");
                else if (options.batch && options.outputFile == juce::File())
                    fail ("several melodies or a folder need the output folder: give -o FOLDER");
                else if (options.outputFile == juce::File() && options.wavFile == juce::File())
                    fail ("nothing to write: give --output FILE, --wav FILE or both");
                else if (options.outputFile != juce::File() && options.outputFile == options.wavFile)
                    fail ("--output and --wav name the same file");
            }

            // A reference into the caller's array, which must stay alive while run executes.
            const juce::StringArray& arguments;
            // The index of the next unread argument. Both run and takeValue advance it.
            int position = 0;
            // The text after "=" for the option being read. It is empty when the option had no
            // "=".
            std::optional<juce::String> inlineValue;
            // The long name of every option seen, which refuseUnless and the batch test look up.
            juce::StringArray given;
            // Whether any command option was given. Without it, the default render command could
            // not be told apart from an explicit one.
            bool commandGiven = false;
            // Whether any bare argument was read, even when it was rejected before being added.
            bool melodyGiven = false;
            RenderOptions options;
            juce::String error;
        };
    }

    //==============================================================================
    Parsed parse (const juce::StringArray& arguments)
    {
        // The temporary Reader and the caller's array both live through this whole expression, so
        // the Reader's reference stays valid while run executes.
        return Reader (arguments).run();
    }

    juce::String modeFromName (const juce::String& name)
    {
        // Names are simplified first, so "Vessa's Favourites", "vessa-favorites" and
        // "VESSA_FAVORITES" all reach the same sentinel.
        const auto key = simplified (name);

        if (key == "all" || key == "allmodes")
            return PatternBrowser::kAllModesSentinel;
        if (key == "favorites" || key == "favourites")
            return PatternBrowser::kFavoritesModeSentinel;
        if (key == "vessafavorites" || key == "vessasfavorites" || key == "vessafavourites" || key == "vessasfavourites")
            return PatternBrowser::kVessaFavoritesModeSentinel;

        // The stored key is returned, not the spelling the user typed. For example, "Natural
        // Minor" matches a key whose simplified form is "naturalminor".
        for (const auto* mode : PatternBrowser::modeKeys)
            if (key == simplified (mode))
                return mode;

        return {};
    }

    // Inverse of modeFromName for the three sentinels: passing "all", "favorites" or
    // "vessa-favorites" back through modeFromName gives the same sentinel. Any other mode string
    // is returned unchanged.
    juce::String nameOfMode (const juce::String& mode)
    {
        if (mode == PatternBrowser::kAllModesSentinel)
            return "all";
        if (mode == PatternBrowser::kFavoritesModeSentinel)
            return "favorites";
        if (mode == PatternBrowser::kVessaFavoritesModeSentinel)
            return "vessa-favorites";
        return mode;
    }

    // The text repeats limits and spellings enforced above, such as chord counts 1 to 4 and loop
    // lengths 1, 2, 4 or 8. Changing a handler or a limit means changing this text too.
    juce::String helpText()
    {
        return R"(korvani-render: snap MIDI melodies to a chord progression, hear progressions,
browse the pattern library and find the chords in MIDI files, all without a DAW.
The real Korvani processor runs offline, block by block, as a host would play it.

Usage:
  korvani-render MELODY.mid [selection] [sound] [render] -o OUT.mid [--wav OUT.wav]
  korvani-render MELODY.mid... | FOLDER... [batch] [selection] [sound] [render] -o OUTFOLDER
  korvani-render --preview [--bars N] [selection] [render] -o OUT.mid [--wav OUT.wav]
  korvani-render --list-patterns [--mode MODE] [filters] [--key KEY] [--json]
  korvani-render --chords FILE.mid [--json]

Outputs:
  -o, --output FILE     the snapped MIDI (format 1, 960 ticks per quarter note,
                        the melody's timing kept)
  --wav FILE            the built-in piano playing it, stereo 24-bit WAV, with a
                        2 second tail; files appear only once complete, a
                        symbolic link is written through to its file, and a
                        pipe or device is refused

Several melodies or folders (snapped with the same settings):
  -o, --output FOLDER   where the snapped files go (made if missing), with the
                        melodies' names; a folder's files keep their subfolders
  --recursive           also take the .mid and .midi files in subfolders
  --suffix TEXT         add TEXT to every name: melody.mid -> melody-snapped.mid
                        with --suffix -snapped
  --overwrite           replace files already in the output folder (default:
                        keep them and report them as skipped)
  --jobs N              render N files at once (default: one per core); the
                        files are the same as when rendered one by one
  A summary lists what was written, skipped and failed (with the reason); the
  exit status is 1 when any file failed, and the others are still written.
  Ctrl-C starts no further file and leaves no partial file behind.

Choosing the pattern (default: 167A_natural_minor_Emotional-Uplifting):
  --pattern ID          a pattern by its id (see --list-patterns)
  --mode MODE           all, favorites, vessa-favorites, natural_minor,
                        harmonic_minor, phrygian, major, dorian, lydian,
                        mixolydian or locrian; alone it picks the list's first row
  --index N             row N (from 1) of the list for --mode and the filters
  --chord-count LIST    filter: chord counts 1 to 4, e.g. 1,3
  --quality LIST        filter: triads, 4-notes, 5-notes, e.g. triads,5-notes
  --mood WORD           filter: a mood of the mode, e.g. Dark
  --favorites FILE      the favourites list to read (default: the one Korvani
                        keeps in your documents folder; it is only read)
  --state FILE          restore a saved Korvani state document (the host's
                        binary frame, or its KorvaniState XML, at most 1 MB;
                        a pipe works) before the options below, which then
                        override it; an option asking for what the state
                        already has (its pattern, loop length or rotation)
                        keeps the state's dragged chord timing

Progression and snapping:
  --key KEY             C, C#, D ... B (flats such as Bb work too); default C
  --loop-bars N         1, 2, 4 or 8; default 2
  --rotation N          start the pattern on its Nth chord (any whole number)
  --snap MODE           chords (default), root or key
  --spread on|off       notes played together take different chord tones (on)
  --shift N             move every snapped note N chord tones up or down
  --bypass              pass the notes through unchanged (MAP off)

Rendering:
  --tempo BPM           default: the file's first tempo, else 120
  --sample-rate HZ      default 48000
  --block-size N        samples per processed block, default 512
  --bars N              with --preview: how many bars to play (default: one loop)

Other:
  --json                with --chords or --list-patterns: print JSON
  --version             print the version
  -h, --help            print this help

Examples:
  korvani-render melody.mid --pattern 1564_major_Uplifting-Emotional --key G -o snapped.mid
  korvani-render melody.mid --mode phrygian --mood Dark --index 3 --snap root -o out.mid --wav out.wav
  korvani-render sketches/ --recursive --pattern 1564_major_Uplifting-Emotional --key D -o snapped/
  korvani-render a.mid b.mid --suffix -in-A --key A --jobs 2 -o out/
  korvani-render --preview --mode major --chord-count 4 --key D --loop-bars 4 --wav progression.wav
  korvani-render --list-patterns --mode all --quality 5-notes --key A
  korvani-render --chords song.mid --json

Exit status: 0 when everything was written (or, for a folder, kept), 1 when an
input could not be used or an output could not be written, 2 for a mistake on
the command line, 130 when interrupted.
)";
    }
}
