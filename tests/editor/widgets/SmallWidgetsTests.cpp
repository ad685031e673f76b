/*
 * Checks the small editor widgets. These are the favourite star's fill, outline and hover colours
 * and its path, the MIDI drag strip's states, caption wrapping and drag-start guard, the drop
 * overlay's veil, dashed box and text placement, and HoverTooltips' tooltip window. The star and
 * strip are painted at 4× scale, and pixelAt maps logical coordinates into that image. Mouse
 * handlers are called directly with made-up events, without a window on screen.
 */
#include "editor/EditorTestSupport.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"
#include "editor/widgets/FavoriteStarButton.h"
#include "editor/widgets/HoverTooltips.h"
#include "editor/widgets/MidiDragArea.h"
#include "editor/widgets/MidiDropOverlay.h"

using namespace EditorTests;

namespace
{
    const juce::Colour kBlack { 0xff000000u };
    constexpr float kScale = 4.0f;

    // Rounds after scaling, so logical (11, 15) reads image pixel (44, 60).
    juce::Colour pixelAt (const juce::Image& image, float x, float y)
    {
        return image.getPixelAt (juce::roundToInt (x * kScale), juce::roundToInt (y * kScale));
    }

    /** A file in the temporary folder, removed afterwards. */
    struct ScratchFile
    {
        // Writing text creates the file, so the first drag case has an existing file to offer.
        ScratchFile() { file.replaceWithText ("MThd"); }
        ~ScratchFile() { file.deleteFile(); }
        // An unused name, so the destructor never deletes a file that was already there.
        juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("korvani-strip-test", ".mid", false);
    };
}

TEST (FavoriteStarButton, FilledOrangeWhenAFavouriteElseAnOutlineThatBrightensUnderTheMouse)
{
    FavoriteStarButton star;
    star.setSize (22, 30);
    const auto centre = juce::Point<float> (11.0f, 15.0f);
    // The top point's outline: 2 px below the top of the 26 px high star (starts at y = 2).
    const auto topPoint = juce::Point<float> (11.0f, 3.0f);

    star.isFavorite = true;
    const auto favourite = paintOver (star, kBlack, kScale);
    writeSnapshot (favourite, "star-favorite");
    EXPECT_TRUE (near (pixelAt (favourite, centre.x, centre.y), KorvaniColours::accentOrange)) << pixelAt (favourite, centre.x, centre.y);
    // (1, 1) lies outside the star's path, so it stays black.
    EXPECT_TRUE (near (pixelAt (favourite, 1.0f, 1.0f), kBlack));

    star.isFavorite = false;
    const auto plain = paintOver (star, kBlack, kScale);
    writeSnapshot (plain, "star");
    EXPECT_TRUE (near (pixelAt (plain, centre.x, centre.y), kBlack)) << "only the outline is drawn";
    // The box (8, 2) to (14, 6) holds the top point's outline, drawn in muted when not hovered.
    EXPECT_GT (countNear (plain, (juce::Rectangle<float> (8, 2, 6, 4) * kScale).toNearestInt(), KorvaniColours::muted, 20), 4);
    EXPECT_EQ (countNear (plain, plain.getBounds(), KorvaniColours::text, 20), 0);

    // Calling mouseEnter directly is enough to switch the star to its hovered look.
    star.mouseEnter (mouseAt (star, topPoint));
    const auto hovered = paintOver (star, kBlack, kScale);
    writeSnapshot (hovered, "star-hover");
    EXPECT_GT (countNear (hovered, (juce::Rectangle<float> (8, 2, 6, 4) * kScale).toNearestInt(), KorvaniColours::text, 20), 4);
    star.mouseExit (mouseAt (star, { -1, -1 }));
    // After mouseExit no text-coloured pixel remains: the outline is back to muted.
    EXPECT_EQ (countNear (paintOver (star, kBlack, kScale), plain.getBounds(), KorvaniColours::text, 20), 0);

    // Geometry: ten points, the first straight up, outer radii (w - 4) / 2 and (h - 4) / 2.
    const auto bounds = FavoriteStarButton::starPath (22.0f, 30.0f).getBounds();
    // The top point sits 2 px below the top edge, matching the 2 px margin in (h − 4) / 2.
    EXPECT_NEAR (bounds.getY(), 2.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getCentreX(), 11.0f, 1.0e-3f);
    // The outer radius is (22 − 4) / 2 = 9, and the widest points are 0.4π (72°) from straight up,
    // so the width is 2 × 9 × sin 72°, about 17.1.
    EXPECT_NEAR (bounds.getWidth(), 2.0f * 9.0f * std::sin (0.4f * juce::MathConstants<float>::pi), 1.0e-3f);

    int clicks = 0;
    // onClick is still unset, so the release must do nothing.
    star.mouseUp (mouseAt (star, centre));   // no owner yet: nothing happens
    star.onClick = [&clicks] { ++clicks; };
    star.mouseUp (mouseAt (star, centre));
    EXPECT_EQ (clicks, 1);
}

