#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

/** A progress bar on standard error for renders that take a while: it
    appears once a render has run for a second, redraws at most ten times a
    second, and is wiped when the render ends. Nothing is drawn when
    standard error is not a terminal (a pipe, a file, a test). */
class ProgressBar
{
public:
    static constexpr double kDelaySeconds = 1.0;
    static constexpr double kRedrawSeconds = 0.1;
    static constexpr int kWidth = 30;

    ProgressBar (juce::String label, bool enabled);
    ~ProgressBar();

    /** Whether standard error is a terminal. */
    static bool standardErrorIsTerminal();

    /** Shows how far the render is (0..1). */
    void update (double fraction);

    /** Changes the text after the bar, e.g. to count files; shown at the next redraw. */
    void setLabel (juce::String text) { label = std::move (text); }

    /** Wipes the bar, if it was drawn. */
    void finish();

    /** The text of the bar for a fraction, e.g. "[#######.......]  50%  melody.mid". */
    static juce::String barText (double fraction, const juce::String& label);

private:
    juce::String label;
    bool enabled;
    bool drawn = false;
    double startSeconds;
    double lastDrawSeconds = 0.0;
};
