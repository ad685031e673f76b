/*
 * Tests the user chord-set files: turning a typed name into a file name inside the folder, writing
 * the XML document, replacing a file only once the new one is complete, listing and deleting sets,
 * and reading hand-edited or damaged documents into the ranges a set allows. The helpers in the
 * anonymous namespace build a CustomChordSet from plain note lists and read one back, so each case
 * compares plain vectors. The last two tests go through the processor harness. There, saving,
 * listing, loading and deleting are reached through the processor, and a successful load also
 * switches the custom progression on.
 */
#include "userfiles/SavedChordSetFormat.h"
#include "userfiles/SavedChordSets.h"

#include "support/ProcessorHarness.h"

#include "untrusted/AttackDocuments.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
    using Chords = std::vector<std::vector<int>>;

    // Fills the first chords.size() slots and sets the count to match, leaving later slots as a
    // default set holds them; expects no more chords than the set has slots.
    CustomChordSet makeSet (const Chords& chords)
    {
        CustomChordSet set;
        for (size_t i = 0; i < chords.size(); ++i)
            set.customChordNotes[i] = chords[i];
        set.customChordCount = (int) chords.size();
        return set;
    }

    // Reads back only the first customChordCount slots, so a filled slot past the count never
    // shows up in a comparison, and a count of 0 gives an empty list.
    Chords chordsOf (const CustomChordSet& set)
    {
        Chords chords;
        for (int i = 0; i < set.customChordCount; ++i)
            chords.push_back (set.customChordNotes[(size_t) i]);
        return chords;
    }

    // Decodes the raw bytes as UTF-8 so expectations can compare the exact declaration, blank line
    // and CRLF line ends the writer produced.
    juce::String bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }

    // Keeps the list's order, so tests can check the sorting that list() applies.
    juce::StringArray namesOf (const std::vector<SavedChordSets::Entry>& entries)
    {
        juce::StringArray names;
        for (const auto& entry : entries)
            names.add (entry.name);
        return names;
    }

    /** Loads a document written by hand. */
    std::optional<CustomChordSet> loadText (const juce::File& folder, const juce::String& text)
    {
        // Every call writes the same file name, so each case overwrites the previous case's text
        // before it is loaded.
        const auto file = folder.getChildFile ("hand-edited.kvchords");
        file.replaceWithText (text);
        return SavedChordSets::load (file);
    }

    // Wraps the children in the root element the writer uses; an empty attribute string leaves a
    // trailing space inside the tag, which the "missing count" case shows still loads.
    juce::String document (const juce::String& rootAttributes, const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KorvaniCustomChords " + rootAttributes + ">"
               + children + "</KorvaniCustomChords>";
    }
}

// An empty expected name means the typed text is refused: legalFileNameFor gives an empty string
// and fileFor gives the default juce::File instead of a path.
TEST (SavedChordSets, TypedNamesBecomeFileNamesInsideTheFolder)
{
    struct Case { juce::String typed; juce::String fileName; };
    // Path separators and control characters are removed, not replaced, and the rest is trimmed. A
    // result that is empty, starts with a dot or starts with a tilde is refused whole: "/~root"
    // loses its slash and becomes "~root", and "../../etc/passwd" loses its slashes and starts
    // with a dot.
    const Case cases[] = {
        { "  My Song  ", "My Song" },
        { "verse/chorus", "versechorus" },
        { "Hook ?", "Hook" },                   // trimmed again once the "?" is gone
        { "a\tb\nc\x01", "abc" },               // control characters
        { "../../etc/passwd", {} },             // "....etcpasswd" would be hidden
        { "..", {} },
        { ".hidden", {} },
        { "~", {} },
        { "~root", {} },                        // a path the file system reads as a home folder
        { "/~root", {} },
        { "???", {} },
        { "   ", {} },
        { "C:\\Windows\\x", "CWindowsx" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaf"), juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xaf") },
    };

    const TemporaryFolder folder;
    for (const auto& c : cases)
    {
        EXPECT_EQ (SavedChordSets::legalFileNameFor (c.typed), c.fileName) << c.typed;

        // fileFor uses the same cleaned name and adds the .kvchords extension inside the given
        // folder.
        const auto file = SavedChordSets::fileFor (folder.getFile(), c.typed);
        if (c.fileName.isEmpty())
            EXPECT_EQ (file, juce::File()) << c.typed;
        else
            EXPECT_EQ (file, folder.getChildFile (c.fileName + ".kvchords")) << c.typed;
    }
}

