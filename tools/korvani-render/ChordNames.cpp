/*
 * Names chords by using up the intervals above the root in a fixed priority: third, suspension,
 * fifth, seventh, then extensions, added tones and alterations. Each interval is named at most
 * once, so a tone claimed by an earlier part is not named again. pitchClassName spells notes with
 * sharps, and pitchClassFromName accepts a letter followed by any run of # and b.
 */
#include "korvani-render/ChordNames.h"

#include "model/Theory.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace ChordNames
{
    namespace
    {
        // Indexed by the wrapped pitch class, 0 being C.
        constexpr std::array<const char*, 12> kNoteNames { "C", "C#", "D", "D#", "E", "F",
                                                           "F#", "G", "G#", "A", "A#", "B" };

        enum class Third { none, minor, major };
        enum class Fifth { none, perfect, diminished, augmented };
        enum class Seventh { none, minor, major, diminished };

        /** The intervals of a chord above its root, as they are used up by
            the parts of its name. */
        class Intervals
        {
        public:
            // present marks each tone's interval above the root, so duplicate tones collapse. The
            // root's interval 0 is marked used, so no part can claim it.
            Intervals (const std::vector<int>& pitchClasses, int root)
            {
                for (const auto pc : pitchClasses)
                    present.set ((size_t) Theory::wrapPitchClass (pc - root));

                used.set (0);
            }

            bool has (int interval) const { return present.test ((size_t) interval); }
            bool isFree (int interval) const { return has (interval) && ! used.test ((size_t) interval); }

            /** Uses the interval when it is there and not used yet. */
            bool take (int interval)
            {
                if (! isFree (interval))
                    return false;

                used.set ((size_t) interval);
                return true;
            }

            // True while some tone has not yet been named by any part.
            bool anyFree() const { return (present & ~used).any(); }

        private:
            std::bitset<12> present, used;
        };

        juce::String noteList (const std::vector<int>& pitchClasses)
        {
            juce::StringArray names;

            for (const auto pc : pitchClasses)
                names.add (pitchClassName (pc));

            return names.joinIntoString ("-");
        }

        /** The highest natural extension (9, 11, 13) of a seventh chord, or 7. */
        int seventhChordNumber (Intervals& intervals)
        {
            // With 2 and 9 free the number is 13 (C E G Bb D A gives "C13"). Only the highest
            // number shows; lower tones taken here are not named separately.
            auto number = 7;

            if (intervals.take (2))
                number = 9;

            if (intervals.take (5))
                number = 11;

            if (intervals.take (9))
                number = 13;

            return number;
        }

        /** Altered tones: "b9", "#11" and so on. */
        juce::StringArray alterations (Intervals& intervals, Fifth fifth, bool hasSeventh)
        {
            juce::StringArray altered;

            if (intervals.take (1))
                altered.add ("b9");

            if (intervals.take (3))
                altered.add ("#9");

            // Interval 6 is still free only when it was not taken as a diminished fifth: #11
            // beside a perfect fifth, b5 otherwise.
            if (intervals.take (6))
                altered.add (fifth == Fifth::perfect ? "#11" : "b5");

            // Interval 8 is b13 with a seventh, b6 without one, and #5 when the fifth isn't
            // perfect.
            if (intervals.take (8))
                altered.add (fifth == Fifth::perfect ? (hasSeventh ? "b13" : "b6") : "#5");

            // Interval 11 is still free here only when interval 10 took the seventh.
            if (intervals.take (11))
                altered.add ("maj7");   // next to a minor seventh

            return altered;
        }
    }

    juce::String pitchClassName (int pitchClass)
    {
        return kNoteNames[(size_t) Theory::wrapPitchClass (pitchClass)];
    }

    int pitchClassFromName (const juce::String& name)
    {
        // Indexed by letter − 'A'.
        static constexpr std::array<int, 7> kLetterPitchClasses { 9, 11, 0, 2, 4, 5, 7 };   // A..G

        const auto text = name.trim();

        if (text.isEmpty())
            return -1;

        // Only the letter's case is folded; accidentals are case-sensitive. "db" gives D lowered
        // to 1, and "DB" gives -1. They stack and wrap: "C##" gives 2, and "Cb" gives -1 wrapped
        // to 11.
        const auto letter = juce::CharacterFunctions::toUpperCase (text[0]);

        if (letter < 'A' || letter > 'G')
            return -1;

        auto pitchClass = kLetterPitchClasses[(size_t) (letter - 'A')];

        for (int i = 1; i < text.length(); ++i)
        {
            if (text[i] == '#')
                ++pitchClass;
            else if (text[i] == 'b')
                --pitchClass;
            else
                return -1;
        }

        return Theory::wrapPitchClass (pitchClass);
    }

    juce::String chordName (const std::vector<int>& pitchClasses, int root)
    {
        if (pitchClasses.empty())
            return "N.C.";

        // A negative root, or one not among the tones, gives the note list.
        if (root < 0 || std::find (pitchClasses.begin(), pitchClasses.end(), root) == pitchClasses.end())
            return noteList (pitchClasses);

        Intervals intervals (pitchClasses, root);
        auto name = pitchClassName (root);

        // The major third wins: with both 3 and 4 present, 4 becomes the third and 3 is left to
        // become #9.
        auto third = Third::none;
        if (intervals.take (4))
            third = Third::major;
        else if (intervals.take (3))
            third = Third::minor;

        juce::String suspension;
        // Only a chord without a third is suspended, and sus4 is preferred to sus2.
        if (third == Third::none)
        {
            if (intervals.take (5))
                suspension = "sus4";
            else if (intervals.take (2))
                suspension = "sus2";
        }

        auto fifth = Fifth::none;
        // A diminished fifth needs a minor third and an augmented one a major third; otherwise 6
        // and 8 stay free for the alterations.
        if (intervals.take (7))
            fifth = Fifth::perfect;
        else if (third == Third::minor && intervals.take (6))
            fifth = Fifth::diminished;
        else if (third == Third::major && intervals.take (8))
            fifth = Fifth::augmented;

        // A diminished seventh (interval 9) is taken only beside a diminished fifth.
        auto seventh = Seventh::none;
        if (intervals.take (10))
            seventh = Seventh::minor;
        else if (intervals.take (11))
            seventh = Seventh::major;
        else if (fifth == Fifth::diminished && intervals.take (9))
            seventh = Seventh::diminished;

        // A root alone, or root and fifth, with nothing else: {0, 7} with root 0 gives "C5", and
        // {0} gives "C".
        if (third == Third::none && suspension.isEmpty() && seventh == Seventh::none)
        {
            if (! intervals.anyFree())
                return fifth == Fifth::perfect ? name + "5" : name;
        }

        if (seventh != Seventh::none)
        {
            // A diminished seventh always reads 7, without counting extensions. Otherwise C E G Bb
            // D gives 9, so the name is "C9".
            const auto number = juce::String (seventh == Seventh::diminished ? 7 : seventhChordNumber (intervals));

            if (seventh == Seventh::diminished)
                name << "dim7";
            else if (fifth == Fifth::diminished)
                name << (seventh == Seventh::minor ? "m" + number + "b5" : "dim(maj" + number + ")");
            else if (fifth == Fifth::augmented)
                name << (seventh == Seventh::minor ? number + "#5" : "maj" + number + "#5");
            else if (third == Third::minor)
                name << (seventh == Seventh::minor ? "m" + number : "m(maj" + number + ")");
            else
                name << (seventh == Seventh::minor ? number : "maj" + number);

            // A seventh chord's alterations follow it directly: "C7b9#11".
            name << suspension << alterations (intervals, fifth, true).joinIntoString ({});

            // Neither a third nor a suspension was found.
            if (third == Third::none && suspension.isEmpty())
                name << "(no3)";

            return name;
        }

        const auto isPowerChord = third == Third::none && suspension.isEmpty() && fifth == Fifth::perfect;

        if (fifth == Fifth::diminished)
            name << "dim";
        else if (fifth == Fifth::augmented)
            name << "aug";
        else if (third == Third::minor)
            name << "m";
        else if (isPowerChord)
            name << "5";

        // Interval 9 without a seventh is a sixth; with 2 as well it is a six-nine: C E G A D
        // gives "C6/9".
        if (intervals.take (9))
            name << (intervals.take (2) ? "6/9" : "6");

        name << suspension;

        // Interval 2 is still free here only when neither sus2 nor 6/9 used it.
        if (intervals.take (2))
            name << "add9";

        if (intervals.take (5))
            name << "add11";

        // Without a seventh they go in brackets: "Cm(b9,b6)".
        if (const auto altered = alterations (intervals, fifth, false); ! altered.isEmpty())
            name << "(" << altered.joinIntoString (",") << ")";

        // A power chord is left out because its "5" already shows there is no third.
        if (third == Third::none && suspension.isEmpty() && ! isPowerChord)
            name << "(no3)";

        return name;
    }
}
