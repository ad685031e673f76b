/*
 * Checks the save and delete popovers and Popover::launch. Tests cover fixed layout and clamping
 * at small sizes, appearance painted at 2× scale, and how SaveChordsPopover trims or rejects a
 * name before calling onSave. They also cover DeleteChordsConfirmPopover's question text and
 * wrapping, and how launch places the content in the opener's window and closes it. Callbacks are
 * assigned after construction and may be unset; the tests check that triggering then, or after the
 * opener is gone, calls nothing. Closing is watched through a SafePointer to the content while the
 * message loop is pumped.
 */
#include "editor/EditorTestSupport.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"
#include "editor/widgets/DeleteChordsConfirmPopover.h"
#include "editor/widgets/SaveChordsPopover.h"
#include "support/MessagePump.h"

#include <optional>

using namespace EditorTests;

namespace
{
    const juce::Colour kBlack { 0xff000000u };
}

TEST (SaveChordsPopover, LaysOutTitleFieldAndButton)
{
    KorvaniLookAndFeel lookAndFeel;
    SaveChordsPopover popover ("Verse");
    popover.setLookAndFeel (&lookAndFeel);

    // Layout in 280 × 92: 12 px margins, a 176 px field, an 8 px gap and a 72 px button, 12 + 176
    // + 8 + 72 + 12 = 280.
    EXPECT_EQ (popover.getBounds(), juce::Rectangle<int> (0, 0, 280, 92));
    EXPECT_EQ (popover.getSaveButton().getBounds(), juce::Rectangle<int> (196, 40, 72, 32));
    EXPECT_EQ (popover.getNameField().getBounds(), juce::Rectangle<int> (12, 40, 176, 32));
    EXPECT_EQ (popover.getSaveButton().getButtonText(), "SAVE");
    EXPECT_EQ (popover.getNameField().getText(), "Verse");

    // Painted at 2×, so every logical coordinate doubles in the image.
    const auto image = paintOver (popover, kBlack, 2.0f);
    writeSnapshot (image, "save-popover");
    // Logical (150, 6) is empty background near the top, above the field and button.
    EXPECT_TRUE (near (image.getPixelAt (2 * 150, 2 * 6), KorvaniColours::bgDeep, 1));
    // The top 28 logical rows hold the title, drawn in the text colour.
    EXPECT_GT (countNear (image, { 24, 0, 500, 56 }, KorvaniColours::text, 10), 100) << "the title";

    // A small popover never lays out negative sizes.
    popover.setSize (60, 50);
    // On a 60 × 50 popover the 36 px content width leaves nothing for the field, yet its width
    // stays at or above zero.
    EXPECT_GE (popover.getNameField().getWidth(), 0);
    // The button takes the whole 36 px content width and its height clamps to 0.
    EXPECT_EQ (popover.getSaveButton().getBounds(), juce::Rectangle<int> (12, 38, 36, 0));
    popover.setLookAndFeel (nullptr);
}

