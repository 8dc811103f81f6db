/*
 * Bytes fed in pieces gather in a ring, and each segment whose 3-byte header (type, big-endian
 * 16-bit length) and whole payload have arrived is filed by its type. A segment's payload bytes
 * are copied into the menu's resource, with references to them in the palette, object and
 * composition lists. A palette, object or composition whose bytes repeat one already kept is found
 * by a 64-bit digest and a byte comparison, and its fresh copy is taken back off the resource's
 * end when it lies there. Each end of a display set finishes open objects and compositions and
 * gives the set's compositions indices of object and palette tables recording which definition of
 * each id is in force. Callers feed bytes, mark PES starts and losses between feeds, and call
 * finish once at the end.
 */
#include "menu/segment_parser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "menu/composition_parser.h"

namespace navelo {

// Each pass pushes what the ring takes and then files the segments now complete, which frees ring
// space for the rest of the input.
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
    // A segment is filed only once its whole payload is buffered, so the readers below never run
    // past the ring. For example, header bytes 15 01 02 announce an object of 258 bytes, and
    // filing waits for 261 buffered bytes.
    while (!stopped_ && ring_.buffered() >= 3) {
        const std::uint8_t type = ring_.peek(0);
        const std::uint16_t length = static_cast<std::uint16_t>((ring_.peek(1) << 8) | ring_.peek(2));
        if (ring_.buffered() < 3u + length) break;
        // Recorded before the header is dropped, so pesOfSegment finds the PES packet in which the
        // header began.
        segmentStart_ = ring_.consumed();
        ring_.drop(3);
        const std::uint64_t end = ring_.consumed() + length;
        fileSegment(type, length);
        // Whatever a filer left unread of the segment is passed over.
        if (ring_.consumed() < end) ring_.drop(static_cast<std::size_t>(end - ring_.consumed()));
        ++segments_;
        // A missing callback never stops the parse; a callback returning false stops it after this
        // segment is counted.
        if (type == static_cast<std::uint8_t>(SegmentType::EndOfDisplaySet) && endOfDisplaySet_ && !endOfDisplaySet_()) {
            stopped_ = true;
        }
    }
    return !stopped_;
}

void IgSegmentParser::pesStarted(bool hasPts, std::uint32_t pts) {
    // Only the starts of bytes not yet parsed are wanted; a stream of empty
    // PES packets must not grow the list.
    if (pesStarts_.size() >= 4096) pesStarts_.pop_front();
    // The offset counts all bytes ever written to the ring, the same measure as consumed(), so the
    // two can be compared across the ring's reuse.
    pesStarts_.push_back({ring_.written(), hasPts, pts});
}

const IgSegmentParser::PesStartAt* IgSegmentParser::pesOfSegment() {
    while (pesStarts_.size() >= 2 && pesStarts_[1].offset <= segmentStart_) pesStarts_.pop_front();
    if (pesStarts_.empty() || pesStarts_.front().offset > segmentStart_) return nullptr;
    return &pesStarts_.front();
}

void IgSegmentParser::finish() {
    if (!stopped_) closeDisplaySet();
    if (stopped_ || ring_.buffered() == 0) return;
    const std::size_t left = ring_.buffered();
    // The report reads the header still in the ring: 10 bytes left with a declared length of 20
    // report 7 of 20 bytes.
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
    // Emptying the ring makes the next bytes fed be read as a fresh segment header.
    ring_.drop(left);
}

// These readers consume big-endian fields from the ring's front; callers rely on parseComplete
// having buffered the whole segment and on checking the length before each read.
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
    // Five bytes, most significant first: 00 00 00 01 00 gives 256.
    for (int i = 0; i < 5; ++i) v = (v << 8) | u8();
    return v;
}

std::uint32_t IgSegmentParser::copyToResource(std::size_t size) {
    // The returned offset is where the copied bytes begin, so a later resize to it takes them back
    // again.
    const auto position = static_cast<std::uint32_t>(menu_.resource.size());
    ring_.take(size, menu_.resource);
    return position;
}

