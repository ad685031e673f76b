/*
 * Tests DraggedFilesFolder with XDG_CACHE_HOME pointed at a temporary folder. The folder is the
 * Korvani child of the cache home, and it is created along with any missing parents and given mode
 * 0700. A mode loosened later is set back to 0700 on the next call. A relative cache home falls
 * back to ~/.cache, and a file in the folder's place gives an empty File. The processor writes its
 * recorded take there by default.
 */
#include "support/ProcessorHarness.h"
#include "userfiles/DraggedFilesFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
    // Mode bits including set-id and sticky bits, or -1 if stat fails.
    int permissionsOf (const juce::File& f)
    {
        struct stat info {};
        return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    /** Points the user's cache folder somewhere else for the life of the object. */
    class ScopedCacheHome
    {
    public:
        // The earlier value is put back on destruction; an earlier empty value is restored as
        // unset.
        explicit ScopedCacheHome (const juce::String& path)
        {
            if (const auto* old = std::getenv ("XDG_CACHE_HOME"))
                previous = old;
            ::setenv ("XDG_CACHE_HOME", path.toRawUTF8(), 1);
        }
        ~ScopedCacheHome()
        {
            if (previous.isEmpty())
                ::unsetenv ("XDG_CACHE_HOME");
            else
                ::setenv ("XDG_CACHE_HOME", previous.toRawUTF8(), 1);
        }

    private:
        juce::String previous;
    };
}

TEST (DraggedFilesFolder, IsAPrivateKorvaniFolderInTheUsersCache)
{
    TemporaryFolder cache;
    // "nested/cache" does not exist yet, so get must create the parents too.
    const ScopedCacheHome home (cache.getChildFile ("nested/cache").getFullPathName());

    const auto folder = DraggedFilesFolder::get();
    EXPECT_EQ (folder, cache.getChildFile ("nested/cache/Korvani"));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (permissionsOf (folder), 0700);

    // A folder left open to others by an earlier version is closed again.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (DraggedFilesFolder::get(), folder);
    EXPECT_EQ (permissionsOf (folder), 0700);
}

TEST (DraggedFilesFolder, ARelativeCacheHomeIsIgnoredAndAFileInTheWayRefused)
{
    {
        const ScopedCacheHome home ("relative/cache");
        // A relative cache home is not used; the fallback is ~/.cache.
        EXPECT_EQ (DraggedFilesFolder::userCacheFolder(), juce::File ("~/.cache"));
    }

    TemporaryFolder cache;
    // A plain file named Korvani takes the folder's place.
    ASSERT_TRUE (cache.getChildFile ("Korvani").replaceWithText ("not a folder"));
    const ScopedCacheHome home (cache.getFile().getFullPathName());
    EXPECT_EQ (DraggedFilesFolder::get(), juce::File());
    // An empty File passed in gives an empty File back.
    EXPECT_EQ (DraggedFilesFolder::makePrivate (juce::File()), juce::File());
}

TEST (DraggedFilesFolder, TheTakeFileGoesThereByDefault)
{
    TemporaryFolder cache;
    const ScopedCacheHome home (cache.getFile().getFullPathName());

    ProcessorHarness h;
    selectPattern (h.processor, 0, 4);
    // One recorded note, on and off, so there is a take to write.
    h.processor.startRecording();
    h.processAndAdvance ({ TestEvent::on (60) });
    h.processAndAdvance ({ TestEvent::off (60) });
    h.processor.stopRecording();

    const auto file = h.processor.writeTakeMidiFile();
    // The take goes into the Korvani folder under the fixed name "Korvani Take.mid".
    EXPECT_EQ (file, cache.getChildFile ("Korvani/Korvani Take.mid"));
    EXPECT_TRUE (file.existsAsFile());
}
