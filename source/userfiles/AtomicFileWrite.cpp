#include "userfiles/AtomicFileWrite.h"

#include "untrusted/OutputTarget.h"

bool AtomicFileWrite::replaceFile (const juce::File& requestedTarget, const std::function<bool (juce::OutputStream&)>& writeContent)
{
    juce::String error;
    const auto target = OutputTarget::resolve (requestedTarget, error);
    if (target == juce::File())
        return false;

    if (! target.getParentDirectory().createDirectory().wasOk())
        return false;

    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    juce::int64 length = 0;
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        const auto written = writeContent (out);
        out.flush();
        if (! written || out.getStatus().failed())
            return false;
        length = out.getPosition();
    }

    // A write the disk took only part of (it is full, or the file may grow
    // no larger) is not reported by the stream: it shows in the size.
    if (temporary.getFile().getSize() != length)
        return false;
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
