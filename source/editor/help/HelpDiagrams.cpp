/*
 * Draws explanatory diagrams with JUCE graphics. Each public HelpDiagrams function works out its
 * shapes from the rectangle it is given, centring a group whose widths are clamped fractions of
 * that rectangle, and paints them in one pass. The helpers in the anonymous namespace share the
 * work: drawCard gives the common box, drawLine and wrapped fit text by squeezing it or stepping
 * its size down, and rowBand turns row numbers into horizontal bands. Constant row tables describe
 * the chords and notes shown, and nothing else is kept between calls. Each step sets the Graphics
 * context's colour and font before painting, so later shapes cover earlier ones in call order.
 */
#include "editor/help/HelpDiagrams.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include <array>
#include <cmath>
#include <vector>

using namespace KorvaniColours;

namespace
{
    using Area = juce::Rectangle<float>;

    // Every diagram's text goes through this helper, so all of it uses the look-and-feel's
    // Montserrat faces; style names the weight, such as "Regular" or "ExtraBold".
    juce::Font font (float size, const char* style)
    {
        return KorvaniLookAndFeel::montserrat (size, style);
    }

    // One line of text, squeezed (down to 60 %) and then shortened rather than spilling out.
    void drawLine (juce::Graphics& g, const juce::String& text, Area area, const juce::Font& f,
                   juce::Colour colour, juce::Justification justification)
    {
        g.setFont (f);
        g.setColour (colour);
        // The area is rounded to whole pixels first, because drawFittedText takes an integer
        // rectangle.
        g.drawFittedText (text, area.toNearestInt(), justification, 1, 0.6f);
    }

    // Word-wrapped text laid out for the area's width (centred text in lines of similar
    // length); the size comes down a little at a time until the text fits the area's height.
    juce::TextLayout wrapped (const juce::String& text, Area area, float size, const char* style,
                              juce::Colour colour, juce::Justification justification)
    {
        juce::TextLayout layout;
        // Starts at the requested size and goes 0.5 points smaller on each pass, rebuilding the
        // same layout object each time. E.g. 12 points on text that never fits tries 12, 11.5, ...
        // down to 7, eleven passes in all, and returns that last layout although it is still
        // taller than the area.
        for (auto s = size;; s -= 0.5f)
        {
            juce::AttributedString string;
            string.setJustification (justification);
            string.setWordWrap (juce::AttributedString::byWord);
            string.setLineSpacing (2.0f);
            string.append (text, font (s, style), colour);
            // Centred text is broken into lines of near-equal length; other justifications fill
            // each line before breaking. A width of at least 1 is passed even when the area has
            // none.
            if (justification.testFlags (juce::Justification::horizontallyCentred))
                layout.createLayoutWithBalancedLineLengths (string, juce::jmax (1.0f, area.getWidth()));
            else
                layout.createLayout (string, juce::jmax (1.0f, area.getWidth()));
            // The height check ends the search at the first size that fits, and the 7-point floor
            // ends it in any case, so the loop always returns; a start size at or below 7 is used
            // as it is.
            if (layout.getHeight() <= area.getHeight() || s <= 7.0f)
                return layout;
        }
    }

    void drawWrapped (juce::Graphics& g, const juce::String& text, Area area, float size, const char* style,
                      juce::Colour colour, juce::Justification justification = juce::Justification::topLeft)
    {
        // TextLayout::draw places the laid-out block inside area by the layout's justification, so
        // centredBottom sets the text on the area's lower edge and centredTop on its upper one.
        wrapped (text, area, size, style, colour, justification).draw (g, area);
    }

