#pragma once

#include "model/CustomChordSet.h"
#include "model/ProgressionBuilder.h"
#include "untrusted/UntrustedXml.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Everything the host saves with a project, as read from or written to the
    state document. Values are as the document holds them; the processor
    range-checks them when it applies them. */
struct StateDocument
{
    juce::String patternId;
    int keyOffset = 0;
    int loopBars = 4;
    bool internalSound = true;
    bool bypassed = false;
    bool spreadVoicing = true;
    int snapMode = 0;
    bool useCustomProgression = false;

    /** The custom chord set; absent in a document without custom chords. */
    std::optional<CustomChordSet> customChords;

    ChordTimingOverrides chordTimingOverrides;
};

/** The host state format: an XML element "KorvaniState" written on one line,
    framed by a magic number, the text's length and a zero byte. */
namespace StateDocumentFormat
{
    /** The longest XML text read from a frame. */
    inline constexpr size_t kMaxTextBytes = 1024 * 1024;

    /** What a state document's XML may be: no larger than kMaxTextBytes, no
        deeper or with more elements than a written document could be. */
    const UntrustedXml::Limits& xmlLimits();

    /** The framed document. A custom set with no chords is not written. */
    juce::MemoryBlock write (const StateDocument& document);

    /** Reads a frame a host handed back. Gives nothing for a frame that fails
        its checks (too short, wrong magic, no length), text that is not valid
        UTF-8, or XML that UntrustedXml refuses within xmlLimits() or that
        does not parse. */
    std::optional<StateDocument> read (const void* data, int sizeInBytes);

    /** Splits a comma-separated list, trimming pieces and skipping empty ones;
        integers are read by LeadingInteger::read. */
    std::vector<int> readIntList (const juce::String& text);
    std::vector<double> readDoubleList (const juce::String& text);
}
