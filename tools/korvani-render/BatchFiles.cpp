/*
 * Builds the list of MIDI files a batch render reads, and the file each one is written to.
 * collect() takes each input in turn. A folder is scanned through addFolder for .mid and .midi
 * files, which are sorted and placed in the output folder with their subfolder path kept; a file
 * named directly is used whatever its extension. It then marks each entry whose output would
 * replace its own input or an output already claimed, setting a problem text while keeping the
 * entry in the list.
 */
#include "korvani-render/BatchFiles.h"

#include <algorithm>
#include <map>

namespace BatchFiles
{
    namespace
    {
        juce::String nameFor (const juce::File& file)
        {
            const auto here = juce::File::getCurrentWorkingDirectory();
            // Names in messages are relative to the working directory when the file lies below it;
            // otherwise they are full paths.
            return file.isAChildOf (here) ? file.getRelativePathFrom (here) : file.getFullPathName();
        }

        /** The file a path ends up naming, through symbolic links. */
        juce::File realFile (const juce::File& file)
        {
            // Comparing link targets is what lets collect() see that two different paths reach the
            // same file.
            return file.isSymbolicLink() ? file.getLinkedTarget() : file;
        }

        /** The folder's MIDI files, sorted by their path below it. */
        bool addFolder (const juce::File& folder, const RenderOptions& options,
                        std::vector<Entry>& entries, juce::String& error)
        {
            const auto& outputFolder = options.outputFile;
            // When the output folder lies inside the scanned folder, files already in it are
            // skipped, so earlier results are not rendered again.
            const auto skipOutputFolder = outputFolder.isAChildOf (folder);

            std::vector<juce::File> found;

            for (const auto& item : juce::RangedDirectoryIterator (folder, options.recursive, "*",
                                                                   juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                                   juce::File::FollowSymlinks::noCycles))
            {
                const auto file = item.getFile();

                if (! hasMidiExtension (file) || (skipOutputFolder && file.isAChildOf (outputFolder)))
                    continue;

                // The count includes entries from earlier inputs, so kMaxFiles caps the whole
                // batch; checking before the push allows exactly kMaxFiles files.
                if ((int) (entries.size() + found.size()) >= kMaxFiles)
                {
                    error = "There are more than " + juce::String (kMaxFiles) + " MIDI files in "
                          + nameFor (folder) + "; render them in smaller folders.";
                    return false;
                }

                found.push_back (file);
            }

            // Sorting by relative path gives a fixed order whatever order the directory iterator
            // returns.
            std::sort (found.begin(), found.end(), [&folder] (const juce::File& a, const juce::File& b)
            {
                return a.getRelativePathFrom (folder) < b.getRelativePathFrom (folder);
            });

            for (const auto& file : found)
            {
                const auto relative = file.getParentDirectory().getRelativePathFrom (folder);
                // Files directly in the folder go to the output folder itself; deeper ones keep
                // their subfolder, so in/a/b/x.mid goes to out/a/b/ under the output name.
                const auto place = file.getParentDirectory() == folder ? outputFolder : outputFolder.getChildFile (relative);
                entries.push_back ({ file, place.getChildFile (outputName (file.getFileName(), options.suffix)),
                                     nameFor (file), {} });
            }

            return true;
        }
    }

    bool hasMidiExtension (const juce::File& file)
    {
        const auto extension = file.getFileExtension().toLowerCase();
        return extension == ".mid" || extension == ".midi";
    }

    juce::String outputName (const juce::String& inputName, const juce::String& suffix)
    {
        // "song.mid" with "-snapped" gives "song-snapped.mid"; a name with no dot, or one starting
        // with its only dot such as ".mid", gets the suffix at its end.
        const auto dot = inputName.lastIndexOfChar ('.');

        // A leading dot starts a name, not an extension.
        if (dot <= 0)
            return inputName + suffix;

        return inputName.substring (0, dot) + suffix + inputName.substring (dot);
    }

    bool collect (const RenderOptions& options, std::vector<Entry>& entries, juce::String& error)
    {
        // Cleared first, so entries from an earlier call never mix with this one's.
        entries.clear();

        for (const auto& input : options.inputs)
        {
            if (input.isDirectory())
            {
                if (! addFolder (input, options, entries, error))
                    return false;
            }
            else
            {
                // Named on its own: used whatever it is called; reading it tells what is wrong with it.
                entries.push_back ({ input, options.outputFile.getChildFile (outputName (input.getFileName(), options.suffix)),
                                     nameFor (input), {} });
            }
        }

        if (entries.empty())
        {
            // The wording depends on the inputs: several inputs name only the first and "the other
            // folders", and a recursive scan adds "or its subfolders".
            error = "There are no MIDI files (.mid or .midi) in "
                  + nameFor (options.inputs.getFirst())
                  + (options.inputs.size() > 1 ? " and the other folders." : options.recursive ? " or its subfolders." : ".");
            return false;
        }

        // Two melodies must not share an output, and none may replace its own melody.
        std::map<juce::String, juce::String> firstForOutput;

        for (auto& entry : entries)
        {
            // Both sides go through realFile, so an output that reaches its input through a
            // symbolic link is caught too.
            const auto target = realFile (entry.output);

            if (target == realFile (entry.input))
            {
                entry.problem = "its snapped file would replace it; choose another output folder or add a --suffix.";
                continue;
            }

            // The first entry to claim an output keeps it; each later entry gets a problem naming
            // that first entry.
            const auto [place, isNew] = firstForOutput.emplace (target.getFullPathName(), entry.name);
            if (! isNew)
                entry.problem = place->second + " is written to " + nameFor (entry.output)
                              + " as well; render them apart or add a --suffix.";
        }

        // Returns true even when some entries carry problems, because those entries stay in the
        // list with their problem text.
        return true;
    }
}
