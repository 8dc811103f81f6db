/*
 * Parses a BD-J object file into a TBDJO model and records, for each block and entry, the byte
 * range it came from. read() checks the type indicator and version, takes six start addresses from
 * the header, then calls the section readers in a fixed order. Each section reader seeks to its
 * address, checks that its bytes are there, reads its stored length, checks that the length fits
 * inside the file, records a span, and then reads its fields. The first failure stores an Error
 * and ends the read. readBdjoWithSpans returns either that error or the model, and it hands back
 * the spans only on success.
 */
#include "bdjo/bdjo_file.h"

#include <array>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/field_reader.h"
#include "core/text.h"

namespace navelo {

namespace {

// Header offsets of the start addresses.
constexpr std::uint64_t kTerminalInfoAddressAt = 8;
// TerminalInfo is read at this fixed offset and not at TerminalInfo_start_address; the header span
// covers bytes 0 to 48.
constexpr std::uint64_t kTerminalInfoAt = 48;
// The length word (4), the font file name (5), the flag byte (1) and 4 skipped bytes.
constexpr std::uint64_t kTerminalInfoFields = 4 + 5 + 1 + 4;
// entry_type (1), ref_to_name (5), language_code (3) and 3 skipped bytes.
constexpr std::uint64_t kAppCacheEntrySize = 12;
// A five-character PlayList name and one skipped byte.
constexpr std::uint64_t kAccessiblePlayListSize = 6;
// The profile word (2), major, minor, micro and one skipped byte.
constexpr std::uint64_t kProfileSize = 6;
// The fixed fields of an application and the length bytes of its empty
// texts: no application can take fewer bytes.
constexpr std::uint64_t kMinApplicationSize = 24 + 1 + 2 + 1 + 1 + 1 + 1;

// Reads one BD-J object; the first failure ends the read and is kept.
class BdjoReader {
public:
    // The reader writes straight into out, so after a failure the model is only partly filled.
    BdjoReader(FieldReader& in, TBDJO& out) : in_(in), m_(out) {}

    bool read();
    // Valid only after read() has returned false, because only fail() sets error_; the error is
    // moved out, so it can be taken once.
    Error error() { return std::move(*error_); }
    FieldSpans takeSpans() { return std::move(spans_); }

private:
    // Returns false so that callers can end with a single `return fail(...)`.
    bool fail(std::uint64_t offset, std::string path, std::string message) {
        error_ = Error{in_.name(), offset, std::move(path), std::move(message)};
        return false;
    }
    // True when `bytes` more bytes follow the position.
    bool holds(std::uint64_t bytes, const std::string& path, std::string_view block) {
        if (bytes <= in_.remaining()) return true;
        return fail(in_.position(), path, fmt::format("{} ends before the end of its {}", in_.name(), block));
    }
    // The address must lie strictly inside the file. The error is reported at the header offset
    // where that address is stored.
    bool seekTo(std::uint32_t address, std::string_view field) {
        if (address >= in_.size()) {
            return fail(headerOffset(field), std::string(field),
                        fmt::format("{} ${:08X} lies beyond the end of {} ({} bytes)", field, address, in_.name(), in_.size()));
        }
        in_.seek(address);
        return true;
    }
    // A section whose stored length runs past the end of the file.
    bool fits(std::uint64_t lengthAt, std::uint64_t length, std::uint64_t lengthSize, std::string_view block) {
        // Worked case: a length word at 48, a length of 10 and a 4-byte length word give an end at
        // 62, so a 61-byte file fails. The sum is 64-bit, so a 32-bit length cannot overflow it.
        if (lengthAt + lengthSize + length <= in_.size()) return true;
        return fail(lengthAt, std::string(block),
                    fmt::format("the {} length {} runs past the end of {} ({} bytes)", block, length, in_.name(), in_.size()));
    }
    // A length byte and that many characters.
    bool counted(std::uint8_t& length, std::string& text, const std::string& path, std::string_view block) {
        // The length byte and the text are checked separately, so a cut-off text fails before any
        // of it is read.
        if (!holds(1, path, block)) return false;
        length = in_.readbyte();
        if (!holds(length, path, block)) return false;
        text = in_.readstring(length);
        return true;
    }
    // Realigns to an even offset after a text of odd length; for example, position 101 moves to
    // 102.
    void pad() {
        if (in_.position() % 2 != 0) in_.skip(1);
    }
    static std::uint64_t headerOffset(std::string_view field);

