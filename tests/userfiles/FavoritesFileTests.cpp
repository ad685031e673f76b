#include "userfiles/AtomicFileWrite.h"
#include "userfiles/FavoritesFile.h"
#include "userfiles/UserFiles.h"

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    juce::String bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }

    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    /** The ids of the harness library: the pop loop, the minor loop and the cluster. */
    juce::String idOf (const KorvaniMidiFxProcessor& p, int index)
    {
        return p.getPatternLibrary()[(size_t) index].id;
    }

    void starPattern (KorvaniMidiFxProcessor& p, int index)
    {
        p.selectPattern (index);
        p.toggleFavoriteForCurrentPattern();
    }
}

TEST (FavoritesFile, ParsingDropsBlankLinesButKeepsEverythingElse)
{
    struct Case { const char* text; juce::StringArray ids; };
    const Case cases[] = {
        { "a\r\nb\nc\rd", { "a", "b", "c", "d" } },
        { "a\r\n\r\n   \r\n\t\r\nb\r\n", { "a", "b" } },
        { "  spaced  \r\nx", { "  spaced  ", "x" } }, // not trimmed: matches no pattern id
        { "dup\r\ndup", { "dup", "dup" } },
        { "", {} },
        { "\r\n\r\n", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FavoritesFile::parse (c.text), c.ids) << c.text;
}

TEST (FavoritesFile, WritesCrLfBetweenLinesAndNoFinalBreak)
{
    const TemporaryFolder folder;
    const auto file = folder.getChildFile ("Korvani/favorites.txt");

    ASSERT_TRUE (FavoritesFile::write (file, { "one", "two", "three" }));
    EXPECT_EQ (bytesOf (file), "one\r\ntwo\r\nthree");

    ASSERT_TRUE (FavoritesFile::write (file, {}));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    // Written through a temporary next to it, which does not stay behind.
    EXPECT_EQ (namesIn (file.getParentDirectory()), juce::StringArray ({ "favorites.txt" }));
}

TEST (FavoritesFile, AFailedWriteLeavesTheOldFile)
{
    const TemporaryFolder folder;
    const auto file = folder.getChildFile ("favorites.txt");
    ASSERT_TRUE (file.replaceWithText ("old\r\nlist"));

    // The content could not be written completely.
    EXPECT_FALSE (AtomicFileWrite::replaceFile (file, [] (juce::OutputStream& out)
    {
        out.writeText ("half of the new", false, false, nullptr);
        return false;
    }));
    EXPECT_EQ (bytesOf (file), "old\r\nlist");
    EXPECT_EQ (namesIn (folder.getFile()), juce::StringArray ({ "favorites.txt" }));

    // A folder where the file should be is never replaced.
    const auto blocked = folder.getChildFile ("blocked.txt");
    ASSERT_TRUE (blocked.getChildFile ("inside").create().wasOk());
    EXPECT_FALSE (FavoritesFile::write (blocked, { "a" }));
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());

    // A documents folder that is a file: nothing can be created below it.
    const auto notAFolder = folder.getChildFile ("documents");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    EXPECT_FALSE (FavoritesFile::write (UserFiles (notAFolder).getFavoritesFile(), { "a" }));
    EXPECT_EQ (bytesOf (notAFolder), "x");
}

TEST (FavoritesFile, AFileTooLargeToBeAListIsNeitherReadNorOverwritten)
{
    const TemporaryFolder folder;
    const auto file = folder.getChildFile ("favorites.txt");
    const juce::String huge = juce::String::repeatedString ("x", (int) FavoritesFile::kMaxFileBytes + 1);
    ASSERT_TRUE (file.replaceWithText (huge));

    juce::StringArray ids;
    EXPECT_FALSE (FavoritesFile::read (file, ids));
    EXPECT_TRUE (ids.isEmpty());

    // The click still shows, but the file is left as it was.
    EXPECT_EQ (FavoritesFile::toggle (file, {}, "p"), juce::StringArray ({ "p" }));
    EXPECT_EQ (file.getSize(), huge.length());
}

