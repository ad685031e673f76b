#pragma once

#include "editor/chordmap/PianoRollDisplay.h"
#include "editor/look/KorvaniColours.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <memory>

/** A chord map on a real processor, headless at the window's size, with a
    hand-set clock, a recorded external drag and a scratch folder for the
    guide file. */
class ChordMapFixture
{
public:
    static constexpr int kWidth = 912;
    static constexpr int kHeight = 430;

    explicit ChordMapFixture (SharedPatternList library = TestLibrary::popLoopLibrary())
        : harness (std::move (library)),
          map (std::make_unique<PianoRollDisplay> (harness.processor))
    {
        map->setBounds (0, 0, kWidth, kHeight);
        map->setClock ([this] { return now; });
        map->setGuideFolder (guideFolder.getFile());
        map->setExternalFileDrag ([this] (const juce::File& file, juce::Component&, std::function<void()> onFinished)
        {
            draggedFiles.push_back (file);
            draggedFileSizes.push_back (file.getSize());
            finishDrag = std::move (onFinished);
            return externalDragStarts;
        });
    }

    KorvaniMidiFxProcessor& processor() { return harness.processor; }
    const ChordMapGeometry geometry() const { return { map->getWidth(), map->getHeight() }; }

    //==============================================================================
    // Synthetic mouse events, delivered straight to the map's handlers.
    juce::MouseEvent event (juce::Point<float> position, int clicks = 1)
    {
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, map.get(), map.get(), time, downPosition, time,
                                 clicks, position != downPosition);
    }

    void press (juce::Point<float> p, int clicks = 1) { downPosition = p; map->mouseDown (event (p, clicks)); }
    void drag (juce::Point<float> p) { map->mouseDrag (event (p)); }
    void release (juce::Point<float> p, int clicks = 1) { map->mouseUp (event (p, clicks)); }
    void click (juce::Point<float> p) { press (p); release (p); }
    void doubleClick (juce::Point<float> p)
    {
        click (p);
        press (p, 2);
        release (p, 2);
        map->mouseDoubleClick (event (p, 2));
    }

    /** The centre of the cell of a note in a display column. */
    juce::Point<float> cell (int column, int note)
    {
        const auto display = map->currentDisplayProgression();
        const auto c = geometry().column (display.segments.at ((size_t) column), display.totalBeats);
        return { (c.start + c.end) * 0.5f, geometry().rowTop (note) + geometry().rowHeight * 0.5f };
    }

    /** A point on a boundary's handle, in the grid below the header. */
    juce::Point<float> onBoundary (int index)
    {
        for (const auto& b : map->computeDraggableBoundaries())
            if (b.index == index)
                return { b.x, 100.0f };
        ADD_FAILURE() << "no boundary " << index;
        return {};
    }

    float xOfBeat (double beat) { return geometry().xOfBeat (beat, map->currentDisplayProgression().totalBeats); }

    //==============================================================================
    // Painting.
    juce::Image snapshot (float scale = 1.0f)
    {
        return map->createComponentSnapshot (map->getLocalBounds(), true, scale);
    }

    /** The colour at a pixel of a fresh paint. */
    juce::Colour pixel (juce::Point<float> p) { return snapshot().getPixelAt ((int) p.x, (int) p.y); }

    /** A block of a note in a display column, sampled at its centre. */
    juce::Colour noteColour (int column, int note) { return pixel (cell (column, note)); }

    /** Plays a note through the processor as the host would, at a beat. */
    void playNote (int note, double beat)
    {
        harness.playHead.ppq = beat;
        harness.process ({ TestEvent::on (note) });
    }
    void releaseNote (int note) { harness.process ({ TestEvent::off (note) }); }

    ProcessorHarness harness;
    std::unique_ptr<PianoRollDisplay> map;
    juce::uint32 now = 100000;
    TemporaryFolder guideFolder;
    juce::Point<float> downPosition;

    bool externalDragStarts = true;
    std::vector<juce::File> draggedFiles;
    std::vector<juce::int64> draggedFileSizes;
    std::function<void()> finishDrag;
};

/** Colours compared channel by channel within a small tolerance (blending rounds). */
inline ::testing::AssertionResult coloursClose (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto close = [&] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not "
                                         << expected.toDisplayString (true);
}

/** An opaque background with a translucent colour painted over it. */
inline juce::Colour over (juce::Colour background, juce::Colour top) { return background.overlaidWith (top); }

/** Where the tests leave the pictures of the map for a person to look at:
    $KORVANI_SNAPSHOT_DIR, else "korvani-chord-map-snapshots" in the temporary folder. */
inline juce::File chordMapSnapshotFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("KORVANI_SNAPSHOT_DIR", {});
    const auto folder = juce::File::isAbsolutePath (fromEnvironment)
                            ? juce::File (fromEnvironment)
                            : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("korvani-chord-map-snapshots");
    folder.createDirectory();
    return folder;
}

inline void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto file = chordMapSnapshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