    bool readTerminalInfo();
    bool readAppCacheInfo();
    bool readAccessiblePlayLists();
    bool readApplications();
    bool readApplication(Tapplication& a, const std::string& path);
    bool readNames(Tapplication& a, const std::string& path);
    bool readParameters(Tapplication& a, const std::string& path);
    bool readKeyInterestTable();
    bool readFileAccessInfo();

    FieldReader& in_;
    TBDJO& m_;
    std::optional<Error> error_;
    FieldSpans spans_;
};

// The five named address fields sit at 12, 16, 20, 24 and 28, after type, version and the
// TerminalInfo address at 8; any other name maps to 8.
std::uint64_t BdjoReader::headerOffset(std::string_view field) {
    static constexpr std::array<std::string_view, 5> kFields = {
        "AppCacheInfo_start_address", "TableOfAccessiblePlayLists_start_address",
        "ApplicationManagementTable_start_address", "KeyInterestTable_start_address", "FileAccessInfo_start_address"};
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i] == field) return 12 + 4 * i;
    }
    return kTerminalInfoAddressAt;
}

bool BdjoReader::readTerminalInfo() {
    in_.seek(kTerminalInfoAt);
    if (!holds(kTerminalInfoFields, "TerminalInfo", "TerminalInfo")) return false;
    // The length is read first so that the span covers the length word plus the body.
    m_.TerminalInfo_length = in_.readlword();
    if (!fits(kTerminalInfoAt, m_.TerminalInfo_length, 4, "TerminalInfo")) return false;
    spans_.add("TerminalInfo", kTerminalInfoAt, kTerminalInfoAt + 4 + m_.TerminalInfo_length);
    m_.default_font_file_name = in_.readstring(5);
    const std::uint8_t flags = in_.readbyte();
    // Bits 7-4 hold the HAVi configuration id, bit 3 the menu call mask and bit 2 the title search
    // mask; for example, 0x2C gives 2, 1 and 1.
    m_.initial_HAVi_configuration_id = flags >> 4;
    m_.menu_call_mask = (flags >> 3) & 1;
    m_.title_search_mask = (flags >> 2) & 1;
    in_.skip(4);
    return true;
}

bool BdjoReader::readAppCacheInfo() {
    TAppCacheInfo& c = m_.AppCacheInfo;
    if (!seekTo(m_.AppCacheInfo_start_address, "AppCacheInfo_start_address")) return false;
    const std::uint64_t at = in_.position();
    // Six bytes: the length word, the entry count and one skipped byte.
    if (!holds(6, "AppCacheInfo", "AppCacheInfo")) return false;
    c.length = in_.readlword();
    if (!fits(at, c.length, 4, "AppCacheInfo")) return false;
    spans_.add("AppCacheInfo", at, at + 4 + c.length);
    c.number_of_entries = in_.readbyte();
    in_.skip(1);
    // All the entries are checked before the resize, so a count byte of up to 255 (3060 bytes)
    // cannot read past the end.
    if (!holds(c.number_of_entries * kAppCacheEntrySize, "AppCacheInfo/entries", "AppCacheInfo")) return false;
    c.entries.resize(c.number_of_entries);
    for (auto& e : c.entries) {
        // The entry's index comes from its distance to the start of the vector.
        spans_.add(fmt::format("AppCacheInfo/entry[{}]", &e - c.entries.data()), in_.position(),
                   in_.position() + kAppCacheEntrySize);
        e.entry_type = in_.readbyte();
        e.ref_to_name = in_.readstring(5);
        e.language_code = in_.readstring(3);
        in_.skip(3);
    }
    return true;
}

