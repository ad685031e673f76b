#pragma once

#include <juce_core/juce_core.h>

/** Where a write that replaces a file really lands. Files are replaced by
    renaming a finished temporary over them; done blindly, that turns a
    symbolic link into a plain file, a FIFO into a regular file, or (for a
    user allowed to) a device node such as /dev/null into one. So a symbolic
    link is followed to the file it names, which is the one replaced (the
    link stays), and anything there that is not a regular file is refused. */
namespace OutputTarget
{
    /** The file to replace for a write to target: target itself, or the
        final file its chain of symbolic links names (which need not exist
        yet). Gives the empty File, with a one-line reason in error, when
        that is a folder, a device, pipe or socket, or the links loop. */
    juce::File resolve (const juce::File& target, juce::String& error);
}
