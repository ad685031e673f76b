#include "userfiles/UserFiles.h"

juce::File UserFiles::defaultDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

UserFiles::UserFiles (juce::File documents)
    : documentsFolder (std::move (documents))
{
}

// Without a documents folder every path is the empty File, which every
// reader treats as missing and every writer refuses (a child of the empty
// File would land at the root of the file system).
juce::File UserFiles::getApplicationFolder() const
{
    if (documentsFolder == juce::File())
        return {};
    return documentsFolder.getChildFile ("Korvani");
}

juce::File UserFiles::getFavoritesFile() const
{
    const auto folder = getApplicationFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("favorites.txt");
}

juce::File UserFiles::getUserChordsDirectory() const
{
    const auto applicationFolder = getApplicationFolder();
    if (applicationFolder == juce::File())
        return {};

    auto folder = applicationFolder.getChildFile ("My Chords");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