bool BdjoReader::readAccessiblePlayLists() {
    TTableOfAccessiblePlayLists& t = m_.TableOfAccessiblePlayLists;
    if (!seekTo(m_.TableOfAccessiblePlayLists_start_address, "TableOfAccessiblePlayLists_start_address")) return false;
    const std::uint64_t at = in_.position();
    // Eight bytes: the length word, the count/flags word and two skipped bytes.
    if (!holds(8, "TableOfAccessiblePlayLists", "TableOfAccessiblePlayLists")) return false;
    t.length = in_.readlword();
    if (!fits(at, t.length, 4, "TableOfAccessiblePlayLists")) return false;
    spans_.add("TableOfAccessiblePlayLists", at, at + 4 + t.length);
    const std::uint16_t word = in_.readword();
    // The count takes the top 11 bits, then access_to_all at bit 4 and autostart at bit 3; for
    // example, 0x0048 gives 2 PlayLists, access 0 and autostart 1.
    t.number_of_accessible_PlayLists = word >> 5;
    t.access_to_all_flag = (word >> 4) & 1;
    t.autostart_first_PlayList_flag = (word >> 3) & 1;
    in_.skip(2);
    if (!holds(t.number_of_accessible_PlayLists * kAccessiblePlayListSize, "TableOfAccessiblePlayLists/PlayLists",
               "TableOfAccessiblePlayLists")) {
        return false;
    }
    t.PlayList_file_names.reserve(t.number_of_accessible_PlayLists);
    for (std::size_t i = 0; i < t.number_of_accessible_PlayLists; ++i) {
        spans_.add(fmt::format("TableOfAccessiblePlayLists/PlayList[{}]", i), in_.position(),
                   in_.position() + kAccessiblePlayListSize);
        t.PlayList_file_names.push_back(in_.readstring(5));
        in_.skip(1);
    }
    return true;
}

bool BdjoReader::readApplications() {
    TApplicationManagementTable& t = m_.ApplicationManagementTable;
    if (!seekTo(m_.ApplicationManagementTable_start_address, "ApplicationManagementTable_start_address")) return false;
    const std::uint64_t at = in_.position();
    if (!holds(6, "ApplicationManagementTable", "ApplicationManagementTable")) return false;
    t.length = in_.readlword();
    if (!fits(at, t.length, 4, "ApplicationManagementTable")) return false;
    spans_.add("ApplicationManagementTable", at, at + 4 + t.length);
    t.number_of_applications = in_.readbyte();
    in_.skip(1);
    // A cheap upper bound before any allocation: each application needs at least 30 bytes, so 10
    // applications with 200 bytes left are refused.
    if (t.number_of_applications * kMinApplicationSize > in_.remaining()) {
        return fail(at + 4, "ApplicationManagementTable/number_of_applications",
                    fmt::format("number_of_applications {} is more than the {} bytes left in {} can hold",
                                t.number_of_applications, in_.remaining(), in_.name()));
    }
    t.applications.reserve(t.number_of_applications);
    for (std::size_t i = 0; i < t.number_of_applications; ++i) {
        Tapplication a;
        const std::string path = fmt::format("ApplicationManagementTable/application[{}]", i);
        const std::uint64_t start = in_.position();
        // A failed application is dropped and the whole read ends.
        if (!readApplication(a, path)) return false;
        t.applications.push_back(std::move(a));
        // The span is added after the read, so it runs through the application's final padding.
        spans_.add(path, start, in_.position());
    }
    return true;
}

