// What the chord map draws: panel, key column, chord columns with their lit
// notes, the playing chord's glow, bar numbers and ticks, boundary pills,
// the bypass veil and the grab handle.
#include "editor/chordmap/PianoRollDisplay.h"

#include "editor/chordmap/ChordMapColours.h"
#include "editor/chordmap/ChordMapTexts.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool isBlackKey (int pitchClass) noexcept
    {
        // These are the five pitch classes drawn as black keys.
        return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
    }

    int floorToInt (float v) noexcept { return (int) std::floor (v); }

    // pitchClass must be 0 to 11 for the bit to fit the 16-bit mask.
    std::uint16_t bitOf (int pitchClass) noexcept { return (std::uint16_t) (1u << pitchClass); }

    /** The whole pixels inside a rectangle. */
    juce::Rectangle<int> innerPixels (juce::Rectangle<float> r) noexcept
    {
        // Edges round inward. For example, x from 7.5 to 100.2 gives pixels 8 to 100, width 92. A
        // rectangle thinner than a pixel gets width 0 instead of a negative one.
        const auto left = (int) std::ceil (r.getX()), top = (int) std::ceil (r.getY());
        const auto right = (int) std::floor (r.getRight()), bottom = (int) std::floor (r.getBottom());
        return { left, top, std::max (0, right - left), std::max (0, bottom - top) };
    }

    juce::Path panelShape (const ChordMapGeometry& geo)
    {
        juce::Path p;
        p.addRoundedRectangle (geo.panel(), ChordMapGeometry::kPanelCornerRadius);
        return p;
    }
}

void PianoRollDisplay::paint (juce::Graphics& g)
{
    paintFrame (g, ChordMapFrames::read (processor));
}

void PianoRollDisplay::paintFrame (juce::Graphics& g, const ChordMapFrame& frame)
{
    using namespace KorvaniColours;
    const auto geo = geometry();
    const auto panelOutline = panelShape (geo);

    // The glow fields are zeroed here for paintGlow to rebuild. An empty frame returns early with
    // them still zero, so areaToRefresh then finds nothing lit.
    rememberShown (frame);
    shown.litPitchClasses = 0;
    shown.soundingLitPitchClasses = 0;
    shown.glowFading = false;
    shown.litNoteBlocks.clear();

    // The grid is opaque: the panel's fill is not painted under it (most of
    // the map's pixels would otherwise be filled twice).
    g.saveState();
    // Only whole grid pixels are excluded, so pixels the grid covers partly still get the panel
    // fill beneath them.
    g.excludeClipRegion (innerPixels (geo.grid()));
    g.setColour (ChordMapColours::panelBg);
    g.fillPath (panelOutline);
    g.restoreState();
    g.setColour (border);
    // The outline is stroked after the restore, so the excluded grid does not cut it.
    g.strokePath (panelOutline, juce::PathStrokeType (1.0f));

    // Everything inside lies within (7, 6) to (W - 7, H - 6), which the
    // panel's rounded corners never cut into: a rectangle clips as the
    // panel's shape would, at a fraction of the cost for every fill after it.
    g.saveState();
    g.reduceClipRegion (geo.panel().getSmallestIntegerContainer());

    g.setColour (ChordMapColours::rowBg);
    g.fillRect (geo.grid());
    g.setColour (ChordMapColours::panelBg);
    g.fillRect (geo.keyColumn());
    paintKeyColumn (g, geo);

    if (frame.showsNothing())
    {
        g.setColour (muted);
        g.setFont (KorvaniLookAndFeel::montserrat (13.0f, "Medium"));
        g.drawFittedText (ChordMapTexts::kEmptyState,
                          juce::Rectangle<float> (7.0f, 6.0f, geo.innerWidth, geo.innerHeight).toNearestInt(),
                          juce::Justification::centred, 2);
        g.restoreState();
        // The handle dims by the snapshot's segments, not by the displayed ones.
        drawGrabHandle (g, geo, frame.snapshot.segments.empty());
        return;
    }

    const auto boundaries = boundariesOf (frame, geo);
    const auto playing = paintColumns (g, geo, frame, boundaries);

    // Each pill is 3 px wide, centred on its boundary's x at the top of the header. It turns
    // bright when hovered or dragged.
    for (const auto& b : boundaries)
    {
        const auto active = b.index == hoveredBoundary || b.index == draggingBoundary;
        g.setColour (active ? accentBright : withAlphaByte (text, 0x80));
        g.fillRoundedRectangle (b.x - 1.5f, 7.0f, 3.0f, 12.0f, 1.5f);
    }

    // The glow goes after the pills and under the beat marks, and only when the playing chord has
    // a column.
    if (playing.exists)
        paintGlow (g, geo, frame, playing);
    paintBeatMarks (g, geo, frame.loopBeats());

    // The veil darkens everything painted so far. The grab handle is drawn after it, so the handle
    // stays undimmed.
    if (frame.bypassed)
    {
        g.setColour (withAlphaByte (bgDeep, 0x99));
        g.fillPath (panelOutline);
    }

    g.restoreState();
    drawGrabHandle (g, geo, frame.snapshot.segments.empty());
}

