// The processor's operations on the user's files: the favourites list and
// the saved chord sets in the documents folder.

#include "processor/PluginProcessor.h"
#include "userfiles/FavoritesFile.h"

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
