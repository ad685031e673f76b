#pragma once

#include "untrusted/BoundedFileRead.h"

#include <juce_core/juce_core.h>

/** The user's favourites file: one pattern id per line, UTF-8, lines
    separated by CR LF with no line break after the last one. Every plug-in
    instance shares it, so a change is merged into what the file holds now
    rather than overwriting it with one instance's copy. */
namespace FavoritesFile
{
    /** A file larger than this is not a favourites list the plug-in wrote;
        it is left alone rather than read whole or overwritten. */
    constexpr juce::int64 kMaxFileBytes = 4 * 1024 * 1024;

    /** Splits text into lines (ending at LF, CR LF or CR) and drops the lines
        that are empty or only white space. Lines are not trimmed and
        repeats are kept. */
    juce::StringArray parse (const juce::String& text);

    /** The ids joined with CR LF, with no final line break. */
    juce::String format (const juce::StringArray& ids);

    /** Reads the ids from the file, never more than kMaxFileBytes of it
        whatever size it claims. A missing file (or a folder in its place)
        gives an empty list and true; a file that exists but cannot be read,
        is too large, or (unless accept says otherwise) is not a regular file
        gives an empty list and false. */
    bool read (const juce::File& file, juce::StringArray& ids,
               BoundedFileRead::Accept accept = BoundedFileRead::Accept::regularFilesOnly);

    /** Replaces the file's contents with these ids through a hidden temporary
        file (through a symbolic link, the file it names); on failure the old
        file stays as it was. */
    bool write (const juce::File& file, const juce::StringArray& ids);

    /** One click on the star for id. Whether the click stars or unstars is
        decided by shownIds (the list the instance shows, so the star does
        what the user saw); the change is then applied to the file as it is
        now (starring appends the id unless the file already has it,
        unstarring removes every occurrence) and written back. Returns the
        list the instance should show from now on: the merged list, or
        shownIds with the click applied when the file cannot be read (the
        file is then not written, so nothing of another instance's is lost).
        An empty id changes nothing. */
    juce::StringArray toggle (const juce::File& file, const juce::StringArray& shownIds, const juce::String& id);
}
