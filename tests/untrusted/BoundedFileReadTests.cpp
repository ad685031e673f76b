/*
 * Tests a reader that loads a file into memory only up to a byte limit and reports why it refused.
 * It can refuse because the source is too large, missing, a folder, or not a regular file when
 * only regular files are accepted. The limit holds even for an endless device, and a pipe is read
 * to its end when any readable source is accepted. describe turns each outcome into a message for
 * the user.
 */
#include "untrusted/BoundedFileRead.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using BoundedFileRead::Accept;
using BoundedFileRead::Outcome;

TEST (BoundedFileRead, StopsAtTheLimitWhateverTheFileClaims)
{
    const TemporaryFolder folder;
    const auto exact = folder.getChildFile ("exact.txt");
    ASSERT_TRUE (exact.replaceWithText ("0123456789"));
    const auto pipe = folder.getChildFile ("pipe");
    // A named pipe in the temporary folder serves as a source that is not a regular file.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { const char* name; juce::File file; size_t limit; Accept accept; Outcome outcome; size_t size; };
    // The ten-byte file is read at a limit of 10 but refused at 9, so the limit is inclusive.
    const Case cases[] = {
        { "at the limit", exact, 10, Accept::regularFilesOnly, Outcome::read, 10 },
        { "one byte over", exact, 9, Accept::regularFilesOnly, Outcome::tooLarge, 0 },
        { "endless device", juce::File ("/dev/zero"), 100000, Accept::anyReadable, Outcome::tooLarge, 0 },
        { "empty device", juce::File ("/dev/null"), 10, Accept::anyReadable, Outcome::read, 0 },
        { "device where a file is wanted", juce::File ("/dev/zero"), 10, Accept::regularFilesOnly, Outcome::notRegular, 0 },
        { "pipe where a file is wanted", pipe, 10, Accept::regularFilesOnly, Outcome::notRegular, 0 },
        { "missing", folder.getChildFile ("absent"), 10, Accept::anyReadable, Outcome::missing, 0 },
        { "folder", folder.getFile(), 10, Accept::anyReadable, Outcome::folder, 0 },
    };

    for (const auto& c : cases)
    {
        // Contents start out non-empty, so every refusal must also leave them empty rather than
        // stale.
        juce::MemoryBlock contents ("stale", 5);
        EXPECT_EQ (BoundedFileRead::read (c.file, c.limit, contents, c.accept), c.outcome) << c.name;
        EXPECT_EQ (contents.getSize(), c.size) << c.name;
    }
}

TEST (BoundedFileRead, ReadsAPipeLikeAFile)
{
    const TemporaryFolder folder;
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // More than one read's worth, in pieces.
    const auto text = juce::String::repeatedString ("0123456789", 20000);
    // 200000 bytes are written in pieces of 7000, so the reader must keep reading across partial
    // reads until the writer closes.
    std::thread writer ([&]
    {
        // Opening a pipe for writing waits until a reader opens it, which is why the writer runs
        // on its own thread.
        const auto fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY);
        ASSERT_GE (fd, 0);
        for (int at = 0; at < text.length(); at += 7000)
            [[maybe_unused]] const auto written = write (fd, text.toRawUTF8() + at, (size_t) juce::jmin (7000, text.length() - at));
        close (fd);
    });

    juce::MemoryBlock contents;
    // The limit equals the text's length, 20000 * 10 = 200000 bytes.
    EXPECT_EQ (BoundedFileRead::read (pipe, 200000, contents, Accept::anyReadable), Outcome::read);
    // The read returns at end of file, which comes only once the writer closes, so joining
    // afterwards cannot wait forever.
    writer.join();
    EXPECT_EQ (contents.toString(), text);
}

TEST (BoundedFileRead, SaysWhyAFileWasNotRead)
{
    // Limits are shown in binary units: 1024 * 1024 bytes appear as 1 MB and 64 * 1024 as 64 KB.
    EXPECT_EQ (BoundedFileRead::describe (Outcome::tooLarge, "state.bin", 1024 * 1024), "Couldn't read state.bin: it is larger than 1 MB.");
    EXPECT_EQ (BoundedFileRead::describe (Outcome::tooLarge, "x", 64 * 1024), "Couldn't read x: it is larger than 64 KB.");
    EXPECT_EQ (BoundedFileRead::describe (Outcome::notRegular, "x", 1), "Couldn't open x: it is not a regular file.");
    EXPECT_EQ (BoundedFileRead::describe (Outcome::missing, "x", 1), "Couldn't open x: there is no such file.");
    // A successful read has no message.
    EXPECT_TRUE (BoundedFileRead::describe (Outcome::read, "x", 1).isEmpty());
}
