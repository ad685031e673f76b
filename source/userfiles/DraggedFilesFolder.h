#pragma once

#include <juce_core/juce_core.h>

/** Where the window writes the files it lets the user drag onto a host track
    (the take and the chord map guide): a "Korvani" folder in the user's own
    cache folder, readable by the user alone. A folder shared by all users
    (such as /tmp) would let a file made by another account, or by a run as
    root, block the fixed file names for good. Message thread. */
namespace DraggedFilesFolder
{
    inline constexpr const char* kFolderName = "Korvani";

    /** The user's cache folder: $XDG_CACHE_HOME when it is an absolute path,
        else ~/.cache on Linux; ~/Library/Caches on macOS; the local
        application data folder on Windows. */
    juce::File userCacheFolder();

    /** Creates folder (with its parents) when missing and makes it private to
        the user (owner only on POSIX systems). Returns the folder, or the
        empty File when it could not be made a folder. */
    juce::File makePrivate (const juce::File& folder);

    /** "Korvani" in the user's cache folder, created private; the empty File
        when it cannot be made. */
    juce::File get();
}