TEST (MidiDragArea, ShowsWhetherThereIsATakeToDrag)
{
    KorvaniLookAndFeel lookAndFeel;
    MidiDragArea strip;
    strip.setSize (150, 30);

    bool takeExists = true;
    // The third case has a take but no hasContent callback, so it is still drawn as empty.
    const struct { bool setOwner; bool take; const char* snapshot; juce::Colour caption, outline; bool filled; } cases[] = {
        { true,  true,  "take-strip",       KorvaniColours::text,  KorvaniColours::accent,       true },
        { true,  false, "take-strip-empty", KorvaniColours::muted, KorvaniColours::borderStrong, false },
        { false, true,  nullptr,            KorvaniColours::muted, KorvaniColours::borderStrong, false },
    };

    for (const auto& c : cases)
    {
        // The lambda reads takeExists by reference, so setting it on the next line decides what
        // the strip sees.
        strip.hasContent = c.setOwner ? std::function<bool()> ([&takeExists] { return takeExists; }) : nullptr;
        takeExists = c.take;
        EXPECT_EQ (strip.showsContent(), c.setOwner && c.take);

        const auto image = paintOver (strip, kBlack, kScale);
        if (c.snapshot != nullptr)
            writeSnapshot (image, c.snapshot);

        // The filled look is accent at alpha 0x2e over black; the empty look leaves the inside
        // black.
        const auto fill = c.filled ? over (kBlack, KorvaniColours::accent.withAlpha ((juce::uint8) 0x2e)) : kBlack;
        EXPECT_TRUE (near (pixelAt (image, 3.0f, 3.0f), fill, 1)) << pixelAt (image, 3.0f, 3.0f);
        // Half a pixel down the top edge at mid-width lies on the outline, drawn over the fill.
        EXPECT_TRUE (near (pixelAt (image, 75.0f, 0.5f), fill.overlaidWith (c.outline), 3)) << pixelAt (image, 75.0f, 0.5f);

        // The caption: in its colour, and never the other caption's colour.
        const auto other = c.caption == KorvaniColours::text ? KorvaniColours::muted : KorvaniColours::text;
        // The caption must use its colour in over 200 pixels, while the other state's colour is
        // absent.
        EXPECT_GT (countNear (image, image.getBounds(), c.caption, 6), 200);
        EXPECT_EQ (countNear (image, image.getBounds(), other, 6), 0);
    }

    // "RECORD SOMETHING FIRST" is wider than a narrow strip: it wraps onto two lines.
    strip.hasContent = nullptr;
    // 90 px is too narrow for the empty caption on one line.
    strip.setSize (90, 40);
    const auto narrow = paintOver (strip, kBlack, kScale);
    writeSnapshot (narrow, "take-strip-narrow");
    // Two 15 px bands, above and below y = 19, must each hold many muted pixels, one for each
    // wrapped line.
    const auto upper = countNear (narrow, (juce::Rectangle<float> (6, 4, 78, 15) * kScale).toNearestInt(), KorvaniColours::muted, 6);
    const auto lower = countNear (narrow, (juce::Rectangle<float> (6, 21, 78, 15) * kScale).toNearestInt(), KorvaniColours::muted, 6);
    EXPECT_GT (upper, 100);
    EXPECT_GT (lower, 100);
}

TEST (MidiDragArea, ADragThatCannotStartLeavesNoDragInProgressAndIsTriedOncePerPress)
{
    // Off screen there is no window to drag from, so every external drag fails,
    // as one can on Linux without calling its completion.
    ScratchFile take;
    MidiDragArea strip;
    strip.setSize (150, 30);

    int filesMade = 0;
    // Captured by reference in getFileToDrag, so each case changes what the next press is handed.
    juce::File toDrag = take.file;
    strip.getFileToDrag = [&] { ++filesMade; return toDrag; };

    const struct { juce::File file; } cases[] = {
        { take.file },                                  // exists, but the drag cannot start
        { juce::File() },                               // writing the take failed
        { take.file.getSiblingFile ("missing.mid") },   // no take
        { take.file.getParentDirectory() },             // a folder is no file to drag
    };

    for (const auto& c : cases)
    {
        toDrag = c.file;
        filesMade = 0;
        // One press followed by two moves; the file must be asked for once, not once per move.
        strip.mouseDown (mouseAt (strip, { 10, 10 }));
        strip.mouseDrag (mouseAt (strip, { 20, 10 }));
        strip.mouseDrag (mouseAt (strip, { 30, 10 }));
        EXPECT_FALSE (strip.dragInProgress) << c.file.getFullPathName();
        EXPECT_EQ (filesMade, 1) << "one file per press, not one per mouse move";
    }

    // While a drag runs, a second one does not start.
    strip.dragInProgress = true;
    filesMade = 0;
    strip.mouseDown (mouseAt (strip, { 10, 10 }));
    strip.mouseDrag (mouseAt (strip, { 20, 10 }));
    EXPECT_EQ (filesMade, 0);
    EXPECT_TRUE (strip.dragInProgress);

    strip.dragInProgress = false;
    // No callback: a press and move must not set the flag.
    strip.getFileToDrag = nullptr;
    strip.mouseDown (mouseAt (strip, { 10, 10 }));
    strip.mouseDrag (mouseAt (strip, { 20, 10 }));   // no owner: nothing happens
    EXPECT_FALSE (strip.dragInProgress);
}