    void fillArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour,
                    float thickness, float headSize)
    {
        juce::Path arrow;
        // headSize serves as both the head's width and its length, and the tip lies at to.
        arrow.addArrow ({ from, to }, thickness, headSize, headSize);
        g.setColour (colour);
        g.fillPath (arrow);
    }

    // A dark rounded card with a light outline: the common box of every diagram.
    // An outline drawn wholly inside the area (a stroke straddles its path).
    void drawOutline (juce::Graphics& g, Area area, float radius, float thickness)
    {
        // Insetting by half the stroke width puts the stroke's outer edge on the area's edge: a
        // 1.2-pixel outline is drawn on a path 0.6 pixels in, so nothing is painted outside the
        // area.
        g.drawRoundedRectangle (area.reduced (thickness * 0.5f), radius, thickness);
    }

    // The fill is a mostly opaque bgDeep, so whatever lies behind shows through faintly; the
    // outline is painted after the fill so the fill never covers it.
    void drawCard (juce::Graphics& g, Area area, float radius)
    {
        g.setColour (withAlphaByte (bgDeep, 0xe6));
        g.fillRoundedRectangle (area, radius);
        g.setColour (borderStrong);
        drawOutline (g, area, radius, 1.2f);
    }

    // The number is centred in a fixed 14-point font whatever the disc's size, and drawn in the
    // background colour against the accent disc.
    void drawBadge (juce::Graphics& g, Area disc, const juce::String& number)
    {
        g.setColour (accent);
        g.fillEllipse (disc);
        g.setColour (bgDeep);
        g.setFont (font (14.0f, "ExtraBold"));
        g.drawText (number, disc, juce::Justification::centred, false);
    }

    // A name, then the rest of a label in a quieter colour, on one line; both shrink
    // together when the line is too long for the area.
    void drawTwoToneLabel (juce::Graphics& g, const juce::String& label, Area area, float size)
    {
        // The separator is two spaces, a dash and two spaces. Without it the whole label is the
        // name and the rest is empty. The rest keeps the separator, so it starts with the spaces
        // measured below.
        const auto split = label.indexOf ("  -  ");
        const auto name = split < 0 ? label : label.substring (0, split);
        const auto rest = split < 0 ? juce::String() : label.substring (split);

        auto nameFont = font (size, "ExtraBold");
        auto restFont = font (size, "Regular");
        const auto total = nameFont.getStringWidthFloat (name) + restFont.getStringWidthFloat (rest);
        // Both fonts scale by the same ratio so the line fits the width, never below 6 points.
        // E.g. a 10.5-point line measuring 300 pixels in a 200-pixel area becomes 10.5 × 200 / 300
        // = 7 points. Any width still over is left to drawLine's squeezing.
        if (total > area.getWidth() && total > 0.0f)
        {
            const auto scaled = juce::jmax (6.0f, size * area.getWidth() / total);
            nameFont = font (scaled, "ExtraBold");
            restFont = font (scaled, "Regular");
        }

        // Fitted text loses its leading spaces, so the gap before the rest is measured here.
        const auto nameWidth = nameFont.getStringWidthFloat (name);
        const auto gap = restFont.getStringWidthFloat (rest.substring (0, rest.length() - rest.trimStart().length()));
        // The name's box is its measured width plus one pixel, capped at the area's width, and the
        // name is drawn in the main text colour.
        drawLine (g, name, area.withWidth (juce::jmin (area.getWidth(), nameWidth + 1.0f)), nameFont, text,
                  juce::Justification::centredLeft);
        // The rest starts after the name plus the width of its leading spaces and is drawn
        // trimmed, in the muted colour. Its left offset is capped at the area's width, so a name
        // that fills the line leaves the rest an empty box.
        drawLine (g, rest.trimStart(), area.withTrimmedLeft (juce::jmin (area.getWidth(), nameWidth + gap)), restFont, muted,
                  juce::Justification::centredLeft);
    }

    // Rows of a ten-row roll, counted from the bottom.
    Area rowBand (Area column, int row, int rowCount)
    {
        // Row 0 is the bottom band and row rowCount - 1 the top one, so rows 0 to rowCount - 1
        // tile the column exactly. E.g. a 100-pixel column with 10 rows gives 10-pixel bands: row
        // 0 spans bottom - 10 to bottom and row 9 starts at the top.
        const auto rowHeight = column.getHeight() / (float) rowCount;
        return { column.getX(), column.getBottom() - (float) (row + 1) * rowHeight, column.getWidth(), rowHeight };
    }

    // The chords of the snapping picture: which rows of each column belong to the chord,
    // where the two played notes are, and where they come out.
    constexpr int snapRows = 10;
    constexpr std::array<std::array<int, 4>, 3> snapChordRows { { { 0, 3, 5, 8 }, { 1, 4, 6, 9 }, { 0, 2, 5, 7 } } };
    constexpr std::array<std::array<int, 2>, 3> playedRows { { { 2, 6 }, { 3, 6 }, { 3, 8 } } };
    // Each snapped row is the chord row of the same column nearest to the played row, so the three
    // tables change together. E.g. column 0 plays row 2, whose nearest chord rows are 3 (one away)
    // and 0 (two away), so it lands on 3; column 1's row 6 is already in its chord and stays.
    constexpr std::array<std::array<int, 2>, 3> snappedRows { { { 3, 5 }, { 4, 6 }, { 2, 7 } } };

    // Paints one of the two roll pictures. bandAlpha sets how strongly the chord bands show, and
    // snapped chooses between plain dots at the played rows and dots moved to their snapped rows.
    void drawRollPanel (juce::Graphics& g, Area panel, juce::uint8 bandAlpha, bool snapped)
    {
        drawCard (g, panel, 8.0f);

        // The card's inside, 8 pixels in on every side, is split into three equal columns, one per
        // chord.
        const auto grid = panel.reduced (8.0f, 8.0f);
        const auto columnWidth = grid.getWidth() / 3.0f;

        for (int c = 0; c < 3; ++c)
        {
            const Area column (grid.getX() + (float) c * columnWidth, grid.getY(), columnWidth, grid.getHeight());
            // Odd columns get a lighter wash than even ones, so neighbouring chords read as
            // alternating stripes.
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (c % 2 == 1 ? 0x12 : 0x06)));
            g.fillRect (column);

            g.setColour (withAlphaByte (accent, bandAlpha));
            for (const auto row : snapChordRows[(size_t) c])
                g.fillRoundedRectangle (rowBand (column, row, snapRows).reduced (3.0f, 1.0f), 2.0f);

            // A dot is the smaller of a fifth of the column's width and 78 % of a row's height, so
            // it stays inside one row even on a wide panel. E.g. a 240×160 grid has 80-pixel
            // columns and 16-pixel rows, giving min(16, 12.48) = 12.48.
            const auto dot = juce::jmin (column.getWidth() * 0.2f, grid.getHeight() / (float) snapRows * 0.78f);
            for (size_t k = 0; k < 2; ++k)
            {
                // A column's two notes sit at 32 % and 68 % of its width, so their vertical paths
                // never overlap.
                const auto x = column.getX() + column.getWidth() * (k == 0 ? 0.32f : 0.68f);
                const auto played = rowBand (column, playedRows[(size_t) c][k], snapRows).getCentreY();

                // Unsnapped, each note is a solid white dot at its played row and nothing else is
                // drawn for it.
                if (! snapped)
                {
                    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
                    g.fillEllipse (Area (dot, dot).withCentre ({ x, played }));
                    continue;
                }

                // Where the note was played, faintly, and the step it took.
                const auto landed = rowBand (column, snappedRows[(size_t) c][k], snapRows).getCentreY();
                // The ring and the line are drawn before the bright dot so the dot covers their
                // ends. When the played and landed rows are equal, as for column 1's row 6, the
                // dot hides the ring and the line has no length.
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
                g.drawEllipse (Area (dot, dot).withCentre ({ x, played }), 1.0f);
                g.drawLine (x, played, x, landed, 1.0f);
                g.setColour (accentBright);
                g.fillEllipse (Area (dot, dot).withCentre ({ x, landed }));
            }
        }
    }

    // The chords of the guide pictures: rows (of eight) per chord.
    constexpr int guideRows = 8;
    // The chords hold four or three rows, so the inner lists differ in length and are vectors
    // rather than fixed arrays.
    const std::vector<std::vector<int>> guideChordRows { { 0, 2, 4, 7 }, { 1, 3, 5 }, { 0, 3, 5, 7 }, { 1, 4, 6 } };
    // Two melody notes per chord, in the same eight rows. Each note is one of its chord's rows:
    // e.g. chord 1 holds rows 1, 3 and 5, and its notes are 5 and 3.
    constexpr std::array<std::array<int, 2>, 4> melodyRows { { { 2, 4 }, { 5, 3 }, { 5, 7 }, { 4, 1 } } };

    // Splits area into one equal segment per chord and lights that chord's rows. alpha sets how
    // strongly, so the same picture serves as a bright map or as a faint guide.
    void drawGuideChords (juce::Graphics& g, Area area, juce::uint8 alpha)
    {
        const auto segmentWidth = area.getWidth() / (float) guideChordRows.size();
        for (size_t c = 0; c < guideChordRows.size(); ++c)
        {
            const Area segment (area.getX() + (float) c * segmentWidth, area.getY(), segmentWidth, area.getHeight());
            // The accent colour is set again on each pass because the divider below leaves the
            // border colour in force.
            g.setColour (withAlphaByte (accent, alpha));
            for (const auto row : guideChordRows[c])
                g.fillRoundedRectangle (rowBand (segment, row, guideRows).reduced (2.0f, 1.0f), 1.5f);

            // A one-pixel divider at the left edge of every segment but the first marks each chord
            // change and leaves the outer edges bare.
            if (c > 0)
            {
                g.setColour (border);
                g.fillRect (segment.getX(), area.getY(), 1.0f, area.getHeight());
            }
        }
    }
}

