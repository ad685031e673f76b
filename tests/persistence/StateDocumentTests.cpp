/*
 * Tests the processor's saved-state format: the exact bytes written for a small document, round
 * trips through getStateInformation and setStateInformation, how hand-written documents with odd
 * values are clamped or dropped, and that broken frames and hostile XML leave the state byte for
 * byte as it was. The helpers frame XML the way the processor's host data is framed, then save and
 * restore through the processor itself, so each test compares what a host would store. From the
 * golden test, a frame is a four-byte magic number, a four-byte little-endian length, the UTF-8
 * text and a trailing zero byte.
 */
#include "persistence/StateDocument.h"
#include "support/ProcessorHarness.h"
#include "support/StateFrame.h"
#include "untrusted/AttackDocuments.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    juce::MemoryBlock frameOf (const juce::String& xml)
    {
        juce::MemoryBlock block;
        // Parses the text and wraps it in the processor's binary frame. The parse result is
        // dereferenced, so every text passed here must be well-formed XML.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    }

    void restore (KorvaniMidiFxProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock save (KorvaniMidiFxProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // A set with three slots, the third empty, and with roots, a remembered key, dragged durations
    // and a rotation. Every field therefore holds a non-default value that a round trip or restore
    // has to carry over or replace.
    CustomChordSet exampleSet()
    {
        CustomChordSet set;
        set.customChordCount = 3;
        set.customChordNotes[0] = { 2, 5, 9 };
        set.customChordNotes[1] = { 7, 11, 2, 5 };
        set.customChordNotes[2] = {};
        set.customChordRoots = { 2, 7, -1, -1, -1, -1, -1, -1 };
        set.rotationOffset = 2;
        set.rememberedKeyScale = { 0, 2, 4, 5, 7, 9, 11 };
        set.rememberedKeyTonic = 0;
        set.durationsBeats = { 1.5, 2.5, 4.0 };
        set.timingDragged = true;
        return set;
    }
}

TEST (StateDocument, GoldenBytesOfASmallDocument)
{
    // Fields left unset still appear in the output with their defaults, as internalSound and
    // spreadVoicing "1" and rotationOffset "0" show. The second slot is written with empty notes
    // and root -1 because the count is 2.
    StateDocument document;
    document.patternId = "1564_major_Uplifting-Dreamy";
    document.keyOffset = 5;
    document.loopBars = 2;
    document.bypassed = true;
    document.snapMode = 2;
    document.useCustomProgression = true;
    CustomChordSet set;
    set.customChordCount = 2;
    set.customChordNotes[0] = { 0, 4, 7 };
    set.customChordRoots[0] = 0;
    set.durationsBeats = { 4.0, 4.5 };
    set.timingDragged = true;
    document.customChords = set;
    document.chordTimingOverrides["b"] = { 768, 768 };
    // The overrides are inserted as "b" then "a" but written sorted by id, so the output does not
    // depend on insertion order.
    document.chordTimingOverrides["a"] = { 1536 };

    const auto block = StateDocumentFormat::write (document);
    const juce::String expectedText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
        "<KorvaniState patternId=\"1564_major_Uplifting-Dreamy\" keyOffset=\"5\" loopBars=\"2\" internalSound=\"1\" "
        "bypassed=\"1\" spreadVoicing=\"1\" snapMode=\"2\" useCustomProgression=\"1\">"
        "<CustomChords count=\"2\" rotationOffset=\"0\" timingDragged=\"1\" durationsBeats=\"4.000000,4.500000\">"
        "<Slot notes=\"0,4,7\" root=\"0\"/><Slot notes=\"\" root=\"-1\"/></CustomChords>"
        "<ChordTimingOverrides><Pattern id=\"a\" durations=\"1536\"/><Pattern id=\"b\" durations=\"768,768\"/>"
        "</ChordTimingOverrides></KorvaniState>";

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // Eight header bytes and one trailing zero surround the text.
    ASSERT_EQ (block.getSize(), (size_t) expectedText.getNumBytesAsUTF8() + 9);
    // After the four magic bytes comes the text length, low byte first. The last two bytes are
    // zero because this text is shorter than 65,536 bytes.
    EXPECT_EQ (std::vector<juce::uint8> (bytes, bytes + 8),
               (std::vector<juce::uint8> { 0x56, 0x43, 0x32, 0x21,
                                           (juce::uint8) (expectedText.getNumBytesAsUTF8() & 0xFF),
                                           (juce::uint8) (expectedText.getNumBytesAsUTF8() >> 8), 0, 0 }));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9), expectedText);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (StateDocument, RoundTripRestoresEverySavedField)
{
    ProcessorHarness original;
    original.processor.setLoopBars (4);
    // The override is made on pattern 0 before pattern 1 is selected. It must stay attached to
    // pattern 0 and survive the round trip as the only override.
    original.processor.setChordBoundaryBeat (0, 2.0);   // an override on pattern 0
    original.processor.selectPattern (1);
    original.processor.setLoopBars (8);
    original.processor.setKeyOffset (10);
    original.processor.internalSound = false;
    original.processor.bypassed = true;
    original.processor.spreadVoicing = false;
    original.processor.snapMode = KorvaniMidiFxProcessor::Root;
    original.processor.installCustomChordSet (exampleSet(), 0);
    original.processor.setPatternRotation (2);    // not saved: comes back as 0

    ProcessorHarness restored;
    restore (restored.processor, save (original.processor));

    const auto a = original.processor.getSelection();
    const auto b = restored.processor.getSelection();
    EXPECT_EQ (b.currentPatternIndex, 1);
    EXPECT_EQ (b.keyOffset, a.keyOffset);
    EXPECT_EQ (b.loopBars, 8);
    EXPECT_EQ (b.patternRotation, 0);
    EXPECT_TRUE (b.useCustomProgression);
    EXPECT_FALSE (restored.processor.internalSound.load());
    EXPECT_TRUE (restored.processor.bypassed.load());
    EXPECT_FALSE (restored.processor.spreadVoicing.load());
    EXPECT_EQ (restored.processor.snapMode.load(), KorvaniMidiFxProcessor::Root);
    EXPECT_EQ (restored.processor.getCustomChordSet(), original.processor.getCustomChordSet());
    EXPECT_EQ (restored.processor.getChordTimingOverrides().size(), 1u);
    EXPECT_EQ (restored.processor.getChordTimingOverrides(), original.processor.getChordTimingOverrides());
    EXPECT_EQ (restored.processor.getCurrentProgressionSnapshot(), original.processor.getCurrentProgressionSnapshot());
    // Saving the restored processor must give the same bytes again, so the restore loses nothing
    // that the writer emits.
    EXPECT_EQ (save (restored.processor), save (original.processor));
}

TEST (StateDocument, RestoredPatternKeepsItsDraggedTiming)
{
    ProcessorHarness original;
    original.processor.selectPattern (1);
    original.processor.setLoopBars (4);
    original.processor.setChordBoundaryBeat (0, 6.0);

    // The restore has to select pattern 1 before it applies that pattern's dragged timing;
    // otherwise the snapshots would differ.
    ProcessorHarness restored;                    // starts on pattern 0
    restore (restored.processor, save (original.processor));
    EXPECT_EQ (restored.processor.getCurrentProgressionSnapshot(), original.processor.getCurrentProgressionSnapshot());
}

TEST (StateDocument, RestoreCasesOfHandWrittenDocuments)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int count;
        int snapMode;
        int loopBars;
        bool dragged;
    };
    // Worked outcomes: the slot count is capped at eight and extra slots are dropped; a count
    // above the number of slots keeps the count, leaving the missing slots empty; snapMode 7 comes
    // back as 2, while -1 and "x" come back as 0; a missing loopBars gives 4; three durations for
    // two chords clear timingDragged.
    const std::vector<Case> cases {
        { "more slots than count",
          R"(<KorvaniState snapMode="7" loopBars="2"><CustomChords count="2"><Slot notes="0,4,7" root="0"/><Slot notes="2" root="2"/><Slot notes="5"/></CustomChords></KorvaniState>)",
          2, 2, 2, false },
        { "fewer slots than count",
          R"(<KorvaniState snapMode="-1"><CustomChords count="3"><Slot notes="0,4,7"/><Slot notes="9"/></CustomChords></KorvaniState>)",
          3, 0, 4, false },
        { "count above eight",
          R"(<KorvaniState snapMode="1"><CustomChords count="12" timingDragged="1"><Slot notes="1"/><Slot notes="2"/><Slot notes="3"/><Slot notes="4"/><Slot notes="5"/><Slot notes="6"/><Slot notes="7"/><Slot notes="8"/><Slot notes="9"/><Slot notes="10"/></CustomChords></KorvaniState>)",
          8, 1, 4, true },
        { "wrong number of durations",
          R"(<KorvaniState><CustomChords count="2" timingDragged="1" durationsBeats="4,4,8"><Slot notes="0"/><Slot notes="7"/></CustomChords></KorvaniState>)",
          2, 0, 4, false },
        { "no custom chords",
          R"(<AnyTag snapMode="x" loopBars="8"/>)",
          0, 0, 8, false },
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h;
        // A full set is installed first, so each case shows the document's set replacing it,
        // including the case with no CustomChords, which leaves a count of 0.
        h.processor.installCustomChordSet (exampleSet(), 0);
        restore (h.processor, frameOf (c.xml));
        const auto set = h.processor.getCustomChordSet();
        EXPECT_EQ (set.customChordCount, c.count) << c.name;
        EXPECT_EQ (h.processor.snapMode.load(), c.snapMode) << c.name;
        EXPECT_EQ (h.processor.getSelection().loopBars, c.loopBars) << c.name;
        EXPECT_EQ (set.timingDragged, c.dragged) << c.name;
        // Every slot from the count up to eight must be empty after the restore, whatever the
        // document held.
        for (int i = set.customChordCount; i < 8; ++i)
            EXPECT_TRUE (set.customChordNotes[(size_t) i].empty()) << c.name;
        EXPECT_EQ (set.customChordRoots[2], -1) << c.name;
        // None of these documents sets useCustomProgression, and each restore ends with it off.
        EXPECT_FALSE (h.processor.getSelection().useCustomProgression) << c.name;
    }
}

