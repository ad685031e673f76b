/*
 * Tests resolving a path chosen for writing. Symbolic links are followed, through chains and
 * relative targets, to the file they finally name, which need not exist yet. Folders, pipes,
 * devices and circular links resolve to an empty File and set an error message naming the path
 * that was asked for.
 */
#include "untrusted/OutputTarget.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (OutputTarget, FollowsLinksToTheFileAndRefusesAnythingElse)
{
    const TemporaryFolder folder;
    const auto file = folder.getChildFile ("real/out.mid");
    ASSERT_TRUE (file.create().wasOk());
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto link = [&folder] (const char* name, const char* target)
    {
        const auto created = folder.getChildFile (name);
        // Targets are stored as given, so a relative one such as "real/out.mid" is resolved
        // against the folder that holds the link.
        EXPECT_TRUE (juce::File::createSymbolicLink (created, target, false)) << name;
        return created;
    };

    struct Case { const char* name; juce::File target; juce::File resolved; const char* reason; };
    const Case cases[] = {
        { "regular file", file, file, nullptr },
        { "nothing yet", folder.getChildFile ("new.mid"), folder.getChildFile ("new.mid"), nullptr },
        { "absolute link", link ("absolute", file.getFullPathName().toRawUTF8()), file, nullptr },
        { "relative link", link ("relative", "real/out.mid"), file, nullptr },
        { "link to a link", link ("chain", "relative"), file, nullptr },
        { "link to nothing yet", link ("dangling", "real/later.mid"), folder.getChildFile ("real/later.mid"), nullptr },
        { "folder", folder.getChildFile ("real"), {}, "it is a folder" },
        { "link to a folder", link ("to-folder", "real"), {}, "it is a folder" },
        { "pipe", pipe, {}, "it is not a regular file" },
        { "link to a pipe", link ("to-pipe", "pipe"), {}, "it is not a regular file" },
        { "device", juce::File ("/dev/null"), {}, "it is not a regular file" },
        { "links in a circle", link ("loop-a", "loop-b"), {}, "its symbolic links lead round in a circle" },
    };
    // Made after the cases, so loop-a, which already points here, and loop-b point at each other
    // before any path is resolved.
    link ("loop-b", "loop-a");

    for (const auto& c : cases)
    {
        juce::String error;
        // An accepted target gives the final file and a refused one gives an empty File.
        EXPECT_EQ (OutputTarget::resolve (c.target, error), c.resolved) << c.name;
        // Accepted targets leave the error empty. Refused ones must give "Couldn't write", the
        // full path as asked and the reason.
        if (c.reason == nullptr)
            EXPECT_TRUE (error.isEmpty()) << c.name << ": " << error;
        else
            EXPECT_EQ (error, "Couldn't write " + c.target.getFullPathName() + ": " + c.reason + ".") << c.name;
    }
}