// One input is 1000 one-byte characters and the other is 300 three-byte UTF-8 characters (900
// bytes). Both must be cut to at most kMaxNameBytes bytes of UTF-8, since the limit counts bytes,
// not characters, and both must still leave a name.
TEST (SavedChordSets, VeryLongNamesAreCutToAFileNameTheSystemAccepts)
{
    const TemporaryFolder folder;
    for (const auto& typed : { juce::String::repeatedString ("x", 1000),
                               juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x99\xaf"), 300) })
    {
        const auto name = SavedChordSets::legalFileNameFor (typed);
        EXPECT_FALSE (name.isEmpty());
        EXPECT_LE (name.getNumBytesAsUTF8(), SavedChordSets::kMaxNameBytes);

        // Saving under the long typed name shows that the shortened name is one the file system
        // accepts, not just one under the byte count.
        const auto file = SavedChordSets::save (folder.getFile(), typed, makeSet ({ { 0, 4, 7 } }));
        // The length is streamed, not the name, so that a failure does not print a thousand
        // characters.
        EXPECT_TRUE (file.existsAsFile()) << typed.length();
    }
}

TEST (SavedChordSets, WritesTheDocumentFormat)
{
    const TemporaryFolder folder;
    const auto file = SavedChordSets::save (folder.getFile(), "  My Song ", makeSet ({ { 0, 4, 7 }, {}, { 11, 2, 7 } }));

    ASSERT_EQ (file, folder.getChildFile ("My Song.kvchords"));
    // Pins the writer's bytes: the declaration, a blank line, CRLF line ends, two-space
    // indentation, the trimmed name and chordCount equal to the slots written. Notes keep their
    // stored order, and an empty chord still gets a Slot with an empty notes attribute.
    EXPECT_EQ (bytesOf (file),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<KorvaniCustomChords name=\"My Song\" chordCount=\"3\">\r\n"
               "  <Slot notes=\"0,4,7\"/>\r\n"
               "  <Slot notes=\"\"/>\r\n"
               "  <Slot notes=\"11,2,7\"/>\r\n"
               "</KorvaniCustomChords>\r\n");

    // Only the used slots are written.
    auto set = makeSet ({ { 2 } });
    // Slot 5 is filled but lies past a customChordCount of 1, so it must not reach the file.
    set.customChordNotes[5] = { 9 };
    // "My Song" and the earlier "  My Song " clean to the same name, so this save replaces the
    // file instead of adding one.
    SavedChordSets::save (folder.getFile(), "My Song", set);
    EXPECT_EQ (bytesOf (file),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<KorvaniCustomChords name=\"My Song\" chordCount=\"1\">\r\n"
               "  <Slot notes=\"2\"/>\r\n"
               "</KorvaniCustomChords>\r\n");
    // After the overwrite the folder still holds a single set.
    EXPECT_EQ (SavedChordSets::list (folder.getFile()).size(), 1u);
}

TEST (SavedChordSets, AFailedSaveKeepsTheOldFile)
{
    const TemporaryFolder folder;
    const auto file = SavedChordSets::save (folder.getFile(), "Kept", makeSet ({ { 0, 4, 7 } }));
    const auto before = bytesOf (file);
    ASSERT_TRUE (before.isNotEmpty());

    // Saving over it again fails half-way: no file may grow past 16 bytes
    // (a limit that holds for every user; the signal it raises is ignored).
    {
        // SIGXFSZ is raised when a write passes RLIMIT_FSIZE and by default ends the process;
        // ignoring it turns the oversize write into a write that fails and that the saver can
        // notice.
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit oldLimit {};
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &oldLimit), 0);
        rlimit small = oldLimit;
        // Only the soft limit is lowered, so the old one can be restored without privileges; 16
        // bytes is less than the XML declaration alone, so the new document can never be written
        // whole.
        small.rlim_cur = 16;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

        const auto saved = SavedChordSets::save (folder.getFile(), "Kept", makeSet ({ { 1, 5, 8 }, { 2 } }));

        // Restored before the checks that read files, so that bytesOf and later tests do not run
        // under the 16-byte limit.
        setrlimit (RLIMIT_FSIZE, &oldLimit);
        std::signal (SIGXFSZ, oldHandler);
        // A failed save reports the default juce::File rather than the target path.
        EXPECT_EQ (saved, juce::File());
    }
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (namesOf (SavedChordSets::list (folder.getFile())), juce::StringArray ({ "Kept" }));
    // Counting with and without hidden files splits the check: the first count shows only Kept is
    // visible, and the second shows that no hidden temporary was left beside it.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left

    // A folder in the way of the temporary file's rename cannot be replaced;
    // neither can anything be saved into a "folder" that is a file.
    EXPECT_EQ (SavedChordSets::save (file, "Inner", makeSet ({ { 1 } })), juce::File());
    // Passing the saved file itself as the folder must fail and leave its bytes as they were.
    EXPECT_EQ (bytesOf (file), before);
    // A name that cleans to nothing is refused before anything is written, so the folder still
    // holds one set.
    EXPECT_EQ (SavedChordSets::save (folder.getFile(), "???", makeSet ({ { 1 } })), juce::File());
    EXPECT_EQ (SavedChordSets::list (folder.getFile()).size(), 1u);
}