TEST (StateDocument, UnknownPatternKeepsTheSelectionButAppliesTheRest)
{
    ProcessorHarness h;
    h.processor.selectPattern (2);
    h.processor.setKeyOffset (3);
    // The pattern id matches nothing, so the pattern index and the key offset keep their values (7
    // is ignored), while loopBars and bypassed are still applied.
    restore (h.processor, frameOf (R"(<KorvaniState patternId="no_such_pattern" keyOffset="7" loopBars="1" bypassed="1"/>)"));
    const auto selection = h.processor.getSelection();
    EXPECT_EQ (selection.currentPatternIndex, 2);
    EXPECT_EQ (selection.keyOffset, 3);
    EXPECT_EQ (selection.loopBars, 1);
    EXPECT_TRUE (h.processor.bypassed.load());
}

TEST (StateDocument, SamePatternWithAnotherKeyRestoresTheDocumentsOwnChords)
{
    ProcessorHarness h;
    h.processor.selectPattern (0);
    h.processor.setKeyOffset (2);
    h.processor.installCustomChordSet (exampleSet(), 0);
    auto block = save (h.processor);

    // The document's chord differs from the one the processor holds (2, 5, 9)
    // and from that one moved by the key change (5, 8, 0).
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    // Moving the key from 2 to 5 would shift the held chord 2, 5, 9 up three semitones to 5, 8, 0.
    // The document's 1, 4, 8 differs from both, so the result shows which chord was kept.
    xml->setAttribute ("keyOffset", 5);
    auto* custom = xml->getChildByName ("CustomChords");
    custom->setAttribute ("count", 1);
    // Without durations, the document's single chord needs no timing to match it.
    custom->removeAttribute ("durationsBeats");
    custom->getFirstChildElement()->setAttribute ("notes", "1,4,8");
    restore (h.processor, frameOf (xml->toString()));

    // The key change moves the chords the processor held; the document's own
    // chords then replace them as written, in their key.
    EXPECT_EQ (h.processor.getCustomChordSet().customChordNotes[0], (std::vector<int> { 1, 4, 8 }));
    EXPECT_EQ (h.processor.getCustomChordSet().customChordCount, 1);
    EXPECT_EQ (h.processor.getSelection().keyOffset, 5);
    EXPECT_TRUE (h.processor.getSelection().useCustomProgression);
    EXPECT_EQ (h.processor.getCurrentProgressionSnapshot().segments.front().pitchClasses, (std::vector<int> { 1, 4, 8 }));
}

