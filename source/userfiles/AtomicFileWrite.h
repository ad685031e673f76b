#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replacing a file so that it is never seen half-written: the content goes
    to a hidden temporary file next to the target, which is then renamed over
    it. Any failure leaves the old file as it was and removes the temporary. */
namespace AtomicFileWrite
{
    /** Writes the content into a hidden temporary and swaps it in. The parent
        folder is created when missing. The writer returns false to give up
        (nothing is replaced). A symbolic link is written through: the file
        it names is replaced and the link stays. A target that is a folder, a
        device, pipe or socket, or the empty File is refused (see
        OutputTarget). Returns true when the target now holds the new content. */
    bool replaceFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent);

    /** Writes text as UTF-8 without a byte order mark, each LF written as CR LF. */
    bool replaceWithText (const juce::File& target, const juce::String& text);
}