TEST (FavoritesFile, ADeviceOrPipeInPlaceOfTheFileIsNeitherReadNorReplaced)
{
    // /dev/zero claims no size and never ends; a pipe nobody writes to would
    // keep the host waiting forever.
    const TemporaryFolder folder;
    const auto pipe = folder.getChildFile ("favorites.txt");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : { juce::File ("/dev/zero"), pipe })
    {
        juce::StringArray ids { "stale" };
        EXPECT_FALSE (FavoritesFile::read (file, ids)) << file.getFullPathName();
        EXPECT_TRUE (ids.isEmpty());
    }

    // The star still shows, and the pipe stays a pipe.
    EXPECT_EQ (FavoritesFile::toggle (pipe, {}, "p"), juce::StringArray ({ "p" }));
    EXPECT_FALSE (FavoritesFile::write (pipe, { "p" }));
    struct stat info {};
    ASSERT_EQ (lstat (pipe.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST (FavoritesFile, ASymbolicLinkIsWrittenThroughToTheFileItNames)
{
    const TemporaryFolder folder;
    const auto synced = folder.getChildFile ("synced/favorites.txt");
    ASSERT_TRUE (synced.create().wasOk());
    ASSERT_TRUE (synced.replaceWithText ("old"));

    // One absolute link, and a relative one that names the first.
    const auto link = folder.getChildFile ("Korvani/favorites.txt");
    const auto relativeLink = folder.getChildFile ("Korvani/other.txt");
    ASSERT_TRUE (link.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (synced.createSymbolicLink (link, false));
    ASSERT_TRUE (juce::File::createSymbolicLink (relativeLink, "favorites.txt", false));

    EXPECT_EQ (FavoritesFile::toggle (link, { "old" }, "new"), juce::StringArray ({ "old", "new" }));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (bytesOf (synced), "old\r\nnew");

    ASSERT_TRUE (FavoritesFile::write (relativeLink, { "third" }));
    EXPECT_TRUE (relativeLink.isSymbolicLink());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (bytesOf (synced), "third");
    EXPECT_EQ (namesIn (link.getParentDirectory()), juce::StringArray ({ "favorites.txt", "other.txt" }));
    EXPECT_EQ (namesIn (synced.getParentDirectory()), juce::StringArray ({ "favorites.txt" }));
}

TEST (FavoritesFile, TheProcessorReadsTheFileAtConstruction)
{
    const TemporaryFolder documents;
    const UserFiles files (documents.getFile());
    ASSERT_TRUE (files.getFavoritesFile().create().wasOk());
    ASSERT_TRUE (files.getFavoritesFile().replaceWithText ("first\r\n\r\n   \n second \rthird"));

    const KorvaniMidiFxProcessor processor (TestLibrary::popLoopLibrary(), testProcessorOptions (documents.getFile()));
    EXPECT_EQ (processor.getUserFavoriteIds(), juce::StringArray ({ "first", " second ", "third" }));

    // Reading creates nothing.
    const KorvaniMidiFxProcessor elsewhere (TestLibrary::popLoopLibrary(),
                                            testProcessorOptions (documents.getChildFile ("empty")));
    EXPECT_TRUE (elsewhere.getUserFavoriteIds().isEmpty());
    EXPECT_FALSE (documents.getChildFile ("empty").exists());
}

TEST (FavoritesFile, TheStarAppendsAndRemovesIdsInTheFile)
{
    ProcessorHarness harness;
    auto& p = harness.processor;
    const auto file = UserFiles (harness.documents.getFile()).getFavoritesFile();

    starPattern (p, 0);
    starPattern (p, 2);
    starPattern (p, 1);
    EXPECT_EQ (bytesOf (file), idOf (p, 0) + "\r\n" + idOf (p, 2) + "\r\n" + idOf (p, 1));
    EXPECT_EQ (p.getUserFavoriteIds(), juce::StringArray (idOf (p, 0), idOf (p, 2), idOf (p, 1)));

    starPattern (p, 2); // starred twice: gone
    EXPECT_EQ (bytesOf (file), idOf (p, 0) + "\r\n" + idOf (p, 1));
    EXPECT_EQ (p.getUserFavoriteIds(), juce::StringArray (idOf (p, 0), idOf (p, 1)));
}

TEST (FavoritesFile, UnstarringRemovesEveryCopyOfTheId)
{
    ProcessorHarness harness;
    auto& p = harness.processor;
    const auto file = UserFiles (harness.documents.getFile()).getFavoritesFile();
    ASSERT_TRUE (FavoritesFile::write (file, { idOf (p, 0), "other", idOf (p, 0), idOf (p, 0).toUpperCase() }));

    juce::StringArray shown;
    FavoritesFile::read (file, shown);
    EXPECT_EQ (FavoritesFile::toggle (file, shown, idOf (p, 0)), juce::StringArray ("other", idOf (p, 0).toUpperCase()));
    EXPECT_EQ (bytesOf (file), "other\r\n" + idOf (p, 0).toUpperCase());
}

TEST (FavoritesFile, TheStarDoesNothingWhileTheCustomSetIsOn)
{
    ProcessorHarness harness;
    auto& p = harness.processor;
    p.setUseCustomProgression (true);

    p.toggleFavoriteForCurrentPattern();
    EXPECT_TRUE (p.getUserFavoriteIds().isEmpty());
    EXPECT_FALSE (UserFiles (harness.documents.getFile()).getApplicationFolder().exists());
}

TEST (FavoritesFile, InstancesSharingTheFileKeepEachOthersStars)
{
    const TemporaryFolder documents;
    const auto options = testProcessorOptions (documents.getFile());
    KorvaniMidiFxProcessor a (TestLibrary::popLoopLibrary(), options);
    KorvaniMidiFxProcessor b (TestLibrary::popLoopLibrary(), options);
    const auto file = UserFiles (documents.getFile()).getFavoritesFile();

    starPattern (a, 0);
    starPattern (b, 1); // b never read a's star, but keeps it
    EXPECT_EQ (bytesOf (file), idOf (a, 0) + "\r\n" + idOf (a, 1));
    EXPECT_EQ (b.getUserFavoriteIds(), juce::StringArray (idOf (a, 0), idOf (a, 1)));

    starPattern (a, 0); // a unstars its pattern; b's star stays
    EXPECT_EQ (bytesOf (file), idOf (a, 1));
    EXPECT_EQ (a.getUserFavoriteIds(), juce::StringArray (idOf (a, 1)));

    // b still shows pattern 0 starred, so its click unstars it: the click does
    // what the star showed, and it does not bring the id back.
    starPattern (b, 0);
    EXPECT_EQ (bytesOf (file), idOf (a, 1));
    EXPECT_EQ (b.getUserFavoriteIds(), juce::StringArray (idOf (a, 1)));

    // A star given where another instance already starred it is not doubled.
    starPattern (b, 2);
    starPattern (a, 2); // a shows it unstarred, so it stars it: already there
    EXPECT_EQ (bytesOf (file), idOf (a, 1) + "\r\n" + idOf (a, 2));
    EXPECT_EQ (a.getUserFavoriteIds(), juce::StringArray (idOf (a, 1), idOf (a, 2)));
}