TEST (StateDocument, RotatedPatternKeepsEachDraggedLengthOnItsChord)
{
    // Sums each root's beats across segments, so the comparison ignores the order the chords play
    // in and only asks how long each one lasts.
    const auto lengthByRoot = [] (const ChordProgression& progression)
    {
        std::map<int, double> lengths;
        for (const auto& segment : progression.segments)
            lengths[segment.root] += segment.endBeat - segment.startBeat;
        return lengths;
    };

    ProcessorHarness original;                      // C, G, Am, F, a bar each
    original.processor.selectPattern (0);
    original.processor.setLoopBars (4);
    original.processor.setPatternRotation (1);      // G, Am, F, C
    // Boundary 0 moves to beat 6: G spans beats 0 to 6 and Am spans 6 to 8, so Am's two beats make
    // up the rest of the two bars.
    original.processor.setChordBoundaryBeat (0, 6.0); // G six beats, Am two
    const auto dragged = lengthByRoot (original.processor.getCurrentProgressionSnapshot());
    ASSERT_EQ (dragged.at (7), 6.0);

    // The rotation is not saved: the pattern comes back unrotated, each
    // chord with the length it was dragged to.
    ProcessorHarness restored;
    restore (restored.processor, save (original.processor));
    EXPECT_EQ (restored.processor.getSelection().patternRotation, 0);
    // An unrotated pattern starts on C, root 0.
    EXPECT_EQ (restored.processor.getCurrentProgressionSnapshot().segments.front().root, 0);
    EXPECT_EQ (lengthByRoot (restored.processor.getCurrentProgressionSnapshot()), dragged);

    // and saved again from there, it reads back the same
    ProcessorHarness again;
    // A second round trip checks that the unrotated, dragged timing the restore builds reads back
    // unchanged.
    restore (again.processor, save (restored.processor));
    EXPECT_EQ (again.processor.getCurrentProgressionSnapshot(), restored.processor.getCurrentProgressionSnapshot());
}