namespace HelpDiagrams
{
    // Lays the subtitle out first, wrapped and shrunk to fit below the title, so that the title,
    // the gap and the subtitle together can be centred vertically in the area.
    void drawLabelled (juce::Graphics& g, Area area, const juce::String& title, const juce::String& subtitle,
                       juce::Colour colour)
    {
        constexpr float titleHeight = 16.0f;
        constexpr float gap = 4.0f;

        const auto subtitleArea = area.withTrimmedTop (titleHeight + gap);
        const auto layout = wrapped (subtitle, subtitleArea, 10.5f, "Regular", muted, juce::Justification::centredTop);
        // The block is never taller than the area. E.g. a 62-pixel area with a 26-pixel subtitle
        // gives a 46-pixel block starting 8 pixels down. A subtitle that overflows even at 7
        // points starts the block at the area's top.
        const auto blockHeight = juce::jmin (area.getHeight(), titleHeight + gap + layout.getHeight());
        const auto top = area.getY() + (area.getHeight() - blockHeight) * 0.5f;

        drawLine (g, title, { area.getX(), top, area.getWidth(), titleHeight }, font (12.0f, "ExtraBold"), colour,
                  juce::Justification::centred);
        // The subtitle is drawn in a box of exactly its own height, so its centredTop
        // justification puts it right under the title rather than at the top of the larger
        // subtitle area.
        layout.draw (g, { area.getX(), top + titleHeight + gap, area.getWidth(), layout.getHeight() });
    }