// The link sits in the chords folder and points to a file in another folder. Saving must write the
// new document through the link instead of replacing the link with a plain file, as both the link
// check and reading the shared target confirm.
TEST (SavedChordSets, ASetThatIsASymbolicLinkIsSavedThroughIt)
{
    const TemporaryFolder root;
    const auto folder = root.getChildFile ("My Chords");
    const auto shared = root.getChildFile ("shared/Verse.kvchords");
    ASSERT_TRUE (shared.create().wasOk());
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // createSymbolicLink is called on the target, with the link's path as its argument.
    ASSERT_TRUE (shared.createSymbolicLink (folder.getChildFile ("Verse.kvchords"), false));

    EXPECT_EQ (SavedChordSets::save (folder, "Verse", makeSet ({ { 2, 6, 9 } })), folder.getChildFile ("Verse.kvchords"));
    EXPECT_TRUE (folder.getChildFile ("Verse.kvchords").isSymbolicLink());
    const auto loaded = SavedChordSets::load (shared);
    ASSERT_TRUE (loaded.has_value());
    EXPECT_EQ (chordsOf (*loaded), Chords ({ { 2, 6, 9 } }));
}

// Names sort ignoring case, so "Alpha" comes before "beta", and each listed name is the file's
// base name, so "Hook ?" is listed as "Hook".
TEST (SavedChordSets, ListsSetsByNameIgnoringCase)
{
    const TemporaryFolder folder;
    for (const auto* name : { "beta", "Alpha", "gamma", "Hook ?" })
        SavedChordSets::save (folder.getFile(), name, makeSet ({ { 0 } }));

    // Not listed: other extensions, hidden files (temporaries), folders.
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    // A dot-prefixed name like a save's temporary: hidden files are never listed, even with the
    // right extension.
    folder.getChildFile (".beta_temp1234.kvchords").replaceWithText ("x");
    // A folder with the set extension is not a set and is skipped.
    folder.getChildFile ("folder.kvchords").createDirectory();
    // A set inside a subfolder is not listed, so listing does not descend into subfolders.
    folder.getChildFile ("sub/inner.kvchords").create();

    const auto entries = SavedChordSets::list (folder.getFile());
    EXPECT_EQ (namesOf (entries), juce::StringArray ({ "Alpha", "beta", "gamma", "Hook" }));
    for (const auto& entry : entries)
        EXPECT_EQ (entry.file, folder.getChildFile (entry.name + ".kvchords"));

    // A folder that does not exist lists as empty instead of failing.
    EXPECT_TRUE (SavedChordSets::list (folder.getChildFile ("missing")).empty());
}

