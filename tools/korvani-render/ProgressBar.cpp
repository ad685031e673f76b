/*
 * Draws the bar on standard error, each draw starting with a carriage return so it overwrites the
 * previous one. Drawing is throttled by two times: the bar's start time and the time of its last
 * draw. finish erases the line with an escape sequence and is also called from the destructor, so
 * a drawn bar is wiped even when a render returns early.
 */
#include "korvani-render/ProgressBar.h"

#include <unistd.h>

namespace
{
    double nowSeconds()
    {
        return juce::Time::getMillisecondCounterHiRes() * 0.001;
    }
}

ProgressBar::ProgressBar (juce::String labelText, bool shouldDraw)
    : label (std::move (labelText)), enabled (shouldDraw && standardErrorIsTerminal()), startSeconds (nowSeconds())
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

bool ProgressBar::standardErrorIsTerminal()
{
    return isatty (STDERR_FILENO) == 1;
}

juce::String ProgressBar::barText (double fraction, const juce::String& text)
{
    fraction = juce::jlimit (0.0, 1.0, fraction);
    // With kWidth 30, a fraction of 0.5 fills 15 cells and prints
    // "[###############...............]  50%".
    const auto filled = juce::roundToInt (fraction * kWidth);

    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", kWidth - filled)
         + "] " + juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) + "%  " + text;
}

void ProgressBar::update (double fraction)
{
    if (! enabled)
        return;

    const auto now = nowSeconds();

    if (now - startSeconds < kDelaySeconds || now - lastDrawSeconds < kRedrawSeconds)
        return;

    lastDrawSeconds = now;
    drawn = true;
    std::fprintf (stderr, "\r%s", barText (fraction, label).toRawUTF8());
    std::fflush (stderr);
}

void ProgressBar::finish()
{
    if (! drawn)
        return;

    drawn = false;
    std::fprintf (stderr, "\r\033[K");
    std::fflush (stderr);
}
