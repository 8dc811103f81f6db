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
// through its callbacks.
class Extraction {
public:
    explicit Extraction(ExtractionRequest request);
    ~Extraction();
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

    // Logs "Saving ... ...", creates the output folder when missing and the
    // file; false (with an ERROR line) when that is impossible.
    bool begin(Log& log);
    // The pass; progress comes every 32768 packets, cancel is tested every 341.
    void run(const TsPassCallbacks& callbacks);
    // The closing lines; a cancelled or failed extraction removes its partial
    // file. Returns true when the file is complete.
    bool finish(Log& log);

    const std::filesystem::path& outputPath() const { return output_; }
    std::uint64_t packetsTaken() const { return result_ ? result_->packetsTaken : 0; }
    std::uint64_t totalPackets() const { return total_; }
    std::chrono::steady_clock::time_point started() const { return started_; }

private:
    class Writer;
    std::uint16_t pidOfRow() const;
    ExtractionRequest request_;
    ExtractionPlan plan_;
    std::filesystem::path output_;
    std::unique_ptr<Writer> writer_;
    std::optional<TsPassResult> result_;
    std::optional<Error> passError_;
    std::uint64_t total_ = 0;
    std::chrono::steady_clock::time_point started_;
};

inline constexpr std::uint32_t kExtractionBlockPackets = 341;
inline constexpr std::uint32_t kExtractionProgressPackets = 32768;

}  // namespace navelo