namespace {

std::uint64_t digestOf(std::span<const std::uint8_t> bytes, std::uint64_t h = 1469598103934665603ull) {
    // A seed lets a caller fold in a value beforehand; the palette digest is seeded with its
    // version.
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The bytes of a list of fragments, joined.
template <typename Fragments>
std::vector<std::uint8_t> joinedData(const std::vector<std::uint8_t>& resource, const Fragments& fragments) {
    std::vector<std::uint8_t> data;
    for (const auto& f : fragments) {
        // Positions are clamped to the resource size, so a fragment beyond the end adds fewer
        // bytes or none instead of reading out of range.
        const std::size_t begin = std::min<std::size_t>(f.file_position, resource.size());
        const std::size_t end = std::min<std::size_t>(begin + f.length, resource.size());
        data.insert(data.end(), resource.begin() + static_cast<std::ptrdiff_t>(begin),
                    resource.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return data;
}

// The fragments lie back to back at the end of the resource: a repeat can be taken back.
template <typename Fragments>
bool atResourceEnd(const std::vector<std::uint8_t>& resource, const Fragments& fragments) {
    if (fragments.empty()) return false;
    // Fragments at 100 (20 bytes) and 120 (30 bytes) in a 150-byte resource pass, and resizing to
    // 100 removes exactly them.
    std::uint64_t at = fragments.front().file_position;
    for (const auto& f : fragments) {
        if (f.file_position != at) return false;
        at += f.length;
    }
    return at == resource.size();
}

}  // namespace

std::uint64_t IgSegmentParser::heldBytes() const { return menu_.resource.size() + bookkeeping_; }

bool IgSegmentParser::mayHoldMore() {
    // full_ stays set once reached, and before the first display set with a composition closes
    // nothing is refused. With the default limit the report reads 256 MiB and names the count of
    // compositions kept before the set under way.
    if (full_) return false;
    if (!firstSetClosed_ || heldBytes() <= heldLimit_) return true;
    full_ = true;
    menu_.problems.push_back(fmt::format("The IG stream holds more than {} MiB of distinct menu data: the compositions "
                                         "after number {} are counted, not kept",
                                         heldLimit_ / (1024 * 1024), menu_.compositions.size() - setCompositions_.size()));
    dropOpenCompositions();
    return false;
}

void IgSegmentParser::dropOpenCompositions() {
    // The display set under way is not kept whole: none of its compositions is.
    menu_.compositionsNotKept += setCompositions_.size();
    // Walking the set's indices from last to first, each one still at the list's end is popped.
    for (std::size_t i = setCompositions_.size(); i-- > 0;) {
        const std::size_t index = setCompositions_[i];
        if (index + 1 == menu_.compositions.size()) menu_.compositions.pop_back();
    }
    for (auto it = compositionsByDigest_.begin(); it != compositionsByDigest_.end();) {
        // Digest entries that point at popped compositions are erased, so a later match cannot
        // index past the list.
        it = it->second >= menu_.compositions.size() ? compositionsByDigest_.erase(it) : std::next(it);
    }
    setCompositions_.clear();
    if (open_) skippingComposition_ = true;
    open_.reset();
}

void IgSegmentParser::noteObjectId(std::uint16_t id) {
    // Growing the tables changes their size, and keepTable folds the size into a table's digest,
    // so the table counts as changed.
    if (objectsInForce_.size() < id + 1u) {
        objectsInForce_.resize(id + 1u, kNotInForce);
        objectSetOf_.resize(id + 1u, 0);
        objectTableChanged_ = true;
    }
    auto& counts = menu_.definitions.fragmentCounts;
    if (counts.size() < id + 1u) counts.resize(id + 1u);
    // The count saturates rather than wrapping to zero.
    if (counts[id] < UINT32_MAX) ++counts[id];
}

namespace {

// One entry's share of a table digest (the digest is the sum over the entries in force).
std::uint64_t entryDigest(std::size_t id, std::uint32_t value) {
    // The bits of id and value are mixed into 64 bits. Because the table digest is a sum, one
    // entry can be replaced by subtracting its old share and adding its new one, with unsigned
    // wraparound.
    std::uint64_t z = (static_cast<std::uint64_t>(id) << 32 | value) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void IgSegmentParser::setObjectInForce(std::uint16_t id, std::uint32_t definition) {
    std::uint32_t& current = objectsInForce_[id];
    if (current != definition) {
        objectTableChanged_ = true;
        if (current == kNotInForce) {
            // Ids enter the in-force list only on the way in from kNotInForce, so the list holds
            // each id at most once.
            objectIdsInForce_.push_back(id);
        } else {
            objectDigest_ -= entryDigest(id, current);
        }
        objectDigest_ += entryDigest(id, definition);
        current = definition;
    }
    // Stamped even when the definition is unchanged, so an object resent in an epoch-starting set
    // stays in force.
    objectSetOf_[id] = setSerial_;
}

void IgSegmentParser::startEpoch() {
    // Only what this display set has defined so far stays in force.
    std::vector<std::uint16_t> still;
    for (std::uint16_t id : objectIdsInForce_) {
        std::uint32_t& value = objectsInForce_[id];
        // The serial belongs to the display set under way, so only ids defined since its
        // end-of-set marker survive.
        if (objectSetOf_[id] == setSerial_) {
            still.push_back(id);
            continue;
        }
        objectDigest_ -= entryDigest(id, value);
        value = kNotInForce;
        objectTableChanged_ = true;
    }
    objectIdsInForce_ = std::move(still);
    std::vector<std::uint32_t> palettes(palettesInForce_.size(), kNotInForce);
    // setPalettes_ may name an id more than once; copying its entry twice is harmless.
    for (std::uint8_t id : setPalettes_) palettes[id] = palettesInForce_[id];
    if (palettes != palettesInForce_) paletteTableChanged_ = true;
    palettesInForce_ = std::move(palettes);
}

void IgSegmentParser::setPaletteInForce(std::uint8_t id, std::uint32_t definition) {
    if (palettesInForce_[id] != definition) paletteTableChanged_ = true;
    palettesInForce_[id] = definition;
    setPalettes_.push_back(id);
}

void IgSegmentParser::fileSegment(std::uint8_t type, std::uint16_t length) {
    // Each handler reads what it needs, and parseComplete drops whatever it leaves, including a
    // whole segment refused for being short.
    switch (static_cast<SegmentType>(type)) {
        case SegmentType::Palette: palette(length); break;
        case SegmentType::Object: object(length); break;
        case SegmentType::Composition: composition(length); break;
        case SegmentType::EndOfDisplaySet: closeDisplaySet(); break;
        default: break;  // other kinds carry nothing we keep
    }
}

void IgSegmentParser::palette(std::uint16_t length) {
    if (length < 2) {
        menu_.problems.push_back(fmt::format("Palette segment of {} bytes is too short", length));
        return;
    }
    const std::uint8_t id = u8();
    const std::uint8_t version = u8();
    // The id and version are read, and the table grown, before the limit check, so a palette
    // refused for memory still widens the palette table.
    if (palettesInForce_.size() < id + 1u) {
        palettesInForce_.resize(id + 1u, kNotInForce);
        paletteTableChanged_ = true;
    }
    if (!mayHoldMore()) return;
    PaletteSegmentRef ref;
    ref.palette_id = id;
    ref.palette_version_number = version;
    // The 2 bytes of id and version are left out; the rest of the segment is the palette's data.
    ref.length = static_cast<std::uint16_t>(length - 2);
    ref.file_position = copyToResource(ref.length);
    ref.occurred = true;
    const std::span<const std::uint8_t> bytes(menu_.resource.data() + ref.file_position, ref.length);
    const std::uint64_t digest = digestOf(bytes, version);
    auto& defs = menu_.definitions.palettes;
    if (paletteDefinitionsOf_.size() < id + 1u) paletteDefinitionsOf_.resize(id + 1u);
    // A copy of a palette already kept (a repeated display set) is not kept again.
    for (std::uint32_t d : paletteDefinitionsOf_[id]) {
        const PaletteSegmentRef& old = defs[d];
        if (paletteDigests_[d] != digest || old.length != ref.length || old.palette_version_number != version) continue;
        if (std::memcmp(menu_.resource.data() + old.file_position, bytes.data(), ref.length) != 0) continue;
        // The copy just appended ends the resource, so resizing to its start removes only it.
        menu_.resource.resize(ref.file_position);
        setPaletteInForce(id, d);
        return;
    }
    const auto index = static_cast<std::uint32_t>(defs.size());
    defs.push_back(ref);
    // Beyond the reference, each kept definition accounts for its digest and its index entry as
    // two 64-bit words.
    bookkeeping_ += sizeof(PaletteSegmentRef) + 2 * sizeof(std::uint64_t);
    paletteDigests_.push_back(digest);
    paletteDefinitionsOf_[id].push_back(index);
    setPaletteInForce(id, index);
}

void IgSegmentParser::object(std::uint16_t length) {
    if (length < 4) {
        menu_.problems.push_back(fmt::format("Object segment of {} bytes is too short", length));
        return;
    }
    // The 4-byte header is a 16-bit id, a version byte and a flags byte whose top two bits are the
    // sequence flags. In those flags, value 2 marks a first fragment and value 1 a last one.
    const std::uint16_t id = u16();
    noteObjectId(id);
    if (!mayHoldMore()) return;
    ObjectFragment fragment;
    fragment.object_version_number = u8();
    fragment.sequence_flags = static_cast<std::uint8_t>(u8() >> 6);
    auto pending = std::find_if(pending_.begin(), pending_.end(), [id](const PendingObject& p) { return p.id == id; });
    std::size_t dataSize = length - 4u;
    if (fragment.sequence_flags & 2u) {
        // A first fragment needs 11 bytes: the 4-byte header plus a 24-bit data length and 16-bit
        // width and height.
        if (length < 11) {
            menu_.problems.push_back(fmt::format("Object {:04X}: first segment of {} bytes is too short", id, length));
            return;
        }
        // A new definition begins: one still open is ended as it stands.
        if (pending != pending_.end()) {
            finishObject(static_cast<std::size_t>(pending - pending_.begin()));
            // finishObject erased the entry, so the iterator is reset before a new one is pushed.
            pending = pending_.end();
        }
        PendingObject started;
        started.id = id;
        const std::uint32_t declared = u24();
        if (declared < 4) menu_.problems.push_back(fmt::format("Object {:04X}: data length {} is too short", id, declared));
        // The declared length counts the 4 bytes of width and height, so 1004 leaves 1000 bytes of
        // picture data.
        started.definition.object_data_length = declared >= 4 ? declared - 4 : 0;
        started.definition.object_width = u16();
        started.definition.object_height = u16();
        pending_.push_back(std::move(started));
        pending = pending_.end() - 1;
        dataSize = length - 11u;
    } else if (pending == pending_.end()) {
        // A continuation whose start was never read: kept, though it has no size to decode by.
        pending_.push_back(PendingObject{id, {}});
        pending = pending_.end() - 1;
    }
    TIGobject& definition = pending->definition;
    fragment.length = static_cast<std::uint32_t>(dataSize);
    fragment.file_position = copyToResource(dataSize);
    definition.fragments.push_back(fragment);
    // Complete with its last fragment, or once it holds all the data its first one announced.
    std::uint64_t held = 0;
    bool started = false;
    for (const auto& f : definition.fragments) {
        held += f.length;
        started = started || (f.sequence_flags & 2u) != 0;
    }
    // A definition without a first fragment has data length 0 and started false, so it ends only
    // on its last fragment or when the display set closes.
    if ((fragment.sequence_flags & 1u) || (started && held >= definition.object_data_length)) {
        finishObject(static_cast<std::size_t>(pending - pending_.begin()));
    }
}

void IgSegmentParser::finishObject(std::size_t index) {
    // The entry is taken out before matching, so pending_ indices held by callers are stale
    // afterwards.
    PendingObject done = std::move(pending_[index]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    TIGobject& object = done.definition;
    const std::vector<std::uint8_t> data = joinedData(menu_.resource, object.fragments);
    // The digest covers the joined data and then folds in width, height and declared length, so
    // equal bytes of another shape do not match.
    std::uint64_t digest = digestOf(data);
    digest = (digest ^ object.object_width) * 1099511628211ull;
    digest = (digest ^ object.object_height) * 1099511628211ull;
    digest = (digest ^ object.object_data_length) * 1099511628211ull;
    auto& defs = menu_.definitions.objects;
    if (objectDefinitionsOf_.size() < done.id + 1u) objectDefinitionsOf_.resize(done.id + 1u);
    // The same object sent again (each acquisition point repeats them all) is kept once.
    for (std::uint32_t d : objectDefinitionsOf_[done.id]) {
        const TIGobject& old = defs[d];
        if (objectDigests_[d] != digest || old.object_width != object.object_width ||
            old.object_height != object.object_height || old.object_data_length != object.object_data_length) {
            continue;
        }
        if (joinedData(menu_.resource, old.fragments) != data) continue;
        // A repeat whose fragments are not one run at the resource's end keeps its bytes there,
        // but it still shares the kept definition.
        if (atResourceEnd(menu_.resource, object.fragments)) menu_.resource.resize(object.fragments.front().file_position);
        setObjectInForce(done.id, d);
        return;
    }
    const auto definition = static_cast<std::uint32_t>(defs.size());
    object.object_id = done.id;
    bookkeeping_ += sizeof(TIGobject) + object.fragments.size() * sizeof(ObjectFragment) + 2 * sizeof(std::uint64_t);
    defs.push_back(std::move(object));
    objectDigests_.push_back(digest);
    objectDefinitionsOf_[done.id].push_back(definition);
    setObjectInForce(done.id, definition);
}

void IgSegmentParser::composition(std::uint16_t length) {
    if (length < 9) {
        menu_.problems.push_back(fmt::format("Interactive composition segment of {} bytes is too short", length));
        return;
    }
    TIGSc h;
    // The fixed 9 bytes are width and height (16 bits each), frame rate in the high nibble, a
    // 16-bit number, state in the top two bits and a sequence-flags byte.
    h.video_width = u16();
    h.video_height = u16();
    h.frame_rate = static_cast<std::uint8_t>(u8() >> 4);
    h.composition_number = u16();
    h.composition_state = static_cast<std::uint8_t>(u8() >> 6);
    // Every composition segment at least 9 bytes long is counted, whether kept or not.
    ++menu_.composition.composition_segment_count;
    CompositionSegmentRef ref;
    ref.sequence_flags = static_cast<std::uint8_t>(u8() >> 6);
    std::size_t header = 9;
    if (ref.sequence_flags & 2u) {
        // A display set holds one composition: a second one means its end segment was lost.
        if (!setCompositions_.empty()) closeDisplaySet();
        open_.reset();
        skippingComposition_ = false;
        if (length < header + 4) {
            menu_.problems.push_back("Interactive composition segment cut inside its header");
            return;
        }
        h.interactive_composition_length = u24();
        h.stream_model = u8();
        header += 4;
        // With the stream model's top bit set, the two 40-bit time-outs are absent: the header is
        // 9 + 4 + 4 = 17 bytes, or 27 bytes with them.
        if ((h.stream_model & 0x80u) == 0) {
            if (length < header + 10) {
                menu_.problems.push_back("Interactive composition segment cut inside its time-out fields");
                return;
            }
            h.composition_time_out_pts = u40();
            h.selection_time_out_pts = u40();
            header += 10;
        }
        if (length < header + 4) {
            menu_.problems.push_back("Interactive composition segment cut inside its header");
            return;
        }
        h.user_time_out_duration = u24();
        h.number_of_pages = u8();
        header += 4;
        // The limit is checked only after the header is read, so a refused composition still
        // consumes its header, and skippingComposition_ silences reports for its continuations.
        if (!mayHoldMore()) {
            ++menu_.compositionsNotKept;
            skippingComposition_ = true;
            return;
        }
        IgComposition c;
        if (const PesStartAt* pes = pesOfSegment()) {
            c.hasPts = pes->hasPts;
            c.pts = pes->pts;
        }
        c.header = h;
        open_ = menu_.compositions.size();
        setCompositions_.push_back(*open_);
        menu_.compositions.push_back(std::move(c));
        bookkeeping_ += sizeof(IgComposition) + sizeof(std::size_t);
        // An epoch starts afresh: only what its own display set has defined so far is in force.
        if (h.composition_state == 2) startEpoch();
    } else if (!open_) {
        if (!skippingComposition_) {
            menu_.problems.push_back("Interactive composition segment continues a composition whose first segment was not read");
        }
        return;
    }
    // All of the segment past the header read so far is the composition's data.
    ref.length = static_cast<std::uint32_t>(length - header);
    ref.file_position = copyToResource(ref.length);
    menu_.compositions[*open_].header.segments.push_back(ref);
    bookkeeping_ += sizeof(CompositionSegmentRef);
    if (ref.sequence_flags & 1u) {
        finishCompositionData(*open_);
        open_.reset();
    }
}

void IgSegmentParser::finishCompositionData(std::size_t index) {
    auto& segments = menu_.compositions[index].header.segments;
    const std::vector<std::uint8_t> data = joinedData(menu_.resource, segments);
    const std::uint64_t digest = digestOf(data);
    // A composition whose data repeats one kept (an acquisition point, most often) shares its bytes.
    const auto [from, to] = compositionsByDigest_.equal_range(digest);
    for (auto it = from; it != to; ++it) {
        const auto& other = menu_.compositions[it->second].header.segments;
        if (joinedData(menu_.resource, other) != data) continue;
        // A match whose bytes are not one run at the resource's end breaks out, so the composition
        // keeps its own copy and is indexed under the digest as well.
        if (!atResourceEnd(menu_.resource, segments)) break;
        menu_.resource.resize(segments.front().file_position);
        std::vector<CompositionSegmentRef> shared = other;
        // The shared data is one run of bytes; the flags are this composition's own.
        for (std::size_t i = 0; i < shared.size() && i < segments.size(); ++i) shared[i].sequence_flags = segments[i].sequence_flags;
        if (shared.size() == segments.size()) segments = std::move(shared);
        return;
    }
    // Only a composition keeping its own bytes is indexed, so every entry points at data held
    // once.
    compositionsByDigest_.emplace(digest, index);
}

void IgSegmentParser::closeDisplaySet() {
    while (!pending_.empty()) finishObject(0);
    if (open_) {
        // A composition whose last segment never came: what arrived is what it has.
        finishCompositionData(*open_);
        open_.reset();
    }
    IgDefinitions& d = menu_.definitions;
    if (menu_.compositions.empty()) {
        // No composition yet: one table stands for what is in force at the end,
        // copied only when a display set changed it.
        if (objectTableChanged_ || paletteTableChanged_ || d.objectTables.empty()) {
            d.objectTables.assign(1, objectsInForce_);
            d.paletteTables.assign(1, palettesInForce_);
        }
        objectTableChanged_ = paletteTableChanged_ = false;
    } else if (!setCompositions_.empty()) {
        // The stand-in tables of a stream without compositions give way to real ones.
        if (!firstSetClosed_) {
            d.objectTables.clear();
            d.paletteTables.clear();
            objectTablesByDigest_.clear();
            paletteTablesByDigest_.clear();
        }
        // A table is looked for again only when the display set changed what is in force.
        if (objectTableChanged_ || d.objectTables.empty()) {
            objectTable_ = keepTable(d.objectTables, objectsInForce_, objectDigest_, objectTablesByDigest_);
            objectTableChanged_ = false;
        }
        if (paletteTableChanged_ || d.paletteTables.empty()) {
            // The palette digest is summed afresh here, while the object digest is kept up to date
            // entry by entry.
            std::uint64_t paletteDigest = 0;
            for (std::size_t id = 0; id < palettesInForce_.size(); ++id) {
                if (palettesInForce_[id] != kNotInForce) paletteDigest += entryDigest(id, palettesInForce_[id]);
            }
            paletteTable_ = keepTable(d.paletteTables, palettesInForce_, paletteDigest, paletteTablesByDigest_);
            paletteTableChanged_ = false;
        }
        for (std::size_t index : setCompositions_) {
            menu_.compositions[index].objectTable = objectTable_;
            menu_.compositions[index].paletteTable = paletteTable_;
        }
        if (!setCompositions_.empty()) firstSetClosed_ = true;
    }
    setCompositions_.clear();
    // The serial advances at every close, including sets without compositions, so startEpoch sees
    // only the stamps of its own set.
    ++setSerial_;
    setPalettes_.clear();
}

std::uint32_t IgSegmentParser::keepTable(std::vector<std::vector<std::uint32_t>>& tables, const std::vector<std::uint32_t>& table,
                                         std::uint64_t digest, std::unordered_multimap<std::uint64_t, std::uint32_t>& byDigest) {
    // Folding in the table's size keeps two tables that differ only in trailing kNotInForce
    // entries from sharing a digest.
    digest += entryDigest(table.size(), kNotInForce);
    const auto [from, to] = byDigest.equal_range(digest);
    for (auto it = from; it != to; ++it) {
        // A large table is taken by its 64-bit digest: comparing it whole on
        // every display set would cost the whole table each time.
        if (table.size() > 4096 || tables[it->second] == table) return it->second;
    }
    const auto index = static_cast<std::uint32_t>(tables.size());
    // A new table is copied whole, and its entries are counted toward the held-bytes limit.
    tables.push_back(table);
    byDigest.emplace(digest, index);
    bookkeeping_ += table.size() * sizeof(std::uint32_t);
    return index;
}

IgMenu parseIgSegments(std::span<const std::uint8_t> bytes, std::uint64_t heldLimit) {
    IgMenu menu;
    // Compositions, palettes and objects copy at most the input's bytes into the resource, so one
    // reservation covers it.
    menu.resource.reserve(bytes.size());
    IgSegmentParser parser(menu, heldLimit);
    // Fed in packet-sized pieces, as the transport stream delivers them.
    constexpr std::size_t kPiece = 184;
    // The input is fed in 184-byte pieces: 400 bytes go as 184, 184 and 32. The result of feed is
    // not checked, since no end-of-display-set callback is set here.
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        parser.feed(bytes.data() + at, std::min(kPiece, bytes.size() - at));
    }
    // finish closes the last display set before the first composition is chosen.
    parser.finish();
    chooseComposition(menu, 0);
    return menu;
}

}  // namespace navelo
