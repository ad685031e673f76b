/*
 * Manages the saved chord set files of one folder. A typed name passes through legalFileNameFor
 * and fileFor before save writes it atomically. list collects the matching files as entries, load
 * reads one through the bounded XML parser, and remove deletes one only after checking where it
 * sits. Every path built from a typed name is checked to have the given folder as its direct
 * parent.
 */
#include "userfiles/SavedChordSets.h"

#include "untrusted/UntrustedXml.h"
#include "userfiles/AtomicFileWrite.h"
#include "userfiles/SavedChordSetFormat.h"

#include <algorithm>

namespace
{
    // Characters below 0x20 and DEL are dropped one by one, so a tab or line break pasted into the
    // name disappears instead of becoming part of the file name.
    juce::String withoutControlCharacters (const juce::String& text)
    {
        juce::String result;
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (c >= 0x20 && c != 0x7f)
                result += c;
        }
        return result;
    }

    // Drops whole characters rather than bytes, so a multi-byte character is never cut in half;
    // for example, a name of 201 one-byte characters loses its last character.
    juce::String limitedToUtf8Bytes (juce::String name, size_t maxBytes)
    {
        while (name.getNumBytesAsUTF8() > maxBytes)
            name = name.dropLastCharacters (1);
        return name;
    }

    // Requires the parent to be exactly folder, so a file that resolved into a subfolder or
    // outside folder gives false; an empty folder never matches.
    bool isDirectlyIn (const juce::File& folder, const juce::File& file)
    {
        return folder != juce::File() && file.getParentDirectory() == folder;
    }

}

juce::String SavedChordSets::legalFileNameFor (const juce::String& typedName)
{
    // Trimmed again because cutting at the byte limit can leave the name ending in a space.
    const auto legal = limitedToUtf8Bytes (juce::File::createLegalFileName (withoutControlCharacters (typedName.trim())),
                                           kMaxNameBytes).trim();

    if (legal.isEmpty() || legal.startsWithChar ('.') || legal.startsWithChar ('~'))
        return {};
    return legal;
}

juce::File SavedChordSets::fileFor (const juce::File& folder, const juce::String& typedName)
{
    const auto name = legalFileNameFor (typedName);
    if (name.isEmpty() || folder == juce::File())
        return {};

    const auto file = folder.getChildFile (name + kFileExtension);
    return isDirectlyIn (folder, file) ? file : juce::File();
}

juce::File SavedChordSets::save (const juce::File& folder, const juce::String& typedName, const CustomChordSet& set)
{
    const auto file = fileFor (folder, typedName);
    if (file == juce::File())
        return {};

    // The document stores the typed name rather than the file name, so it keeps characters that
    // the file name had to lose.
    const auto xml = SavedChordSetFormat::toXml (set, typedName);
    const auto written = AtomicFileWrite::replaceFile (file, [&xml] (juce::OutputStream& out)
    {
        // The writer always reports success; a failed or short write is caught by AtomicFileWrite
        // through the stream status and the file size.
        xml->writeTo (out, {});
        return true;
    });
    return written ? file : juce::File();
}

std::vector<SavedChordSets::Entry> SavedChordSets::list (const juce::File& folder)
{
    std::vector<Entry> entries;
    if (! folder.isDirectory())
        return entries;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                                   juce::String ("*") + kFileExtension))
        entries.push_back ({ file.getFileNameWithoutExtension(), file });

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        const auto order = a.name.compareIgnoreCase (b.name);
        // Names that are equal ignoring case fall back to a case-sensitive compare, so the order
        // of entries is the same on every listing.
        return order != 0 ? order < 0 : a.name.compare (b.name) < 0;
    });
    return entries;
}

std::optional<CustomChordSet> SavedChordSets::load (const juce::File& file)
{
    // The files written are two levels deep, a few hundred bytes long.
    const UntrustedXml::Limits limits { (size_t) kMaxFileBytes, 16, 10000 };

    const auto root = UntrustedXml::parseFile (file, limits);
    if (root == nullptr)
        return std::nullopt;

    return SavedChordSetFormat::fromXml (*root);
}

bool SavedChordSets::remove (const juce::File& folder, const juce::File& file)
{
    // Checks the file again at the moment of deletion, so a path that is now a folder or has
    // another extension is left alone.
    if (! isDirectlyIn (folder, file) || ! file.hasFileExtension (kFileExtension) || ! file.existsAsFile())
        return false;
    return file.deleteFile();
}
