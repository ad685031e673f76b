// The built Korvani.clap, loaded the way a CLAP host loads it (dlopen,
// clap_entry, the plug-in factory) and played with note events and the
// host's transport in every process call: the snapped notes come back on the
// note output port, the built-in piano sounds on the audio port, a transport
// stop releases what is held, and the state extension carries a changed
// selection into another instance.
#include "ClapHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr const char* kPluginId = "app.korvani.korvani";

    using claphost::Dialect;
    using claphost::Instance;
    using claphost::NoteEvent;
    using claphost::SentNote;

    /** The plug-in file stays loaded for the whole run, as in a host. */
    class LoadedPlugin : public testing::Environment
    {
    public:
        static claphost::Library& library()
        {
            if (loaded == nullptr)
                loaded = std::make_unique<claphost::Library> (KORVANI_CLAP_BINARY);
            return *loaded;
        }

        void TearDown() override { loaded.reset(); }

    private:
        static inline std::unique_ptr<claphost::Library> loaded;
    };

    [[maybe_unused]] const auto* const environment = testing::AddGlobalTestEnvironment (new LoadedPlugin);

    std::unique_ptr<Instance> load() { return std::make_unique<Instance> (LoadedPlugin::library(), kPluginId); }

    NoteEvent on (int note, int channel = 1, uint32_t time = 0) { return { true, note, channel, time }; }
    NoteEvent off (int note, int channel = 1, uint32_t time = 0) { return { false, note, channel, time }; }
    SentNote sentOn (int note, int channel = 1, uint32_t time = 0) { return { true, note, channel, time, 0 }; }
    SentNote sentOff (int note, int channel = 1, uint32_t time = 0) { return { false, note, channel, time, 0 }; }

    using Sent = std::vector<SentNote>;

    /** Replaces one attribute value in the XML of a saved state and fixes the
        frame's length (magic, little-endian length, the text, a zero byte). */
    std::vector<uint8_t> withAttribute (const std::vector<uint8_t>& state, const std::string& name,
                                        const std::string& from, const std::string& to)
    {
        if (state.size() <= 9)
            return {};
        std::string xml (state.begin() + 8, state.end() - 1);
        const auto pattern = " " + name + "=\"" + from + "\"";
        const auto at = xml.find (pattern);
        if (at == std::string::npos)
            return {};
        xml.replace (at, pattern.size(), " " + name + "=\"" + to + "\"");

        std::vector<uint8_t> framed (state.begin(), state.begin() + 4);
        const auto length = (uint32_t) xml.size();
        for (int shift = 0; shift < 32; shift += 8)
            framed.push_back ((uint8_t) (length >> shift));
        framed.insert (framed.end(), xml.begin(), xml.end());
        framed.push_back (0);
        return framed;
    }
}

TEST (ClapPlugin, DescribesItselfAsAnInstrumentAndNoteEffectWithNotesInAndOut)
{
    const auto* factory = LoadedPlugin::library().factory;
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_STREQ (descriptor->id, kPluginId);
    EXPECT_STREQ (descriptor->name, "Korvani");
    EXPECT_STREQ (descriptor->vendor, "Korvani");

    std::vector<std::string> features;
    for (auto* feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    EXPECT_EQ (features, (std::vector<std::string> { CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_NOTE_EFFECT,
                                                     CLAP_PLUGIN_FEATURE_STEREO }));

    // A plug-in id the factory does not know makes nothing.
    EXPECT_EQ (factory->create_plugin (factory, claphost::host(), "app.korvani.other"), nullptr);

    auto instance = load();
    const auto* audioPorts = instance->extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (audioPorts, nullptr);
    EXPECT_EQ (audioPorts->count (instance->plugin, true), 0u);
    ASSERT_EQ (audioPorts->count (instance->plugin, false), 1u);
    clap_audio_port_info audio {};
    ASSERT_TRUE (audioPorts->get (instance->plugin, 0, false, &audio));
    EXPECT_EQ (audio.channel_count, 2u);

    const auto* notePorts = instance->extension<clap_plugin_note_ports> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notePorts, nullptr);
    for (const auto isInput : { true, false })
    {
        ASSERT_EQ (notePorts->count (instance->plugin, isInput), 1u) << isInput;
        clap_note_port_info port {};
        ASSERT_TRUE (notePorts->get (instance->plugin, 0, isInput, &port)) << isInput;
        EXPECT_NE (port.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u) << isInput;
        EXPECT_EQ (port.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_MIDI) << isInput;
    }

    EXPECT_NE (instance->extension<clap_plugin_state> (CLAP_EXT_STATE), nullptr);
}

class ClapPluginDialect : public testing::TestWithParam<Dialect> {};