TEST (SavedChordSets, LoadsHandEditedDocumentsIntoRange)
{
    struct Case { const char* what; juce::String text; Chords chords; };
    // Loading cleans and clamps instead of refusing. For example, chordCount="4" with one Slot
    // gives four slots whose last three are empty, and empty chords drop out, leaving {1}. Ten
    // children stop at eight. A count with trailing text is read as its leading number. Each note
    // entry is read as its leading integer, so "+2,5th, x" gives {0,2,5}.
    const Case cases[] = {
        { "empty slots drop out", document ("name=\"x\" chordCount=\"3\"",
                                            "<Slot notes=\"0,4,7\"/><Slot notes=\"\"/><Slot notes=\"7,11,2\"/>"),
          { { 0, 4, 7 }, { 2, 7, 11 } } },
        { "at most eight children", document ("chordCount=\"10\"", juce::String::repeatedString ("<Slot notes=\"1\"/>", 10)),
          Chords (8, { 1 }) },
        { "count cuts the list", document ("chordCount=\"1\"", "<Slot notes=\"1\"/><Slot notes=\"2\"/>"), { { 1 } } },
        { "count pads with empty chords", document ("chordCount=\"4\"", "<Slot notes=\"1\"/>"), { { 1 } } },
        { "missing count loads nothing", document ("", "<Slot notes=\"1\"/>"), {} },
        { "negative count", document ("chordCount=\"-5\"", "<Slot notes=\"1\"/>"), {} },
        { "huge count", document ("chordCount=\"99999999999999999999\"", "<Slot notes=\"1\"/><Slot notes=\"2\"/>"),
          { { 1 }, { 2 } } },
        { "count with trailing text", document ("chordCount=\" 2 chords\"", "<Slot notes=\"1\"/><Slot notes=\"2\"/>"),
          { { 1 }, { 2 } } },
        { "any child tag counts", document ("chordCount=\"2\"", "<Chord notes=\"5\"/><Slot/>"), { { 5 } } },
        { "notes sorted without repeats", document ("chordCount=\"1\"", "<Slot notes=\"7, 4,0,4 ,,7\"/>"), { { 0, 4, 7 } } },
        { "notes outside 0..11 dropped", document ("chordCount=\"1\"", "<Slot notes=\"12,-1,13,3,99999999999,4294967300\"/>"),
          { { 3 } } },
        { "only out-of-range notes", document ("chordCount=\"2\"", "<Slot notes=\"12,24\"/><Slot notes=\"2\"/>"), { { 2 } } },
        { "leading integers", document ("chordCount=\"1\"", "<Slot notes=\"+2,5th, x\"/>"), { { 0, 2, 5 } } },
        { "other roots and attributes", R"(<Other chordCount="1" foo="bar"><Slot notes="9"/></Other>)", { { 9 } } },
    };

    const TemporaryFolder folder;
    for (const auto& c : cases)
    {
        // Every case here still yields a set, even one with no chords; only unreadable documents
        // give none.
        const auto set = loadText (folder.getFile(), c.text);
        ASSERT_TRUE (set.has_value()) << c.what;
        EXPECT_EQ (chordsOf (*set), c.chords) << c.what;
        // Every slot past the loaded count must be empty, so no notes from the document hide
        // beyond customChordCount.
        for (int slot = set->customChordCount; slot < CustomChordSet::kMaxChords; ++slot)
            EXPECT_TRUE (set->customChordNotes[(size_t) slot].empty()) << c.what;
    }
}