    // Lays out the played panel, the middle strip and the snapped panel in a row, centred in the
    // area, with a 20-pixel caption band above both panels.
    void drawSnapConcept (juce::Graphics& g, Area area)
    {
        constexpr float captionHeight = 20.0f;

        // The middle takes 26 % of the width, kept within 90 to 220 pixels, and each panel takes
        // half of what is left, at most 270. E.g. an 800-pixel area gives a 208-pixel middle and
        // 270-pixel panels: a 748-pixel group starting 26 pixels in.
        const auto middleWidth = juce::jlimit (90.0f, 220.0f, area.getWidth() * 0.26f);
        const auto panelWidth = juce::jmin (270.0f, (area.getWidth() - middleWidth) * 0.5f);
        const auto left = area.getX() + (area.getWidth() - (2.0f * panelWidth + middleWidth)) * 0.5f;
        const auto panelTop = area.getY() + captionHeight;
        const auto panelHeight = area.getHeight() - captionHeight;

        const Area played (left, panelTop, panelWidth, panelHeight);
        const Area middle (played.getRight(), panelTop, middleWidth, panelHeight);
        const Area snapped (middle.getRight(), panelTop, panelWidth, panelHeight);

        const auto captionFont = font (11.5f, "ExtraBold");
        // Captions use the top 16 pixels of the band, leaving 4 above each panel.
        drawLine (g, "WHAT YOU PLAY", played.withY (area.getY()).withHeight (captionHeight - 4.0f), captionFont, muted,
                  juce::Justification::centredLeft);
        drawLine (g, "WHAT COMES OUT", snapped.withY (area.getY()).withHeight (captionHeight - 4.0f), captionFont,
                  accentBright, juce::Justification::centredLeft);

        // The snapped panel's bands are drawn stronger than the played panel's, so the chord
        // stands out where the notes have landed on it.
        drawRollPanel (g, played, 0x33, false);
        drawRollPanel (g, snapped, 0x57, true);

        // The arrow across the middle, its sentence above and the legend below.
        const auto inner = middle.reduced (10.0f, 0.0f);
        const auto arrowY = middle.getCentreY();
        fillArrow (g, { inner.getX() + 4.0f, arrowY }, { inner.getRight() - 4.0f, arrowY }, accent, 2.5f, 11.0f);
        // The sentence sits just above the arrow and the legend just below it, each 12 pixels
        // clear of the arrow's centre line and each wrapped and shrunk within the middle's inner
        // width.
        drawWrapped (g, "Each note moves to the nearest note of the chord",
                     inner.withBottom (arrowY - 12.0f), 10.5f, "SemiBold", text, juce::Justification::centredBottom);
        drawWrapped (g, "The lit bands are the chord's notes",
                     inner.withTop (arrowY + 12.0f), 10.0f, "Regular", muted, juce::Justification::centredTop);
    }