TEST (StateDocument, HostileValuesNeverReachTheModel)
{
    ProcessorHarness h;
    h.processor.selectPattern (0);
    const auto id = h.processor.getPatternLibrary()[0].id;
    // Each value is out of range or malformed: a negative key offset, zero bars, an out-of-range
    // rotation, an extreme and a tiny duration, pitch classes of 12 and beyond, roots of 12 and
    // -5, override durations that do not add up to a whole pattern, and negative ticks.
    restore (h.processor, frameOf ("<KorvaniState patternId=\"" + id + "\" keyOffset=\"-15\" loopBars=\"0\" useCustomProgression=\"1\">"
                                   "<CustomChords count=\"2\" rotationOffset=\"-7\" durationsBeats=\"1e300,0.000001\" "
                                   "rememberedKeyScale=\"0,13,-2,4\" rememberedKeyTonic=\"12\">"
                                   "<Slot notes=\"0,4,12\" root=\"12\"/><Slot notes=\"99999999999,7\" root=\"-5\"/></CustomChords>"
                                   "<ChordTimingOverrides><Pattern id=\"" + id + "\" durations=\"384,384,384,385\"/>"
                                   "<Pattern id=\"x\" durations=\"-384,1920\"/></ChordTimingOverrides></KorvaniState>"));

    const auto selection = h.processor.getSelection();
    // -15 wraps to 9 (-15 + 24) rather than being refused. The invalid zero bars fall back to the
    // default of 4.
    EXPECT_EQ (selection.keyOffset, 9);
    EXPECT_EQ (selection.loopBars, 4);
    const auto set = h.processor.getCustomChordSet();
    // Notes outside 0 to 11 are dropped, and a value too large for an int is dropped too. The
    // out-of-range roots become -1, meaning no root.
    EXPECT_EQ (set.customChordNotes[0], (std::vector<int> { 0, 4 }));
    EXPECT_EQ (set.customChordNotes[1], (std::vector<int> { 7 }));
    EXPECT_EQ (set.customChordRoots[0], -1);
    EXPECT_EQ (set.customChordRoots[1], -1);
    EXPECT_EQ (set.rememberedKeyScale, (std::vector<int> { 0, 4 }));
    EXPECT_EQ (set.rememberedKeyTonic, -1);
    // -7 wraps into the two-slot count as 1, and the duration pair is refused as a whole rather
    // than clamped.
    EXPECT_EQ (set.rotationOffset, 1);
    EXPECT_TRUE (set.durationsBeats.empty());
    // Neither override survives, whether for the selected pattern or for the unknown id.
    EXPECT_TRUE (h.processor.getChordTimingOverrides().empty());

    // the custom progression plays: a note snaps without hanging, to a pitch class in 0..11
    const auto out = h.process ({ TestEvent::on (61) });
    // The custom chords play: 61 lies one semitone from 60 and three from 64, so it snaps to 60.
    EXPECT_EQ (noteOnsIn (out), std::vector<int> { 60 });
}

