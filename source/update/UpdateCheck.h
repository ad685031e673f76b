#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

/** The start-up check for a newer version: one GET of a small JSON document,
    {"latestPluginVersion": "1.4.0"}, on a background thread, whose result is
    posted to the message thread. Every failure is silent: the check simply
    finds nothing. */
namespace UpdateCheck
{
    /** The version document on the product's update host. */
    inline constexpr const char* kVersionUrl = "https://updates.korvani.app/version.json";

    /** The product page the update notice links to. */
    inline constexpr const char* kProductPageUrl = "https://korvani.app";

    /** This build's own version, e.g. "1.3.0". */
    inline constexpr const char* kOwnVersion = KORVANI_VERSION_STRING;

    /** The key of the version document that is read. */
    inline constexpr const char* kVersionKey = "latestPluginVersion";

    /** Bounds on one request; the defaults are the shipped ones. */
    struct Limits
    {
        int connectTimeoutMs = 8000;    // also aborts a transfer slower than 100 bytes/s for this long
        int totalTimeoutMs = 15000;     // the whole request, connection and body
        size_t maxBodyBytes = 64 * 1024; // a longer answer counts as a failed check
    };

    struct Result
    {
        bool found = false;   // the document gave a usable version text
        bool newer = false;   // that version is newer than this build's
        juce::String version; // as the document gave it
    };

    /** Whether a version text is newer than another: both are split at every
        "." and compared part by part as numbers (a missing part counts 0; a
        part's value is its leading digits after optional white space and a
        sign, 0 when it has none), so 1.10.0 is newer than 1.3.0, 1.3 equals
        1.3.0, and 2.0-beta compares as 2.0. */
    bool isNewerVersion (const juce::String& candidate, const juce::String& current);

    /** Whether a text from the network may be shown as a version: 1 to 32
        characters, none of them a control character (it is shown on one
        line), whose first part has leading digits to compare ("2.0-beta",
        "1.4b" and "1.4.0 " are versions; "beta" and "v2" are not). */
    bool isAcceptableVersionText (const juce::String& text);

    /** Reads a version document's text: it must be a JSON object whose
        "latestPluginVersion" is a string or a number with an acceptable
        version text; anything else is not found. */
    Result evaluateDocument (const juce::String& documentText, const juce::String& currentVersion = kOwnVersion);

    /** Performs the request and evaluates the answer, blocking the calling
        thread (never the message or audio thread). A connection failure, a
        status outside 200-299, a body over the limit, a request over the
        time limit or shouldStop() returning true all give "not found". */
    Result fetch (const juce::String& url, const Limits& limits = {},
                  const std::function<bool()>& shouldStop = {});

    /** Starts a check of url on a new background thread and returns at once.
        The result is posted to the message thread, where applyResult runs
        only while aliveToken is still true (its owner clears it before it
        goes away, and the request is then abandoned early). An empty url
        starts nothing and returns false. */
    bool launch (const juce::String& url,
                 std::shared_ptr<std::atomic<bool>> aliveToken,
                 std::function<void (const Result&)> applyResult,
                 Limits limits = {});

    /** How many launched checks have not finished yet (their results may
        still be on the way to the message thread). */
    int getNumChecksRunning() noexcept;
}
