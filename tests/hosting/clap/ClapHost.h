/*
 * Loads a plug-in module and drives its instances one block at a time. Library owns the opened
 * module and the factory pointer; Instance creates a plug-in from that factory against the shared
 * host() record, so a Library must outlive every Instance made from it. Each play() call fills an
 * input EventList, builds a transport from ppq, tempo and playing, calls process, advances the
 * clock and returns the flattened events the plug-in pushed into the output EventList. Saving and
 * loading go through streams that move data in small chunks, so the plug-in must loop over short
 * reads and writes.
 */
#pragma once

// A small CLAP host: loads a built .clap with dlopen, finds clap_entry and the
// plug-in factory, and drives instances through init, activate, processing
// (with a transport and note events in every process call) and the state
// extension, on one thread, the way a DAW's engine calls them.
#include <clap/clap.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace claphost
{
    /** The loaded plug-in file: opened once per process, closed at the end. */
    class Library
    {
    public:
        // Throws on every failure, closing the handle first when the module opened but its entry
        // is unusable.
        explicit Library (const std::string& path)
        {
            // RTLD_NOW resolves every symbol here, so a missing symbol fails at load rather than
            // during a test; RTLD_LOCAL keeps the module's symbols out of the global namespace.
            handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
                throw std::runtime_error ("dlopen failed: " + std::string (dlerror()));

            entry = static_cast<const clap_plugin_entry*> (dlsym (handle, "clap_entry"));
            // The || chain calls init only after the version check passes; when init fails, deinit
            // is never called.
            if (entry == nullptr || ! clap_version_is_compatible (entry->clap_version) || ! entry->init (path.c_str()))
            {
                dlclose (handle);
                throw std::runtime_error ("no usable clap_entry in " + path);
            }

            // Stays null when the entry offers no plug-in factory.
            factory = static_cast<const clap_plugin_factory*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        }

        // deinit runs before dlclose because the entry's code lives in the module being closed.
        ~Library()
        {
            entry->deinit();
            dlclose (handle);
        }

        Library (const Library&) = delete;
        Library& operator= (const Library&) = delete;

        const clap_plugin_factory* factory = nullptr;

    private:
        void* handle = nullptr;
        const clap_plugin_entry* entry = nullptr;
    };

    /** One event the plug-in sent, flattened for comparing. */
    struct SentNote
    {
        // True for a note-on with non-zero velocity; a MIDI note-on with velocity 0 counts as a
        // note-off.
        bool noteOn;
        int note;
        int channel; // 1 to 16
        // The sample offset within the block the event was sent in.
        uint32_t time;
        uint16_t port;

        // All five fields must match, so comparisons check timing and port as well as the note.
        bool operator== (const SentNote& other) const
        {
            return noteOn == other.noteOn && note == other.note && channel == other.channel
                && time == other.time && port == other.port;
        }
    };

    /** How note events reach the plug-in: as raw MIDI, or as CLAP's own note events. */
    enum class Dialect { midi, clap };

    /** A note-on (velocity > 0) or note-off to send at a sample of the next block. */
    struct NoteEvent
    {
        bool on;
        int note;
        int channel = 1; // 1 to 16
        // The sample offset within the next block.
        uint32_t time = 0;
    };

    /** Event storage the plug-in reads from (input) or pushes into (output). */
    class EventList
    {
    public:
        // The callbacks are captureless lambdas, so they convert to C function pointers and find
        // this object through ctx. Because ctx holds this, the list must stay at one address,
        // which is why copying is deleted.
        EventList()
        {
            input.ctx = this;
            input.size = [] (const clap_input_events* list) { return (uint32_t) self (list->ctx).offsets.size(); };
            input.get = [] (const clap_input_events* list, uint32_t index) -> const clap_event_header*
            {
                auto& events = self (list->ctx);
                // An out-of-range index yields null instead of reading past the storage.
                if (index >= events.offsets.size())
                    return nullptr;
                return reinterpret_cast<const clap_event_header*> (events.bytes.data() + events.offsets[index]);
            };
            output.ctx = this;
            // Copies the event, so the plug-in's own event may go out of scope after the push;
            // every push succeeds.
            output.try_push = [] (const clap_output_events* list, const clap_event_header* event)
            {
                self (list->ctx).add (event);
                return true;
            };
        }

        EventList (const EventList&) = delete;
        EventList& operator= (const EventList&) = delete;

        void add (const clap_event_header* event)
        {
            // The offset is taken before appending, so it marks the start of this event.
            offsets.push_back (bytes.size());
            const auto* first = reinterpret_cast<const uint8_t*> (event);
            // Events are stored back to back, each on an 8-byte boundary.
            bytes.insert (bytes.end(), first, first + event->size);
            // Rounds the end up to a multiple of 8: a 13-byte event at offset 0 pads the storage
            // to 16, and the next event starts at 16.
            bytes.resize ((bytes.size() + 7) / 8 * 8);
        }

        void clear() { bytes.clear(); offsets.clear(); }
        size_t size() const { return offsets.size(); }
        // Unlike input.get, this does not check the index.
        const clap_event_header* at (size_t index) const
        {
            return reinterpret_cast<const clap_event_header*> (bytes.data() + offsets[index]);
        }

        clap_input_events input {};
        clap_output_events output {};

    private:
        static EventList& self (void* context) { return *static_cast<EventList*> (context); }

        // The heap hands out storage aligned for any event.
        std::vector<uint8_t> bytes;
        // offsets[i] is the byte index in bytes where event i starts.
        std::vector<size_t> offsets;
    };

    /** The host side every instance sees: it offers no extensions. */
    inline const clap_host* host()
    {
        // The members are, in order: version, host data, name, vendor, URL, version string, an
        // extension lookup that answers null for every id, and three request callbacks that do
        // nothing. It is static, so the pointer stays valid for every instance.
        static const clap_host theHost {
            CLAP_VERSION, nullptr, "Korvani test host", "Korvani", "https://korvani.app", "1.0",
            [] (const clap_host*, const char*) -> const void* { return nullptr; },
            [] (const clap_host*) {},
            [] (const clap_host*) {},
            [] (const clap_host*) {}
        };
        return &theHost;
    }

    /** One plug-in instance, created, initialised, activated and processing. */
    class Instance
    {
    public:
        // Passed to activate; play always processes exactly kBlockSize frames, the maximum
        // declared there.
        static constexpr double kSampleRate = 48000.0;
        static constexpr uint32_t kBlockSize = 512;

        // Each failing step undoes only the steps that already succeeded: destroy after a failed
        // init or activate, deactivate and then destroy after a failed start_processing.
        Instance (const Library& library, const char* pluginId)
        {
            plugin = library.factory->create_plugin (library.factory, host(), pluginId);
            if (plugin == nullptr)
                throw std::runtime_error ("the factory made no plug-in");
            if (! plugin->init (plugin))
            {
                plugin->destroy (plugin);
                throw std::runtime_error ("init failed");
            }
            if (! plugin->activate (plugin, kSampleRate, 1, kBlockSize))
            {
                plugin->destroy (plugin);
                throw std::runtime_error ("activate failed");
            }
            if (! plugin->start_processing (plugin))
            {
                plugin->deactivate (plugin);
                plugin->destroy (plugin);
                throw std::runtime_error ("start_processing failed");
            }

            // output.data32 points into channelPointers inside this object, so an Instance must
            // not move.
            for (auto& channel : channels)
                channel.assign (kBlockSize, 0.0f);
            channelPointers = { channels[0].data(), channels[1].data() };
            output.data32 = channelPointers.data();
            output.channel_count = 2;
        }

        // Tears down in the reverse order of construction.
        ~Instance()
        {
            plugin->stop_processing (plugin);
            plugin->deactivate (plugin);
            plugin->destroy (plugin);
        }

        Instance (const Instance&) = delete;
        Instance& operator= (const Instance&) = delete;

        template <typename Extension>
        const Extension* extension (const char* id) const
        {
            // Null when the plug-in lacks the extension; the cast trusts that id and type match.
            return static_cast<const Extension*> (plugin->get_extension (plugin, id));
        }

        /** Plays one block with these note events, moves the transport on when
            it plays, and returns the note events the plug-in sent back. */
        std::vector<SentNote> play (const std::vector<NoteEvent>& notes = {}, Dialect dialect = Dialect::midi)
        {
            // Both lists are cleared so the result holds only this block's events.
            inEvents.clear();
            outEvents.clear();
            for (const auto& note : notes)
                addInput (note, dialect);

            clap_event_transport transport {};
            transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
            // Always 4/4 at the current tempo; the playing flag decides whether the plug-in sees a
            // rolling transport.
            transport.flags = (uint32_t) CLAP_TRANSPORT_HAS_TEMPO | (uint32_t) CLAP_TRANSPORT_HAS_BEATS_TIMELINE
                            | (uint32_t) CLAP_TRANSPORT_HAS_TIME_SIGNATURE
                            | (playing ? (uint32_t) CLAP_TRANSPORT_IS_PLAYING : 0u);
            // Beat positions are fixed-point. At ppq 6.5, bar_number is floor(6.5 / 4) = 1 and
            // bar_start is 4 beats scaled by CLAP_BEATTIME_FACTOR.
            transport.song_pos_beats = std::llround (ppq * (double) CLAP_BEATTIME_FACTOR);
            transport.tempo = tempo;
            transport.bar_start = std::llround (std::floor (ppq / 4.0) * 4.0 * (double) CLAP_BEATTIME_FACTOR);
            transport.bar_number = (int32_t) std::floor (ppq / 4.0);
            transport.tsig_num = 4;
            transport.tsig_denom = 4;

            // Cleared every block, so samples left from an earlier block never reach the peak if
            // the plug-in writes nothing.
            for (auto& channel : channels)
                std::fill (channel.begin(), channel.end(), 0.0f);

            clap_process process {};
            process.steady_time = steadyTime;
            process.frames_count = kBlockSize;
            process.transport = &transport;
            process.audio_outputs = &output;
            process.audio_outputs_count = 1;
            process.in_events = &inEvents.input;
            process.out_events = &outEvents.output;
            // Kept for getLastStatus.
            lastStatus = plugin->process (plugin, &process);

            // The steady clock always advances, ppq only while playing: at 120 bpm a block moves
            // it 512 * 120 / 60 / 48000, about 0.0213 beats.
            steadyTime += kBlockSize;
            if (playing)
                ppq += kBlockSize * tempo / 60.0 / kSampleRate;

            for (const auto& channel : channels)
                for (const auto sample : channel)
                    peak = std::max (peak, std::abs (sample));

            return sentNotes();
        }

        /** Saves through the state extension; empty when it refuses. */
        std::vector<uint8_t> saveState() const
        {
            std::vector<uint8_t> saved;
            // Returns how many bytes it took, so a 2500-byte save arrives as writes of 1000, 1000
            // and 500.
            clap_ostream stream { &saved, [] (const clap_ostream* out, const void* data, uint64_t size) -> int64_t
            {
                // Takes at most 1000 bytes at a time, as a host writing to a file may.
                const auto taken = std::min<uint64_t> (size, 1000);
                auto& target = *static_cast<std::vector<uint8_t>*> (out->ctx);
                target.insert (target.end(), static_cast<const uint8_t*> (data), static_cast<const uint8_t*> (data) + taken);
                return (int64_t) taken;
            } };
            const auto* state = extension<clap_plugin_state> (CLAP_EXT_STATE);
            // Answers an empty vector both when the extension is missing and when save reports
            // failure.
            if (state == nullptr || ! state->save (plugin, &stream))
                return {};
            return saved;
        }

        /** Loads through the state extension. */
        bool loadState (const std::vector<uint8_t>& saved)
        {
            // Tracks how far the plug-in has read; it lives only for this call.
            struct Reader { const std::vector<uint8_t>* data; size_t position; } reader { &saved, 0 };
            clap_istream stream { &reader, [] (const clap_istream* in, void* buffer, uint64_t size) -> int64_t
            {
                auto& from = *static_cast<Reader*> (in->ctx);
                // Hands out at most 700 bytes at a time, as a host reading a file may.
                const auto count = (size_t) std::min<uint64_t> ({ size, 700, from.data->size() - from.position });
                std::memcpy (buffer, from.data->data() + from.position, count);
                from.position += count;
                return (int64_t) count;
            } };
            const auto* state = extension<clap_plugin_state> (CLAP_EXT_STATE);
            // False when the plug-in has no state extension.
            return state != nullptr && state->load (plugin, &stream);
        }

        /** The loudest sample played so far. */
        float getPeak() const noexcept { return peak; }
        // Reads as CLAP_PROCESS_ERROR until the first play.
        clap_process_status getLastStatus() const noexcept { return lastStatus; }

        // The host's transport for the next block.
        double ppq = 0.0;
        // Changes made between play calls take effect in the next block's transport.
        double tempo = 120.0;
        bool playing = true;

        const clap_plugin* plugin = nullptr;

    private:
        // Converts channel 1 to 16 into the 0 to 15 that both event forms carry.
        void addInput (const NoteEvent& note, Dialect dialect)
        {
            if (dialect == Dialect::midi)
            {
                clap_event_midi event {};
                event.header = { sizeof (event), note.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
                event.port_index = 0;
                event.data[0] = (uint8_t) ((note.on ? 0x90 : 0x80) | (note.channel - 1));
                event.data[1] = (uint8_t) note.note;
                // A note-off goes out as status 0x80 with velocity 0.
                event.data[2] = (uint8_t) (note.on ? 100 : 0);
                inEvents.add (&event.header);
            }
            else
            {
                clap_event_note event {};
                event.header = { sizeof (event), note.time, CLAP_CORE_EVENT_SPACE_ID,
                                 (uint16_t) (note.on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF), 0 };
                // -1 leaves the note unidentified, so the plug-in matches it by port, channel and
                // key.
                event.note_id = -1;
                event.port_index = 0;
                event.channel = (int16_t) (note.channel - 1);
                event.key = (int16_t) note.note;
                // Normalised to 0 to 1, so it matches the MIDI velocity of 100.
                event.velocity = note.on ? 100.0 / 127.0 : 0.0;
                inEvents.add (&event.header);
            }
        }

        // Skips events outside the core space and MIDI messages other than note-on and note-off.
        std::vector<SentNote> sentNotes() const
        {
            std::vector<SentNote> sent;
            for (size_t i = 0; i < outEvents.size(); ++i)
            {
                const auto* header = outEvents.at (i);
                if (header->space_id != CLAP_CORE_EVENT_SPACE_ID)
                    continue;
                if (header->type == CLAP_EVENT_MIDI)
                {
                    const auto& midi = *reinterpret_cast<const clap_event_midi*> (header);
                    const auto status = midi.data[0] & 0xF0;
                    const auto channel = (midi.data[0] & 0x0F) + 1;
                    if (status == 0x90 || status == 0x80)
                        sent.push_back ({ status == 0x90 && midi.data[2] > 0, midi.data[1], channel, header->time, midi.port_index });
                }
                else if (header->type == CLAP_EVENT_NOTE_ON || header->type == CLAP_EVENT_NOTE_OFF)
                {
                    const auto& note = *reinterpret_cast<const clap_event_note*> (header);
                    // Converts the channel back to 1 to 16.
                    sent.push_back ({ header->type == CLAP_EVENT_NOTE_ON, note.key, note.channel + 1, header->time, (uint16_t) note.port_index });
                }
            }
            return sent;
        }

        EventList inEvents, outEvents;
        // Two channels of kBlockSize samples, the one stereo output port.
        std::vector<float> channels[2];
        std::array<float*, 2> channelPointers {};
        clap_audio_buffer output {};
        int64_t steadyTime = 0;
        // The loudest absolute sample over every block played, never reset.
        float peak = 0.0f;
        clap_process_status lastStatus = (clap_process_status) CLAP_PROCESS_ERROR;
    };
}