    // Draws two numbered cards side by side, each with a badge, a title beside it and a wrapped
    // description under both.
    void drawTwoWays (juce::Graphics& g, Area area)
    {
        struct Way
        {
            const char* number;
            const char* title;
            const char* description;
        };

        static constexpr std::array<Way, 2> ways { {
            { "1", "PLAY LIVE",
              "Pick a progression, then play or record your melody on the Korvani channel. Your notes snap to the "
              "chords as you play, in time with your DAW." },
            { "2", "DRAG THE MAP",
              "Drag the chord map into your DAW as a guide - a 'ghost channel' - and place your own notes by hand, "
              "right on top of the chords." },
        } };

        constexpr float gap = 14.0f;
        // Two equal cards share the width left after one 14-pixel gap; e.g. 600 pixels give two
        // 293-pixel cards.
        const auto cardWidth = (area.getWidth() - gap) * 0.5f;

        for (size_t i = 0; i < ways.size(); ++i)
        {
            const Area card (area.getX() + (float) i * (cardWidth + gap), area.getY(), cardWidth, area.getHeight());
            drawCard (g, card, 10.0f);
            drawBadge (g, { card.getX() + 14.0f, card.getY() + 12.0f, 26.0f, 26.0f }, ways[i].number);
            // The title starts 50 pixels in, clear of the 26-pixel badge that starts at 14, and
            // stops 14 pixels short of the card's right edge.
            drawLine (g, ways[i].title, { card.getX() + 50.0f, card.getY() + 10.0f, card.getWidth() - 64.0f, 30.0f },
                      font (13.0f, "ExtraBold"), accentBright, juce::Justification::centredLeft);
            // The description fills the card below the 48-pixel header band, 16 pixels in from
            // each side and 8 above the bottom, and shrinks if it needs to.
            drawWrapped (g, ways[i].description, card.withTrimmedTop (48.0f).reduced (16.0f, 0.0f).withTrimmedBottom (8.0f),
                         12.0f, "Regular", text);
        }
    }

    // Draws three boxes joined by arrows, with the middle one highlighted, over an orange timeline
    // strip. An arrow points from the strip up into the middle box, and a caption sits below the
    // strip.
    void drawFlow (juce::Graphics& g, Area area)
    {
        struct Box
        {
            const char* title;
            const char* subtitle;
        };

        static constexpr std::array<Box, 3> boxes { {
            { "YOUR NOTES", "MIDI keyboard, or notes you draw" },
            { "KORVANI", "snaps each note to the chord playing now" },
            { "YOU HEAR IT", "built-in piano, or your own instrument" },
        } };

        constexpr float boxHeight = 78.0f;
        constexpr float stripGap = 16.0f;
        constexpr float stripHeight = 20.0f;

        // The arrow gaps take 6 % of the width, kept within 20 to 48 pixels, and the boxes share
        // what is left, at most 240 each. E.g. 900 pixels give 48-pixel gaps and 240-pixel boxes:
        // an 816-pixel group starting 42 pixels in.
        const auto arrowWidth = juce::jlimit (20.0f, 48.0f, area.getWidth() * 0.06f);
        const auto boxWidth = juce::jmin (240.0f, (area.getWidth() - 2.0f * arrowWidth) / 3.0f);
        const auto groupWidth = 3.0f * boxWidth + 2.0f * arrowWidth;
        const auto left = area.getX() + (area.getWidth() - groupWidth) * 0.5f;

        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const Area box (left + (float) i * (boxWidth + arrowWidth), area.getY(), boxWidth, boxHeight);
            const auto emphasised = i == 1;

            // The middle box gets a translucent accent fill and an accent outline instead of the
            // common card.
            if (emphasised)
            {
                g.setColour (withAlphaByte (accent, 0x2e));
                g.fillRoundedRectangle (box, 8.0f);
                g.setColour (accent);
                drawOutline (g, box, 8.0f, 1.6f);
            }
            else
            {
                drawCard (g, box, 8.0f);
            }

            drawLabelled (g, box.reduced (10.0f, 8.0f), boxes[i].title, boxes[i].subtitle,
                          emphasised ? accentBright : text);

            // Arrows go only between neighbouring boxes, 4 pixels clear of each. The head is at
            // most 10 pixels and at most 40 % of the gap, so a narrow gap still leaves some shaft.
            if (i + 1 < boxes.size())
                fillArrow (g, { box.getRight() + 4.0f, box.getCentreY() }, { box.getRight() + arrowWidth - 4.0f, box.getCentreY() },
                           accent, 2.0f, juce::jmin (10.0f, arrowWidth * 0.4f));
        }

