/*
 * Turns the options into a finished render. run reads the melody, then prepare reads the state
 * file and favourites and chooses the pattern into a Setup; only after that does render build a
 * processor. render restores the state, applies the options, and plays the processor through an
 * offline host. It streams audio into a pending WAV file, builds the MIDI file from the host's
 * events, and then commits the pending files. Each failure becomes an Outcome with an exit status
 * and a one-line error.
 */
#include "korvani-render/RenderJob.h"

#include "korvani-render/MelodyFile.h"
#include "korvani-render/OfflineHost.h"
#include "korvani-render/OutputFiles.h"
#include "korvani-render/PatternListing.h"
#include "korvani-render/ProgressBar.h"
#include "model/PatternLibrary.h"
#include "persistence/StateDocument.h"
#include "processor/PluginProcessor.h"
#include "untrusted/BoundedFileRead.h"
#include "untrusted/OutputTarget.h"
#include "untrusted/UntrustedXml.h"

#include <cmath>

namespace RenderJob
{
    namespace
    {
        constexpr double kDefaultTempo = 120.0;
        constexpr int kBeatsPerBar = 4;
        constexpr size_t kMaxStateFileBytes = 1024 * 1024;
        constexpr double kMaxRenderHours = 12.0;   // a damaged file can place a note days away

        Outcome failure (int status, const juce::String& error)
        {
            Outcome outcome;
            outcome.exitStatus = status;
            outcome.error = error;
            return outcome;
        }

        /** An output must be (or, through symbolic links, name) a regular file
            or nothing yet, in a folder that exists and can be written. */
        bool checkOutputFile (const juce::File& requested, juce::String& error)
        {
            // An empty File means this output was not asked for, so there is nothing to check.
            if (requested == juce::File())
                return true;

            const auto file = OutputTarget::resolve (requested, error);
            // An empty result is taken as a failure whose message resolve has already put in
            // error.
            if (file == juce::File())
                return false;

            if (! file.getParentDirectory().isDirectory())
                error = "Couldn't write " + file.getFullPathName() + ": the folder "
                      + file.getParentDirectory().getFullPathName() + " does not exist.";
            else if (! file.getParentDirectory().hasWriteAccess())
                error = "Couldn't write " + file.getFullPathName() + ": the folder is not writable.";

            // Success is read from error, so the caller must pass an empty string. render shares
            // one string across both checks, which holds because the second check runs only when
            // the first left it empty.
            return error.isEmpty();
        }

        KorvaniMidiFxProcessor::Options offlineProcessorOptions (bool withPiano)
        {
            // No update check, and no documents folder: the render reads and writes none of the user's files.
            KorvaniMidiFxProcessor::Options options;
            options.documentsFolder = juce::File();
            options.versionUrl = {};
            // The MIDI is the same either way; a render that writes no WAV never decodes the piano.
            options.builtInPiano = withPiano;
            return options;
        }

        /** Applies the options in the order the window would: pattern, loop
            length, key, rotation, then the snap settings. An option that
            asks for what the processor (restored from a state) already has
            changes nothing: choosing the current pattern again keeps its
            dragged timing and the custom set, as re-selecting it in the
            browser does, and the current loop length or rotation keeps the
            dragged timing too. */
        void applyOptions (KorvaniMidiFxProcessor& processor, const RenderOptions& options, int patternIndex)
        {
            if (patternIndex >= 0 && patternIndex != processor.getSelection().currentPatternIndex)
                processor.selectPattern (patternIndex);

            if (options.loopBars.has_value() && *options.loopBars != processor.getSelection().loopBars)
                processor.setLoopBars (*options.loopBars);

            // Unlike pattern, loop length and rotation, the key, snap mode, spread and shift are
            // set whenever they are given, without comparing them to the current value.
            if (options.keyOffset.has_value())
                processor.setKeyOffset (*options.keyOffset);

            if (options.rotation.has_value() && *options.rotation != processor.getSelection().patternRotation)
                processor.setPatternRotation (*options.rotation);

            if (options.snapMode.has_value())
                processor.snapMode = *options.snapMode;

            if (options.spread.has_value())
                processor.spreadVoicing = *options.spread;

            // The option can only turn bypass on; a bypassed state restored from a file is never
            // cleared here.
            if (options.bypass)
                processor.bypassed = true;

            if (options.shift.has_value())
                processor.snapShift = *options.shift;

            // The MIDI is the same either way; the piano only costs time when nobody listens.
            processor.internalSound = options.wavFile != juce::File();
        }

