// The processor's operations on the user's files: the favourites list and
// the saved chord sets in the documents folder.

#include "processor/PluginProcessor.h"
#include "userfiles/FavoritesFile.h"

#include <algorithm>

namespace
{
    // The chords of a set as a saved file keeps them: each used slot's notes
    // sorted without repeats, the empty ones left out.
    std::vector<std::vector<int>> chordsAsSaved (const CustomChordSet& set)
    {
        std::vector<std::vector<int>> chords;
        for (int i = 0; i < juce::jlimit (0, CustomChordSet::kMaxChords, set.customChordCount); ++i)
        {
            auto notes = set.customChordNotes[(size_t) i];
            std::sort (notes.begin(), notes.end());
            notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
            if (! notes.empty())
                chords.push_back (std::move (notes));
        }
        return chords;
    }
}

void KorvaniMidiFxProcessor::readUserFavorites()
{
    FavoritesFile::read (userFiles.getFavoritesFile(), userFavoriteIds);
}

void KorvaniMidiFxProcessor::toggleFavoriteForCurrentPattern()
{
    const auto current = getSelection();
    const auto* pattern = libraryPattern (current.currentPatternIndex);
    if (current.useCustomProgression || pattern == nullptr)
        return;

    // Reread, change, write: another instance may have starred something since.
    userFavoriteIds = FavoritesFile::toggle (userFiles.getFavoritesFile(), userFavoriteIds, pattern->id);
}

juce::File KorvaniMidiFxProcessor::getUserChordsDirectory() const
{
    return userFiles.getUserChordsDirectory();
}

juce::File KorvaniMidiFxProcessor::saveCustomChords (const juce::String& name)
{
    return SavedChordSets::save (getUserChordsDirectory(), name, getCustomChordSet());
}

juce::File KorvaniMidiFxProcessor::saveShownChords (const juce::String& name)
{
    return SavedChordSets::save (getUserChordsDirectory(), name, getShownChordSet());
}

bool KorvaniMidiFxProcessor::customChordsMatchSavedSet (const juce::File& file) const
{
    const auto saved = SavedChordSets::load (file);
    return saved.has_value() && chordsAsSaved (*saved) == chordsAsSaved (getCustomChordSet());
}

bool KorvaniMidiFxProcessor::customChordsAreSaved() const
{
    const auto chords = chordsAsSaved (getCustomChordSet());
    if (chords.empty())
        return true;

    for (const auto& entry : listSavedChordSets())
        if (const auto saved = SavedChordSets::load (entry.file); saved.has_value() && chordsAsSaved (*saved) == chords)
            return true;
    return false;
}

std::vector<SavedChordSets::Entry> KorvaniMidiFxProcessor::listSavedChordSets() const
{
    return SavedChordSets::list (getUserChordsDirectory());
}

bool KorvaniMidiFxProcessor::loadSavedChordSet (const juce::File& file)
{
    auto loaded = SavedChordSets::load (file);
    if (! loaded.has_value())
        return false;

    installCustomChordSet (std::move (*loaded), 0); // the loop length stays
    return true;
}

bool KorvaniMidiFxProcessor::deleteSavedChordSet (const juce::File& file)
{
    return SavedChordSets::remove (getUserChordsDirectory(), file);
}