        // The host's timeline under everything: it drives the chords.
        const Area strip (left, area.getY() + boxHeight + stripGap, groupWidth, stripHeight);
        g.setColour (withAlphaByte (accentOrange, 0x1f));
        g.fillRoundedRectangle (strip, 4.0f);
        g.setColour (withAlphaByte (accentOrange, 0x8c));
        drawOutline (g, strip, 4.0f, 1.0f);
        // The label's width is measured in its own font so the bar ticks can stop short of it. The
        // label area starts 24 pixels in, clear of the play triangle, which ends at 16.
        const auto timelineLabel = juce::String ("YOUR DAW'S TIMELINE  (press play)");
        const auto labelFont = font (10.5f, "ExtraBold");
        const auto labelArea = strip.withTrimmedLeft (24.0f).withTrimmedRight (8.0f);
        const auto labelEnd = labelArea.getX() + labelFont.getStringWidthFloat (timelineLabel);

        // Bar ticks along the strip, clear of its label.
        for (int bar = 1; bar < 8; ++bar)
        {
            // Seven ticks split the strip into eight bars, and a tick is drawn only if it lies
            // more than 6 pixels past the label's end. The ticks take the colour set for the
            // strip's outline, since no other colour is set before them.
            const auto x = strip.getX() + strip.getWidth() * (float) bar / 8.0f;
            if (x > labelEnd + 6.0f)
                g.fillRect (x, strip.getBottom() - 6.0f, 1.0f, 5.0f);
        }

        // This is the centre of the middle box; the strip's arrow points from the strip up to 3
        // pixels short of that box's bottom edge.
        const auto middleX = left + boxWidth + arrowWidth + boxWidth * 0.5f;
        fillArrow (g, { middleX, strip.getY() - 1.0f }, { middleX, strip.getY() - stripGap + 3.0f }, accentOrange, 1.5f, 6.0f);

        // A play triangle at the strip's left end, 8 pixels wide and 10 high, pointing right.
        juce::Path play;
        const auto playArea = Area (strip.getX() + 8.0f, strip.getY() + 5.0f, 8.0f, 10.0f);
        play.addTriangle (playArea.getTopLeft(), playArea.getBottomLeft(), { playArea.getRight(), playArea.getCentreY() });
        g.setColour (accentOrange);
        g.fillPath (play);

