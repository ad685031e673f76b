/*
 * Test helpers that start the built korvani-render as a child process in a given folder and
 * collect its exit status and output, plus helpers that write small MIDI melodies and read a MIDI
 * file back into plain tick, status and data values. A test writes input with writeMelody or
 * writeMidiFile, runs the program with runRenderer or StartedRenderer, then inspects the result
 * with readMidi, noteOnsOf and fileNamesIn. The program's stdout and stderr files are deleted once
 * read, so a folder listing after a run shows only what the program itself left.
 */
#pragma once

#include "support/MidiFixtures.h"
#include "support/TemporaryFolder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

/** Running the built korvani-render and reading what it wrote. */
namespace RenderFixtures
{
    struct ProgramRun
    {
        // Stays -1 when the program could not be started or did not exit normally, such as when a
        // signal ended it.
        int exitStatus = -1;
        std::string out, err;
    };

    /** The program started with these arguments in folder (relative paths
        are taken from there), its standard output and error caught in files
        (so it sees no terminal). finish() waits for it. */
    class StartedRenderer
    {
    public:
        StartedRenderer (const juce::File& workingFolder, const juce::StringArray& arguments)
            : folder (workingFolder), outFile (folder.getChildFile ("stdout.txt")), errFile (folder.getChildFile ("stderr.txt"))
        {
            // argumentText owns the strings; argv only points into it, so both must stay alive
            // until posix_spawn has returned.
            std::vector<std::string> argumentText { KORVANI_RENDER_PROGRAM };
            for (const auto& argument : arguments)
                argumentText.push_back (argument.toStdString());

            std::vector<char*> argv;
            for (auto& text : argumentText)
                argv.push_back (text.data());
            argv.push_back (nullptr);

            const auto outPath = outFile.getFullPathName().toStdString();
            const auto errPath = errFile.getFullPathName().toStdString();
            const auto folderPath = folder.getFullPathName().toStdString();

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            // Standard input comes from /dev/null, so the program can never wait on the terminal
            // for input.
            posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_addopen (&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen (&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

            // Relative paths on the command line are relative to the folder.
            posix_spawn_file_actions_addchdir_np (&actions, folderPath.c_str());

            // A failed start is recorded as a test failure and child is set to 0, so finish() and
            // the destructor then do nothing and the run keeps exitStatus -1.
            if (posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            {
                ADD_FAILURE() << "could not start " << KORVANI_RENDER_PROGRAM;
                child = 0;
            }

            posix_spawn_file_actions_destroy (&actions);
        }

        ~StartedRenderer()
        {
            // Waiting here reaps a child that a test started but never finished, so no child is
            // left running or unreaped after the object goes.
            if (child > 0)
                finish();
        }

        pid_t pid() const noexcept { return child; }

        // Blocks until the child exits. Setting child to 0 makes a second call return an empty
        // ProgramRun and keeps the destructor from waiting again.
        ProgramRun finish()
        {
            ProgramRun run;
            if (child <= 0)
                return run;

            int status = 0;
            waitpid (child, &status, 0);
            child = 0;
            run.exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            run.out = outFile.loadFileAsString().toStdString();
            run.err = errFile.loadFileAsString().toStdString();
            // The capture files are deleted so that tests comparing folder listings before and
            // after a run see only what the program wrote.
            outFile.deleteFile();
            errFile.deleteFile();
            return run;
        }

    private:
        juce::File folder, outFile, errFile;
        pid_t child = 0;
    };

    /** Runs the program to its end (see StartedRenderer). */
    inline ProgramRun runRenderer (const juce::File& folder, const juce::StringArray& arguments)
    {
        // finish() is called on the temporary, so its destructor then finds child at 0 and does
        // not wait a second time.
        return StartedRenderer (folder, arguments).finish();
    }

    /** The names of the files in a folder, sorted, hidden ones included. */
    inline juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // false means the sort is case-sensitive, so listings compare the same on every run.
        names.sort (false);
        return names;
    }

    //==============================================================================
    /** One note of a melody in ticks; a negative end writes no note-off. */
    using MidiFixtures::TrackNote;

    inline void writeMidiFile (const juce::File& file, const std::vector<juce::MidiMessageSequence>& tracks,
                               int ticksPerQuarterNote = 480)
    {
        const auto data = MidiFixtures::midiFile (tracks, ticksPerQuarterNote);
        // The result of replaceWithData is not checked; a failed write shows up later as a missing
        // or unreadable input to the program.
        file.replaceWithData (data.getData(), data.getSize());
    }

    /** A tempo track followed by a track of notes. */
    inline void writeMelody (const juce::File& file, const std::vector<TrackNote>& notes,
                             int ticksPerQuarterNote = 480, double tempo = 0.0)
    {
        // With tempo at 0 the conductor track is still written, but it holds no tempo event, so
        // the file carries no tempo of its own.
        juce::MidiMessageSequence conductor;
        if (tempo > 0.0)
            conductor.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / tempo)), 0.0);

