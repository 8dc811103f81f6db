#include "sample_clip.h"

#include "sample_menu.h"

#include <algorithm>
#include <array>

namespace navelo::sample {
namespace {

constexpr std::uint16_t kPatPID = 0x0000;
constexpr std::uint16_t kPmtPID = 0x0100;
constexpr std::uint16_t kPcrPID = 0x1001;
constexpr std::uint16_t kVideoPID = 0x1011;
constexpr std::uint16_t kAudioPID = 0x1100;
constexpr std::uint16_t kPgPID = 0x1200;

constexpr std::uint32_t kFramesPerSecond = 24;
constexpr std::uint32_t kTicksPerFrame = 90000 / kFramesPerSecond * 1001 / 1000;  // 23.976 Hz, rounded
constexpr std::uint32_t kAudioPesPerSecond = 50;
constexpr std::uint32_t kGopFrames = 12;

// Application types of clips, and the kinds of stream an EP map indexes.
constexpr std::uint8_t kMainMovie = 1, kSubMenu = 5, kSubStreams = 7;
constexpr std::uint8_t kEpVideo = 1, kEpAudio = 3, kEpIg = 5;

void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}
void patch32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void text(std::vector<std::uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// MPEG-2 sections end with this CRC (polynomial 0x04C11DB7, no reflection).
std::uint32_t crc32(const std::vector<std::uint8_t>& data, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= static_cast<std::uint32_t>(data[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

class Muxer {
public:
    std::vector<std::uint8_t> bytes;

    // One source packet; the payload is stuffed out to 184 bytes with an adaptation field.
    void packet(std::uint16_t pid, const std::uint8_t* payload, std::size_t size, bool start,
                const std::uint64_t* pcr = nullptr) {
        std::array<std::uint8_t, 192> p{};
        const std::uint32_t arrival = arrival_;
        arrival_ += 1500;
        p[0] = static_cast<std::uint8_t>((arrival >> 24) & 0x3F);
        p[1] = static_cast<std::uint8_t>(arrival >> 16);
        p[2] = static_cast<std::uint8_t>(arrival >> 8);
        p[3] = static_cast<std::uint8_t>(arrival);
        p[4] = 0x47;
        p[5] = static_cast<std::uint8_t>((start ? 0x40 : 0) | (pid >> 8));
        p[6] = static_cast<std::uint8_t>(pid);
        std::uint8_t& counter = counters_[pid];
        const bool adaptation = size < 184 || pcr != nullptr;
        p[7] = static_cast<std::uint8_t>((adaptation ? 0x20 : 0) | (size > 0 ? 0x10 : 0) | (counter & 0x0F));
        if (size > 0) ++counter;
        std::size_t at = 8;
        if (adaptation) {
            const std::size_t length = 183 - size;
            p[8] = static_cast<std::uint8_t>(length);
            at = 9;
            if (length > 0) {
                p[9] = pcr ? 0x10 : 0x00;
                at = 10;
                if (pcr) {
                    const std::uint64_t base = *pcr;
                    p[10] = static_cast<std::uint8_t>(base >> 25);
                    p[11] = static_cast<std::uint8_t>(base >> 17);
                    p[12] = static_cast<std::uint8_t>(base >> 9);
                    p[13] = static_cast<std::uint8_t>(base >> 1);
                    p[14] = static_cast<std::uint8_t>(((base & 1) << 7) | 0x7E);
                    p[15] = 0;
                    at = 16;
                }
                std::fill(p.begin() + static_cast<std::ptrdiff_t>(at), p.begin() + static_cast<std::ptrdiff_t>(192 - size), 0xFF);
            }
        }
        std::copy(payload, payload + size, p.end() - static_cast<std::ptrdiff_t>(size));
        bytes.insert(bytes.end(), p.begin(), p.end());
    }

    // A PES packet split over packets of 184 bytes, the last one stuffed.
    void pes(std::uint16_t pid, std::uint8_t streamId, const std::vector<std::uint8_t>& data, std::uint32_t pts,
             std::int64_t dts = -1) {
        std::vector<std::uint8_t> h = {0, 0, 1, streamId, 0, 0, 0x81, static_cast<std::uint8_t>(dts >= 0 ? 0xC0 : 0x80),
                                       static_cast<std::uint8_t>(dts >= 0 ? 10 : 5)};
        timestamp(h, dts >= 0 ? 3 : 2, pts);
        if (dts >= 0) timestamp(h, 1, static_cast<std::uint32_t>(dts));
        h.insert(h.end(), data.begin(), data.end());
        const std::size_t length = h.size() - 6;
        h[4] = static_cast<std::uint8_t>(length >> 8);
        h[5] = static_cast<std::uint8_t>(length);
        for (std::size_t at = 0; at < h.size(); at += 184) {
            packet(pid, h.data() + at, std::min<std::size_t>(184, h.size() - at), at == 0);
        }
    }

    void section(std::uint16_t pid, std::vector<std::uint8_t> body) {
        put32(body, crc32(body, 0));
        std::vector<std::uint8_t> payload = {0};  // pointer field
        payload.insert(payload.end(), body.begin(), body.end());
        payload.resize(184, 0xFF);
        packet(pid, payload.data(), payload.size(), true);
    }

    void pcr(std::uint64_t base) { packet(kPcrPID, nullptr, 0, false, &base); }

private:
    static void timestamp(std::vector<std::uint8_t>& h, int prefix, std::uint32_t t) {
        h.push_back(static_cast<std::uint8_t>((prefix << 4) | 1));  // bit 32 stays 0
        h.push_back(static_cast<std::uint8_t>(t >> 22));
        h.push_back(static_cast<std::uint8_t>(((t >> 15) & 0x7F) << 1 | 1));
        h.push_back(static_cast<std::uint8_t>(t >> 7));
        h.push_back(static_cast<std::uint8_t>((t & 0x7F) << 1 | 1));
    }

    std::uint32_t arrival_ = 0;
    std::array<std::uint8_t, 0x2000> counters_{};
};

std::vector<std::uint8_t> patSection() {
    std::vector<std::uint8_t> s = {0x00, 0xB0, 13, 0x00, 0x00, 0xC1, 0x00, 0x00};
    put16(s, 1);              // program 1
    put16(s, 0xE000 | kPmtPID);
    return s;
}

// One elementary stream of a clip: its PID, its coding type (the same code in
// the program map and in the clip information) and its coding information.
struct ClipStream {
    std::uint16_t pid;
    std::uint8_t type;
    std::vector<std::uint8_t> attributes;  // the coding information after the type byte
};

// The menu background's streams: 1080p 23.976 16:9 video, stereo 48 kHz LPCM, a subtitle and the menu.
const std::vector<ClipStream>& menuStreams() {
    static const std::vector<ClipStream> streams = {{kVideoPID, 0x1B, {0x61, 0x30}},
                                                    {kAudioPID, 0x80, {0x31, 'e', 'n', 'g'}},
                                                    {kPgPID, 0x90, {'e', 'n', 'g'}},
                                                    {kIgPID, 0x91, {'e', 'n', 'g'}}};
    return streams;
}

std::vector<std::uint8_t> pmtSection(const std::vector<ClipStream>& list) {
    std::vector<std::uint8_t> streams;
    for (const auto& s : list) {
        streams.push_back(s.type);
        put16(streams, 0xE000 | s.pid);
        put16(streams, 0xF000);
    }
    std::vector<std::uint8_t> s = {0x02, 0, 0, 0x00, 0x01, 0xC1, 0x00, 0x00};
    put16(s, 0xE000 | kPcrPID);
    put16(s, 0xF000 | 6);
    s.insert(s.end(), {0x05, 0x04, 'H', 'D', 'M', 'V'});  // registration descriptor
    s.insert(s.end(), streams.begin(), streams.end());
    const std::size_t length = s.size() - 3 + 4;
    s[1] = static_cast<std::uint8_t>(0xB0 | (length >> 8));
    s[2] = static_cast<std::uint8_t>(length);
    return s;
}

// A picture: an access unit delimiter, then filler bytes that vary with the frame.
std::vector<std::uint8_t> videoFrame(std::uint32_t frame, bool intra) {
    std::vector<std::uint8_t> d = {0, 0, 0, 1, 0x09, static_cast<std::uint8_t>(intra ? 0x10 : 0x30)};
    const std::size_t size = intra ? 3000 : 900;
    for (std::size_t i = 0; d.size() < size; ++i) d.push_back(static_cast<std::uint8_t>(0x20 + (frame * 7 + i) % 90));
    return d;
}

// An LPCM audio PES: the 4-byte header (stereo, 48 kHz, 16 bits), then
// 1/50 s of a quiet tone's samples.
std::vector<std::uint8_t> audioFrame(std::uint32_t index) {
    constexpr std::uint32_t samples = 48000 / kAudioPesPerSecond;
    std::vector<std::uint8_t> d;
    put16(d, samples * 4);
    d.push_back(0x31);
    d.push_back(0x40);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const std::int32_t phase = static_cast<std::int32_t>((index * samples + i) % 100);
        const std::int16_t v = static_cast<std::int16_t>((phase < 50 ? phase : 100 - phase) * 40 - 1000);
        put16(d, static_cast<std::uint16_t>(v));
        put16(d, static_cast<std::uint16_t>(v));
    }
    return d;
}

std::vector<std::uint8_t> segment(std::uint8_t type, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> s = {type};
    put16(s, static_cast<std::uint32_t>(body.size()));
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

// A subtitle shown for one second: a 96 x 8 bar with a border, as the PG
// segments PCS, WDS, PDS, ODS and END of one display set, and a clearing set.
std::vector<std::vector<std::uint8_t>> subtitleShow(bool show) {
    std::vector<std::uint8_t> pcs;
    put16(pcs, 1920);
    put16(pcs, 1080);
    pcs.push_back(0x10);  // frame rate
    put16(pcs, show ? 0 : 1);  // composition number
    pcs.push_back(show ? 0x80 : 0x00);  // epoch start / normal
    pcs.push_back(0);
    pcs.push_back(0);  // palette id
    pcs.push_back(show ? 1 : 0);
    if (show) {
        put16(pcs, 0);  // object id
        pcs.push_back(0);  // window id
        pcs.push_back(0);
        put16(pcs, 912);
        put16(pcs, 960);
    }
    std::vector<std::uint8_t> wds = {1, 0};
    put16(wds, 912);
    put16(wds, 960);
    put16(wds, 96);
    put16(wds, 8);
    std::vector<std::vector<std::uint8_t>> out = {segment(0x16, pcs), segment(0x17, wds)};
    if (show) {
        const std::vector<std::uint8_t> pds = {0, 0, 1, 235, 128, 128, 255, 2, 16, 128, 128, 255};
        out.push_back(segment(0x14, pds));
        std::vector<std::uint8_t> rle;
        for (int y = 0; y < 8; ++y) {
            const std::uint8_t colour = (y == 0 || y == 7) ? 2 : 1;
            rle.insert(rle.end(), {0x00, static_cast<std::uint8_t>(0xC0 | (96 >> 8)), 96, colour});
            rle.insert(rle.end(), {0x00, 0x00});  // end of line
        }
        std::vector<std::uint8_t> ods;
        put16(ods, 0);
        ods.push_back(0);
        ods.push_back(0xC0);  // first and last in sequence
        const std::uint32_t dataLength = static_cast<std::uint32_t>(rle.size() + 4);
        ods.push_back(static_cast<std::uint8_t>(dataLength >> 16));
        put16(ods, dataLength & 0xFFFF);
        put16(ods, 96);
        put16(ods, 8);
        ods.insert(ods.end(), rle.begin(), rle.end());
        out.push_back(segment(0x15, ods));
    }
    out.push_back(segment(0x80, {}));
    return out;
}

std::vector<std::uint8_t> clipInformation(std::uint8_t applicationType, std::uint32_t start, std::uint32_t length,
                                          std::uint32_t packets, const std::vector<ClipStream>& streams,
                                          std::uint16_t epPID, std::uint8_t epType,
                                          const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entryPoints) {
    std::vector<std::uint8_t> b;
    text(b, "HDMV0200");
    for (int i = 0; i < 5; ++i) put32(b, 0);
    b.resize(b.size() + 12, 0);
    // ClipInfo
    const std::size_t clipInfo = b.size();
    put32(b, 0);
    put16(b, 0);
    b.push_back(1);  // Clip_stream_type
    b.push_back(applicationType);
    put32(b, 0);     // no ATC delta
    put32(b, 6000000);
    put32(b, packets);
    b.resize(b.size() + 128, 0);
    put16(b, 30);  // TS_type_info_length
    b.push_back(0x80);
    text(b, "HDMV");
    b.resize(b.size() + 9 + 16, 0);
    patch32(b, clipInfo, static_cast<std::uint32_t>(b.size() - clipInfo - 4));
    // SequenceInfo: one ATC sequence with one STC sequence
    patch32(b, 8, static_cast<std::uint32_t>(b.size()));
    const std::size_t sequence = b.size();
    put32(b, 0);
    b.push_back(0);
    b.push_back(1);
    put32(b, 0);
    b.push_back(1);
    b.push_back(0);
    put16(b, kPcrPID);
    put32(b, 0);
    put32(b, start);
    put32(b, start + length);
    patch32(b, sequence, static_cast<std::uint32_t>(b.size() - sequence - 4));
    // ProgramInfo: one program sequence of four streams
    patch32(b, 12, static_cast<std::uint32_t>(b.size()));
    const std::size_t program = b.size();
    put32(b, 0);
    put16(b, 1);
    put32(b, 0);
    put16(b, kPmtPID);
    b.push_back(static_cast<std::uint8_t>(streams.size()));
    b.push_back(0);
    for (const auto& s : streams) {
        put16(b, s.pid);
        b.push_back(21);
        b.push_back(s.type);
        std::vector<std::uint8_t> attributes = s.attributes;
        attributes.resize(20, 0);
        b.insert(b.end(), attributes.begin(), attributes.end());
    }
    patch32(b, program, static_cast<std::uint32_t>(b.size() - program - 4));
    // CPI: the EP map of the video, one coarse entry and a fine entry per GOP
    patch32(b, 16, static_cast<std::uint32_t>(b.size()));
    const std::size_t cpi = b.size();
    put32(b, 0);
    put16(b, 1);  // EP map
    const std::size_t epMap = b.size();
    b.push_back(0);
    b.push_back(1);
    const std::uint32_t coarse = 1;
    const auto fine = static_cast<std::uint32_t>(entryPoints.size());
    put16(b, epPID);
    put16(b, (static_cast<std::uint32_t>(epType) << 2) | (coarse >> 14));
    put16(b, ((coarse & 0x3FFF) << 2) | (fine >> 16));
    put16(b, fine & 0xFFFF);
    put32(b, static_cast<std::uint32_t>(b.size() + 4 - epMap));
    const std::size_t table = b.size();
    put32(b, 0);  // EP_fine_table_start_address
    put32(b, (0u << 14) | ((entryPoints.front().first >> 19) & 0x3FFF));
    put32(b, entryPoints.front().second);
    patch32(b, table, static_cast<std::uint32_t>(b.size() - table));
    for (const auto& [pts, spn] : entryPoints) put32(b, (1u << 28) | (((pts >> 9) & 0x7FF) << 17) | (spn & 0x1FFFF));
    patch32(b, cpi, static_cast<std::uint32_t>(b.size() - cpi - 4));
    // ClipMark: empty
    patch32(b, 20, static_cast<std::uint32_t>(b.size()));
    put32(b, 0);
    return b;
}

}  // namespace

SampleClip sampleClip() {
    const std::uint32_t presentationStart = kSampleClipStart;
    const std::uint32_t length = kSampleClipLength;
    Muxer mux;
    const std::uint32_t firstPts = presentationStart * 2;  // 90 kHz
    const std::uint32_t frames = length / 45 * kFramesPerSecond / 1000;
    mux.section(kPatPID, patSection());
    mux.section(kPmtPID, pmtSection(menuStreams()));
    const auto subtitleOn = subtitleShow(true);
    const auto subtitleOff = subtitleShow(false);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entryPoints;
    std::uint32_t audioSent = 0;
    for (std::uint32_t f = 0; f < frames; ++f) {
        const std::uint32_t pts = firstPts + f * kTicksPerFrame;
        if (f % 6 == 0) mux.pcr(std::uint64_t{pts} - 9000);
        const bool intra = f % kGopFrames == 0;
        if (intra) entryPoints.emplace_back(pts, static_cast<std::uint32_t>(mux.bytes.size() / 192));
        mux.pes(kVideoPID, 0xE0, videoFrame(f, intra), pts + 3003, pts);
        // Audio keeps pace with the pictures.
        while (audioSent * 90000 / kAudioPesPerSecond <= (f + 1) * kTicksPerFrame) {
            mux.pes(kAudioPID, 0xBD, audioFrame(audioSent), firstPts + audioSent * 90000 / kAudioPesPerSecond);
            ++audioSent;
        }
        // The menu's display set comes with the first picture.
        if (f == 0) {
            for (const auto& m : sampleMenuSegments()) {
                mux.pes(kIgPID, 0xBD, m.bytes, pts + 3003, m.withDts ? std::int64_t{pts} : -1);
            }
        }
        // The subtitle comes at a quarter of the clip and goes at three quarters.
        if (f == frames / 4 || f == frames * 3 / 4) {
            for (const auto& s : (f == frames / 4 ? subtitleOn : subtitleOff)) mux.pes(kPgPID, 0xBD, s, pts);
        }
        if (f % 48 == 0) {
            mux.section(kPatPID, patSection());
            mux.section(kPmtPID, pmtSection(menuStreams()));
        }
    }
    const auto packets = static_cast<std::uint32_t>(mux.bytes.size() / 192);
    return {std::move(mux.bytes), clipInformation(kMainMovie, presentationStart, length, packets, menuStreams(), kVideoPID, kEpVideo, entryPoints)};
}

namespace {

// The payload of one access unit of a stream, enough for a demultiplexer to
// tell what it carries: an AVC access unit delimiter, an LPCM header, an AC-3
// sync word or an END segment of a graphics stream, then filler.
std::vector<std::uint8_t> accessUnit(std::uint8_t type) {
    switch (type) {
        case 0x1B: {
            std::vector<std::uint8_t> d = {0, 0, 0, 1, 0x09, 0x10};
            d.resize(240, 0x5A);
            return d;
        }
        case 0x80: {
            std::vector<std::uint8_t> d;
            put16(d, 960 * 4);
            d.push_back(0x31);
            d.push_back(0x40);
            d.resize(4 + 960 * 4, 0);  // 1/50 s of silence
            return d;
        }
        case 0x90:
        case 0x91: return {0x80, 0, 0};
        default: {
            std::vector<std::uint8_t> d = {0x0B, 0x77};
            d.resize(192, 0);
            return d;
        }
    }
}

// A clip of a few packets: the program tables, a PCR, and one access unit of
// each stream (for a menu stream, its display set) at the start of its
// presentation time. Its clip information
// gives the whole stretch of presentation time the PlayLists play.
SampleClip smallClip(std::uint8_t applicationType, std::uint32_t length, const std::vector<ClipStream>& streams,
                     const std::vector<MenuSegment>& menu = {}) {
    Muxer mux;
    const std::uint32_t firstPts = kSampleClipStart * 2;  // 90 kHz
    mux.section(kPatPID, patSection());
    mux.section(kPmtPID, pmtSection(streams));
    mux.pcr(std::uint64_t{firstPts} - 9000);
    const std::uint32_t entry = static_cast<std::uint32_t>(mux.bytes.size() / 192);
    for (const auto& s : streams) {
        // A menu stream carries its display set, one segment per PES packet.
        if (s.type == 0x91 && !menu.empty()) {
            for (const auto& m : menu) mux.pes(s.pid, 0xBD, m.bytes, firstPts + 3003, m.withDts ? std::int64_t{firstPts} : -1);
            continue;
        }
        const bool video = s.type == 0x1B;
        mux.pes(s.pid, video ? 0xE0 : 0xBD, accessUnit(s.type), video ? firstPts + 3003 : firstPts,
                video ? std::int64_t{firstPts} : -1);
    }
    const auto packets = static_cast<std::uint32_t>(mux.bytes.size() / 192);
    const ClipStream& indexed = streams.front();
    const std::uint8_t epType = indexed.type == 0x1B ? kEpVideo : indexed.type == 0x91 ? kEpIg : kEpAudio;
    return {std::move(mux.bytes), clipInformation(applicationType, kSampleClipStart, length, packets, streams, indexed.pid,
                                                  epType, {{firstPts, entry}})};
}

// Video, English Dolby Digital 5.1, Japanese LPCM stereo, English and Japanese subtitles.
std::vector<ClipStream> featureStreams() {
    return {{kVideoPID, 0x1B, {0x61, 0x30}},
            {kAudioPID, 0x81, {0x61, 'e', 'n', 'g'}},
            {kAudioPID + 1, 0x80, {0x31, 'j', 'p', 'n'}},
            {kPgPID, 0x90, {'e', 'n', 'g'}},
            {kPgPID + 1, 0x90, {'j', 'p', 'n'}}};
}

}  // namespace

std::vector<NamedClip> featureClips() {
    // The last part also carries French DD+ audio, a 720p picture-in-picture
    // video and its English subtitle.
    std::vector<ClipStream> last = featureStreams();
    last.push_back({kAudioPID + 2, 0x84, {0x61, 'f', 'r', 'a'}});
    last.push_back({kPgPID + 2, 0x90, {'e', 'n', 'g'}});
    last.push_back({kPipVideoPID, 0x1B, {0x51, 0x30}});
    auto commentary = [](const char* language) {
        return std::vector<ClipStream>{{kCommentaryPID, 0xA1, {0x31, static_cast<std::uint8_t>(language[0]),
                                                               static_cast<std::uint8_t>(language[1]),
                                                               static_cast<std::uint8_t>(language[2])}}};
    };
    return {
        {"00001", smallClip(kMainMovie, kPart1Length, featureStreams())},
        {"00002", smallClip(kMainMovie, kPart2Length, featureStreams())},
        {"00003", smallClip(kMainMovie, kPart3Length, last)},
        {"00004", smallClip(kMainMovie, kPart1Length, featureStreams())},
        {"00005", smallClip(kMainMovie, kPart1Length, featureStreams())},
        {"00007", smallClip(kSubMenu, kPopUpLength, {{kIgPID, 0x91, {'e', 'n', 'g'}}}, samplePopUpMenuSegments())},
        {"00008", smallClip(kSubStreams, kPart3Length, commentary("eng"))},
        {"00009", smallClip(kSubStreams, kPart3Length, commentary("fra"))},
    };
}

}  // namespace navelo::sample
