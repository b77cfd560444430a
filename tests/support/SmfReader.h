/*
 * Decodes a whole MIDI file held in memory into its header fields and tracks, and throws
 * std::runtime_error at the first thing that does not fit. read() walks the chunks and
 * readEvents() the events of one track; both move the same m_pos through byte(), which checks the
 * end of the data. Because the position is never reset, a reader serves for one read().
 */
#pragma once
// A reader of standard MIDI files of its own, written from the file format alone,
// so that an export is checked against what another program would decode, and
// that reads what another program wrote.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

struct SmfEvent {
    int time = 0;             // absolute ticks
    int status = 0;           // the status in force, explicit or running
    bool explicitStatus = false;
    Bytes data;               // the data bytes; for a meta event its type, then its data
};

struct SmfTrack {
    std::uint32_t length = 0;
    Bytes raw;
    std::vector<SmfEvent> events;
};

struct SmfFile {
    Bytes header;             // the 14 bytes of the header chunk
    int format = -1;
    // The number the header claims; read() goes by the chunks it finds, so a test can compare it
    // with tracks.size().
    int trackCount = -1;
    int division = -1;
    std::vector<SmfTrack> tracks;
};

class SmfReader {
public:
    explicit SmfReader(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {}

    SmfFile read()
    {
        SmfFile file;
        // A file shorter than 14 bytes gives what it has here, and the reads below then throw.
        file.header.assign(m_bytes.begin(), m_bytes.begin() + std::min<std::size_t>(14, m_bytes.size()));
        expectTag("MThd");
        if (u32() != 6)
            throw std::runtime_error("header length");
        file.format = u16();
        file.trackCount = u16();
        file.division = u16();
        while (m_pos < m_bytes.size()) {
            expectTag("MTrk");
            SmfTrack track;
            track.length = u32();
            const std::size_t end = m_pos + track.length;
            // Checked before the copy below, whose iterators would otherwise run past m_bytes.
            if (end > m_bytes.size())
                throw std::runtime_error("track runs past the file");
            track.raw.assign(m_bytes.begin() + static_cast<long>(m_pos), m_bytes.begin() + static_cast<long>(end));
            readEvents(track, end);
            // An event whose bytes cross the track's end leaves the loop with m_pos beyond it, and
            // is caught here.
            if (m_pos != end)
                throw std::runtime_error("track length disagrees with its events");
            file.tracks.push_back(std::move(track));
        }
        return file;
    }

private:
    void readEvents(SmfTrack& track, std::size_t end)
    {
        int time = 0;
        // Time and running status start afresh in each track; 0 means that no status is in force.
        int running = 0;
        bool ended = false;
        while (m_pos < end) {
            if (ended)
                throw std::runtime_error("event after the end of track");
            SmfEvent event;
            time += varLen();
            event.time = time;
            // With the high bit set this is a status byte. Otherwise it is already the first data
            // byte of an event under running status, and is kept for data() to return. After 90 3C
            // 40, the bytes 00 3E 40 are a delta of 0 and another 90 event with the data 3E 40.
            int first = byte();
            if (first & 0x80) {
                event.explicitStatus = true;
                running = first;
                first = -1;
            } else if (running == 0) {
                throw std::runtime_error("running status without a status");
            }
            event.status = running;
            auto data = [&] {
                if (first >= 0) {
                    const int value = first;
                    first = -1;
                    return value;
                }
                return byte();
            };
            if (running == 0xFF) {
                event.data.push_back(static_cast<std::uint8_t>(byte()));
                const int length = varLen();
                for (int i = 0; i < length; ++i)
                    event.data.push_back(static_cast<std::uint8_t>(byte()));
                // 0x2F is the end of track: a further event before the track's end throws, and so
                // does a track that has none.
                ended = event.data[0] == 0x2F;
                running = 0;  // meta events cancel running status
            } else if (running == 0xF0 || running == 0xF7) {
                // A system-exclusive message: its length, then its bytes.
                const int length = varLen();
                for (int i = 0; i < length; ++i)
                    event.data.push_back(static_cast<std::uint8_t>(byte()));
                running = 0;
            } else {
                const int kind = running & 0xF0;
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
                // channel messages two.
                const int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                for (int i = 0; i < count; ++i)
                    event.data.push_back(static_cast<std::uint8_t>(data()));
            }
            track.events.push_back(event);
        }
        if (!ended)
            throw std::runtime_error("track without end");
    }

    int byte()
    {
        if (m_pos >= m_bytes.size())
            throw std::runtime_error("file ends early");
        return m_bytes[m_pos++];
    }
    int varLen()
    {
        // Each byte adds seven bits, the highest first, and its top bit says that another follows:
        // 81 48 gives 1 * 128 + 72 = 200. Four bytes make at most 28 bits, which fit an int.
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = byte();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        throw std::runtime_error("variable-length quantity longer than four bytes");
    }
    std::uint32_t u32()
    {
        // The highest byte comes first: 00 00 01 02 gives 258.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint32_t>(byte());
        return value;
    }
    int u16() { return byte() << 8 | byte(); }
    void expectTag(const char* tag)
    {
        for (int i = 0; i < 4; ++i)
            if (byte() != tag[i])
                throw std::runtime_error(std::string("missing ") + tag);
    }

    Bytes m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace testing_support