void PianoRollDisplay::paintKeyColumn (juce::Graphics& g, const ChordMapGeometry& geo) const
{
    const auto rowHeight = geo.rowHeight;
    // The label font follows the row height, capped at 10.5. For example, 12 px rows give 0.62 *
    // 12 = 7.44.
    g.setFont (KorvaniLookAndFeel::montserrat (std::min (0.62f * rowHeight, 10.5f), "Bold"));
    // Each note row gets a key, its name and a 1 px divider at the whole-pixel lower edge of the
    // row.
    for (int note = ChordMapGeometry::kLowestNote; note <= ChordMapGeometry::kHighestNote; ++note)
    {
        const auto pc = note % 12;
        const auto black = isBlackKey (pc);
        const auto top = geo.rowTop (note);

        g.setColour (black ? ChordMapColours::keyBlack : ChordMapColours::keyWhite);
        g.fillRect (ChordMapGeometry::kKeyColumnX, top, ChordMapGeometry::kKeyColumnWidth, rowHeight);

        g.setColour (black ? ChordMapColours::noteNameOnBlack : ChordMapColours::noteNameOnWhite);
        g.drawText (ChordMapTexts::kNoteNames[pc],
                    juce::Rectangle<int> ((int) ChordMapGeometry::kKeyColumnX, floorToInt (top),
                                          (int) ChordMapGeometry::kKeyColumnWidth, floorToInt (rowHeight)),
                    juce::Justification::centred, true);

        g.setColour (ChordMapColours::keyRowDivider);
        g.fillRect (juce::Rectangle<float> (ChordMapGeometry::kKeyColumnX, (float) floorToInt (top + rowHeight),
                                            ChordMapGeometry::kKeyColumnWidth, 1.0f));
    }

    if (geo.hasUsableGrid())
    {
        g.setColour (ChordMapColours::octaveLine);
        // Octave lines run across the grid at the lower edges of the rows of notes 48 and 60.
        for (const auto note : { 48, 60 })
            g.fillRect (juce::Rectangle<float> (ChordMapGeometry::kGridX,
                                                (float) floorToInt (geo.rowTop (note) + rowHeight),
                                                geo.gridWidth, 1.0f));
    }
}