TEST_P (ClapPluginDialect, SnapsPlayedNotesOnTheNoteOutputPortAndSoundsThePiano)
{
    auto instance = load();
    const auto dialect = GetParam();

    // A new instance plays 167A in C natural minor over two bars, Cm7 first:
    // C sharp snaps down to C, on the channel and at the sample it was played.
    EXPECT_EQ (instance->play ({ on (61, 3, 100) }, dialect), (Sent { sentOn (60, 3, 100) }));
    EXPECT_NE (instance->getLastStatus(), (clap_process_status) CLAP_PROCESS_ERROR);
    for (int i = 0; i < 20; ++i)
        instance->play();
    EXPECT_GT (instance->getPeak(), 0.01f); // the built-in piano plays it
    EXPECT_LE (instance->getPeak(), 1.0f);
    EXPECT_EQ (instance->play ({ off (61, 3, 7) }, dialect), (Sent { sentOff (60, 3, 7) }));

    // The chord follows the position in the process call's transport: Cm7
    // for four beats, then G#maj7 and A#7 for two each, over and over.
    struct Case { double ppq; int played; int sent; };
    for (const auto& c : { Case { 0.5, 66, 67 }, Case { 6.5, 66, 65 }, Case { 14.5, 66, 65 }, Case { 16.5, 66, 67 } })
    {
        instance->ppq = c.ppq;
        EXPECT_EQ (instance->play ({ on (c.played) }, dialect), (Sent { sentOn (c.sent) })) << c.ppq;
        EXPECT_EQ (instance->play ({ off (c.played) }, dialect), (Sent { sentOff (c.sent) })) << c.ppq;
    }
}

TEST_P (ClapPluginDialect, ATransportStopReleasesAHeldNote)
{
    auto instance = load();
    EXPECT_EQ (instance->play ({ on (64, 2) }, GetParam()), (Sent { sentOn (63, 2) })); // E flat of Cm7
    instance->play();

    instance->playing = false;
    EXPECT_EQ (instance->play(), (Sent { sentOff (63, 2) }));
    EXPECT_EQ (instance->play(), Sent {});

    // The key's own release, after the stop, passes through as played.
    EXPECT_EQ (instance->play ({ off (64, 2) }, GetParam()), (Sent { sentOff (64, 2) }));
}

INSTANTIATE_TEST_SUITE_P (Dialects, ClapPluginDialect, testing::Values (Dialect::midi, Dialect::clap),
                          [] (const testing::TestParamInfo<Dialect>& dialect)
                          { return dialect.param == Dialect::midi ? std::string ("Midi") : std::string ("ClapNotes"); });

TEST (ClapPlugin, SavedStateCarriesAChangedSelectionIntoASecondInstance)
{
    auto first = load();
    const auto fresh = first->saveState();
    ASSERT_GT (fresh.size(), 9u);

    // Key of F, snapping to the chord's root only.
    const auto changed = withAttribute (withAttribute (fresh, "keyOffset", "0", "5"), "snapMode", "0", "2");
    ASSERT_FALSE (changed.empty()) << std::string (fresh.begin() + 8, fresh.end() - 1);
    ASSERT_TRUE (first->loadState (changed));
    EXPECT_EQ (first->play ({ on (61) }), (Sent { sentOn (65) })); // the nearest F, not the C of Cm7
    first->play ({ off (61) });

    const auto saved = first->saveState();
    EXPECT_EQ (saved, changed);

    auto second = load();
    EXPECT_EQ (second->saveState(), fresh);
    ASSERT_TRUE (second->loadState (saved));
    EXPECT_EQ (second->saveState(), saved);
    EXPECT_EQ (second->play ({ on (61) }), (Sent { sentOn (65) }));

    // A stream that ends before any byte is refused, and changes nothing.
    EXPECT_FALSE (second->loadState ({}));
    EXPECT_EQ (second->saveState(), saved);
}

TEST (ClapPlugin, TwentyInstancesLiveAndPlayInOneProcess)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < 20; ++i)
        instances.push_back (load());

    // Each one snaps on its own: a note held in one is not held in another.
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const auto channel = (int) i % 16 + 1;
        EXPECT_EQ (instances[i]->play ({ on (61, channel) }), (Sent { sentOn (60, channel) })) << i;
    }
    for (auto& instance : instances)
        for (int block = 0; block < 4; ++block)
            instance->play();
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const auto channel = (int) i % 16 + 1;
        EXPECT_EQ (instances[i]->play ({ off (61, channel) }), (Sent { sentOff (60, channel) })) << i;
        EXPECT_GT (instances[i]->getPeak(), 0.01f) << i;
    }

    // Destroyed in the order a host may close them, then one more made.
    for (size_t i = 0; i < instances.size(); i += 2)
        instances[i].reset();
    instances.clear();
    auto again = load();
    EXPECT_EQ (again->play ({ on (61) }), (Sent { sentOn (60) }));
}
