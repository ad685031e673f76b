// The wrappers' own bypass (the VST3 Bypass parameter, the LV2 lv2:enabled
// port) and a restored project that differs from a new instance in every
// setting that shapes the chords.
#include "HostedFormat.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Sent = std::vector<SentEvent>;

    juce::MidiMessage on (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
    juce::MidiMessage off (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note); }

    using DocumentChange = std::function<void (juce::XmlElement&)>;

    /** The plug-in's own state travels inside the host's: base64 text (the
        framework's encoding) in an XML element (VST3) or a Turtle string
        (LV2), the plug-in's document first and the wrapper's data after it.
        Changes the document in one such text; empty when it holds none. */
    juce::String withChangedDocument (const juce::String& base64, const DocumentChange& change)
    {
        juce::MemoryBlock inner;
        if (! inner.fromBase64Encoding (base64))
            return {};
        auto document = juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
        if (document == nullptr || ! document->hasTagName ("KorvaniState"))
            return {};

        // The framework's frame: a magic number, the text's length, the text.
        const auto frameSize = 8 + (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (inner.getData(), 4));
        change (*document);
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*document, changed);
        changed.append (juce::addBytesToPointer (inner.getData(), frameSize), inner.getSize() - frameSize);
        return changed.toBase64Encoding();
    }

    /** The host's saved state with the plug-in's document changed. */
    juce::MemoryBlock hostStateWith (HostedFormat format, const juce::MemoryBlock& saved, const DocumentChange& change)
    {
        if (format == HostedFormat::vst3)
        {
            auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            auto* component = state != nullptr ? state->getChildByName ("IComponent") : nullptr;
            if (component == nullptr)
                return {};
            const auto text = withChangedDocument (component->getAllSubText().trim(), change);
            component->deleteAllTextElements();
            component->addTextElement (text);
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*state, block);
            return text.isEmpty() ? juce::MemoryBlock() : block;
        }

        // A Turtle document: the state is one of its quoted strings.
        auto turtle = saved.toString();
        for (int open = turtle.indexOfChar ('"'); open >= 0;)
        {
            const auto close = turtle.indexOfChar (open + 1, '"');
            if (close < 0)
                break;
            const auto text = withChangedDocument (turtle.substring (open + 1, close), change);
            if (text.isNotEmpty())
            {
                turtle = turtle.replaceSection (open + 1, close - open - 1, text);
                return { turtle.toRawUTF8(), turtle.getNumBytesAsUTF8() };
            }
            open = turtle.indexOfChar (close + 1, '"');
        }
        return {};
    }

    /** The plug-in's document inside a host's saved state. */
    std::unique_ptr<juce::XmlElement> documentIn (HostedFormat format, const juce::MemoryBlock& saved)
    {
        std::unique_ptr<juce::XmlElement> found;
        hostStateWith (format, saved, [&] (juce::XmlElement& document) { found = std::make_unique<juce::XmlElement> (document); });
        return found;
    }

    using HostedBypassAndState = HostedFormatTest;
}

TEST_P (HostedBypassAndState, TheWrappersBypassReleasesAHeldKey)
{
    auto hosted = load();
    ASSERT_TRUE (hosted->isLoaded());
    auto* bypass = hosted->plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // C sharp on channel 3 sounds C (Cm7, the first chord of a new instance).
    EXPECT_EQ (hosted->play ({ on (61, 3) }), (Sent { { true, 60, 3 } }));
    hosted->play();

    // Bypassed: the snapped note ends, then the key's release passes as played.
    bypass->setValue (1.0f);
    EXPECT_EQ (hosted->play ({ off (61, 3) }), (Sent { { false, 60, 3 }, { false, 61, 3 } }));
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ (hosted->play(), Sent {});
    EXPECT_EQ (hosted->play ({ on (50, 2) }), (Sent { { true, 50, 2 } }));
    EXPECT_EQ (hosted->play ({ off (50, 2) }), (Sent { { false, 50, 2 } }));

    // Back on, the key is not thought held: it sounds, and is released.
    bypass->setValue (0.0f);
    EXPECT_EQ (hosted->play ({ on (61, 3) }), (Sent { { true, 60, 3 } }));
    EXPECT_EQ (hosted->play ({ off (61, 3) }), (Sent { { false, 60, 3 } }));
}

TEST_P (HostedBypassAndState, RestoresAProjectThatDiffersFromANewInstance)
{
    auto first = load();
    ASSERT_TRUE (first->isLoaded());
    juce::MemoryBlock saved;
    first->plugin().getStateInformation (saved);

    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> change;
        struct Note { double ppq; int played; int sent; };
        std::vector<Note> notes;
    };
    const std::vector<Case> cases {
        { "I-V-vi-IV in D over one bar",
          [] (juce::XmlElement& state)
          {
              state.setAttribute ("patternId", "1564_major_Uplifting-Emotional");
              state.setAttribute ("keyOffset", 2);
              state.setAttribute ("loopBars", 1);
          },
          // D, A, B minor and G, a beat each (a new instance would hold Cm7 for four beats)
          { { 0.5, 63, 62 }, { 1.5, 63, 64 }, { 2.5, 65, 66 }, { 3.5, 65, 67 } } },
        { "a custom D minor chord",
          [] (juce::XmlElement& state)
          {
              state.setAttribute ("useCustomProgression", 1);
              state.setAttribute ("loopBars", 4);
              auto* custom = state.createNewChildElement ("CustomChords");
              custom->setAttribute ("count", 1);
              auto* slot = custom->createNewChildElement ("Slot");
              slot->setAttribute ("notes", "2,5,9");
              slot->setAttribute ("root", 2);
          },
          { { 0.5, 64, 65 }, { 7.5, 63, 62 }, { 15.5, 60, 62 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto state = hostStateWith (GetParam(), saved, c.change);
        ASSERT_GT (state.getSize(), 8u);

        auto restored = load();
        ASSERT_TRUE (restored->isLoaded());
        restored->plugin().setStateInformation (state.getData(), (int) state.getSize());

        // It saves what it restored...
        juce::MemoryBlock again;
        restored->plugin().getStateInformation (again);
        const auto before = documentIn (GetParam(), state);
        const auto after = documentIn (GetParam(), again);
        ASSERT_NE (before, nullptr);
        ASSERT_NE (after, nullptr);
        for (const auto* attribute : { "patternId", "keyOffset", "loopBars", "useCustomProgression" })
            EXPECT_EQ (after->getStringAttribute (attribute), before->getStringAttribute (attribute)) << attribute;
        EXPECT_EQ (after->getChildByName ("CustomChords") != nullptr, before->getChildByName ("CustomChords") != nullptr);

        // ...and plays by it.
        for (const auto& n : c.notes)
        {
            restored->transport.ppq = n.ppq;
            EXPECT_EQ (restored->play ({ on (n.played) }), (Sent { { true, n.sent, 1 } })) << "at beat " << n.ppq;
            EXPECT_EQ (restored->play ({ off (n.played) }), (Sent { { false, n.sent, 1 } })) << "at beat " << n.ppq;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBypassAndState, testing::Values (HostedFormat::vst3, HostedFormat::lv2),
                          hostedFormatName);
