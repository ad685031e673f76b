#pragma once

#include <juce_core/juce_core.h>

/** Where the plug-in keeps the user's own files: the favourites list and the
    saved chord sets, in a "Korvani" folder of the user's documents folder.

    The documents folder is given at construction so that a test (or a host
    with its own idea of it) can point the plug-in somewhere else. */
class UserFiles
{
public:
    /** The user's documents folder as the system reports it. */
    static juce::File defaultDocumentsFolder();

    explicit UserFiles (juce::File documentsFolder = defaultDocumentsFolder());

    const juce::File& getDocumentsFolder() const noexcept { return documentsFolder; }

    /** "Korvani" in the documents folder; not created here. Every path is
        the empty File when no documents folder is known. */
    juce::File getApplicationFolder() const;

    /** "Korvani/favorites.txt"; neither the file nor its folder is created here. */
    juce::File getFavoritesFile() const;

    /** "Korvani/My Chords", created (with its parents) if missing each time it
        is asked for. The path is returned even when it could not be created. */
    juce::File getUserChordsDirectory() const;

private:
    juce::File documentsFolder;
};
