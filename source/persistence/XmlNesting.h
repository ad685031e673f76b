#pragma once

#include <juce_core/juce_core.h>

namespace XmlNesting
{
    /** Whether an XML text nests elements deeper than maxDepth. JUCE's parser
        recurses once per level, so a small hostile document can exhaust the
        stack of the thread that parses it: check this first.

        Scans tags with quoted attribute values skipped; comments and
        declarations count as tags, which only makes the estimate larger.
        Stops early once the limit is passed. */
    bool isNestedDeeperThan (const juce::String& text, int maxDepth);
}