TEST (MidiDropOverlay, VeilsTheWindowWithADashedBoxAndTwoLinesAndTakesNoClicks)
{
    MidiDropOverlay overlay;
    // The same size as the backdrop canvas.
    overlay.setSize (940, 880);

    bool interceptsClicks = true, childrenIntercept = true;
    // Both flags start true, so false can only come from the overlay itself.
    overlay.getInterceptsMouseClicks (interceptsClicks, childrenIntercept);
    EXPECT_FALSE (interceptsClicks);
    EXPECT_FALSE (childrenIntercept);

    const auto image = paintOver (overlay, kBlack, 1.0f);
    writeSnapshot (image, "drop-overlay");
    // The veil is bgDeep at alpha 0xe0 over black.
    const auto veil = over (kBlack, KorvaniColours::bgDeep.withAlpha ((juce::uint8) 0xe0));
    EXPECT_TRUE (near (image.getPixelAt (5, 5), veil, 1)) << image.getPixelAt (5, 5);

    // The outline: 2.5 px on the box edge (14 px in), dashed 12 on, 8 off.
    const auto dashRow = juce::Rectangle<int> (100, 14, 400, 1);
    // With a 12 on, 8 off pattern, a 400 px row along the top edge is lit for about 400 × 12 / 20
    // = 240 px.
    const auto lit = countNear (image, dashRow, KorvaniColours::accentBright, 40);
    EXPECT_GT (lit, 400 * 12 / 20 - 30);
    EXPECT_LT (lit, 400 * 12 / 20 + 30);
    // The three samples are 5 px apart and span 10 px, so an 8 px gap in the dashes cannot hide
    // all of them.
    EXPECT_TRUE (near (image.getPixelAt (14, 440), KorvaniColours::accentBright, 40)
                 || near (image.getPixelAt (14, 445), KorvaniColours::accentBright, 40)
                 || near (image.getPixelAt (14, 450), KorvaniColours::accentBright, 40));

    // Title just above the middle (bottom at 14 + 426 + 6 = 446), subtitle from 14 + 426 + 12 = 452.
    EXPECT_GT (countNear (image, { 14, 400, 912, 46 }, KorvaniColours::text, 10), 300);
    // Rows 447 to 451 lie between the title's bottom at 446 and the subtitle's top at 452, so they
    // carry no text colour.
    EXPECT_EQ (countNear (image, { 14, 447, 912, 5 }, KorvaniColours::text, 10), 0);
    EXPECT_GT (countNear (image, { 14, 452, 912, 20 }, KorvaniColours::muted, 10), 200);
    // Nothing in the text colour lies well above the title's band.
    EXPECT_EQ (countNear (image, { 14, 300, 912, 90 }, KorvaniColours::text, 10), 0);
}

TEST (HoverTooltips, ATooltipWindowWatchesTheMouseOnlyWhileItIsOverTheOwner)
{
    juce::Component owner;
    juce::TextButton child;
    owner.setBounds (0, 0, 200, 100);
    child.setBounds (10, 10, 50, 20);
    owner.addAndMakeVisible (child);
    // Watches the owner's mouse events; it creates no tooltip window until the mouse enters.
    HoverTooltips tooltips (owner);
    EXPECT_FALSE (tooltips.isWatching());

    const auto now = juce::Time::getCurrentTime();
    // Both the event component and the originator are the child, as when the mouse moves onto the
    // button.
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                              juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                              &child, &child, now, {}, now, 0, false);
    tooltips.mouseEnter (e);
    ASSERT_TRUE (tooltips.isWatching());
    EXPECT_EQ (owner.getNumChildComponents(), 2) << "the tooltip window shows inside the owner";
    // A second enter must reuse the existing window, not add one more.
    tooltips.mouseEnter (e);
    EXPECT_EQ (owner.getNumChildComponents(), 2) << "one window however often the mouse enters";

    tooltips.mouseExit (e); // the mouse is over nothing of the owner's now
    EXPECT_FALSE (tooltips.isWatching());
    // Leaving removes the tooltip window, so only the child remains.
    EXPECT_EQ (owner.getNumChildComponents(), 1);
}
