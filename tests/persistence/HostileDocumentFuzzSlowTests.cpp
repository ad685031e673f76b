// Documents built from the pieces XML is made of, mixed at random: document
// type declarations and entities, comments, CDATA sections, processing
// instructions, deep nesting (plain or hidden from a careless scan), huge
// attributes, the state's and the saved sets' own elements with good and
// bad values, cut short anywhere. Read as the host's state and as a saved
// chord set, each is either refused, changing nothing, or read into a model
// whose values are all in range. None may crash, hang or cost more than the
// reader's limits.
#include "persistence/StateDocument.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"
#include "support/StateFrame.h"
#include "untrusted/AttackDocuments.h"
#include "untrusted/UntrustedXml.h"
#include "userfiles/SavedChordSets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace
{
    /** Builds one document, one piece at a time. */
    class DocumentMaker
    {
    public:
        // Each maker owns its own generator, seeded by the caller. The same seed always rebuilds
        // the same document, which is why every assertion prints the seed.
        DocumentMaker (unsigned seed, juce::String rootTag) : random (seed), root (std::move (rootTag)) {}

        // Pieces are appended in order: an XML declaration 60% of the time, a document type 15% of
        // the time, zero to two loose pieces, the root element's tree, trailing deep nesting 10%
        // of the time, and finally, 10% of the time, a cut to a random prefix.
        juce::String make()
        {
            juce::String text;
            if (chance (0.6))
                text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << lineEnd();
            if (chance (0.15))
                text << documentType();
            // The loop runs exactly below (3) times, so zero, one or two pieces.
            for (int i = below (3); --i >= 0;)
                text << misc();

            text << element (root, 0);

            if (chance (0.1))
                text << nesting();
            // below (length + 1) lets the cut keep anything from nothing at all to the whole text.
            if (chance (0.1))
                text = text.substring (0, below (text.length() + 1)); // cut short anywhere
            return text;
        }

    private:
        bool chance (double p)  { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < p; }
        // Returns 0 for n of 0 or 1, so one-element and empty ranges do no modulo by zero.
        // Otherwise the raw 32-bit draw is reduced modulo n.
        int below (int n)       { return n <= 1 ? 0 : (int) (random() % (unsigned) n); }

        template <typename T>
        const T& pick (std::initializer_list<T> list) { return *(list.begin() + below ((int) list.size())); }

        juce::String lineEnd() { return pick<juce::String> ({ "", "\n", "\r\n", "  " }); }

        juce::String documentType()
        {
            juce::String entities;
            // One to four entity or element declarations are chained inside the internal subset.
            // They include recursive, exponentially expanding, external and parameter entities.
            for (int i = 1 + below (4); --i >= 0;)
                entities << pick<juce::String> ({ "<!ENTITY a \"xx&a;\">",
                                                  "<!ENTITY b \"&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY c \"&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY d \"lol lol lol\">",
                                                  "<!ENTITY e SYSTEM \"file:///etc/passwd\">",
                                                  "<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;",
                                                  "<!ENTITY m \"<a><a><a>\">",
                                                  "<!ELEMENT KorvaniState ANY>" });
            // The last variant opens the internal subset and leaves it unclosed.
            return pick<juce::String> ({ "<!DOCTYPE r [" + entities + "]>", "<!doctype r>",
                                         "<!DOCTYPE r SYSTEM \"other.dtd\">", "<!DOCTYPE r [" + entities });
        }

        juce::String misc()
        {
            // Cases 0 to 3 each come up one time in eight. The default, plain whitespace or
            // nothing, takes the other half.
            switch (below (8))
            {
                // The comment bodies hold text that looks like markup or like a comment's end, to
                // test readers that scan for the closing sequence.
                case 0:  return "<!-- " + pick<juce::String> ({ "note", "</a>", "' <a>", "--", "<![CDATA[" }) + " -->";
                case 1:  return "<?" + pick<juce::String> ({ "pi", "xml-stylesheet", "x </a>" }) + " data?>";
                case 2:  return "<![CDATA[" + pick<juce::String> ({ "", "</a>", "]]", "<a>" }) + "]]>";
                case 3:  return pick<juce::String> ({ "&a;", "&amp;", "&#60;", "&#x3C;a&#x3E;", "&lt;a&gt;", "&", "&#0;", "&unknown;" });
                default: return lineEnd();
            }
        }

        /** Deep nesting, with the closing tags shown or hidden. */
        juce::String nesting()
        {
            // Depths run from 17 to 200,000, so some cases stay under any depth limit and some go
            // far past it.
            const auto n = pick<int> ({ 17, 100, 5000, 30000, 200000 });
            switch (below (5))
            {
                case 0:  return AttackDocuments::closingTagsInComment (n, "a");
                case 1:  return AttackDocuments::closingTagsInCdata (n, "a");
                case 2:  return AttackDocuments::closingTagsInProcessingInstruction (n, "a");
                case 3:  return AttackDocuments::openingTagsBetweenQuotedComments (n, "a");
                // In plain nesting, the closing tags are written only half the time; otherwise the
                // elements are left open.
                default: return juce::String::repeatedString ("<a>", n) + (chance (0.5) ? juce::String::repeatedString ("</a>", n) : juce::String());
            }
        }

        juce::String number()
        {
            // Six kinds of value: a small integer from -1 to 11, a raw random number with either
            // sign, a digit string too long for any integer, junk or entity text, a decimal from
            // -10 to 40, and a few small counts.
            switch (below (6))
            {
                case 0:  return juce::String (below (13) - 1);
                // The draw is widened to 64 bits before it is negated, so values up to 2^32 - 1
                // keep their size with either sign.
                case 1:  return juce::String ((juce::int64) random() * (chance (0.5) ? -1 : 1));
                case 2:  return "99999999999999999999";
                case 3:  return pick<juce::String> ({ "", "x", " 3 ", "1e300", "nan", "-0", "&#50;", "&amp;" });
                case 4:  return juce::String (std::uniform_real_distribution<double> (-10.0, 40.0) (random), 3);
                default: return juce::String (pick<int> ({ 0, 1, 2, 4, 8 }));
            }
        }

        juce::String list()
        {
            juce::StringArray pieces;
            // Zero to thirteen values are joined with separators. Some separators are doubled,
            // leaving empty fields for the list readers.
            for (int i = below (14); --i >= 0;)
                pieces.add (number());
            return pieces.joinIntoString (pick<juce::String> ({ ",", ", ", ",,", " , " }));
        }

        juce::String attributeValue (const juce::String& name)
        {
            // In 3% of cases the value is huge: up to 400,000 repeats of a piece of up to five
            // characters, or as many as 2,000,000 characters.
            if (chance (0.03))
                return juce::String::repeatedString (pick<juce::String> ({ "x", "1,", "&amp;" }), pick<int> ({ 1000, 100000, 400000 }));
            if (name == "notes" || name == "durations" || name == "durationsBeats" || name == "rememberedKeyScale")
                return list();
            if (name == "patternId" || name == "id")
                return pick<juce::String> ({ "1564_major_Uplifting-Dreamy", "167_natural_minor_Emotional-Uplifting", "", "&a;", "x" });
            return number();
        }

        juce::String attributes (const juce::String& tag)
        {
            // These are the attribute names the state and saved-set readers look for, per tag. Any
            // other tag gets only a meaningless "x".
            static const std::map<juce::String, juce::StringArray> known {
                { "KorvaniState", { "patternId", "keyOffset", "loopBars", "internalSound", "bypassed", "spreadVoicing",
                                    "snapMode", "useCustomProgression" } },
                { "CustomChords", { "count", "rotationOffset", "timingDragged", "durationsBeats", "rememberedKeyScale",
                                    "rememberedKeyTonic" } },
                { "Slot", { "notes", "root" } },
                { "Pattern", { "id", "durations" } },
                { "KorvaniCustomChords", { "name", "chordCount" } },
            };

            juce::StringArray names { "x" };
            if (const auto found = known.find (tag); found != known.end())
                names = found->second;

            juce::String text;
            // Up to two more attributes than there are names are drawn, with repeats allowed, so
            // duplicate attributes come up.
            for (int i = below (names.size() + 2); --i >= 0;)
            {
                const auto name = names[below (names.size())];
                const auto quote = pick<juce::String> ({ "\"", "\"", "'" });
                // One time in a hundred, the equals sign or the closing quote is left out. The
                // chosen quote is escaped inside the value so that, otherwise, the value stays
                // well formed.
                text << " " << name << (chance (0.99) ? "=" : " ") << quote
                     << attributeValue (name).replace (quote, "&quot;") << (chance (0.99) ? quote : juce::String());
            }
            return text;
        }

        // Children mostly follow the structure the readers expect, mixed with an "Other" tag.
        // Under any other tag, the children are plain "a" elements.
        juce::String childTagOf (const juce::String& tag)
        {
            if (tag == "KorvaniState")        return pick<juce::String> ({ "CustomChords", "ChordTimingOverrides", "Other" });
            if (tag == "CustomChords")        return pick<juce::String> ({ "Slot", "Slot", "Other" });
            if (tag == "ChordTimingOverrides") return pick<juce::String> ({ "Pattern", "Pattern", "Other" });
            if (tag == "KorvaniCustomChords") return pick<juce::String> ({ "Slot", "Slot", "Other" });
            return "a";
        }

        juce::String element (const juce::String& tag, int level)
        {
            juce::String text = "<" + tag + attributes (tag);
            // Past level 3 every element closes itself, so the tree built here is at most five
            // levels deep. Deeper nesting comes only from nesting().
            if (level > 3 || chance (0.2))
                return text + "/>";

            text << ">";
            // The root gets up to 11 children and deeper elements up to 9. A child is an element
            // 70% of the time; of the remaining 30%, one part in twenty is deep nesting and the
            // rest is a loose piece.
            for (int i = below (level == 0 ? 12 : 10); --i >= 0;)
            {
                if (chance (0.7))
                    text << element (childTagOf (tag), level + 1);
                else if (chance (0.05))
                    text << nesting();
                else
                    text << misc();
            }
            // The closing tag is dropped 5% of the time, leaving the element open.
            return text + (chance (0.95) ? "</" + tag + ">" : juce::String());
        }

        std::mt19937 random;
        juce::String root;
    };

    juce::MemoryBlock saved (KorvaniMidiFxProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Checks that whatever was read stays in the ranges the model allows: loop bars of 1, 2, 4 or
    // 8, pitch classes 0 to 11, roots -1 to 11 (where -1 means no root), finite segment beats, and
    // at most eight custom chords.
    void expectInRange (KorvaniMidiFxProcessor& p, unsigned seed)
    {
        const auto bars = p.getSelection().loopBars;
        ASSERT_TRUE (bars == 1 || bars == 2 || bars == 4 || bars == 8) << "seed " << seed;
        for (const auto& segment : p.getCurrentProgressionSnapshot().segments)
        {
            for (const auto pc : segment.pitchClasses)
                ASSERT_TRUE (pc >= 0 && pc < 12) << "seed " << seed;
            ASSERT_TRUE (segment.root >= -1 && segment.root < 12) << "seed " << seed;
            ASSERT_TRUE (std::isfinite (segment.startBeat) && std::isfinite (segment.endBeat)) << "seed " << seed;
        }
        const auto set = p.getCustomChordSet();
        ASSERT_TRUE (set.customChordCount >= 0 && set.customChordCount <= 8) << "seed " << seed;
    }

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    constexpr unsigned kDocuments = 1200;
    // Any document that takes more than two seconds fails the test.
    constexpr double kMaxSecondsPerDocument = 2.0;   // generous for the sanitizers; a hang takes far longer

    // Memory: a refused document is refused before anything is built from
    // it (the text's copy and little else), and one that is read costs a
    // few blocks for each of the at most 10,000 elements it may hold.
    constexpr std::uint64_t kMaxAllocationsRefused = 4;
    // Above this many allocations, a document that was read fails the test.
    constexpr std::uint64_t kMaxAllocationsRead = 200000;
}

// Each document is first judged by StateDocumentFormat::read alone, then restored into one
// processor that carries over from document to document. A refused document must leave the saved
// bytes unchanged and allocate almost nothing. An accepted one must fit the byte limit and
// allocation budget, leave all values in range, and still play a note.
TEST (HostileDocumentsSlow, StateDocumentsAreRefusedUnchangedOrReadIntoRange)
{
    // The allocation budgets below mean nothing unless the counter really counts in this build.
    ASSERT_TRUE (AllocationCounter::isWorking());

    ProcessorHarness h;
    // Pattern 1, a dragged boundary and Key snapping put non-default values in the state, so a
    // refused document that changed any of them would show in the saved bytes.
    h.processor.selectPattern (1);
    h.processor.setChordBoundaryBeat (0, 2.0);
    h.processor.snapMode = KorvaniMidiFxProcessor::Key;

    int refused = 0, read = 0;
    for (unsigned seed = 0; seed < kDocuments; ++seed)
    {
        const auto text = DocumentMaker (seed, "KorvaniState").make();
        const auto frame = stateFrameAround (text);
        // The reader's own verdict on the framed text decides which of the two checks below must
        // hold for this document.
        const auto accepted = StateDocumentFormat::read (frame.getData(), (int) frame.getSize()).has_value();
        if (accepted)
        {
            ASSERT_LE (text.getNumBytesAsUTF8(), StateDocumentFormat::kMaxTextBytes) << "seed " << seed;
        }

        const auto before = saved (h.processor);
        const auto start = std::chrono::steady_clock::now();
        // Only allocations made inside setStateInformation are counted. The counts are copied out
        // before the scope ends.
        AllocationCounter::Counts heap;
        {
            const AllocationCounter::Scope counting;
            h.processor.setStateInformation (frame.getData(), (int) frame.getSize());
            heap = counting.counts();
        }
        ASSERT_LT (secondsSince (start), kMaxSecondsPerDocument) << "seed " << seed;

        if (! accepted)
        {
            ++refused;
            // A refused document must leave the state exactly as it was, compared as saved bytes.
            ASSERT_EQ (saved (h.processor), before) << "seed " << seed;
            ASSERT_LE (heap.allocations, kMaxAllocationsRefused) << "seed " << seed;
            continue;
        }

        ASSERT_LE (heap.allocations, kMaxAllocationsRead) << "seed " << seed;

        ++read;
        expectInRange (h.processor, seed);
        // Plays one note, chosen from the seed, through the processor in its read state. The
        // note-on's output may hold at most one event, and the note is released so the next round
        // starts with nothing sounding.
        const auto out = h.process ({ TestEvent::on (60 + (int) (seed % 12)) });
        h.process ({ TestEvent::off (60 + (int) (seed % 12)) });
        ASSERT_LE (out.size(), 1u) << "seed " << seed;
    }

    // Both kinds were made in numbers.
    EXPECT_GT (refused, (int) kDocuments / 5);
    // Both counts have lower bounds so that the generator keeps producing refused and read
    // documents alike. Otherwise one of the two branches above could go untested without any
    // failure.
    EXPECT_GT (read, (int) kDocuments / 10);
}

// Same scheme for saved chord-set files. Each document is written to one file and loaded through
// loadSavedChordSet. A refused file must leave the saved state unchanged. A loaded one must be
// within the file size limit and have a non-empty, in-range chord in every used slot.
TEST (HostileDocumentsSlow, SavedSetsAreRefusedUnchangedOrReadIntoRange)
{
    ProcessorHarness h;
    auto& p = h.processor;
    CustomChordSet current;
    current.customChordNotes[0] = { 1, 5, 8 };
    current.customChordCount = 1;
    const auto file = p.getUserChordsDirectory().getChildFile ("Fuzzed.kvchords");

    int refused = 0, read = 0;
    for (unsigned seed = 0; seed < kDocuments; ++seed)
    {
        // The processor is reset at the start of each round, to one installed chord and the custom
        // progression off, so every file is judged against the same starting state.
        p.installCustomChordSet (current, 0);
        p.setUseCustomProgression (false);
        const auto before = saved (p);

        // The seeds are offset so these documents differ from those of the state test, and the
        // root tag is that of a saved set.
        const auto text = DocumentMaker (seed + 1000000, "KorvaniCustomChords").make();
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));

        const auto start = std::chrono::steady_clock::now();
        const auto loaded = p.loadSavedChordSet (file);
        ASSERT_LT (secondsSince (start), kMaxSecondsPerDocument) << "seed " << seed;

        if (! loaded)
        {
            ++refused;
            ASSERT_EQ (saved (p), before) << "seed " << seed;
            continue;
        }

        ++read;
        ASSERT_LE (file.getSize(), SavedChordSets::kMaxFileBytes) << "seed " << seed;
        expectInRange (p, seed);
        const auto set = p.getCustomChordSet();
        // Only slots below the count are checked: each must hold at least one note, and every note
        // must be a pitch class from 0 to 11.
        for (int slot = 0; slot < set.customChordCount; ++slot)
        {
            ASSERT_FALSE (set.customChordNotes[(size_t) slot].empty()) << "seed " << seed;
            for (const auto pc : set.customChordNotes[(size_t) slot])
                ASSERT_TRUE (pc >= 0 && pc < 12) << "seed " << seed;
        }
    }

    EXPECT_GT (refused, (int) kDocuments / 10);
    EXPECT_GT (read, (int) kDocuments / 20);
}
