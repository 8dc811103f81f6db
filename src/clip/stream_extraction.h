#pragma once
// Saving one PID of a clip's stream file: as an elementary stream, as the raw
// PES packets, or as a SUP file for graphics streams.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clip/ts_pass.h"
#include "core/log.h"

namespace navelo {

enum class OutputForm : std::uint8_t { Elementary, RawPes, Sup };

struct ExtractionOptions {
    bool savePes = false;  // "Save PES stream (not elementary)"
    bool saveSup = true;   // "Save SUP if PG stream"
};

struct ExtractionPlan {
    OutputForm form = OutputForm::Elementary;
    std::string extension;  // "vis", "PES.aus", "sup", "" ...
};

// The form and extension for a PID (its high byte tells the stream kind).
ExtractionPlan planExtraction(std::uint16_t pid, const ExtractionOptions& options);

// The cells of the ProgramInfo row that names the PID.
struct ProgramRow {
    std::string pid;      // "1011"
    std::string type;     // "AVC"
    std::string details;  // "1080p, 23.976, 16:9"
};

// "00001_PID1011_AVC_1080p_23.976_16_9.vis": blanks and ":" become "_", "," goes;
// any other character no file system allows in a name (such as "/") becomes "_".
// An empty type, details or extension adds nothing (no "__" or trailing ".").
std::string extractionFileName(const std::string& clipName, const ProgramRow& row, const std::string& extension);
// The output inside the folder, whether or not its text ends with a separator;
// an empty folder leaves the name relative to the working folder.
std::filesystem::path extractionPath(const std::string& folder, const std::string& fileName);

struct ExtractionRequest {
    std::filesystem::path streamFile;
    std::string clipName;
    ProgramRow row;
    std::string outputFolder;
    ExtractionOptions options;
};

// One extraction in three steps, so that a window can run the long middle
// step away from its event loop: begin and finish log, run only reports
// through its callbacks. It writes one file per PID in one pass over the
// stream; saving a single PID is the same with a set of one.
class Extraction {
public:
    explicit Extraction(ExtractionRequest request);
    // Every request names the same stream file (the first one's is read); a
    // PID asked for twice is saved once.
    explicit Extraction(std::vector<ExtractionRequest> requests);
    ~Extraction();
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

    // Logs "Saving ... ..." for every file, creates the output folder when
    // missing and the files; false (with an ERROR line) when no file can be made.
    bool begin(Log& log);
    // The pass; progress comes every 32768 packets, cancel is tested every 341.
    void run(const TsPassCallbacks& callbacks);
    // The closing lines, a block per file when there are several; a cancelled
    // or failed file is removed. Returns true when every file is complete.
    bool finish(Log& log);

    std::size_t outputCount() const;
    const std::filesystem::path& outputPath(std::size_t index = 0) const;
    // Packets of the output's PID; without an index, of all of them.
    std::uint64_t packetsTaken() const;
    std::uint64_t packetsTaken(std::size_t index) const;
    // After finish: the file was written whole.
    bool complete(std::size_t index) const;
    std::uint64_t totalPackets() const { return total_; }
    std::chrono::steady_clock::time_point started() const { return started_; }

private:
    class Writer;
    struct Output;
    void finishOutput(Output& output, Log& log, bool several);
    std::vector<Output> outputs_;
    std::filesystem::path streamFile_;
    std::optional<TsPassResult> result_;
    std::optional<Error> passError_;
    std::uint64_t total_ = 0;
    std::chrono::steady_clock::time_point started_;
};

inline constexpr std::uint32_t kExtractionBlockPackets = 341;
inline constexpr std::uint32_t kExtractionProgressPackets = 32768;

}  // namespace navelo
