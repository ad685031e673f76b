#include "userfiles/AtomicFileWrite.h"

bool AtomicFileWrite::replaceFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        const auto written = writeContent (out);
        out.flush();
        if (! written || out.getStatus().failed())
            return false;
    }
    // The temporary is deleted when it goes out of scope, swapped in or not.
    return temporary.overwriteTargetFileWithTemporary();
}

bool AtomicFileWrite::replaceWithText (const juce::File& target, const juce::String& text)
{
    return replaceFile (target, [&text] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, "\r\n");
    });
}
