#pragma once

#include "editor/ConfirmChordsPopover.h"
#include "editor/KorvaniMidiFxEditor.h"
#include "model/PatternLibrary.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <memory>

/** The window on a real processor with the built-in library, its user files
    in a temporary folder, and a main display of a chosen size. */
struct WindowFixture : public ::testing::Test
{
    WindowFixture()
    {
        KorvaniMidiFxEditor::mainDisplayUserArea = [this] { return displayUserArea; };
    }

    ~WindowFixture() override
    {
        editor.reset();
        KorvaniMidiFxEditor::mainDisplayUserArea = [] { return std::optional<juce::Rectangle<int>> {}; };
    }

    KorvaniMidiFxEditor& open()
    {
        editor = std::make_unique<KorvaniMidiFxEditor> (h.processor);
        return *editor;
    }

    template <typename ComponentType = juce::Component>
    ComponentType& control (const juce::String& id)
    {
        auto* found = dynamic_cast<ComponentType*> (editor->getCanvas().findChildWithID (id));
        if (found == nullptr)
            throw std::runtime_error (("no control " + id).toStdString());
        return *found;
    }

    /** Presses and releases the mouse on a button as a user would; a
        disabled button ignores it. */
    void click (const juce::String& id)
    {
        clickButton (control<juce::Button> (id));
    }

    void clickButton (juce::Button& button)
    {
        if (button.isEnabled())
            clickAt (button, button.getLocalBounds().getCentre().toFloat());
    }

    /** A left press and release at a point of a component (its own
        coordinates), delivered to the component's handlers as the mouse
        reaches them. */
    static void clickAt (juce::Component& target, juce::Point<float> at)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent down (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &target, &target, now, at, now, 1, false);
        const juce::MouseEvent up (source, at, juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &target, &target, now, at, now, 1, false);
        target.mouseDown (down);
        target.mouseUp (up);
    }

    /** The popover of a given kind the window has open, if any. */
    template <typename PopoverType>
    PopoverType* openPopover()
    {
        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                for (auto* content : box->getChildren())
                    if (auto* popover = dynamic_cast<PopoverType*> (content))
                        return popover;
        return nullptr;
    }

    /** Confirms the open confirmation; false when none is open. */
    bool confirm()
    {
        auto* popover = openPopover<ConfirmChordsPopover>();
        if (popover == nullptr)
            return false;
        clickButton (popover->getActionButton());
        pumpMessagesFor (30); // the call-out box closes itself
        return true;
    }

    /** A user's choice in a combo box (delivered at once). */
    void choose (const juce::String& id, int itemId)
    {
        control<juce::ComboBox> (id).setSelectedId (itemId, juce::sendNotificationSync);
    }

    juce::Colour buttonColour (const juce::String& id)
    {
        return control<juce::TextButton> (id).findColour (juce::TextButton::buttonColourId);
    }

    juce::MemoryBlock stateDocument()
    {
        juce::MemoryBlock state;
        h.processor.getStateInformation (state);
        return state;
    }

    int libraryIndexOf (const juce::String& patternId) const
    {
        const auto& library = h.processor.getPatternLibrary();
        for (size_t i = 0; i < library.size(); ++i)
            if (library[i].id == patternId)
                return (int) i;
        return -1;
    }

    std::optional<juce::Rectangle<int>> displayUserArea { juce::Rectangle<int> (0, 0, 1920, 1055) };
    ProcessorHarness h { PatternLibrary::builtIn() };
    std::unique_ptr<KorvaniMidiFxEditor> editor;
};