PianoRollDisplay::PlayingColumn PianoRollDisplay::paintColumns (juce::Graphics& g, const ChordMapGeometry& geo,
                                                                const ChordMapFrame& frame,
                                                                const std::vector<DraggableBoundary>& boundaries)
{
    using namespace KorvaniColours;
    PlayingColumn playing;
    const auto loopBeats = frame.loopBeats();
    // This is the index of the highlighted column, compared with each segment's index i.
    const auto current = frame.currentColumn();
    const auto& segments = frame.display.segments;

    std::vector<int> pitchClasses;
    for (int i = 0; i < (int) segments.size(); ++i)
    {
        const auto& segment = segments[(size_t) i];
        const auto column = geo.column (segment, loopBeats);
        const auto area = geo.columnArea (column);
        const auto isCurrent = i == current;

        if (isCurrent)
        {
            g.setColour (withAlphaByte (accent, 0x24));
            g.fillRect (area);
            playing.exists = true;
            playing.column = column;
        }

        auto bass = -1;
        // This resolves the chord for the snap mode and key, filling pitchClasses and bass. The
        // vector is reused across columns, and bass starts at -1 for each.
        KorvaniMidiFxProcessor::resolveSnapModePitches (frame.snapMode, segment.pitchClasses, segment.root,
                                                        frame.key.scalePitchClasses, frame.key.tonic,
                                                        pitchClasses, bass);

        // Emptiness is judged by the segment's own pitch classes, not the resolved ones.
        if (segment.pitchClasses.empty())
        {
            g.setColour (withAlphaByte (accent, 0x0d));
            g.fillRect (area);

            // The larger first-chord hint shows while the custom set has no chords; later empty
            // chords get the smaller one.
            const auto first = frame.customChordCount == 0;
            g.setColour (withAlphaByte (muted, 0xd9));
            g.setFont (KorvaniLookAndFeel::montserrat (first ? 13.0f : 11.0f, "Medium"));
            g.drawFittedText (first ? ChordMapTexts::kFirstChordHint : ChordMapTexts::kEmptyChordHint,
                              juce::Rectangle<int> (juce::roundToInt (column.start + 4.0f),
                                                    (int) ChordMapGeometry::kHeaderHeight,
                                                    juce::roundToInt (column.drawnWidth - 8.0f),
                                                    juce::roundToInt (geo.gridHeight)),
                              juce::Justification::centred, 3, 1.0f);
        }
        else
        {
            // rowLit marks the rows the voicing lights. The faint pass then skips them, and
            // paintGlow receives them for the playing column.
            std::array<bool, ChordMapGeometry::kRowCount> rowLit {};
            g.setColour (isCurrent ? accentBright : withAlphaByte (accent, 0x8c));
            for (const auto note : ChordMapLayout::displayVoicing (pitchClasses, bass))
            {
                // Voicing notes outside the grid's note range get no block.
                if (note < ChordMapGeometry::kLowestNote || note > ChordMapGeometry::kHighestNote)
                    continue;
                rowLit[(size_t) (note - ChordMapGeometry::kLowestNote)] = true;
                g.fillRoundedRectangle (geo.noteBlock (column, note), 2.0f);
            }

            // The chord's tones in the other octave, faint.
            g.setColour (withAlphaByte (accent, isCurrent ? 0x38 : 0x1f));
            // Every other row whose pitch class the resolved chord holds gets a faint block,
            // fainter still outside the playing column.
            for (int note = ChordMapGeometry::kLowestNote; note <= ChordMapGeometry::kHighestNote; ++note)
                if (! rowLit[(size_t) (note - ChordMapGeometry::kLowestNote)]
                    && std::find (pitchClasses.begin(), pitchClasses.end(), note % 12) != pitchClasses.end())
                    g.fillRoundedRectangle (geo.noteBlock (column, note), 2.0f);

            if (isCurrent)
                playing.litRows = rowLit;
        }

        // The divider at a column's start belongs to boundary i - 1, so it lights together with
        // that boundary's pill. The collapsed view draws no dividers.
        if (! frame.collapsed)
        {
            const auto boundaryActive = i >= 1 && std::any_of (boundaries.begin(), boundaries.end(), [&] (const auto& b)
            {
                return b.index == i - 1 && (b.index == hoveredBoundary || b.index == draggingBoundary);
            });
            g.setColour (boundaryActive ? accentBright : isCurrent ? borderStrong : border);
            g.fillRect (juce::Rectangle<float> ((float) floorToInt (column.start), ChordMapGeometry::kHeaderHeight,
                                                1.0f, geo.gridHeight));
        }
    }
    return playing;
}

void PianoRollDisplay::paintGlow (juce::Graphics& g, const ChordMapGeometry& geo, const ChordMapFrame& frame,
                                  const PlayingColumn& playing)
{
    const auto now = (juce::int64) clock();
    for (int row = 0; row < ChordMapGeometry::kRowCount; ++row)
    {
        if (! playing.litRows[(size_t) row])
            continue;

        const auto note = ChordMapGeometry::kLowestNote + row;
        const auto pc = note % 12;
        const auto block = geo.noteBlock (playing.column, note);
        // Each lit row's pitch class and its block are recorded, grown by 1 px and rounded out to
        // whole pixels. That lets areaToRefresh repaint only these blocks.
        shown.litPitchClasses = (std::uint16_t) (shown.litPitchClasses | bitOf (pc));
        shown.litNoteBlocks.add (block.expanded (1.0f).getSmallestIntegerContainer());

        auto alpha = 1.0f;
        // A sounding tone glows fully and stamps its time, which is where its fade later starts.
        if ((frame.soundingPitchClasses & bitOf (pc)) != 0)
        {
            lastSoundingMs[(size_t) pc] = now;
            shown.soundingLitPitchClasses = (std::uint16_t) (shown.soundingLitPitchClasses | bitOf (pc));
        }
        else
        {
            // A released tone fades out over 480 ms; one never heard does not glow.
            if (lastSoundingMs[(size_t) pc] == kNeverSounded)
                continue;
            // The alpha falls linearly after release. For example, 120 ms after release it is 1 -
            // 120 / 480 = 0.75; at 480 ms or more it is zero or less and the block is skipped.
            alpha = (float) (1.0 - (double) (now - lastSoundingMs[(size_t) pc]) / kGlowFadeMs);
            if (alpha <= 0.0f)
                continue;
            // A fade in progress keeps the timer running and the lit blocks repainting until it
            // ends.
            shown.glowFading = true;
        }

        g.setColour (KorvaniColours::withAlphaFactor (KorvaniColours::accentOrange, alpha));
        g.fillRoundedRectangle (block, 2.0f);
    }
}