        drawLine (g, timelineLabel, labelArea, labelFont, accentOrange, juce::Justification::centredLeft);
        // The caption takes whatever height is left between 4 pixels below the strip and the
        // area's bottom.
        drawLine (g, "the chords change along with your song",
                  { left, strip.getBottom() + 4.0f, groupWidth, area.getBottom() - strip.getBottom() - 4.0f },
                  font (10.5f, "Regular"), muted, juce::Justification::centredLeft);
    }

    // Draws the chord map card, an orange drag arrow and two stacked lanes. The upper lane shows
    // the chords; the lower lane shows the same chords faintly behind the melody notes.
    void drawGhost (juce::Graphics& g, Area area)
    {
        constexpr float labelHeight = 16.0f;
        constexpr float laneGap = 12.0f;

        // The card and the arrow zone are clamped fractions of the width, further capped at 35 %
        // and 20 % of it, and the lanes take the rest up to 560 pixels. E.g. 1000 pixels give a
        // 170-pixel card, a 140-pixel arrow zone and 560-pixel lanes: an 870-pixel group starting
        // 65 pixels in.
        const auto cardWidth = juce::jmin (juce::jlimit (90.0f, 170.0f, area.getWidth() * 0.2f), area.getWidth() * 0.35f);
        const auto arrowZone = juce::jmin (juce::jlimit (60.0f, 140.0f, area.getWidth() * 0.16f), area.getWidth() * 0.2f);
        const auto lanesWidth = juce::jlimit (0.0f, 560.0f, area.getWidth() - cardWidth - arrowZone);
        const auto left = area.getX() + (area.getWidth() - (cardWidth + arrowZone + lanesWidth)) * 0.5f;

        // The chord map card.
        const auto cardHeight = juce::jmin (area.getHeight(), 124.0f);
        // The card is at most 124 pixels tall and is centred vertically in the area.
        const Area card (left, area.getCentreY() - cardHeight * 0.5f, cardWidth, cardHeight);
        drawCard (g, card, 8.0f);
        drawLine (g, "CHORD MAP", card.reduced (10.0f, 6.0f).withHeight (18.0f), font (11.0f, "ExtraBold"), accentBright,
                  juce::Justification::centredLeft);
        // The chord picture sits under the 20-pixel title band.
        drawGuideChords (g, card.reduced (10.0f, 8.0f).withTrimmedTop (20.0f), 0xd0);

        // Dragged out of the window...
        const auto arrowLeft = card.getRight() + 10.0f;
        // The arrow spans the arrow zone 10 pixels clear of the card and of the lanes, at the
        // card's mid-height. Its label fills the upper half of the card's height, down to 10
        // pixels above the arrow.
        const auto arrowRight = card.getRight() + arrowZone - 10.0f;
        fillArrow (g, { arrowLeft, card.getCentreY() }, { arrowRight, card.getCentreY() }, accentOrange, 3.0f, 12.0f);
        drawWrapped (g, "DRAG AND DROP", { arrowLeft, card.getY(), arrowRight - arrowLeft, card.getHeight() * 0.5f - 10.0f },
                     10.5f, "ExtraBold", accentOrange, juce::Justification::centredBottom);

        // ... onto a guide lane above the melody's lane.
        const auto lanesLeft = card.getRight() + arrowZone;
        // Two labels, one 12-pixel gap and 8 pixels of margin come off the height before it is
        // halved. The 8 pays for the 2-pixel top margin and the two 2-pixel label gaps, leaving 2
        // pixels under the melody lane. E.g. a 200-pixel area gives 74-pixel lanes.
        const auto laneHeight = (area.getHeight() - 2.0f * labelHeight - laneGap - 8.0f) * 0.5f;
        auto y = area.getY() + 2.0f;

        const Area ghostLabel (lanesLeft, y, lanesWidth, labelHeight);
        const Area ghostLane (lanesLeft, ghostLabel.getBottom() + 2.0f, lanesWidth, laneHeight);
        y = ghostLane.getBottom() + laneGap;
        const Area melodyLabel (lanesLeft, y, lanesWidth, labelHeight);
        const Area melodyLane (lanesLeft, melodyLabel.getBottom() + 2.0f, lanesWidth, laneHeight);

        // Each label's name comes before the separator that drawTwoToneLabel splits at; the rest
        // shows in the muted colour.
        drawTwoToneLabel (g, "GHOST CHANNEL  -  the chord guide (muted)", ghostLabel, 10.5f);
        drawTwoToneLabel (g, "YOUR MELODY CHANNEL  -  the guide shows faintly behind your notes", melodyLabel, 10.5f);

        // The lane backgrounds are painted first, then the chords, then the melody notes, so each
        // layer covers the one before.
        for (const auto& lane : { ghostLane, melodyLane })
        {
            g.setColour (withAlphaByte (bgDeep, 0xcc));
            g.fillRoundedRectangle (lane, 6.0f);
            g.setColour (border);
            drawOutline (g, lane, 6.0f, 1.0f);
        }

        // The guide lane shows the chords plainly; the melody lane repeats them much fainter,
        // behind the notes drawn next.
        drawGuideChords (g, ghostLane.reduced (6.0f, 5.0f), 0x59);

        const auto melodyArea = melodyLane.reduced (6.0f, 5.0f);
        drawGuideChords (g, melodyArea, 0x26);

        // The melody lane is split into the same four segments that drawGuideChords used, so each
        // pair of notes lines up with its chord.
        const auto segmentWidth = melodyArea.getWidth() / (float) melodyRows.size();
        g.setColour (accentBright);
        for (size_t c = 0; c < melodyRows.size(); ++c)
        {
            const Area segment (melodyArea.getX() + (float) c * segmentWidth, melodyArea.getY(), segmentWidth,
                                melodyArea.getHeight());
            for (size_t k = 0; k < 2; ++k)
            {
                const auto band = rowBand (segment, melodyRows[c][k], guideRows);
                // Each note is a bar 36 % of the segment wide, the first starting at 8 % and the
                // second at 54 %, so the two sit in sequence with a gap; half a pixel comes off
                // its top and bottom.
                g.fillRoundedRectangle (band.withX (segment.getX() + segment.getWidth() * (k == 0 ? 0.08f : 0.54f))
                                            .withWidth (segment.getWidth() * 0.36f)
                                            .reduced (0.0f, 0.5f),
                                        1.5f);
            }
        }
    }

    // Draws two device boxes, each with a port field and a numbered badge, joined by an orange
    // cable from the output badge to the input badge. A caption sits under each box and a note
    // sits above the cable.
    void drawCable (juce::Graphics& g, Area area)
    {
        struct Device
        {
            const char* title;
            const char* port;
            const char* caption;
            juce::Colour titleColour;
        };

        const std::array<Device, 2> devices { {
            { "KORVANI", "MIDI Out Port", "play and record here", accentBright },
            { "YOUR INSTRUMENT", "MIDI In Port", "the sound comes out here", text },
        } };

        constexpr float boxHeight = 86.0f;
        constexpr float captionHeight = 16.0f;
        constexpr float badgeWidth = 30.0f;

        // The boxes take 30 % of the width, kept within 60 to 240 pixels, and the gap between them
        // takes the rest up to 300. E.g. 900 pixels give 240-pixel boxes and a 300-pixel gap: a
        // 780-pixel group starting 60 pixels in. top centres each box and its caption, 6 pixels
        // apart, vertically.
        const auto boxWidth = juce::jlimit (60.0f, 240.0f, area.getWidth() * 0.3f);
        const auto gap = juce::jmin (300.0f, area.getWidth() - 2.0f * boxWidth);
        const auto left = area.getX() + (area.getWidth() - (2.0f * boxWidth + gap)) * 0.5f;
        const auto top = area.getY() + (area.getHeight() - (boxHeight + 6.0f + captionHeight)) * 0.5f;

        // The badge rectangles are filled in by the loop and read after it, for the cable's ends,
        // the note's bottom edge and the badges themselves.
        std::array<Area, 2> badges;
        for (size_t i = 0; i < devices.size(); ++i)
        {
            const Area box (left + (float) i * (boxWidth + gap), top, boxWidth, boxHeight);
            drawCard (g, box, 8.0f);
            drawLine (g, devices[i].title, { box.getX() + 12.0f, box.getY() + 8.0f, box.getWidth() - 24.0f, 20.0f },
                      font (12.0f, "ExtraBold"), devices[i].titleColour, juce::Justification::centredLeft);

            const Area field (box.getX() + 12.0f, box.getY() + 36.0f, box.getWidth() - 24.0f, 38.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
            g.fillRoundedRectangle (field, 6.0f);
            g.setColour (border);
            drawOutline (g, field, 6.0f, 1.0f);

            // The output's badge sits at the right of its field, the input's at the left,
            // so that the cable runs straight between them.
            const auto output = i == 0;
            // Badges are 30 by 28 pixels, 8 pixels in from the field's edge and centred on its
            // height.
            badges[i] = Area (badgeWidth, 28.0f).withCentre (
                { output ? field.getRight() - 8.0f - badgeWidth * 0.5f : field.getX() + 8.0f + badgeWidth * 0.5f,
                  field.getCentreY() });
            // The port label takes the rest of the field on the badge's other side: left of an
            // output badge, right of an input badge.
            const auto labelArea = output ? field.withTrimmedLeft (10.0f).withRight (badges[i].getX() - 6.0f)
                                          : field.withLeft (badges[i].getRight() + 8.0f).withTrimmedRight (6.0f);
            drawLine (g, devices[i].port, labelArea, font (12.0f, "SemiBold"), text, juce::Justification::centredLeft);

            // The caption box is 20 pixels wider than its box on each side, then clipped to the
            // area so the text stays inside the area's edges.
            const Area caption (box.getX() - 20.0f, box.getBottom() + 6.0f, box.getWidth() + 40.0f, captionHeight);
            drawLine (g, devices[i].caption, caption.getIntersection (area), font (10.5f, "Regular"), muted,
                      juce::Justification::centred);
        }

        // The cable, sagging a little between the two ports.
        const juce::Point<float> from { badges[0].getRight(), badges[0].getCentreY() };
        const juce::Point<float> to { badges[1].getX(), badges[1].getCentreY() };
        juce::Path cable;
        cable.startNewSubPath (from);
        // Both control points lie 35 % of the way across and 22 pixels lower, so the curve dips
        // symmetrically. E.g. ends at x 300 and 600 give control points at 405 and 495.
        cable.cubicTo (from.translated ((to.x - from.x) * 0.35f, 22.0f), to.translated ((from.x - to.x) * 0.35f, 22.0f), to);
        g.setColour (accentOrange);
        g.strokePath (cable, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The note spans the gap between the boxes, 8 pixels in from each, and ends 2 pixels above
        // the badges' top, so it sits over the cable.
        drawWrapped (g, "SAME NUMBER ON BOTH SIDES",
                     { left + boxWidth + 8.0f, top, gap - 16.0f, badges[0].getY() - top - 2.0f },
                     10.5f, "ExtraBold", accentOrange, juce::Justification::centredBottom);

        // Badges are drawn after the cable so they cover its ends.
        for (const auto& badge : badges)
        {
            g.setColour (accentOrange);
            g.fillRoundedRectangle (badge, 6.0f);
            g.setColour (bgDeep);
            g.setFont (font (17.0f, "ExtraBold"));
            // Both badges show the same number, as the note above the cable says.
            g.drawText ("1", badge, juce::Justification::centred, false);
        }
    }
}
