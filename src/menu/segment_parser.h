#pragma once
// Cuts IG segments out of the payload byte stream and files them: palette
// entries, object data and composition data go to the menu's resource bytes,
// with references to them in the palette, object and composition lists.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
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

// What the display sets after the first may add to a menu's memory: the
// bytes of palettes, objects and compositions not seen before, and the tables
// of what is in force. A real menu stream, however long, stays far below it.
inline constexpr std::uint64_t kMaxHeldIgBytes = 256ull * 1024ull * 1024ull;

class IgSegmentParser {
public:
    explicit IgSegmentParser(IgMenu& menu, std::uint64_t heldLimit = kMaxHeldIgBytes)
        : menu_(menu), heldLimit_(heldLimit) {}

    // Called at each end-of-display-set segment; returning false stops the parse.
    void onEndOfDisplaySet(std::function<bool()> call) { endOfDisplaySet_ = std::move(call); }

    // Appends payload bytes and files every segment that is complete. False
    // once parsing has stopped (end-of-display-set said stop).
    bool feed(const std::uint8_t* data, std::size_t size);
    // A PES packet begins with the bytes fed next: the segments that begin in
    // it take its PTS.
    void pesStarted(bool hasPts, std::uint32_t pts);
    // The stream has ended: a segment still incomplete is reported and the
    // last display set is closed.
    void finish();
    // Bytes of the payload stream were lost (damaged or missing packets)
    // between two file offsets, and the next bytes fed begin a new PES packet,
    // where a segment begins: a segment cut by the loss is left out and
    // reported with the loss, and parsing re-aligns there.
    void dataLost(std::uint64_t bytes, std::uint64_t from, std::uint64_t at);

    std::uint64_t segmentsParsed() const { return segments_; }
    bool stopped() const { return stopped_; }

private:
    // An object definition whose fragments are still arriving.
    struct PendingObject {
        std::uint16_t id = 0;
        TIGobject definition;
    };
    struct PesStartAt {
        std::uint64_t offset = 0;  // bytes written to the ring before it
        bool hasPts = false;
        std::uint32_t pts = 0;
    };

    bool parseComplete();
    void fileSegment(std::uint8_t type, std::uint16_t length);
    void palette(std::uint16_t length);
    void object(std::uint16_t length);
    void composition(std::uint16_t length);
    void finishObject(std::size_t pending);
    void finishCompositionData(std::size_t index);
    void closeDisplaySet();
    std::uint32_t keepTable(std::vector<std::vector<std::uint32_t>>& tables, const std::vector<std::uint32_t>& table,
                            std::uint64_t digest, std::unordered_multimap<std::uint64_t, std::uint32_t>& byDigest);
    void startEpoch();
    void dropOpenCompositions();
    bool mayHoldMore();
    std::uint64_t heldBytes() const;
    const PesStartAt* pesOfSegment();
    void setObjectInForce(std::uint16_t id, std::uint32_t definition);
    void setPaletteInForce(std::uint8_t id, std::uint32_t definition);
    void noteObjectId(std::uint16_t id);
    std::uint32_t copyToResource(std::size_t size);
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u24();
    std::uint64_t u40();

    IgMenu& menu_;
    std::uint64_t heldLimit_;
    SegmentRing ring_;
    std::function<bool()> endOfDisplaySet_;
    std::uint64_t segments_ = 0;
    bool stopped_ = false;
    // Where the segment being filed begins in the payload stream.
    std::uint64_t segmentStart_ = 0;
    std::deque<PesStartAt> pesStarts_;

    // What is in force now, by id: a definition index or kNotInForce.
    std::vector<std::uint32_t> objectsInForce_;
    std::vector<std::uint32_t> palettesInForce_;
    bool objectTableChanged_ = true;
    bool paletteTableChanged_ = true;
    // The tables the latest display set's compositions refer to.
    std::uint32_t objectTable_ = 0;
    std::uint32_t paletteTable_ = 0;
    std::vector<PendingObject> pending_;
    // The definitions kept of each id, to find a repeat; and a digest of each definition.
    std::vector<std::vector<std::uint32_t>> objectDefinitionsOf_;
    std::vector<std::vector<std::uint32_t>> paletteDefinitionsOf_;
    std::vector<std::uint64_t> objectDigests_;
    std::vector<std::uint64_t> paletteDigests_;
    std::unordered_multimap<std::uint64_t, std::size_t> compositionsByDigest_;
    // Tables kept, by digest: a display set that goes back to an earlier state shares its table.
    std::unordered_multimap<std::uint64_t, std::uint32_t> objectTablesByDigest_;
    std::unordered_multimap<std::uint64_t, std::uint32_t> paletteTablesByDigest_;

    // The display set under way: the compositions begun in it, and the ids it defined.
    std::vector<std::size_t> setCompositions_;
    // The display set each object id was last defined in (a serial number),
    // the ids in force, and a digest of the object table kept up to date entry
    // by entry: a display set costs what it changes, not the whole table.
    std::vector<std::uint32_t> objectSetOf_;
    std::vector<std::uint16_t> objectIdsInForce_;
    std::uint64_t objectDigest_ = 0;
    std::uint32_t setSerial_ = 1;
    std::vector<std::uint8_t> setPalettes_;
    // The composition whose segments are arriving (index into menu_.compositions).
    std::optional<std::size_t> open_;
    // A composition not kept (the limit): its further segments are passed over.
    bool skippingComposition_ = false;
    // The first display set with a composition has been closed: from then on the limit holds.
    bool firstSetClosed_ = false;
    // The limit was reached: later display sets are counted, not kept.
    bool full_ = false;
    // Memory held besides the resource bytes: definitions, tables, compositions.
    std::uint64_t bookkeeping_ = 0;
};

// Files the segments of a bare segment stream (type, 16-bit length, payload,
// one after another) into a menu and parses its first composition into pages.
IgMenu parseIgSegments(std::span<const std::uint8_t> bytes, std::uint64_t heldLimit = kMaxHeldIgBytes);

}  // namespace navelo