void PianoRollDisplay::paintBeatMarks (juce::Graphics& g, const ChordMapGeometry& geo, double loopBeats) const
{
    using namespace KorvaniColours;
    // Under a pixel per beat the marks would merge, and a loop that long
    // would take forever to walk.
    if (! geo.showsBeatMarks (loopBeats))
        return;

    g.setColour (muted);
    g.setFont (KorvaniLookAndFeel::montserrat (11.0f, "ExtraBold"));
    // Each bar gets its number at beat 4 * b, in a 24 by 14 box starting 2 px right of that beat.
    const auto bars = ChordMapLayout::barCount (loopBeats);
    for (int b = 0; b < bars; ++b)
        g.drawText (juce::String (b + 1),
                    juce::Rectangle<int> (floorToInt (geo.xOfBeat (4.0 * b, loopBeats)) + 2, 6, 24, 14),
                    juce::Justification::centredLeft, false);

    g.setColour (withAlphaByte (muted, 0x59));
    // Ticks mark every whole beat except bar starts, with fmod allowing a 0.001 tolerance. For an
    // 8-beat loop that is beats 1, 2, 3, 5, 6 and 7.
    for (double t = 1.0; t < loopBeats; t += 1.0)
        if (std::fmod (t, 4.0) >= 0.001)
            g.fillRect (juce::Rectangle<float> ((float) floorToInt (geo.xOfBeat (t, loopBeats)), 14.0f, 1.0f, 6.0f));

    g.setColour (withAlphaByte (muted, 0x33));
    // Half beats get shorter, fainter ticks at 0.5, 1.5 and so on up to the loop end.
    for (double t = 0.5; t < loopBeats; t += 1.0)
        g.fillRect (juce::Rectangle<float> ((float) floorToInt (geo.xOfBeat (t, loopBeats)), 16.0f, 1.0f, 4.0f));
}

void PianoRollDisplay::drawGrabHandle (juce::Graphics& g, const ChordMapGeometry& geo, bool progressionEmpty)
{
    using namespace KorvaniColours;
    // The bounds are stored on every paint, including the empty-state path.
    grabHandleBounds = geo.grabHandle();
    // Strength is 0.35 with no chords, 1 when hovered and 0.85 otherwise. It scales the fill, ring
    // and hand alike, and an empty map never shows the bright ring.
    const auto strength = progressionEmpty ? 0.35f : grabHandleHovered ? 1.0f : 0.85f;

    g.setColour (withAlphaFactor (bgDeep, 0.82f * strength));
    g.fillEllipse (grabHandleBounds);
    g.setColour (withAlphaFactor (! progressionEmpty && grabHandleHovered ? accentBright : borderStrong, strength));
    g.drawEllipse (grabHandleBounds, 1.2f);

    // A hand: palm, four fingers and a thumb.
    const auto in = grabHandleBounds.reduced (7.2f);
    juce::Path hand;
    hand.addRoundedRectangle (in.getX() + 0.14f * in.getWidth(), in.getY() + 0.52f * in.getHeight(),
                              0.72f * in.getWidth(), 0.40f * in.getHeight(), 0.14f * in.getWidth());

    const auto fingerWidth = 0.135f * in.getWidth();
    const float fingerTops[] = { 0.28f, 0.12f, 0.10f, 0.24f };
    // Four fingers sit 0.18 widths apart with tops from fingerTops. Each reaches down to 58% of
    // the height, overlapping the palm that begins at 52%.
    for (int k = 0; k < 4; ++k)
    {
        const auto top = in.getY() + fingerTops[k] * in.getHeight();
        hand.addRoundedRectangle (in.getX() + 0.16f * in.getWidth() + (float) k * 0.18f * in.getWidth(), top,
                                  fingerWidth, in.getY() + 0.58f * in.getHeight() - top, fingerWidth / 2.0f);
    }

    juce::Path thumb;
    thumb.addRoundedRectangle (0.0f, 0.0f, 0.34f * in.getWidth(), 0.22f * in.getHeight(), 0.11f * in.getHeight());
    // The thumb is built at the origin, rotated by -0.55 radians about that origin, then moved to
    // the palm's lower left.
    thumb.applyTransform (juce::AffineTransform::rotation (-0.55f)
                              .translated (in.getX() + 0.02f * in.getWidth(), in.getY() + 0.62f * in.getHeight()));
    hand.addPath (thumb);

    g.setColour (withAlphaFactor (text, strength));
    g.fillPath (hand);
}
