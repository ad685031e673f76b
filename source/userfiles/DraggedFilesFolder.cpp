/*
 * Resolves the per-user folder for dragged files in three steps: userCacheFolder picks the
 * platform's cache location, get appends the fixed folder name, and makePrivate creates that
 * folder and, on POSIX systems, restricts it to its owner.
 */
#include "userfiles/DraggedFilesFolder.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

namespace DraggedFilesFolder
{
    juce::File userCacheFolder()
    {
       #if JUCE_MAC
        return juce::File ("~/Library/Caches");
       #elif JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
       #else
        const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
        if (juce::File::isAbsolutePath (xdg))
            return juce::File (xdg);
        return juce::File ("~/.cache");
       #endif
    }

    juce::File makePrivate (const juce::File& folder)
    {
        if (folder == juce::File())
            return {};

        if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
            return {};
        // Checked again after creating, so a path held by a file or anything else that is not a
        // folder gives the empty File whatever createDirectory reported.
        if (! folder.isDirectory())
            return {};

       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        // S_IRWXU is mode 0700, so only the owner can read, write or search the folder; it also
        // tightens a folder that already existed with looser permissions.
        if (::chmod (folder.getFullPathName().toRawUTF8(), S_IRWXU) != 0)
            return {};
       #endif
        return folder;
    }

    juce::File get()
    {
        const auto cache = userCacheFolder();
        if (cache == juce::File())
            return {};
        return makePrivate (cache.getChildFile (kFolderName));
    }
}
