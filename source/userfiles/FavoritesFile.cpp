/*
 * Reads, writes and merges the shared favourites list. read fetches a bounded copy of the file and
 * parses it. toggle decides between star and unstar from the shown list, then applies that choice
 * to the file's current contents. write saves the result atomically.
 */
#include "userfiles/FavoritesFile.h"

#include "userfiles/AtomicFileWrite.h"

namespace
{
    // Unstarring removes every copy of the id; starring adds it once at the end, and repeats
    // already in the list are left as they are.
    void applyClick (juce::StringArray& ids, const juce::String& id, bool starring)
    {
        if (! starring)
            ids.removeString (id);
        else if (! ids.contains (id))
            ids.add (id);
    }
}

juce::StringArray FavoritesFile::parse (const juce::String& text)
{
    juce::StringArray ids;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.trim().isNotEmpty())
            ids.add (line);
    return ids;
}

juce::String FavoritesFile::format (const juce::StringArray& ids)
{
    return ids.joinIntoString ("\r\n");
}

bool FavoritesFile::read (const juce::File& file, juce::StringArray& ids, BoundedFileRead::Accept accept)
{
    ids.clear();

    juce::MemoryBlock contents;
    switch (BoundedFileRead::read (file, (size_t) kMaxFileBytes, contents, accept))
    {
        case BoundedFileRead::Outcome::read:
            ids = parse (juce::String::createStringFromData (contents.getData(), (int) contents.getSize()));
            return true;

        // Treated as an empty list that reads successfully, so toggle goes on to write; over a
        // folder that write is refused, and the click only shows.
        case BoundedFileRead::Outcome::missing:
        case BoundedFileRead::Outcome::folder:
            return true;

        case BoundedFileRead::Outcome::notRegular:
        case BoundedFileRead::Outcome::cannotOpen:
        case BoundedFileRead::Outcome::tooLarge:
            break;
    }
    return false;
}

bool FavoritesFile::write (const juce::File& file, const juce::StringArray& ids)
{
    return AtomicFileWrite::replaceWithText (file, format (ids));
}

juce::StringArray FavoritesFile::toggle (const juce::File& file, const juce::StringArray& shownIds, const juce::String& id)
{
    if (id.isEmpty())
        return shownIds;

    // Decided from the shown list before the file is read: if another instance has already starred
    // the id, clicking an empty star here still stars, which leaves the file unchanged, rather
    // than unstarring.
    const auto starring = ! shownIds.contains (id);

    juce::StringArray ids;
    if (! read (file, ids))
    {
        ids = shownIds;
        applyClick (ids, id, starring);
        return ids;
    }

    applyClick (ids, id, starring);
    write (file, ids); // a failed write leaves the file as it was; the click still shows
    return ids;
}
