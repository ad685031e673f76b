/*
 * Finds the file a replacing write should land on. The path is examined with lstat, and symbolic
 * links are followed one hop at a time, with relative targets resolved against the link's folder.
 * The walk stops at a regular file, at a missing path, or at a refusal written into error. On
 * Windows only folders are refused and links are not followed.
 */
#include "untrusted/OutputTarget.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    constexpr int kMaxLinksFollowed = 40;   // the system's own limit on a path's links

    juce::String cannotWrite (const juce::File& target, const juce::String& reason)
    {
        return "Couldn't write " + target.getFullPathName() + ": " + reason + ".";
    }
}

juce::File OutputTarget::resolve (const juce::File& target, juce::String& error)
{
    error.clear();
    if (target == juce::File())
    {
        error = "Couldn't write a file without a name.";
        return {};
    }

   #if JUCE_WINDOWS
    if (target.isDirectory())
    {
        error = cannotWrite (target, "it is a folder");
        return {};
    }
    return target;
   #else
    auto file = target;
    for (int links = 0;; ++links)
    {
        struct stat info {};
        // lstat, unlike stat, reports the link itself, so each hop is seen and counted.
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return file; // nothing there yet: the write creates it

        if (S_ISREG (info.st_mode))
            return file;

        if (S_ISDIR (info.st_mode))
        {
            error = cannotWrite (target, "it is a folder");
            return {};
        }

        if (! S_ISLNK (info.st_mode))
        {
            error = cannotWrite (target, "it is not a regular file");
            return {};
        }

        // Tested after the file-type checks, so a chain of exactly kMaxLinksFollowed links still
        // resolves, and one more is refused.
        if (links == kMaxLinksFollowed)
        {
            error = cannotWrite (target, "its symbolic links lead round in a circle");
            return {};
        }

        char buffer[4096];
        // readlink adds no terminating zero, so the length it returns bounds the conversion below.
        const auto length = ::readlink (file.getFullPathName().toRawUTF8(), buffer, sizeof (buffer) - 1);
        if (length <= 0)
        {
            error = cannotWrite (target, "its symbolic link cannot be read");
            return {};
        }

        // A relative link is relative to the folder the link sits in.
        const auto linked = juce::String::fromUTF8 (buffer, (int) length);
        file = file.getParentDirectory().getChildFile (linked);
    }
   #endif
}
