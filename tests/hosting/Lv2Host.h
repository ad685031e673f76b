/*
 * Lv2World loads one bundle and looks up plug-ins and nodes in it. Lv2Instance takes that world
 * and a plug-in, offers it URID mapping, buffer-size options and bounded block length, connects
 * every port by symbol and activates it, all in the constructor. Each run forges the given events
 * into the input sequence, resets the output buffer's capacity, runs one block and collects the
 * MIDI atoms the plug-in wrote. The instance is handed addresses of its own members (the URID map,
 * the options and their values, the port buffers), so it is neither copied nor moved.
 */
#pragma once

// A small LV2 host built on lilv, as jalv and the other lilv-based hosts are:
// it loads the built bundle, gives the plug-in the features it asks for, and
// runs it block by block with an atom sequence of MIDI and time:Position
// events, reading back the MIDI it sends.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

/** The fields of one time:Position; those left empty are not sent. */
struct Lv2Position
{
    std::optional<int64_t> frame;
    std::optional<float> speed;
    std::optional<int64_t> bar;
    std::optional<float> barBeat;
    std::optional<double> beat;
    std::optional<int32_t> beatUnit;
    std::optional<float> beatsPerBar;
    std::optional<float> beatsPerMinute;
};

/** One event in a block's input sequence. */
struct Lv2InputEvent
{
    // Written as the event's time in frames within the block.
    int64_t frame = 0;
    std::vector<uint8_t> midi;         // a MIDI message, or
    // When position holds a value it is written and midi is ignored.
    std::optional<Lv2Position> position; // a time:Position
};

/** One MIDI message the plug-in sent. */
struct Lv2OutputMidi
{
    // The frame within the block at which the plug-in placed the message.
    int64_t frame;
    std::vector<uint8_t> bytes;
};

/** The URID map: every URI gets the next number. */
class Lv2UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        // Arguments are evaluated before the insertion, so a new URI gets the pre-insertion size
        // plus one: the first URI maps to 1 and 0 is never handed out. A repeated URI keeps its
        // first number, because emplace leaves an existing entry alone.
        const auto [it, inserted] = ids.emplace (uri, (LV2_URID) (ids.size() + 1));
        return it->second;
    }

    // The handle is this object, and the captureless lambda converts to the C function pointer. A
    // copy of the object would keep the original's handle.
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                                 { return static_cast<Lv2UridMap*> (handle)->map (uri); } };

private:
    std::map<std::string, LV2_URID> ids;
};

/** The lilv world with one bundle loaded. */
class Lv2World
{
public:
    explicit Lv2World (const std::string& bundlePath)
    {
        auto path = bundlePath;
        // lilv expects a bundle URI to end with a slash, so one is added when it is missing.
        if (path.empty() || path.back() != '/')
            path += '/';
        LilvNode* bundle = lilv_new_file_uri (world.get(), nullptr, path.c_str());
        lilv_world_load_bundle (world.get(), bundle);
        lilv_node_free (bundle);
    }

    LilvWorld* get() const noexcept { return world.get(); }

    const LilvPlugin* findPlugin (const std::string& uri) const
    {
        LilvNode* node = lilv_new_uri (world.get(), uri.c_str());
        // Null when the world holds no plug-in with that URI; the returned pointer belongs to the
        // world.
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), node);
        lilv_node_free (node);
        return plugin;
    }

    /** Owns a node that lilv handed out. */
    using Node = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;
    // A null LilvNode gives an empty Node, and the deleter is not called on it.
    Node node (LilvNode* n) const { return Node (n, &lilv_node_free); }
    Node uri (const char* text) const { return node (lilv_new_uri (world.get(), text)); }

private:
    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world { lilv_world_new(), &lilv_world_free };
};

