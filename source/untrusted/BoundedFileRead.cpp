/*
 * Reads outside data up to a byte limit, whatever size is reported. The stream read pulls 64 KB
 * chunks until the stream ends or passes the limit. The file read first sorts out missing paths,
 * folders and, when asked, non-regular files, then opens the file and hands the stream on.
 * describe turns each Outcome into a one-line message.
 */
#include "untrusted/BoundedFileRead.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    constexpr int kChunkBytes = 64 * 1024;

    juce::String sizeText (size_t bytes)
    {
        // Only exact multiples take the larger unit: 65536 gives "64 KB", while 1536 gives "1536
        // bytes".
        if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
            return juce::String ((juce::uint64) (bytes / (1024 * 1024))) + " MB";
        if (bytes >= 1024 && bytes % 1024 == 0)
            return juce::String ((juce::uint64) (bytes / 1024)) + " KB";
        return juce::String ((juce::uint64) bytes) + " bytes";
    }
}

namespace BoundedFileRead
{
    Outcome read (juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& contents)
    {
        // Emptied first, so every outcome but read leaves contents empty.
        contents.reset();
        juce::HeapBlock<char> chunk (kChunkBytes);
        juce::MemoryOutputStream collected;

        // The stream's own length is not asked: devices and pipes report 0
        // (or anything at all) and a file can grow while it is read.
        for (;;)
        {
            // Asks for at most one byte past the limit. With maxBytes 100 and 100 collected,
            // wanted is 1, so a longer stream is caught without reading another chunk. collected
            // never exceeds maxBytes, so the subtraction stays at least 1.
            const auto wanted = (int) juce::jmin ((size_t) kChunkBytes, maxBytes + 1 - collected.getDataSize());
            const auto got = stream.read (chunk.get(), wanted);
            if (got <= 0)
                break;

            if (collected.getDataSize() + (size_t) got > maxBytes)
                return Outcome::tooLarge;
            collected.write (chunk.get(), (size_t) got);
        }

        contents = collected.getMemoryBlock();
        return Outcome::read;
    }

    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();
       #else
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file passes; the empty File is
        // refused before stat sees an empty path.
        return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #endif
    }

    Outcome read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents, Accept accept)
    {
        contents.reset();

        if (file == juce::File() || ! file.exists())
            return Outcome::missing;
        if (file.isDirectory())
            return Outcome::folder;
        if (accept == Accept::regularFilesOnly && ! isRegularFile (file))
            return Outcome::notRegular;

        juce::FileInputStream stream (file);
        if (stream.failedToOpen())
            return Outcome::cannotOpen;

        const auto outcome = read (stream, maxBytes, contents);
        // A read error ends the loop just as the end of the stream does, so the stream's status
        // decides whether the bytes are the whole file.
        if (outcome == Outcome::read && stream.getStatus().failed())
        {
            contents.reset();
            return Outcome::cannotOpen;
        }
        return outcome;
    }

    juce::String describe (Outcome outcome, const juce::String& name, size_t maxBytes)
    {
        switch (outcome)
        {
            case Outcome::read:       return {};
            case Outcome::missing:    return "Couldn't open " + name + ": there is no such file.";
            case Outcome::folder:     return "Couldn't open " + name + ": it is a folder.";
            case Outcome::notRegular: return "Couldn't open " + name + ": it is not a regular file.";
            case Outcome::cannotOpen: return "Couldn't read " + name + ".";
            case Outcome::tooLarge:   return "Couldn't read " + name + ": it is larger than " + sizeText (maxBytes) + ".";
        }
        return {};
    }
}
