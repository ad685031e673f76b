#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <ostream>

namespace juce
{
    // Found by argument-dependent look-up, so failures name the colour.
    inline std::ostream& operator<< (std::ostream& os, juce::Colour c)
    {
        return os << c.toDisplayString (true).toStdString();
    }
}

namespace EditorTests
{
    /** Where painted components are written as PNG files for a person to look
        at: KORVANI_SNAPSHOT_DIR, else "editor-snapshots" in the working folder
        (build/tests under ctest). Printed once per run. */
    inline juce::File snapshotFolder()
    {
        static const juce::File folder = []
        {
            const auto* fromEnvironment = std::getenv ("KORVANI_SNAPSHOT_DIR");
            const auto f = fromEnvironment != nullptr && *fromEnvironment != 0
                             ? juce::File (fromEnvironment)
                             : juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshots");
            f.createDirectory();
            std::cout << "[ snapshots] " << f.getFullPathName() << std::endl;
            return f;
        }();
        return folder;
    }

    inline void writeSnapshot (const juce::Image& image, const juce::String& name)
    {
        const auto file = snapshotFolder().getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** The component painted with its children over an opaque background, at scale. */
    inline juce::Image paintOver (juce::Component& component, juce::Colour background, float scale = 1.0f)
    {
        juce::Image image (juce::Image::RGB,
                           juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
        return image;
    }

    /** Whether two colours differ by at most tolerance in each of red, green and blue. */
    inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** What colour c over opaque background looks like. */
    inline juce::Colour over (juce::Colour background, juce::Colour c)
    {
        return background.overlaidWith (c);
    }

    /** How many pixels of the area are within tolerance of colour. */
    inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (near (image.getPixelAt (x, y), colour, tolerance))
                    ++count;
        return count;
    }

    /** A mouse event at position (in component's coordinates) from the main mouse. */
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, {},
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false };
    }
}
