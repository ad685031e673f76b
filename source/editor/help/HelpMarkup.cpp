/*
 * Turns help text with inline markers into styled text. parse splits the string at "**", which
 * toggles bold, and at "[[" and "]]", which start and end button text, into runs tagged with the
 * style in force. makeText gives each run a Montserrat weight and a colour within one word-wrapped
 * string, and measureHeight lays that string out at a width to get its height.
 */
#include "editor/help/HelpMarkup.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include <cmath>

namespace HelpMarkup
{
    std::vector<Run> parse (const juce::String& text)
    {
        std::vector<Run> runs;
        juce::String run;
        bool bold = false;
        bool button = false;

        // Button style wins over bold when both are on.
        const auto styleInForce = [&] { return button ? Style::button : bold ? Style::bold : Style::plain; };

        // Closes the current run at a marker: its trailing spaces and opening
        // parentheses are kept back for the run that starts after the marker.
        const auto closeRun = [&]
        {
            // E.g. "see (" before a marker yields the run "see" and carries " (" into the next
            // run, so the space and bracket take the marker's new style. A run made only of spaces
            // and brackets is not pushed; all of it carries over.
            int keep = run.length();
            while (keep > 0 && (run[keep - 1] == ' ' || run[keep - 1] == '('))
                --keep;

            const auto carried = run.substring (keep);
            if (keep > 0)
                runs.push_back ({ run.substring (0, keep), styleInForce() });
            run = carried;
        };

        const auto length = text.length();
        for (int i = 0; i < length;)
        {
            // At the last character substring gives a single character, which matches no marker.
            // Markers need no pairing: "]]" just turns button off, and an unclosed "**" leaves
            // bold on to the end.
            const auto pair = text.substring (i, i + 2);
            if (pair == "**" || pair == "[[" || pair == "]]")
            {
                closeRun();
                if (pair == "**")
                    bold = ! bold;
                else
                    button = (pair == "[[");
                i += 2;
                continue;
            }

            run += text[i];
            ++i;
        }

        // Whatever is left after the last marker is kept, in the style in force at that point.
        if (run.isNotEmpty())
            runs.push_back ({ run, styleInForce() });

        return runs;
    }

    juce::AttributedString makeText (const juce::String& text, float size, juce::Colour colour)
    {
        juce::AttributedString result;
        result.setJustification (juce::Justification::left);
        result.setWordWrap (juce::AttributedString::byWord);
        result.setLineSpacing (3.5f);

        // Only plain runs use the caller's colour; bold runs always use the main text colour and
        // button runs the bright accent.
        for (const auto& run : parse (text))
        {
            switch (run.style)
            {
                case Style::plain:
                    result.append (run.text, KorvaniLookAndFeel::montserrat (size, "Regular"), colour);
                    break;
                case Style::bold:
                    result.append (run.text, KorvaniLookAndFeel::montserrat (size, "Bold"), KorvaniColours::text);
                    break;
                case Style::button:
                    result.append (run.text, KorvaniLookAndFeel::montserrat (size, "ExtraBold"), KorvaniColours::accentBright);
                    break;
            }
        }

        return result;
    }

    int measureHeight (const juce::String& text, float size, float width)
    {
        juce::TextLayout layout;
        layout.createLayout (makeText (text, size, KorvaniColours::text), width);
        // The height is rounded up, so an integer height never cuts off the last line's fraction
        // of a pixel.
        return (int) std::ceil (layout.getHeight());
    }
}