TEST (SavedChordSets, DamagedFilesLoadNothing)
{
    const TemporaryFolder folder;
    // Each of these must give an empty optional, not a partly filled set.
    const juce::String cases[] = {
        "",
        "not xml at all",
        "<KorvaniCustomChords chordCount=\"2\"><Slot notes=\"1\"",
        "\x01\x02\x03",
        // A document type declaration, whose entities are never expanded.
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>"
        "<KorvaniCustomChords chordCount=\"1\"><Slot notes=\"&a;\"/></KorvaniCustomChords>",
        // Text after a processing instruction, which the parser would read for ever.
        AttackDocuments::textAfterProcessingInstruction ("KorvaniCustomChords"),
        // Larger than any set the plug-in writes.
        document ("chordCount=\"1\"", "<Slot notes=\"1\"/>" + juce::String::repeatedString (" ", (int) SavedChordSets::kMaxFileBytes)),
    };

    // Only the first 80 characters are printed, because the oversized case would otherwise flood
    // the output.
    for (const auto& text : cases)
        EXPECT_FALSE (loadText (folder.getFile(), text).has_value()) << text.substring (0, 80);

    // A missing file and a folder passed as a file both load nothing.
    EXPECT_FALSE (SavedChordSets::load (folder.getChildFile ("missing.kvchords")).has_value());
    EXPECT_FALSE (SavedChordSets::load (folder.getFile()).has_value());
}

TEST (SavedChordSets, DocumentsNestedDeeperThanASetAreRefusedHoweverTheNestingIsHidden)
{
    // Complete documents, each nesting a few thousand elements (as deep as
    // fits the size limit) that a scan ending every tag at its first '>'
    // does not see. Parsed, each costs a level of the parser's recursion.
    const auto closed = [] (const juce::String& opened, int n)
    {
        // Closes the n elements each case opens, then the root, so that a document is refused for
        // its depth rather than for being unfinished.
        return opened + juce::String::repeatedString ("</a>", n) + "</KorvaniCustomChords>";
    };
    // n is a twelfth of kMaxFileBytes so that n levels and their closers still fit the limit,
    // which the ASSERT below confirms for each case.
    const auto n = (int) (SavedChordSets::kMaxFileBytes / 12);
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "closing tags in a comment", closed (AttackDocuments::closingTagsInComment (n, "KorvaniCustomChords"), n) },
        { "closing tags in CDATA", closed (AttackDocuments::closingTagsInCdata (n, "KorvaniCustomChords"), n) },
        { "closing tags in a processing instruction",
          closed (AttackDocuments::closingTagsInProcessingInstruction (n, "KorvaniCustomChords"), n) },
        { "opening tags between quoted comments",
          closed (AttackDocuments::openingTagsBetweenQuotedComments (n, "KorvaniCustomChords"), n) },
    };

    const TemporaryFolder folder;
    for (const auto& [name, text] : cases)
    {
        // If a case grew past the size limit, a refusal would only show the size check working,
        // not the depth check.
        ASSERT_LE (text.getNumBytesAsUTF8(), (size_t) SavedChordSets::kMaxFileBytes) << name;
        EXPECT_FALSE (loadText (folder.getFile(), text).has_value()) << name;
    }
}

// A symbolic link to /dev/zero gives bytes without end, and opening a FIFO that has no writer for
// reading blocks. load must refuse both, whether they are named directly or found through list().
TEST (SavedChordSets, ListedEntriesThatAreNotRegularFilesLoadNothing)
{
    // A link to a device that never ends, and a pipe nobody writes to:
    // neither may hold the host.
    const TemporaryFolder folder;
    ASSERT_TRUE (juce::File::createSymbolicLink (folder.getChildFile ("Endless.kvchords"), "/dev/zero", false));
    // Mode 0600 makes the pipe readable and writable by its owner only.
    ASSERT_EQ (mkfifo (folder.getChildFile ("Waiting.kvchords").getFullPathName().toRawUTF8(), 0600), 0);

    // list() may or may not include these entries; any entry it does return must still fail to
    // load.
    const auto entries = SavedChordSets::list (folder.getFile());
    for (const auto& name : { "Endless", "Waiting" })
        EXPECT_FALSE (SavedChordSets::load (folder.getChildFile (juce::String (name) + ".kvchords")).has_value()) << name;
    for (const auto& entry : entries)
        EXPECT_FALSE (SavedChordSets::load (entry.file).has_value()) << entry.name;
}

