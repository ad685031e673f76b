#pragma once

#include <juce_core/juce_core.h>

/** Any text in the framework's binary frame, as a host hands a saved state
    back to the plug-in (the frame's magic number, the length, the text and
    a terminating zero). */
inline juce::MemoryBlock stateFrameAround (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}