        /** 64, 2.5, 92.25: no trailing zeros. */
        juce::String trimmedNumber (double value)
        {
            auto text = juce::String (value, 2);
            // 2.5 gives "2.50", trimmed to "2.5"; 64 gives "64.00", then "64.", then "64".
            return text.containsChar ('.') ? text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".") : text;
        }

        /** "1 bar", "0.5 bars", "64 bars": singular for what reads as one. */
        juce::String barCountText (double bars)
        {
            const auto number = trimmedNumber (bars);
            // The comparison is on the rounded text, so 1.004 bars prints "1.00", trimmed to "1",
            // and reads "1 bar".
            return number + (number == "1" ? " bar" : " bars");
        }

        juce::String noteCountText (int notes)
        {
            return juce::String (notes) + (notes == 1 ? " note" : " notes");
        }

        juce::String durationText (double seconds)
        {
            const auto total = juce::roundToInt (seconds);
            // Rounds to whole seconds: 125.4 s gives "2:05". Minutes are not wrapped into hours,
            // so 3700 s gives "61:40".
            return juce::String (total / 60) + ":" + juce::String (total % 60).paddedLeft ('0', 2);
        }
    }

    bool readStateFile (const juce::File& file, const PatternList& library, juce::MemoryBlock& frame, juce::String& error)
    {
        // Read like a melody: a pipe works, a device stops at the limit.
        const auto outcome = BoundedFileRead::read (file, kMaxStateFileBytes, frame, BoundedFileRead::Accept::anyReadable);
        if (outcome != BoundedFileRead::Outcome::read)
        {
            error = BoundedFileRead::describe (outcome, file.getFullPathName(), kMaxStateFileBytes);
            return false;
        }

        // Tries the bytes as the host's frame first. The fallback below runs only when this yields
        // nothing.
        auto document = StateDocumentFormat::read (frame.getData(), (int) frame.getSize());

        if (! document.has_value())
        {
            // Not a host frame: perhaps the document's XML on its own, read
            // with the same guards as the XML inside a frame.
            const auto xml = UntrustedXml::parseUtf8 (frame.getData(), frame.getSize(), StateDocumentFormat::xmlLimits());
            if (xml != nullptr && xml->hasTagName ("KorvaniState"))
            {
                // The XML is wrapped in JUCE's binary frame and read again, so both input shapes
                // pass the same reader. frame then holds the framed form that setStateInformation
                // receives later.
                frame.reset();
                juce::AudioProcessor::copyXmlToBinary (*xml, frame);
                document = StateDocumentFormat::read (frame.getData(), (int) frame.getSize());
            }
        }

        if (! document.has_value())
        {
            error = file.getFileName() + " is not a Korvani state document.";
            return false;
        }

        // The pattern id is only checked when the state uses the library's chords and names a
        // pattern; a custom progression or an empty id passes.
        if (! document->useCustomProgression && document->patternId.isNotEmpty()
             && PatternLibrary::findPatternIndex (library, document->patternId) < 0)
        {
            error = file.getFileName() + " uses the pattern \"" + document->patternId + "\", which is not in the library.";
            return false;
        }

        return true;
    }

    bool readMelody (const juce::File& file, MelodyFile& melody, juce::String& error)
    {
        if (! MelodyFile::read (file, melody, error))
            return false;

        if (melody.noteCount > 0)
            return true;

        error = "There are no notes in " + file.getFileName() + ".";
        return false;
    }

    bool prepare (const RenderOptions& options, Setup& setup, Outcome& outcome)
    {
        // Each prepare builds its own built-in library. The Setup shares it with every render that
        // uses this Setup.
        setup.library = PatternLibrary::builtIn();
        juce::String error;

        if (options.stateFile != juce::File() && ! readStateFile (options.stateFile, *setup.library, setup.state, error))
        {
            outcome = failure (failed, error);
            return false;
        }

        PatternListing::Favorites favorites;
        if (! PatternListing::readFavorites (options, favorites, error))
        {
            outcome = failure (failed, error);
            return false;
        }

        // A bad --pattern or --index is reported as a command-line error (status 2). Unreadable
        // state or favourites files give status 1.
        if (! PatternListing::choosePattern (options, *setup.library, favorites, setup.patternIndex, error))
        {
            outcome = failure (badCommandLine, error);
            return false;
        }

        return true;
    }

    Outcome run (const RenderOptions& options, const std::function<bool()>& interruptRequested, bool showProgress)
    {
        const auto preview = options.command == RenderOptions::Command::preview;
        juce::String error;

        // Everything is checked before the processor is built: a bad input costs nothing.
        MelodyFile melody;
        // For a preview the melody stays as constructed, and render still takes its tempo and time
        // signature from it.
        if (! preview && ! readMelody (options.melodyFile, melody, error))
            return failure (failed, error);

        Setup setup;
        Outcome outcome;
        if (! prepare (options, setup, outcome))
            return outcome;

        // The bar lives until run returns, so its destructor wipes it whatever way render ends.
        ProgressBar progressBar (preview ? juce::String ("preview") : options.melodyFile.getFileName(), showProgress);

        return render (options, melody, setup, [&progressBar, &interruptRequested] (double fraction)
        {
            progressBar.update (fraction);
            // An empty interruptRequested never cancels; otherwise the render stops at the first
            // block where it returns true.
            return ! (interruptRequested && interruptRequested());
        });
    }

    Outcome render (const RenderOptions& options, const MelodyFile& melody, const Setup& setup, const Progress& progress,
                    bool keepExisting)
    {
        const auto preview = options.command == RenderOptions::Command::preview;
        juce::String error;

        // Both outputs are checked before the processor and piano are built, so a bad path fails
        // quickly.
        if (! checkOutputFile (options.outputFile, error) || ! checkOutputFile (options.wavFile, error))
            return failure (failed, error);

        KorvaniMidiFxProcessor processor (setup.library, offlineProcessorOptions (options.wavFile != juce::File()));

        // The state is restored before applyOptions, so options override it. Options equal to the
        // restored values leave it untouched.
        if (! setup.state.isEmpty())
            processor.setStateInformation (setup.state.getData(), (int) setup.state.getSize());

        applyOptions (processor, options, setup.patternIndex);

        const auto progression = processor.getCurrentProgressionSnapshot();
        // A preview with no chords has nothing to play, so it fails before any host is built.
        if (preview && progression.segments.empty())
            return failure (failed, "The progression has no chords to preview.");

        OfflineHost::Settings settings;
        settings.sampleRate = options.sampleRate;
        settings.blockSize = options.blockSize;
        // --tempo wins. Otherwise the melody's first tempo is used when it lies within
        // CommandLine's limits, and 120 bpm when it does not.
        settings.tempo = options.tempo.value_or (melody.firstTempo >= CommandLine::kMinTempo
                                                     && melody.firstTempo <= CommandLine::kMaxTempo
                                                 ? melody.firstTempo : kDefaultTempo);
        settings.timeSignatureNumerator = melody.timeSignatureNumerator;
        settings.timeSignatureDenominator = melody.timeSignatureDenominator;
        settings.tailSeconds = processor.getTailLengthSeconds();
        settings.startPreview = preview;

        // Rounds the progression up to whole bars: 16 beats gives 4 bars and 17 beats gives 5. The
        // small epsilon stops a value a hair above a whole bar count from adding a bar, and jmax
        // keeps at least one bar.
        const auto previewBars = options.previewBars.value_or (
            juce::jmax (1, (int) std::ceil (progression.totalBeats / kBeatsPerBar - 1.0e-9)));
        const auto playBeats = preview ? (double) previewBars * kBeatsPerBar : melody.endBeat;

        // At 120 bpm the 12-hour limit is 86,400 beats; a melody ending later fails here before
        // any output file is opened.
        if (const auto hours = playBeats / settings.tempo / 60.0; hours > kMaxRenderHours)
            return failure (failed, (preview ? juce::String ("The preview") : options.melodyFile.getFileName())
                                        + " would play for " + juce::String (hours, 1) + " hours; renders are limited to "
                                        + juce::String (kMaxRenderHours, 0) + " hours.");

        std::vector<OfflineHost::InputEvent> input;
        input.reserve (melody.events.size());
        for (const auto& event : melody.events)
            input.push_back ({ event.beat, event.message });

        // The WAV is written while it renders; both files appear only once complete.
        std::unique_ptr<PendingOutputFile> wavFile, midiFile;
        std::unique_ptr<WavFileWriter> wavWriter;

        if (options.wavFile != juce::File())
        {
            wavFile = std::make_unique<PendingOutputFile> (options.wavFile);
            // The writer is stereo at the render's sample rate and streams into the pending file,
            // so the whole WAV is never held in memory.
            wavWriter = std::make_unique<WavFileWriter> (*wavFile, settings.sampleRate, 2);

            if (! wavWriter->isOpen())
                return failure (failed, wavWriter->getError());
        }

        OfflineHost host (processor, settings);

        const auto result = host.render (
            input, playBeats,
            wavWriter != nullptr ? OfflineHost::AudioSink ([&wavWriter] (const juce::AudioBuffer<float>& audio, int numSamples)
                                                           { return wavWriter->write (audio, numSamples); })
                                 : OfflineHost::AudioSink(),
            progress);

        // An unfinished render is either a WAV write error, reported as such, or a cancel from
        // progress. Either way no pending file was committed.
        if (! result.completed)
        {
            if (wavWriter != nullptr && wavWriter->getError().isNotEmpty())
                return failure (failed, wavWriter->getError());

            return failure (interrupted, "interrupted; nothing was written");
        }

        if (wavWriter != nullptr && ! wavWriter->finish())
            return failure (failed, wavWriter->getError());

        auto notesOut = 0;
        std::vector<RenderedMidiFile::Event> midiEvents;
        midiEvents.reserve (result.events.size());

        for (const auto& event : result.events)
        {
            // The host's sample positions are turned back into beats for the MIDI file. Note-ons
            // with velocity zero are not counted as notes.
            midiEvents.push_back ({ host.beatAtSample (event.sample), event.message });
            if (event.message.isNoteOn (false))
                ++notesOut;
        }

        if (options.outputFile != juce::File())
        {
            midiFile = std::make_unique<PendingOutputFile> (options.outputFile);
            const auto bytes = RenderedMidiFile::toBytes (midiEvents, settings.tempo, settings.timeSignatureNumerator,
                                                          settings.timeSignatureDenominator);

            // The MIDI file is written only after audio rendering completed and the WAV was
            // finished.
            if (! RenderedMidiFile::write (*midiFile, bytes, error))
                return failure (failed, error);
        }

        // The MIDI is committed before the WAV, so a WAV commit that fails leaves the committed
        // MIDI in place.
        for (auto* file : { midiFile.get(), wavFile.get() })
        {
            if (file == nullptr)
                continue;

            auto existed = false;
            if (keepExisting ? file->commitIfAbsent (error, existed) : file->commit (error))
                continue;

            // With keepExisting, a target already present names the file in the error and sets
            // keptExisting. Other commit failures pass on the commit's own error.
            auto outcome = failure (failed, existed ? file->getTarget().getFullPathName() + " is already there." : error);
            outcome.keptExisting = existed;
            return outcome;
        }

        Outcome outcome;
        // The length asked for: the transport itself stops on the first block boundary after it.
        const auto what = noteCountText (notesOut) + " over " + barCountText (playBeats / kBeatsPerBar)
                        + " at " + trimmedNumber (settings.tempo) + " bpm";

        if (midiFile != nullptr)
            outcome.report.add ("Wrote " + options.outputFile.getFullPathName() + " (" + what + ")");

        if (wavFile != nullptr)
            outcome.report.add ("Wrote " + options.wavFile.getFullPathName() + " ("
                                + durationText ((double) result.samplesRendered / settings.sampleRate) + ", "
                                + juce::String (juce::roundToInt (settings.sampleRate)) + " Hz, 24-bit stereo"
                                + (midiFile == nullptr ? ", " + what : juce::String()) + ")");

        return outcome;
    }
}
