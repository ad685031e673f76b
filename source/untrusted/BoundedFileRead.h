#pragma once

#include <juce_core/juce_core.h>

/** Reading a file that came from outside without trusting what it claims:
    the bytes are read until the stream ends or the limit is passed, whatever
    size the file system reports. /dev/zero stops at the limit instead of
    filling the memory, and a pipe (which reports no size at all) is read
    like a regular file. */
namespace BoundedFileRead
{
    enum class Outcome
    {
        read,         // the whole file, no more than the limit
        missing,      // nothing of that name
        folder,       // a folder of that name
        notRegular,   // a device, pipe or socket where only a regular file is accepted
        cannotOpen,   // it exists but could not be opened or read
        tooLarge      // more bytes than the limit
    };

    /** Which kinds of files a read accepts. */
    enum class Accept
    {
        regularFilesOnly,   // the user's own files: a pipe with no writer would block the host forever
        anyReadable         // a path given on the command line: pipes and devices too
    };

    /** Reads at most maxBytes of the stream from where it stands: tooLarge
        when more follow, otherwise read (with contents holding them). */
    Outcome read (juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& contents);

    /** Reads a whole file of at most maxBytes into contents (emptied first). */
    Outcome read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents,
                  Accept accept = Accept::regularFilesOnly);

    /** Whether the path names a regular file (following symbolic links). */
    bool isRegularFile (const juce::File& file);

    /** One sentence saying why a file could not be read, naming it as name:
        e.g. "Couldn't read notes.txt: it is larger than 64 KB." Empty for read. */
    juce::String describe (Outcome outcome, const juce::String& name, size_t maxBytes);
}
