#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The favourite star: filled orange when the shown pattern is a favourite,
    an outline otherwise. A click only reports; the owner toggles the favourite
    and sets `isFavorite`. */
class FavoriteStarButton : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    std::function<void()> onClick;
    bool isFavorite = false;

    /** The ten-point star for a button of this size, first point straight up. */
    static juce::Path starPath (float width, float height);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool mouseOver = false;
};