TEST (SavedChordSets, DeeplyNestedElementsDoNotCrashTheReader)
{
    const TemporaryFolder folder;
    // About a third of kMaxFileBytes in three-byte "<a>" openings, less 100 levels to leave room
    // for the root tag, so the text passes the size limit and reaches the reader.
    const auto depth = (int) (SavedChordSets::kMaxFileBytes / 3) - 100;
    const auto text = "<KorvaniCustomChords chordCount=\"1\">" + juce::String::repeatedString ("<a>", depth);
    EXPECT_LE (text.getNumBytesAsUTF8(), (size_t) SavedChordSets::kMaxFileBytes);
    // The document is never closed; the test only requires that load returns, with or without a
    // set.
    loadText (folder.getFile(), text); // whatever it gives, it returns
}

TEST (SavedChordSets, TheDocumentGivesBackTheChords)
{
    // The fixed seed draws the same 200 sets on every run, so a failing trial number can be
    // reproduced.
    juce::Random random (42);

    for (int trial = 0; trial < 200; ++trial)
    {
        Chords chords;
        // nextInt's bound is exclusive, so count ranges from 0 to kMaxChords inclusive.
        const auto count = random.nextInt (CustomChordSet::kMaxChords + 1);
        for (int i = 0; i < count; ++i)
        {
            std::vector<int> notes;
            for (int pc = 0; pc < 12; ++pc)
                if (random.nextInt (3) == 0)
                    notes.push_back (pc);
            chords.push_back (notes);
        }

        // Through the document's text, as a file holds it.
        const auto text = SavedChordSetFormat::toXml (makeSet (chords), "trial")->toString();
        const auto root = juce::XmlDocument::parse (text);
        ASSERT_NE (root, nullptr);
        const auto loaded = SavedChordSetFormat::fromXml (*root);

        // Empty chords drop out on load, as in the hand-edited cases, so only the non-empty chords
        // are expected, in their order.
        Chords expected;
        for (const auto& notes : chords)
            if (! notes.empty())
                expected.push_back (notes);
        EXPECT_EQ (chordsOf (loaded), expected) << "trial " << trial;
    }
}

// remove() deletes a file only when it is an existing .kvchords regular file directly inside the
// given folder; each refused path must survive untouched.
TEST (SavedChordSets, DeletesOnlySavedSetsInTheFolder)
{
    const TemporaryFolder root;
    const auto folder = root.getChildFile ("My Chords");
    // The "My Chords" folder does not exist yet; the save must create it.
    const auto file = SavedChordSets::save (folder, "Gone", makeSet ({ { 0 } }));
    ASSERT_TRUE (file.existsAsFile());

    const auto outside = root.getChildFile ("Outside.kvchords");
    outside.replaceWithText ("x");
    const auto otherKind = folder.getChildFile ("notes.txt");
    otherKind.replaceWithText ("x");
    const auto aFolder = folder.getChildFile ("folder.kvchords");
    aFolder.createDirectory();

    for (const auto& refused : { outside, otherKind, aFolder, folder.getChildFile ("missing.kvchords") })
        EXPECT_FALSE (SavedChordSets::remove (folder, refused)) << refused.getFullPathName();
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (otherKind.existsAsFile());
    EXPECT_TRUE (aFolder.isDirectory());

    EXPECT_TRUE (SavedChordSets::remove (folder, file));
    EXPECT_FALSE (file.exists());
}

