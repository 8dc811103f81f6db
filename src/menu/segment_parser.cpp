#include "menu/segment_parser.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "menu/composition_parser.h"

namespace navelo {

bool IgSegmentParser::feed(const std::uint8_t* data, std::size_t size) {
    while (size > 0 && !stopped_) {
        const std::size_t taken = ring_.push(data, size);
        data += taken;
        size -= taken;
        if (!parseComplete()) return false;
        if (taken == 0 && size > 0) {
            // Cannot happen while complete segments are parsed as they arrive:
            // a segment never needs more than 65538 bytes of the ring.
            menu_.problems.push_back("Segment buffer overflow: payload bytes dropped");
            return true;
        }
    }
    return !stopped_;
}

bool IgSegmentParser::parseComplete() {
    while (!stopped_ && ring_.buffered() >= 3) {
        const std::uint8_t type = ring_.peek(0);
        const std::uint16_t length = static_cast<std::uint16_t>((ring_.peek(1) << 8) | ring_.peek(2));
        if (ring_.buffered() < 3u + length) break;
        ring_.drop(3);
        const std::uint64_t end = ring_.consumed() + length;
        fileSegment(type, length);
        // Whatever a filer left unread of the segment is passed over.
        if (ring_.consumed() < end) ring_.drop(static_cast<std::size_t>(end - ring_.consumed()));
        ++segments_;
        if (type == static_cast<std::uint8_t>(SegmentType::EndOfDisplaySet) && endOfDisplaySet_ && !endOfDisplaySet_()) {
            stopped_ = true;
        }
    }
    return !stopped_;
}

void IgSegmentParser::finish() {
    if (stopped_ || ring_.buffered() == 0) return;
    const std::size_t left = ring_.buffered();
    if (left < 3) {
        menu_.problems.push_back(fmt::format("Stream ends inside a segment header ({} bytes left over)", left));
    } else {
        const unsigned type = ring_.peek(0);
        const unsigned length = (ring_.peek(1) << 8) | ring_.peek(2);
        menu_.problems.push_back(fmt::format("Segment type {:02X} cut short: {} of {} bytes in the stream", type,
                                             left - 3, length));
    }
    ring_.drop(left);
}

void IgSegmentParser::dataLost(std::uint64_t bytes, std::uint64_t from, std::uint64_t at) {
    std::string what = fmt::format("IG data lost: {} bytes between byte {} and byte {} of the stream file", bytes, from, at);
    const std::size_t left = ring_.buffered();
    if (left >= 3) {
        const unsigned type = ring_.peek(0);
        const unsigned length = (ring_.peek(1) << 8) | ring_.peek(2);
        what += fmt::format("; the segment they cut (type {:02X}, {} of {} bytes) is left out", type, left - 3, length);
    } else if (left > 0) {
        what += fmt::format("; a cut segment header ({} bytes) is left out", left);
    }
    menu_.problems.push_back(std::move(what));
    ring_.drop(left);
}

std::uint8_t IgSegmentParser::u8() {
    const std::uint8_t v = ring_.peek(0);
    ring_.drop(1);
    return v;
}
std::uint16_t IgSegmentParser::u16() {
    const std::uint16_t v = static_cast<std::uint16_t>((ring_.peek(0) << 8) | ring_.peek(1));
    ring_.drop(2);
    return v;
}
std::uint32_t IgSegmentParser::u24() {
    const std::uint32_t v = (static_cast<std::uint32_t>(ring_.peek(0)) << 16) | (ring_.peek(1) << 8) | ring_.peek(2);
    ring_.drop(3);
    return v;
}

std::uint64_t IgSegmentParser::u40() {
    std::uint64_t v = 0;
    for (int i = 0; i < 5; ++i) v = (v << 8) | u8();
    return v;
}

std::uint32_t IgSegmentParser::copyToResource(std::size_t size) {
    const auto position = static_cast<std::uint32_t>(menu_.resource.size());
    ring_.take(size, menu_.resource);
    return position;
}

void IgSegmentParser::copyOver(std::uint32_t position, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) menu_.resource[position + i] = u8();
}

void IgSegmentParser::fileSegment(std::uint8_t type, std::uint16_t length) {
    switch (static_cast<SegmentType>(type)) {
        case SegmentType::Palette: palette(length); break;
        case SegmentType::Object: object(length); break;
        case SegmentType::Composition: composition(length); break;
        default: break;  // end of display set and other kinds carry nothing we keep
    }
}

void IgSegmentParser::palette(std::uint16_t length) {
    if (length < 2) {
        menu_.problems.push_back(fmt::format("Palette segment of {} bytes is too short", length));
        return;
    }
    const std::uint8_t id = u8();
    const std::uint8_t version = u8();
    if (menu_.palettes.size() < id + 1u) menu_.palettes.resize(id + 1u);
    if (paletteRoom_.size() < id + 1u) paletteRoom_.resize(id + 1u);
    PaletteSegmentRef& ref = menu_.palettes[id];
    ref.palette_id = id;
    ref.palette_version_number = version;
    ref.length = static_cast<std::uint16_t>(length - 2);
    // A later copy replaces the earlier one; where it fits it takes its place,
    // so that a stream repeating its display sets does not grow the resource.
    if (ref.occurred && ref.length <= paletteRoom_[id]) {
        copyOver(ref.file_position, ref.length);
    } else {
        ref.file_position = copyToResource(ref.length);
        paletteRoom_[id] = ref.length;
    }
    ref.occurred = true;
}