        writeMidiFile (file, { conductor, MidiFixtures::trackOf (notes) }, ticksPerQuarterNote);
    }

    //==============================================================================
    /** One channel event of a written file. */
    struct FileEvent
    {
        int tick = 0;
        int status = 0;
        int data1 = 0;
        int data2 = 0;

        // Compared field by field so that gtest's EXPECT_EQ can match whole events and print both
        // sides with the operator below.
        bool operator== (const FileEvent& o) const
        {
            return tick == o.tick && status == o.status && data1 == o.data1 && data2 == o.data2;
        }
    };

    inline std::ostream& operator<< (std::ostream& os, const FileEvent& e)
    {
        // The status is printed in hex and the stream is set back to decimal for the data bytes
        // that follow.
        return os << "{tick " << e.tick << ", 0x" << std::hex << e.status << std::dec << ", "
                  << e.data1 << ", " << e.data2 << "}";
    }

    /** What a MIDI file holds, as the tests look at it. */
    struct WrittenMidi
    {
        bool readable = false;
        int format = -1;
        int ticksPerQuarterNote = 0;
        int numTracks = 0;
        // Stays 0 when the file has no tempo event.
        double tempo = 0.0;                // of the first tempo event
        std::vector<FileEvent> events;     // channel events of every track, in file order
    };

    inline WrittenMidi readMidi (const juce::File& file)
    {
        WrittenMidi written;
        juce::MemoryBlock data;
        // 14 bytes is the size of a standard MIDI header chunk, the least a file can hold;
        // anything shorter leaves every field at its default.
        if (! file.loadFileAsData (data) || data.getSize() < 14)
            return written;

        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        // Bytes 8 and 9 of the header hold the format as a big-endian number; it is read before
        // parsing, so a file that fails to parse still reports it.
        written.format = (bytes[8] << 8) | bytes[9];

        juce::MemoryInputStream stream (data, false);
        juce::MidiFile midi;
        // false asks JUCE not to add matching note-offs, so a note without one in the file stays
        // without one here.
        if (! midi.readFrom (stream, false))
            return written;

        written.readable = true;
        // For a file with metrical timing this is the ticks per quarter note; timestamps below are
        // left in ticks because they are never converted to seconds.
        written.ticksPerQuarterNote = midi.getTimeFormat();
        written.numTracks = midi.getNumTracks();

        for (int t = 0; t < midi.getNumTracks(); ++t)
        {
            for (const auto* holder : *midi.getTrack (t))
            {
                const auto& m = holder->message;
                // Only the first tempo event found, searching tracks in order, is kept; 60 /
                // seconds per quarter turns it back into beats per minute, such as 0.6 s giving
                // 100.
                if (m.isTempoMetaEvent() && written.tempo == 0.0)
                    written.tempo = 60.0 / m.getTempoSecondsPerQuarterNote();

                // Keeps only three-byte channel messages, status 0x80 to 0xEF, so meta events,
                // system messages and two-byte messages such as program changes are skipped.
                if (m.getRawDataSize() == 3 && m.getRawData()[0] >= 0x80 && m.getRawData()[0] < 0xF0)
                    written.events.push_back ({ juce::roundToInt (m.getTimeStamp()), m.getRawData()[0],
                                                m.getRawData()[1], m.getRawData()[2] });
            }
        }

        return written;
    }

    /** The note-ons of a file as (tick, note) pairs. */
    inline std::vector<std::pair<int, int>> noteOnsOf (const WrittenMidi& midi)
    {
        std::vector<std::pair<int, int>> ons;
        for (const auto& e : midi.events)
            if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
                ons.emplace_back (e.tick, e.data1);
        return ons;
    }
}