//==============================================================================
TEST (SavedChordSetsProcessor, SaveListLoadAndDeleteThroughTheProcessor)
{
    ProcessorHarness harness;
    auto& p = harness.processor;
    const auto chordsFolder = p.getUserChordsDirectory();
    // The processor's chords folder is Korvani/My Chords below the harness's documents folder, and
    // it already exists before anything is saved.
    EXPECT_EQ (chordsFolder, harness.documents.getChildFile ("Korvani/My Chords"));
    EXPECT_TRUE (chordsFolder.isDirectory());

    auto saved = makeSet ({ { 0, 4, 7 }, { 2, 5, 9 } });
    // Roots are set so the test can show they are not stored: after loading, every root is back at
    // -1.
    saved.customChordRoots = { 0, 2, -1, -1, -1, -1, -1, -1 };
    p.installCustomChordSet (saved, 4);
    // With the custom progression off, the set is still saved, and loading it later turns the
    // progression on.
    p.setUseCustomProgression (false); // saved whether or not the set is on

    ASSERT_NE (p.saveCustomChords ("Hook ?"), juce::File());
    // "Hook ?" and "Hook" clean to the same file name, so only two sets are listed afterwards.
    ASSERT_NE (p.saveCustomChords ("Hook"), juce::File()); // the same file: overwritten
    ASSERT_NE (p.saveCustomChords ("alpha"), juce::File());

    const auto entries = p.listSavedChordSets();
    ASSERT_EQ (namesOf (entries), juce::StringArray ({ "alpha", "Hook" }));

    // Load another set, then the saved one back.
    p.clearCustomChords();
    // Loop length and pattern are changed before the load so the test can show the load keeps
    // them.
    p.setLoopBars (2);
    p.selectPattern (1);
    const auto before = p.getSelection();

    // entries[1] is Hook, given the case-insensitive order checked above.
    ASSERT_TRUE (p.loadSavedChordSet (entries[1].file));
    const auto loaded = p.getCustomChordSet();
    EXPECT_EQ (chordsOf (loaded), chordsOf (saved));
    for (auto root : loaded.customChordRoots)
        EXPECT_EQ (root, -1);
    // Only the chords travel in the file; key memory, durations, timing drag and rotation come
    // back at their defaults.
    EXPECT_TRUE (loaded.rememberedKeyScale.empty());
    EXPECT_EQ (loaded.rememberedKeyTonic, -1);
    EXPECT_TRUE (loaded.durationsBeats.empty());
    EXPECT_FALSE (loaded.timingDragged);
    EXPECT_EQ (loaded.rotationOffset, 0);

    const auto after = p.getSelection();
    EXPECT_TRUE (after.useCustomProgression);
    EXPECT_EQ (after.loopBars, before.loopBars);
    EXPECT_EQ (after.currentPatternIndex, before.currentPatternIndex);
    EXPECT_EQ (after.keyOffset, before.keyOffset);
    EXPECT_EQ (p.getCurrentProgressionSnapshot().segments.size(), 2u);

    // Deleting the listed file removes exactly it; the set in use stays.
    EXPECT_TRUE (p.deleteSavedChordSet (entries[1].file));
    EXPECT_EQ (namesOf (p.listSavedChordSets()), juce::StringArray ({ "alpha" }));
    // Deleting the file does not touch the chords already installed.
    EXPECT_EQ (chordsOf (p.getCustomChordSet()), chordsOf (saved));
}

TEST (SavedChordSetsProcessor, AnUnreadableFileLeavesTheCurrentChords)
{
    ProcessorHarness harness;
    auto& p = harness.processor;
    p.installCustomChordSet (makeSet ({ { 1, 5, 8 } }), 0);
    p.setUseCustomProgression (false);

    const auto damaged = p.getUserChordsDirectory().getChildFile ("Damaged.kvchords");
    damaged.replaceWithText ("<KorvaniCustomChords chordCount=\"1\"><Slot notes=\"1\"/>"); // cut short

    // A failed load changes neither the chords nor the custom-progression switch.
    EXPECT_FALSE (p.loadSavedChordSet (damaged));
    EXPECT_EQ (chordsOf (p.getCustomChordSet()), Chords ({ { 1, 5, 8 } }));
    EXPECT_FALSE (p.getSelection().useCustomProgression);

    // A set without a count loads as an empty set and switches it on.
    damaged.replaceWithText ("<KorvaniCustomChords><Slot notes=\"1\"/></KorvaniCustomChords>");
    EXPECT_TRUE (p.loadSavedChordSet (damaged));
    // A missing chordCount reads as 0, so the Slot is ignored and the set is empty.
    EXPECT_EQ (p.getCustomChordSet().customChordCount, 0);
    EXPECT_TRUE (p.getSelection().useCustomProgression);
}