TEST (SaveChordsPopover, SavesTheTrimmedNameAndKeepsOpenForABlankOne)
{
    // A null typed text leaves the field holding the proposed name.
    const struct { const char* proposed; const char* typed; bool byReturnKey; std::optional<juce::String> saved; } cases[] = {
        { "",      "My Set",        false, juce::String ("My Set") },
        { "",      "  Chorus 2 \t", true,  juce::String ("Chorus 2") },
        { "Verse", nullptr,         false, juce::String ("Verse") },   // the proposed name as it stands
        { "",      nullptr,         true,  std::nullopt },             // nothing typed
        { "",      "    ",          true,  std::nullopt },             // only spaces
        { "Verse", " \n ",          false, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SaveChordsPopover popover (c.proposed);
        std::optional<juce::String> saved;
        int calls = 0;
        // Counts calls as well, because a rejected name must produce no call at all.
        popover.onSave = [&] (const juce::String& name) { saved = name; ++calls; };

        if (c.typed != nullptr)
            popover.getNameField().setText (c.typed, false);

        // The Return key and the button go through the same save path and must give the same
        // outcome.
        if (c.byReturnKey)
            popover.getNameField().onReturnKey();
        else
            popover.getSaveButton().onClick();

        EXPECT_EQ (saved, c.saved) << "typed \"" << (c.typed != nullptr ? c.typed : "") << "\"";
        EXPECT_EQ (calls, c.saved.has_value() ? 1 : 0);
    }

    SaveChordsPopover withoutOwner ("Verse");
    // onSave is unset here, so triggering must simply do nothing.
    withoutOwner.trigger();   // nothing to call: no crash

    SaveChordsPopover empty ("");
    EXPECT_EQ (empty.getNameField().getTextToShowWhenEmpty(), "Name this progression...");
}

TEST (DeleteChordsConfirmPopover, AsksByNameAndConfirmsOnDelete)
{
    KorvaniLookAndFeel lookAndFeel;
    DeleteChordsConfirmPopover popover ("Verse");
    popover.setLookAndFeel (&lookAndFeel);

    // Layout in 260 × 92: a 100 px button at 148, with 148 + 100 + 12 = 260, and the question
    // spans 260 − 24 = 236 px.
    EXPECT_EQ (popover.getBounds(), juce::Rectangle<int> (0, 0, 260, 92));
    EXPECT_EQ (popover.getQuestion().getText(), "Delete \"Verse\"? This can't be undone.");
    EXPECT_EQ (popover.getDeleteButton().getButtonText(), "DELETE");
    EXPECT_EQ (popover.getDeleteButton().getBounds(), juce::Rectangle<int> (148, 48, 100, 32));
    EXPECT_EQ (popover.getQuestion().getBounds(), juce::Rectangle<int> (12, 12, 236, 28));

    const auto image = paintOver (popover, kBlack, 2.0f);
    writeSnapshot (image, "delete-popover");
    // The DELETE button is red with a white caption.
    EXPECT_TRUE (near (image.getPixelAt (2 * 152, 2 * 52), juce::Colour (0xffe04040u), 2)) << image.getPixelAt (2 * 152, 2 * 52);
    // The region is the button's 100 × 32 doubled, where the white caption must show.
    EXPECT_GT (countNear (image, { 2 * 148, 2 * 48, 200, 64 }, juce::Colours::white, 10), 30);

    int confirmed = 0;
    // onConfirm is still unset, so the click must do nothing.
    popover.getDeleteButton().onClick();   // no owner yet
    popover.onConfirm = [&confirmed] { ++confirmed; };
    popover.getDeleteButton().onClick();
    EXPECT_EQ (confirmed, 1);

    // Tight content: the gap shrinks before anything goes negative.
    popover.setSize (60, 50);
    // At 60 × 50 the button keeps the full 36 px content width and 50 − 24 = 26 px of height, and
    // the question shrinks to nothing.
    EXPECT_EQ (popover.getDeleteButton().getBounds(), juce::Rectangle<int> (12, 12, 36, 26));
    EXPECT_EQ (popover.getQuestion().getHeight(), 0);
    popover.setLookAndFeel (nullptr);
}

TEST (DeleteChordsConfirmPopover, AVeryLongNameIsSqueezedThenWrappedInsideTheQuestion)
{
    KorvaniLookAndFeel lookAndFeel;
    DeleteChordsConfirmPopover popover ("My very long chord progression name for the second chorus");
    popover.setLookAndFeel (&lookAndFeel);

    const auto image = paintOver (popover, kBlack, 2.0f);
    writeSnapshot (image, "delete-popover-long-name");
    // The question's bounds doubled into image pixels, then split into halves that must each carry
    // a line of text.
    const auto question = popover.getQuestion().getBounds() * 2;
    const auto firstLine = question.withHeight (question.getHeight() / 2);
    const auto secondLine = question.withTrimmedTop (question.getHeight() / 2);
    EXPECT_GT (countNear (image, firstLine, KorvaniColours::text, 10), 100);
    EXPECT_GT (countNear (image, secondLine, KorvaniColours::text, 10), 100);
    // Nothing spills out of the label onto the popover.
    EXPECT_EQ (countNear (image, { 0, question.getBottom() + 2, 2 * 140, 2 * 40 }, KorvaniColours::text, 10), 0);
    popover.setLookAndFeel (nullptr);
}

TEST (Popover, ClosesAndStaysSilentWhenTheControlThatOpenedItGoesAway)
{
    juce::Component window;
    window.setSize (400, 300);
    auto button = std::make_unique<juce::TextButton> ("SAVE");
    button->setBounds (300, 250, 60, 30);
    window.addAndMakeVisible (*button);

    auto popover = std::make_unique<SaveChordsPopover> ("Verse");
    int saves = 0;
    popover->onSave = [&saves] (const juce::String&) { ++saves; };
    // Becomes null once the content component is deleted, which is how the tests see the popover
    // close.
    const juce::Component::SafePointer<SaveChordsPopover> open (popover.get());

    // launch takes ownership of the content and returns the box it placed in the button's parent.
    auto& box = Popover::launch (std::move (popover), *button);
    EXPECT_EQ (box.getParentComponent(), &window) << "inside the window of the control that opened it";
    ASSERT_NE (open, nullptr);

    button.reset();   // the window closes
    // With the opener deleted, triggering must not reach onSave.
    open->trigger();
    EXPECT_EQ (saves, 0) << "its owner is gone";

    // Waits up to 2000 ms for the content to be deleted.
    EXPECT_TRUE (pumpMessagesUntil ([&open] { return open == nullptr; }, 2000)) << "the popover closed";
}

TEST (Popover, SavingClosesTheCallOutBox)
{
    juce::Component window;
    window.setSize (400, 300);
    juce::TextButton button ("SAVE");
    button.setBounds (300, 250, 60, 30);
    window.addAndMakeVisible (button);

    auto popover = std::make_unique<SaveChordsPopover> ("Verse");
    juce::String saved;
    popover->onSave = [&saved] (const juce::String& name) { saved = name; };
    const juce::Component::SafePointer<SaveChordsPopover> open (popover.get());
    Popover::launch (std::move (popover), button);

    open->getNameField().setText ("   ", false);
    open->trigger();
    // Pumps 50 ms so that any close the blank name might have queued would have run before the
    // check.
    pumpMessagesFor (50);
    ASSERT_NE (open, nullptr) << "a blank name keeps it open";

    open->getNameField().setText ("Bridge", false);
    open->trigger();
    // onSave runs right away on trigger; only the closing needs the pump.
    EXPECT_EQ (saved, "Bridge");
    EXPECT_TRUE (pumpMessagesUntil ([&open] { return open == nullptr; }, 2000));
}