/** One running instance of the plug-in. */
class Lv2Instance
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr uint32_t kBlockSize = 512;
    // Byte capacity of each atom port buffer, also offered to the plug-in as its sequence size.
    static constexpr size_t kAtomBufferBytes = 65536;

    Lv2Instance (const Lv2World& world, const LilvPlugin* pluginIn)
        : plugin (pluginIn)
    {
        if (plugin == nullptr)
            throw std::runtime_error ("plug-in not found");

        // Each option points at one of the member integers below, so those values must stay at
        // fixed addresses while the instance lives. The last entry, with no key and a null value,
        // ends the list.
        options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                      urids.map (LV2_ATOM__Int), &maxBlockLength },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t),
                      urids.map (LV2_ATOM__Int), &minBlockLength },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t),
                      urids.map (LV2_ATOM__Int), &sequenceSize },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        mapFeature = { LV2_URID__map, &urids.feature };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        // This feature has no data; its presence alone tells the plug-in that no block exceeds
        // maxBlockLength.
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        // The feature list ends with a null pointer and is complete before instantiation, when the
        // plug-in reads it.
        features = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (plugin, kSampleRate, features.data());
        if (instance == nullptr)
            throw std::runtime_error ("instantiation failed");

        // The forge takes its atom type URIDs from the same map, so the types it writes match the
        // ones the plug-in maps.
        lv2_atom_forge_init (&forge, &urids.feature);
        atomSequence = urids.map (LV2_ATOM__Sequence);
        atomChunk = urids.map (LV2_ATOM__Chunk);
        midiEvent = urids.map (LV2_MIDI__MidiEvent);

        // Both audio buffers hold one full block, so run's numFrames must not exceed kBlockSize.
        for (auto& channel : audioOut)
            channel.assign (kBlockSize, 0.0f);

        const auto connect = [&] (const char* symbol, void* data)
        {
            LilvNode* node = lilv_new_string (world.get(), symbol);
            const auto* port = lilv_plugin_get_port_by_symbol (plugin, node);
            lilv_node_free (node);
            // A missing port symbol throws with that symbol in the message.
            if (port == nullptr)
                throw std::runtime_error (std::string ("no port ") + symbol);
            lilv_instance_connect_port (instance, lilv_port_get_index (plugin, port), data);
        };
        connect ("audio_out_1", audioOut[0].data());
        connect ("audio_out_2", audioOut[1].data());
        connect ("in", inputBuffer.data());
        connect ("out", outputBuffer.data());
        connect ("latency", &latency);
        connect ("freeWheeling", &freeWheeling);
        connect ("enabled", &enabled);

        // Activated only after every port has a buffer connected.
        lilv_instance_activate (instance);
    }

    ~Lv2Instance()
    {
        if (instance != nullptr)
        {
            // Deactivated before it is freed, in the reverse order of the constructor's
            // activation.
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    // A copy would share the same LilvInstance, and its features would still point into the
    // original object.
    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    /** Runs one block with these input events (in time order) and returns the MIDI sent. */
    std::vector<Lv2OutputMidi> run (const std::vector<Lv2InputEvent>& events, uint32_t numFrames = kBlockSize)
    {
        writeInput (events);

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outputBuffer.data());
        // The output port is reset before each run to a Chunk whose size is the buffer's free
        // space. The plug-in reads that as the room it has and writes its sequence over it;
        // without the reset, the size left by the previous block would remain.
        out->atom.type = atomChunk;
        out->atom.size = (uint32_t) (kAtomBufferBytes - sizeof (LV2_Atom));

        lilv_instance_run (instance, numFrames);

        std::vector<Lv2OutputMidi> sent;
        // Only atoms of the MIDI event type are kept; any other event the plug-in writes is
        // skipped.
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            if (event->body.type != midiEvent)
                continue;
            const auto* bytes = static_cast<const uint8_t*> (LV2_ATOM_BODY_CONST (&event->body));
            // Copies body.size bytes, the whole MIDI message, into an owned vector.
            sent.push_back ({ event->time.frames, std::vector<uint8_t> (bytes, bytes + event->body.size) });
        }
        return sent;
    }

    float peak() const noexcept
    {
        // Reads both channels as the last run left them, so the result covers only the most recent
        // block.
        float loudest = 0.0f;
        for (const auto& channel : audioOut)
            for (const auto sample : channel)
                loudest = std::max (loudest, std::abs (sample));
        return loudest;
    }

private:
    void writeInput (const std::vector<Lv2InputEvent>& events)
    {
        // The forge starts again at the buffer's start on every run, so no event carries over from
        // one block to the next.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputBuffer.data()), kAtomBufferBytes);
        LV2_Atom_Forge_Frame sequenceFrame;
        // A unit of 0 gives the sequence's event times in audio frames.
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        for (const auto& event : events)
        {
            lv2_atom_forge_frame_time (&forge, event.frame);

            if (event.position.has_value())
            {
                writePosition (*event.position);
            }
            else
            {
                // A MIDI atom is a header holding the byte count and the MidiEvent type, followed
                // by the raw bytes.
                lv2_atom_forge_atom (&forge, (uint32_t) event.midi.size(), midiEvent);
                lv2_atom_forge_write (&forge, event.midi.data(), (uint32_t) event.midi.size());
            }
        }

        // Popping the frame closes the sequence, so its size covers every event written.
        lv2_atom_forge_pop (&forge, &sequenceFrame);
    }

    void writePosition (const Lv2Position& position)
    {
        LV2_Atom_Forge_Frame objectFrame;
        // An object with id 0 and the Position type; its properties follow as key and value pairs.
        lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_TIME__Position));

        if (position.frame)
        {
            // Time URIs are mapped when they are first used, which can add entries to the map
            // during a run.
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__frame));
            lv2_atom_forge_long (&forge, *position.frame);
        }
        if (position.speed)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__speed));
            lv2_atom_forge_float (&forge, *position.speed);
        }
        if (position.bar)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__bar));
            lv2_atom_forge_long (&forge, *position.bar);
        }
        if (position.barBeat)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__barBeat));
            lv2_atom_forge_float (&forge, *position.barBeat);
        }
        if (position.beat)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beat));
            lv2_atom_forge_double (&forge, *position.beat);
        }
        if (position.beatUnit)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatUnit));
            lv2_atom_forge_int (&forge, *position.beatUnit);
        }
        if (position.beatsPerBar)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerBar));
            lv2_atom_forge_float (&forge, *position.beatsPerBar);
        }
        if (position.beatsPerMinute)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_TIME__beatsPerMinute));
            lv2_atom_forge_float (&forge, *position.beatsPerMinute);
        }

        lv2_atom_forge_pop (&forge, &objectFrame);
    }

    const LilvPlugin* plugin;
    Lv2UridMap urids;
    // Pointed to by the options list, so these must not move while the instance lives.
    int32_t maxBlockLength = (int32_t) kBlockSize;
    int32_t minBlockLength = 1;
    int32_t sequenceSize = (int32_t) kAtomBufferBytes;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, optionsFeature {}, boundedFeature {};
    std::vector<const LV2_Feature*> features;
    LilvInstance* instance = nullptr;

    LV2_Atom_Forge forge {};
    LV2_URID atomSequence = 0, atomChunk = 0, midiEvent = 0;

    // 64-bit words keep the atom buffers aligned as LV2 requires.
    std::vector<uint64_t> inputBuffer = std::vector<uint64_t> (kAtomBufferBytes / sizeof (uint64_t));
    // Each run resets this buffer's header and then reads the plug-in's output events from it.
    std::vector<uint64_t> outputBuffer = std::vector<uint64_t> (kAtomBufferBytes / sizeof (uint64_t));
    std::vector<float> audioOut[2];
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};