bool BdjoReader::readApplication(Tapplication& a, const std::string& path) {
    constexpr std::string_view block = "ApplicationManagementTable";
    if (!holds(24, path, block)) return false;
    a.application_control_code = in_.readbyte();
    a.application_type = in_.readbyte();
    a.organization_id = in_.readlword();
    a.application_id = in_.readword();
    a.descriptor_tag = in_.readbyte();
    in_.skip(1);
    a.descriptor_length = in_.readlword();
    in_.skip(4);
    // Only the top four bits count profiles, so there are at most 15.
    a.number_of_profiles = in_.readword() >> 12;
    // The extra 4 bytes are the priority byte, the flag byte and the names length word that follow
    // the profiles.
    if (!holds(a.number_of_profiles * kProfileSize + 4, path + "/profiles", block)) return false;
    a.profiles.resize(a.number_of_profiles);
    for (auto& p : a.profiles) {
        p.application_profile = in_.readword();
        p.major = in_.readbyte();
        p.minor = in_.readbyte();
        p.micro = in_.readbyte();
        in_.skip(1);
    }
    a.application_priority = in_.readbyte();
    const std::uint8_t flags = in_.readbyte();
    // Binding takes bits 7-6 and visibility bits 5-4.
    a.application_binding = flags >> 6;
    a.visibility = (flags >> 4) & 3;
    a.application_names_length = in_.readword();
    if (!readNames(a, path + "/names")) return false;
    pad();
    if (!counted(a.icon_locator_length, a.icon_locator, path + "/icon_locator", block)) return false;
    pad();
    if (!holds(2, path + "/icon_flags", block)) return false;
    // icon_flags follows the icon locator's padding and is itself not padded, since it is two
    // bytes long.
    a.icon_flags = in_.readword();
    if (!counted(a.base_directory_length, a.base_directory, path + "/base_directory", block)) return false;
    pad();
    if (!counted(a.classpath_extension_length, a.classpath_extension, path + "/classpath_extension", block)) return false;
    pad();
    if (!counted(a.initial_class_name_length, a.initial_class_name, path + "/initial_class_name", block)) return false;
    pad();
    if (!holds(1, path + "/parameters", block)) return false;
    a.parameters_length = in_.readbyte();
    if (!readParameters(a, path + "/parameters")) return false;
    pad();
    return true;
}

// The names fill exactly application_names_length bytes; a name that would
// reach beyond it ends the read rather than run on into the fields that follow.
bool BdjoReader::readNames(Tapplication& a, const std::string& path) {
    // The whole names block is checked up front, so the reads inside the loop need no further
    // checks.
    if (!holds(a.application_names_length, path, "ApplicationManagementTable")) return false;
    std::uint32_t left = a.application_names_length;
    while (left > 0) {
        const std::string at = fmt::format("{}[{}]", path, a.names.size());
        // Each name needs at least a 3-byte language code and a length byte.
        if (left < 4) {
            return fail(in_.position(), at,
                        fmt::format("application_names_length leaves {} byte(s), too few for another name", left));
        }
        Tapplication_name n;
        n.language_code = in_.readstring(3);
        n.name_length = in_.readbyte();
        // Worked case: with 10 bytes left and a name_length of 7, the name needs 11 bytes and
        // fails; the offset points back at the length byte.
        if (n.name_length + 4u > left) {
            return fail(in_.position() - 1, at,
                        fmt::format("a name of {} bytes is longer than the {} byte(s) application_names_length leaves it",
                                    n.name_length, left - 4));
        }
        n.name = in_.readstring(n.name_length);
        // left drops by exactly what was read, so the loop ends at zero and not below it.
        left -= n.name_length + 4u;
        a.names.push_back(std::move(n));
    }
    return true;
}

