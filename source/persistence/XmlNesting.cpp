/*
 * Estimates how deeply an XML text nests by scanning it once, counting opening tags up and closing
 * tags down, without parsing it.
 */
#include "persistence/XmlNesting.h"

namespace XmlNesting
{
    bool isNestedDeeperThan (const juce::String& text, int maxDepth)
    {
        int depth = 0;
        auto p = text.getCharPointer();
        while (! p.isEmpty())
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            ++p;
            const auto first = *p;
            juce::juce_wchar quote = 0, previous = 0;
            while (! p.isEmpty())
            {
                const auto c = *p;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
                previous = c;
                ++p;
            }

            // previous holds the last character before '>', so a self-closing tag such as <b/>
            // leaves the depth unchanged; in <a><b/></a> the depth goes 1, 1, 0. Tags opening with
            // ? or ! never change it.
            if (first == '/')
                --depth;
            else if (first != '?' && first != '!' && previous != '/')
                ++depth;

            if (depth > maxDepth)
                return true;
        }
        return false;
    }
}
