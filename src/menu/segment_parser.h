#pragma once
// Cuts IG segments out of the payload byte stream and files them: palette
// entries, object data and composition data go to the menu's resource bytes,
// with references to them in the palette, object and composition lists.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "menu/ig_model.h"
#include "menu/segment_ring.h"

namespace navelo {

enum class SegmentType : std::uint8_t {
    Palette = 0x14,
    Object = 0x15,
    Composition = 0x18,
    EndOfDisplaySet = 0x80,
};

class IgSegmentParser {
public:
    explicit IgSegmentParser(IgMenu& menu) : menu_(menu) {}

    // Called at each end-of-display-set segment; returning false stops the parse.
    void onEndOfDisplaySet(std::function<bool()> call) { endOfDisplaySet_ = std::move(call); }

    // Appends payload bytes and files every segment that is complete. False
    // once parsing has stopped (end-of-display-set said stop).
    bool feed(const std::uint8_t* data, std::size_t size);
    // The stream has ended: a segment still incomplete is reported.
    void finish();
    // Bytes of the payload stream were lost (damaged or missing packets)
    // between two file offsets, and the next bytes fed begin a new PES packet,
    // where a segment begins: a segment cut by the loss is left out and
    // reported with the loss, and parsing re-aligns there.
    void dataLost(std::uint64_t bytes, std::uint64_t from, std::uint64_t at);

    std::uint64_t segmentsParsed() const { return segments_; }
    bool stopped() const { return stopped_; }

private:
    bool parseComplete();
    void fileSegment(std::uint8_t type, std::uint16_t length);
    void palette(std::uint16_t length);
    void object(std::uint16_t length);
    void composition(std::uint16_t length);
    std::uint32_t copyToResource(std::size_t size);
    void copyOver(std::uint32_t position, std::size_t size);
    bool objectComplete(std::uint16_t id) const { return id < objectComplete_.size() && objectComplete_[id]; }
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u24();
    std::uint64_t u40();

    IgMenu& menu_;
    SegmentRing ring_;
    std::function<bool()> endOfDisplaySet_;
    std::uint64_t segments_ = 0;
    bool stopped_ = false;
    // Objects whose first definition is complete: later copies are only counted.
    std::vector<bool> objectComplete_;
    // Bytes reserved in the resource for each palette id: a later copy that
    // fits is written over the earlier one.
    std::vector<std::uint16_t> paletteRoom_;
    // The first composition has all its segments: later ones are only counted.
    bool firstCompositionDone_ = false;
};

// Files the segments of a bare segment stream (type, 16-bit length, payload,
// one after another) into a menu and parses its composition into pages.
IgMenu parseIgSegments(std::span<const std::uint8_t> bytes);

}  // namespace navelo