void IgSegmentParser::object(std::uint16_t length) {
    if (length < 4) {
        menu_.problems.push_back(fmt::format("Object segment of {} bytes is too short", length));
        return;
    }
    const std::uint16_t id = u16();
    if (menu_.objects.size() < id + 1u) menu_.objects.resize(id + 1u);
    TIGobject& object = menu_.objects[id];
    object.object_id = id;
    if (object.fragment_count < UINT32_MAX) ++object.fragment_count;
    // The menu shows the object's first definition; a later display set's copy is counted, not kept.
    if (objectComplete(id)) return;
    ObjectFragment fragment;
    fragment.object_version_number = u8();
    fragment.sequence_flags = static_cast<std::uint8_t>(u8() >> 6);
    std::size_t dataSize = length - 4u;
    if (fragment.sequence_flags & 2u) {
        if (length < 11) {
            menu_.problems.push_back(fmt::format("Object {:04X}: first segment of {} bytes is too short", id, length));
            return;
        }
        const std::uint32_t declared = u24();
        if (declared < 4) menu_.problems.push_back(fmt::format("Object {:04X}: data length {} is too short", id, declared));
        object.object_data_length = declared >= 4 ? declared - 4 : 0;
        object.object_width = u16();
        object.object_height = u16();
        dataSize = length - 11u;
    }
    fragment.length = static_cast<std::uint32_t>(dataSize);
    fragment.file_position = copyToResource(dataSize);
    object.fragments.push_back(fragment);
    // Complete with its last fragment, or once it holds all the data its first one announced.
    std::uint64_t held = 0;
    bool started = false;
    for (const auto& f : object.fragments) {
        held += f.length;
        started = started || (f.sequence_flags & 2u) != 0;
    }
    if ((fragment.sequence_flags & 1u) || (started && held >= object.object_data_length)) {
        if (objectComplete_.size() < id + 1u) objectComplete_.resize(id + 1u);
        objectComplete_[id] = true;
    }
}

void IgSegmentParser::composition(std::uint16_t length) {
    TIGSc& c = menu_.composition;
    if (length < 9) {
        menu_.problems.push_back(fmt::format("Interactive composition segment of {} bytes is too short", length));
        return;
    }
    c.video_width = u16();
    c.video_height = u16();
    c.frame_rate = static_cast<std::uint8_t>(u8() >> 4);
    c.composition_number = u16();
    c.composition_state = static_cast<std::uint8_t>(u8() >> 6);
    ++c.composition_segment_count;
    CompositionSegmentRef ref;
    ref.sequence_flags = static_cast<std::uint8_t>(u8() >> 6);
    std::size_t header = 9;
    if (ref.sequence_flags & 2u) {
        if (length < header + 4) {
            menu_.problems.push_back("Interactive composition segment cut inside its header");
            return;
        }
        c.interactive_composition_length = u24();
        c.stream_model = u8();
        header += 4;
        if ((c.stream_model & 0x80u) == 0) {
            if (length < header + 10) {
                menu_.problems.push_back("Interactive composition segment cut inside its time-out fields");
                return;
            }
            c.composition_time_out_pts = u40();
            c.selection_time_out_pts = u40();
            header += 10;
        }
        if (length < header + 4) {
            menu_.problems.push_back("Interactive composition segment cut inside its header");
            return;
        }
        c.user_time_out_duration = u24();
        c.number_of_pages = u8();
        header += 4;
        c.pages.assign(c.number_of_pages, TPage{});
        menu_.pageButtons.assign(c.number_of_pages, TPageButton{});
    }
    // Only the first composition's pages are shown: the data of later ones
    // (a repeated display set, most often) is passed over, not kept.
    if (!c.segments.empty() && (ref.sequence_flags & 2u)) firstCompositionDone_ = true;
    if (firstCompositionDone_) return;
    ref.length = static_cast<std::uint32_t>(length - header);
    ref.file_position = copyToResource(ref.length);
    c.segments.push_back(ref);
    if (ref.sequence_flags & 1u) firstCompositionDone_ = true;
}

IgMenu parseIgSegments(std::span<const std::uint8_t> bytes) {
    IgMenu menu;
    menu.resource.reserve(bytes.size());
    IgSegmentParser parser(menu);
    // Fed in packet-sized pieces, as the transport stream delivers them.
    constexpr std::size_t kPiece = 184;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        parser.feed(bytes.data() + at, std::min(kPiece, bytes.size() - at));
    }
    parser.finish();
    buildPages(menu);
    return menu;
}

}  // namespace navelo