bool BdjoReader::readParameters(Tapplication& a, const std::string& path) {
    // Each parameter is a length byte plus its text; for example, a parameters_length of 5 fits
    // one parameter of length 4 exactly.
    if (!holds(a.parameters_length, path, "ApplicationManagementTable")) return false;
    std::uint32_t left = a.parameters_length;
    while (left > 0) {
        Tparameter p;
        p.length = in_.readbyte();
        if (p.length + 1u > left) {
            return fail(in_.position() - 1, fmt::format("{}[{}]", path, a.parameters.size()),
                        fmt::format("a parameter of {} bytes is longer than the {} byte(s) parameters_length leaves it",
                                    p.length, left - 1));
        }
        p.text = in_.readstring(p.length);
        left -= p.length + 1u;
        a.parameters.push_back(std::move(p));
    }
    return true;
}

bool BdjoReader::readKeyInterestTable() {
    if (!seekTo(m_.KeyInterestTable_start_address, "KeyInterestTable_start_address")) return false;
    if (!holds(4, "KeyInterestTable", "KeyInterestTable")) return false;
    spans_.add("KeyInterestTable", in_.position(), in_.position() + 4);
    // The table is one 32-bit word with no length field of its own.
    m_.KeyInterestTable = in_.readlword();
    return true;
}

bool BdjoReader::readFileAccessInfo() {
    TFilAccesInfo& f = m_.FileAccessInfo;
    if (!seekTo(m_.FileAccessInfo_start_address, "FileAccessInfo_start_address")) return false;
    const std::uint64_t at = in_.position();
    if (!holds(2, "FileAccessInfo", "FileAccessInfo")) return false;
    // This length is 16 bits, so fits() is given a length size of 2; the body is kept as one
    // string.
    f.length = in_.readword();
    if (!fits(at, f.length, 2, "FileAccessInfo")) return false;
    spans_.add("FileAccessInfo", at, at + 2 + f.length);
    f.directory_paths = in_.readstring(f.length);
    return true;
}

bool BdjoReader::read() {
    m_.type_indicator = in_.readstring(4);
    m_.version_number = in_.readstring(4);
    // A wrong indicator or an unknown version fails at offset 0, with a message that names the
    // file without its extension.
    if (m_.type_indicator != "BDJO" || !isKnownVersion(m_.version_number)) {
        return fail(0, "type_indicator", invalidBdjoMessage(withoutExtension(in_.name())));
    }
    // The six 32-bit start addresses that follow the version.
    if (!holds(24, "header", "header")) return false;
    spans_.add("header", 0, kTerminalInfoAt);
    m_.TerminalInfo_start_address = in_.readlword();
    m_.AppCacheInfo_start_address = in_.readlword();
    m_.TableOfAccessiblePlayLists_start_address = in_.readlword();
    m_.ApplicationManagementTable_start_address = in_.readlword();
    m_.KeyInterestTable_start_address = in_.readlword();
    m_.FileAccessInfo_start_address = in_.readlword();
    // The && chain reads the sections in this order; the first one that fails leaves error_ set
    // and skips all the rest.
    return readTerminalInfo() && readAppCacheInfo() && readAccessiblePlayLists() && readApplications() &&
           readKeyInterestTable() && readFileAccessInfo();
}

}  // namespace

Expected<TBDJO> readBdjo(FieldReader& in) {
    FieldSpans unused;
    return readBdjoWithSpans(in, unused);
}

Expected<TBDJO> readBdjoWithSpans(FieldReader& in, FieldSpans& spans) {
    TBDJO model;
    BdjoReader reader(in, model);
    // On failure the partial model is dropped, and the caller's spans are left untouched.
    if (!reader.read()) return reader.error();
    spans = reader.takeSpans();
    return model;
}

// The name is given without an extension; ".bdjo" is appended inside the [bl] markup.
std::string readingBdjoMessage(std::string_view name) { return fmt::format("Reading [bl]{}.bdjo[/bl]", name); }

std::string invalidBdjoMessage(std::string_view name) { return fmt::format("Invalid format: {}.bdjo", name); }

}  // namespace navelo
