/*
 * Checks that PendingOutputFile::commitIfAbsent puts the prepared temporary at the target only
 * when nothing is at the target's name, a dangling symbolic link included, and leaves the folder
 * as it was otherwise. Each case writes the temporary first, then sets up the target, commits, and
 * checks the return value, the existed flag, the empty error and the folder listing.
 */
#include "korvani-render/OutputFiles.h"
#include "render/RenderFixtures.h"

#include <unistd.h>

TEST (RenderOutputFiles, CommitIfAbsentNeverReplacesWhatIsThere)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& target)> before;   // what is at the target before the commit
        bool written;
    };

    // A failing ASSERT_EQ inside a lambda returns only from that lambda; the failure is still
    // recorded and the case goes on to the commit.
    const std::vector<Case> cases {
        { "nothing there", [] (const juce::File&) {}, true },
        { "a file", [] (const juce::File& target) { target.replaceWithText ("keep me"); }, false },
        { "a link to nowhere", [] (const juce::File& target)
          { ASSERT_EQ (symlink ("nowhere.mid", target.getFullPathName().toRawUTF8()), 0); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        const auto target = folder.getChildFile ("out.mid");

        {
            PendingOutputFile pending (target);
            ASSERT_TRUE (pending.getTemporaryFile().replaceWithText ("new"));
            // The target is made only after the temporary exists, so what is found there is
            // whatever is present at the moment of the commit.
            c.before (target);
            // The listing is taken with the temporary already in the folder, so a refused commit
            // must leave both the temporary and the target's entry as they were.
            const auto before = RenderFixtures::fileNamesIn (folder.getFile());

            juce::String error;
            auto existed = false;
            EXPECT_EQ (pending.commitIfAbsent (error, existed), c.written);
            // A refusal is reported through existed and the false return, never through error,
            // which stays empty in every case.
            EXPECT_EQ (existed, ! c.written);
            EXPECT_TRUE (error.isEmpty()) << error;

            if (c.written)
            {
                EXPECT_EQ (target.loadFileAsString(), "new");
            }
            else
            {
                EXPECT_EQ (RenderFixtures::fileNamesIn (folder.getFile()), before);

                // A link to nowhere is not a file, so for that case only the name listing above
                // shows that it was left alone.
                if (target.existsAsFile())
                {
                    EXPECT_EQ (target.loadFileAsString(), "keep me");
                }
            }
        }

        // The temporary is gone either way; only the target's name is left.
        EXPECT_EQ (RenderFixtures::fileNamesIn (folder.getFile()), juce::StringArray { "out.mid" });
    }
}
