// The words of the six help pages, block by block, in page order. Names of on-screen
// buttons are written [[LIKE THIS]] and bold words **like this**.

#include "editor/help/HelpDiagrams.h"
#include "editor/help/HelpOverlay.h"

// Called once from the constructor before any showPage. It fills the pages in kPageNames order, so
// pages[i] is the page for tab i; reordering one without the other mismatches tabs and pages. Only
// each block's content goes through HelpMarkup; headings, step titles and callout titles are drawn
// as plain text, so "**" or "[[" written there would appear literally.
void HelpOverlay::buildPages()
{
    // Clearing first keeps exactly pageCount pages in the vector.
    pages.clear();
    for (int i = 0; i < pageCount; ++i)
        pages.push_back (std::make_unique<Page>());

    // First page: a paragraph, a 166 px concept diagram, three bullets defining terms, a 112 px
    // diagram and a closing callout. Diagram heights stay fixed at any width; the drawer gets the
    // block's bounds and must fit into them. The callout's "NEXT below" refers to the overlay's
    // NEXT button, which on this page reads "NEXT:  PLAY LIVE".
    pages[0]->heading ("Welcome! Here is the whole idea in 30 seconds")
        .paragraph ("**Korvani snaps your notes to chords.** Play or draw any melody you like - even notes that clash - "
                    "and every note is moved, instantly, to the closest note that fits the chord playing at that "
                    "moment. Think of it as pitch correction, but for chords.")
        .diagram (166, HelpDiagrams::drawSnapConcept)
        .heading ("What it is - and what it is not")
        .paragraph ("Korvani is **not** a MIDI generator. It never writes a melody or plays chords into your song by "
                    "itself. The notes always come from you - the chords are simply what they get snapped to. The one "
                    "time it plays on its own is [[PREVIEW MAP]], so you can hear a progression before you use it.")
        .heading ("Three words you will see")
        .bullet ("**Chord progression** - a short loop of chords, like 4 chords over 4 bars.")
        .bullet ("**The map** - the big grid in the middle. Each coloured column is one chord, and the bar numbers run "
                 "along the top.")
        .bullet ("**Snap** - moving a note to the nearest note of the chord.")
        .heading ("Two ways to use it")
        .diagram (112, HelpDiagrams::drawTwoWays)
        .callout ("NOT SURE WHERE TO BEGIN?",
                  "Start with [[PLAY LIVE]] - it is the quickest way to hear what Korvani does. Press NEXT below.");

    // Second page. Step numbers are passed by hand rather than taken from position, so inserting a
    // step means renumbering those after it; the callouts between steps carry no number. The
    // bracketed names are only drawn in the button style; nothing checks that they match real
    // controls. Because spaces and "(" move into the following button run, "[[CHORD QUALITY]]
    // ([[TRIADS]]" draws "(TRIADS" as a button name.
    pages[1]->heading ("Play live: your notes snap to the chords as you play")
        .paragraph ("This is the main way to use Korvani. You play, and every note snaps to your chosen chords in real "
                    "time, in step with your DAW.")
        .diagram (140, HelpDiagrams::drawFlow)
        .heading ("Step by step")
        .step (1, "Choose a chord progression",
               "Use the filters at the top: pick a [[MODE]] (Major, Natural Minor and more) and set the [[KEY]]. If "
               "you like, narrow things down with [[CHORD COUNT]], [[CHORD QUALITY]] ([[TRIADS]], [[4 NOTES]] or "
               "[[5 NOTES]]) or a [[DESCRIPTOR]] such as a mood. Then open [[MATCHING PATTERNS]] and pick one. The "
               "arrows beside it step through the matches, the star saves your favourites, and the map shows your "
               "choice straight away.")
        .step (2, "Listen to it first (optional)",
               "Press [[PREVIEW MAP]], then press play in your DAW. The chords play in time with your song, so you "
               "can compare progressions. Preview stops by itself as soon as you play a note.")
        .step (3, "Play your melody",
               "On the Korvani channel, play your MIDI keyboard or draw notes in the piano roll. With your DAW "
               "playing, every note snaps to the chord of that moment, and the chords change along with your song. "
               "You hear it through the built-in piano (the [[PIANO]] button, top right) or through your own "
               "instrument (see the [[YOUR INSTRUMENT]] page).")
        .callout ("REMEMBER",
                  "Always play and record on the **Korvani** channel, not on your instrument's channel. Your notes "
                  "get changed here first.")
        .step (4, "Keep your take",
               "Press [[RECORD MELODY]], press play in your DAW, play your part, then stop. Now drag the "
               "[[DRAG TO TRACK]] bar onto any track to get a MIDI clip of your melody - already snapped.")
        .callout ("WHY A SEPARATE RECORD BUTTON?",
                  "Many DAWs record the keys you pressed, before Korvani changes them. [[RECORD MELODY]] always "
                  "captures the notes after snapping.")
        .heading ("Fine-tuning")
        .bullet ("[[SNAP]]: [[CHORDS]] snaps to the chord's own notes. [[ROOT]] snaps to the chord's root only - good "
                 "for bass lines. [[KEY]] allows any note of the scale, and the map then shows one column instead of "
                 "one per chord.")
        .bullet ("[[SPREAD VOICING]] makes notes you play together use different chord notes instead of doubling up, "
                 "so you hear more of the chord.")
        .bullet ("On the map, the left/right arrows change which chord the progression starts on, and the up/down "
                 "arrows shift your snapped notes higher or lower along the chord.")
        .bullet ("[[LOOP LENGTH]] ([[1 BAR]] to [[8 BARS]]) sets how many bars pass before the progression repeats.")
        .bullet ("[[MAP]] (top left) switches snapping off, so you can hear your notes exactly as you played them. "
                 "Switch it back on to snap again.");

    // Third page: one 168 px diagram, four numbered steps and a callout. The references to other
    // pages, such as [[YOUR CHORDS]], are only styled text; the page takes no mouse clicks, so
    // they do not navigate.
    pages[2]->heading ("Drag the map: use the chords as a guide")
        .paragraph ("Prefer to place your notes by hand? Drag the chord map into your DAW and use it as a guide. "
                    "Nothing gets snapped this way - the map simply shows you exactly which notes fit each chord, so "
                    "you can aim for them.")
        .diagram (168, HelpDiagrams::drawGhost)
        .heading ("Step by step")
        .step (1, "Choose a progression",
               "Pick one the same way as on the [[PLAY LIVE]] page - or build your own, or import a MIDI file (see "
               "[[YOUR CHORDS]]).")
        .step (2, "Drag the map into your DAW",
               "Click and drag the chord map itself - or the little hand icon in its bottom-right corner - onto a "
               "channel or track. It arrives as a MIDI clip with every note of every chord across the whole "
               "keyboard, lined up with your bars.")
        .step (3, "Keep it on its own 'ghost' channel",
               "Put the clip on a channel of its own and keep it muted - it is only there as a guide. In FL Studio, "
               "the notes of other channels show as faint 'ghost notes' in the piano roll you are editing. Other "
               "DAWs have a similar way to show another track's notes.")
        .step (4, "Write your melody on top",
               "Draw or record your melody on a different channel, staying on the faint guide notes. That way every "
               "note you place fits the chord under it.")
        .callout ("WHICH ONE SHOULD I USE?",
                  "[[PLAY LIVE]] fixes your notes as you play. [[DRAG THE MAP]] leaves every choice to you and shows "
                  "you the chords to aim for. You can also combine them: catch an idea live, then polish it by hand "
                  "on top of the guide.");

    // Fourth page: a short paragraph, seven numbered steps with no diagram, and one closing
    // callout. Its height comes entirely from measured text, so it grows most as the overlay
    // narrows.
    pages[3]->heading ("Your own chords")
        .paragraph ("Want chords that are not in the list? Build your own right on the map - no music theory needed.")
        .step (1, "Click notes into the map",
               "Click any square on the map to add that note to the chord in that column. You will hear it as you "
               "click. Click a lit square again to take it out.")
        .step (2, "Start from a preset, or from nothing",
               "Click a note on any preset and it becomes your own copy to edit. To begin from scratch, press "
               "[[CLEAR]], then click a note to start your first chord.")
        .step (3, "Or import the chords from a MIDI file",
               "Press [[IMPORT MIDI]] or drop a .mid file onto the window. Korvani finds the chord changes and "
               "builds them into the chord map: up to 8 chords over 1, 2, 4 or 8 bars, with the file's timing. They "
               "replace your current chords, and you can still edit them afterwards.")
        .step (4, "Or just play them, or let your DAW play them",
               "Press [[LEARN]], then play the chords on your MIDI keyboard - or let a clip on this channel play "
               "them. The chord map is built from what Korvani hears, just like an import. Listening stops by itself "
               "when the loop starts over, or when you press [[LEARN]] again.")
        .step (5, "Add and remove chords",
               "[[+ CHORD]] adds an empty chord (up to 8) - just click notes into it. [[- CHORD]] removes the last "
               "chord. [[CLEAR]] wipes them all.")
        .step (6, "Set how long each chord lasts",
               "Chords change on the bar lines shown along the top of the map, so what you see is what plays. Drag "
               "the line between two chords left or right to change their lengths, in half-beat steps.")
        .step (7, "Save them",
               "Press [[SAVE]], give your chords a name, and load them again any time from [[SAVED CUSTOM CHORDS]].")
        .callout ("GOOD TO KNOW",
                  "Your own chords work exactly like the presets: they snap your melody on the [[PLAY LIVE]] page, "
                  "and you can drag them into your DAW as a guide on the [[DRAG THE MAP]] page.");

    // Fifth page: a 148 px diagram, three short steps and two callouts, each with a title row. The
    // port names inside [[ ]] keep their mixed case, since the markup applies a style and does not
    // change the letters.
    pages[4]->heading ("Hear it on your own instrument")
        .paragraph ("The built-in piano gives you sound with no setup at all. To hear one of your own instruments "
                    "instead - in any DAW - **Korvani's MIDI output connects to your instrument's MIDI input.** Your "
                    "notes are changed here first and then sent over, just like plugging in a cable. The steps below "
                    "show how in FL Studio.")
        .diagram (148, HelpDiagrams::drawCable)
        .step (1, "On Korvani", "Open Plugin options and set [[MIDI Out Port]] to a number - say, 1.")
        .step (2, "On the instrument you want to hear",
               "Open ITS Plugin options and set [[MIDI In Port]] to that same number - 1.")
        .step (3, "Play on the Korvani channel",
               "Keep playing and recording on THIS channel, not the instrument's. Your notes get changed here first, "
               "then sent over.")
        .callout ("HEARING IT TWICE?",
                  "If you can hear the built-in piano and your instrument together, switch the [[PIANO]] button off "
                  "(top right).")
        .callout ("NOT USING FL STUDIO?",
                  "It is the same idea under another name: connect Korvani's MIDI output to your instrument's MIDI "
                  "input. Most DAWs send one track's MIDI output to another track instead of using a port number - "
                  "your DAW's own manual shows where that setting is.");

    // Last page: a heading followed only by paragraphs. Each paragraph opens with a question
    // between "**" markers, so the question is bold and the answer that follows is ordinary text;
    // "PREVIEW MAP" inside one question is drawn bold, not in the button style, because it sits
    // inside "**" rather than "[[ ]]".
    pages[5]->heading ("Quick answers")
        .paragraph ("**I hear nothing.** Make sure the [[PIANO]] button is lit, or that your own instrument is "
                    "connected (see [[YOUR INSTRUMENT]]). Then check you are playing on the Korvani channel.")
        .paragraph ("**My notes are not being snapped.** Check that [[MAP]] (top left) is lit and that a progression "
                    "shows on the map. Then check the snap mode: [[KEY]] lets any note of the scale through, so fewer "
                    "notes change; [[CHORDS]] gives the tightest snap.")
        .paragraph ("**The chords do not move when I play.** The chords follow your DAW's timeline, so press play. "
                    "They repeat every 1, 2, 4 or 8 bars, whichever loop length you chose.")
        .paragraph ("**PREVIEW MAP is silent.** Press play in your DAW - Preview follows it. Preview also switches "
                    "itself off when you play a note, so press [[PREVIEW MAP]] again to go back to it.")
        .paragraph ("**Can I use any instrument or sound?** Yes. Send Korvani to it (see [[YOUR INSTRUMENT]]), or use "
                    "the built-in piano.");
}
