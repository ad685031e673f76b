#pragma once

#include "model/CustomChordSet.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The saved chord set files of the "My Chords" folder: saving a set under a
    name the user typed, listing the saved sets, loading and deleting one.

    A typed name is outside input: it is made a legal file name and checked
    so that the file always lands directly in the given folder. A listed
    entry keeps the file it was found as, so loading or deleting it acts on
    exactly that file. */
namespace SavedChordSets
{
    inline constexpr const char* kFileExtension = ".kvchords";

    /** Files larger than this are not sets the plug-in wrote and are not read. */
    constexpr juce::int64 kMaxFileBytes = 64 * 1024;

    /** A file name (without the extension) may use at most this many UTF-8
        bytes, leaving room for the extension and a temporary's decorations. */
    constexpr size_t kMaxNameBytes = 200;

    struct Entry
    {
        juce::String name; // the file name without its extension, as the box shows it
        juce::File file;
    };

    /** The file name (without extension) that a typed name is saved under:
        the trimmed name made legal (illegal and control characters removed,
        length limited), trimmed again. Empty when nothing usable is left or
        the result would start with "." or "~" (a hidden file, or a path the
        file system reads as a home folder). */
    juce::String legalFileNameFor (const juce::String& typedName);

    /** The file in folder that a typed name is saved under, or the empty File
        when the name is refused or the file would not sit directly in folder. */
    juce::File fileFor (const juce::File& folder, const juce::String& typedName);

    /** Writes the set's used slots under the typed name (stored trimmed),
        replacing a set of the same file name. Returns the file written, or
        the empty File when the name is refused or the write failed (an
        existing file then stays as it was). */
    juce::File save (const juce::File& folder, const juce::String& typedName, const CustomChordSet& set);

    /** The saved sets directly in folder (regular, non-hidden "*.kvchords"
        files), sorted by name ignoring case. */
    std::vector<Entry> list (const juce::File& folder);

    /** The set in a file: nothing when it is missing, not a regular file,
        larger than kMaxFileBytes (whatever size it claims), not XML or refused
        by UntrustedXml; otherwise the chords as SavedChordSetFormat::fromXml
        reads them. */
    std::optional<CustomChordSet> load (const juce::File& file);

    /** Deletes a saved set, but only a "*.kvchords" regular file that sits
        directly in folder. Returns true when it was deleted. */
    bool remove (const juce::File& folder, const juce::File& file);
}