TEST (StateDocument, BrokenFramesChangeNothing)
{
    ProcessorHarness h;
    h.processor.selectPattern (1);
    h.processor.snapMode = KorvaniMidiFxProcessor::Key;
    const auto before = save (h.processor);

    auto good = frameOf (R"(<KorvaniState snapMode="2" patternId=""/>)");
    const auto* goodBytes = static_cast<const char*> (good.getData());

    std::vector<std::pair<const char*, juce::MemoryBlock>> frames;
    frames.push_back ({ "empty", juce::MemoryBlock() });
    // A header with no text after it.
    frames.push_back ({ "eight bytes", juce::MemoryBlock (goodBytes, 8) });
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    frames.push_back ({ "wrong magic", wrongMagic });
    auto zeroLength = good;
    // Index 1 of the 32-bit words is the length field that follows the magic.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    frames.push_back ({ "zero length", zeroLength });
    auto negativeLength = good;
    // With the top bit set, the length is negative when read as a signed int.
    static_cast<juce::uint32*> (negativeLength.getData())[1] = 0x80000000u;
    frames.push_back ({ "negative length", negativeLength });
    frames.push_back ({ "truncated xml", juce::MemoryBlock (goodBytes, good.getSize() / 2) });
    frames.push_back ({ "not xml", frameOf ("<a/>") });
    // Replaces the opening '<' of the text, so what follows the header is no longer XML.
    static_cast<char*> (frames.back().second.getData())[8] = 'x';
    juce::String deep;
    for (int i = 0; i < 100000; ++i) deep << "<a>";
    juce::MemoryBlock deepFrame;
    {
        juce::MemoryOutputStream out (deepFrame, false);
        // The frame is written by hand because the deep text cannot be parsed by frameOf. Its
        // length matches the text exactly, so only the nesting can make the reader refuse it.
        out.writeInt (0x21324356);
        out.writeInt (deep.getNumBytesAsUTF8());
        out << deep;
    }
    frames.push_back ({ "deeply nested", deepFrame });
    // The length of 4 covers '<', 'a' and two bytes of a three-byte UTF-8 sequence that is cut
    // short.
    const char invalidUtf8[] = { 0x56, 0x43, 0x32, 0x21, 4, 0, 0, 0, '<', 'a', (char) 0xE2, (char) 0x82 };
    frames.push_back ({ "invalid utf-8", juce::MemoryBlock (invalidUtf8, sizeof (invalidUtf8)) });

    for (const auto& [name, frame] : frames)
    {
        h.processor.setStateInformation (frame.getData(), (int) frame.getSize());
        EXPECT_EQ (save (h.processor), before) << name;
    }

    // the stored length may exceed the data: the text is cut at the data's end
    auto longer = good;
    // A stored length longer than the data does not cause a refusal: the text is read up to the
    // data's end, so snapMode "2" still lands as Root.
    static_cast<juce::uint32*> (longer.getData())[1] = 1000000;
    restore (h.processor, longer);
    EXPECT_EQ (h.processor.snapMode.load(), KorvaniMidiFxProcessor::Root);
}

// Each document is framed and restored in turn into a processor in a non-default state. After
// every one, the saved bytes must match those taken before.
TEST (StateDocument, HostileDocumentsAreRefusedAndChangeNothing)
{
    // Each of these made the parser recurse until the stack overflowed.
    constexpr int n = 100000;
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "self-referencing entity", AttackDocuments::selfReferencingEntity() },
        { "closing tags in a comment", AttackDocuments::closingTagsInComment (n) },
        { "closing tags in CDATA", AttackDocuments::closingTagsInCdata (n) },
        { "closing tags in a processing instruction", AttackDocuments::closingTagsInProcessingInstruction (n) },
        { "opening tags between quoted comments", AttackDocuments::openingTagsBetweenQuotedComments (n) },
        { "plain nesting", AttackDocuments::nestedElements (n) },
        // and this one kept it reading for ever
        { "text after a processing instruction", AttackDocuments::textAfterProcessingInstruction() },
    };

    ProcessorHarness h;
    h.processor.selectPattern (1);
    h.processor.snapMode = KorvaniMidiFxProcessor::Key;
    const auto before = save (h.processor);

    for (const auto& [name, text] : cases)
    {
        restore (h.processor, stateFrameAround (text));
        EXPECT_EQ (save (h.processor), before) << name;
    }
}

TEST (StateDocument, ListReadersTakeLeadingIntegersAndSaturate)
{
    // Fields are read as leading integers ("3y" gives 3, "+4" gives 4), values out of int range
    // saturate at its limits, and unreadable fields give 0. The list can be shorter than the
    // number of comma-separated fields.
    EXPECT_EQ (StateDocumentFormat::readIntList (" 1, -2,,x, 3y , +4, 99999999999, -99999999999"),
               (std::vector<int> { 1, -2, 0, 3, 4, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() }));
    EXPECT_EQ (StateDocumentFormat::readDoubleList ("1.5, 2 ,,abc"), (std::vector<double> { 1.5, 2.0, 0.0 }));
    // An empty text gives an empty list, not a single zero.
    EXPECT_TRUE (StateDocumentFormat::readIntList ("").empty());
}
