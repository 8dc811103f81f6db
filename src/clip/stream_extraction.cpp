/*
 * Saves chosen PIDs of a stream file to separate files in one pass. planExtraction and
 * extractionFileName choose each PID's form, extension and path. The constructor keeps one output
 * per distinct PID. The steps must run as begin (folder and files), run (runTsPass with one route
 * per opened file) and finish (log, close, remove what is incomplete). Writer connects the pass's
 * PES callbacks to an OutputFile and adds a 10-byte header in front of each SUP packet.
 */
#include "clip/stream_extraction.h"

#include <fmt/format.h>

#include <algorithm>

#include "clip/output_file.h"
#include "clip/progress_text.h"
#include "core/file_io.h"
#include "core/text.h"

namespace navelo {
namespace fs = std::filesystem;

ExtractionPlan planExtraction(std::uint16_t pid, const ExtractionOptions& options) {
    const unsigned kind = pid >> 8;
    ExtractionPlan plan;
    // Kind 0x14 always becomes SUP. Kind 0x12 becomes SUP only with saveSup, and otherwise "pgs"
    // or "PES.pgs".
    const bool sup = (kind == 0x12 && options.saveSup) || kind == 0x14;
    if (sup) {
        plan.form = OutputForm::Sup;
        plan.extension = "sup";
        return plan;
    }
    switch (kind) {
    case 0x10: plan.extension = "vis"; break;
    case 0x11: plan.extension = "aus"; break;
    case 0x12: plan.extension = "pgs"; break;
    default: break;
    }
    // Raw PES affects only the plans that are not SUP, since those have already returned.
    if (options.savePes) {
        plan.form = OutputForm::RawPes;
        plan.extension = "PES." + plan.extension;
    }
    return plan;
}

std::string extractionFileName(const std::string& clipName, const ProgramRow& row, const std::string& extension) {
    std::string details;
    // "1080p, 23.976, 16:9" becomes "1080p_23.976_16_9": commas are dropped, and blanks and colons
    // turn into underscores.
    for (char c : row.details) {
        if (c == ',') continue;
        details += (c == ' ' || c == ':') ? '_' : c;
    }
    // A part without text (a stream type without a name) leaves no empty part behind;
    // details such as "c:48/96" must not reach the file system as a folder.
    std::string name = clipName + "_PID" + row.pid;
    for (const std::string& part : {row.type, details}) {
        if (!part.empty()) name += "_" + part;
    }
    return safeFileName(extension.empty() ? name : name + "." + extension);
}

fs::path extractionPath(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return fs::path(fileName);
    return fs::path(folder) / fileName;
}

// Writes what the pass delivers in the chosen form.
class Extraction::Writer : public PesConsumer {
public:
    Writer(OutputFile file, OutputForm form) : file_(std::move(file)), form_(form) {}

    bool payload(const std::uint8_t* data, std::size_t size) override { return file_.add(data, size); }

    bool pesStart(const PesStart& start, const std::uint8_t* data, std::size_t size) override {
        // A PES start without the optional header writes nothing at all, including its own bytes.
        if (!start.optionalHeader) return true;
        if (form_ == OutputForm::Sup) {
            if (start.hasPts) {
                // Timestamps are stored relative to the pass's reference value, and DTS is 0 when
                // the packet has none.
                ptsField_ = start.pts - start.reference;
                dtsField_ = start.hasDts ? start.dts - start.reference : 0;
            }
            // Header layout: "PG", then the PTS at bytes 2–5 and the DTS at bytes 6–9, both
            // big-endian. It is copied because it is a local array.
            std::array<std::uint8_t, 10> header{'P', 'G'};
            put32(header, 2, ptsField_);
            put32(header, 6, dtsField_);
            if (!file_.addCopy(header)) return false;
        }
        return file_.add(data, size);
    }

    bool pesData(const std::uint8_t* data, std::size_t size) override { return file_.add(data, size); }
    bool payloads(const DataPiece* pieces, std::size_t count) override { return addAll(pieces, count); }
    bool pesDataPieces(const DataPiece* pieces, std::size_t count) override { return addAll(pieces, count); }
    bool flush() override { return file_.flush(); }

    OutputFile& file() { return file_; }

private:
    bool addAll(const DataPiece* pieces, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!file_.add(pieces[i].data, pieces[i].size)) return false;
        }
        return true;
    }

    // Big-endian order: 0x12345678 is written as 12 34 56 78.
    static void put32(std::array<std::uint8_t, 10>& b, std::size_t at, std::uint32_t v) {
        b[at] = static_cast<std::uint8_t>(v >> 24);
        b[at + 1] = static_cast<std::uint8_t>(v >> 16);
        b[at + 2] = static_cast<std::uint8_t>(v >> 8);
        b[at + 3] = static_cast<std::uint8_t>(v);
    }

    OutputFile file_;
    OutputForm form_;
    std::uint32_t ptsField_ = 0;  // a PES packet without a PTS repeats the previous fields
    std::uint32_t dtsField_ = 0;
};

// One file of the extraction.
struct Extraction::Output {
    ExtractionRequest request;
    ExtractionPlan plan;
    std::filesystem::path path;
    std::uint16_t pid = 0;
    std::unique_ptr<Writer> writer;
    // Set when the file could not be created, and logged for this output in finish.
    std::string createError;
    bool complete = false;
    bool writeFailed = false;
    // Packets of this PID as counted by the pass.
    std::uint64_t taken = 0;
};

Extraction::Extraction(ExtractionRequest request) : Extraction(std::vector<ExtractionRequest>{std::move(request)}) {}

Extraction::Extraction(std::vector<ExtractionRequest> requests) {
    // Every output reads this stream file, whatever the later requests name.
    if (!requests.empty()) streamFile_ = requests.front().streamFile;
    for (auto& request : requests) {
        const auto pid = static_cast<std::uint16_t>(readHexLenient(request.row.pid));
        // The first request for a PID wins, and a later request's row, options and folder are
        // ignored.
        const bool twice = std::any_of(outputs_.begin(), outputs_.end(), [&](const Output& o) { return o.pid == pid; });
        if (twice) continue;
        Output output;
        output.pid = pid;
        output.plan = planExtraction(pid, request.options);
        output.path = extractionPath(request.outputFolder,
                                     extractionFileName(request.clipName, request.row, output.plan.extension));
        output.request = std::move(request);
        outputs_.push_back(std::move(output));
    }
}

Extraction::~Extraction() = default;

std::size_t Extraction::outputCount() const { return outputs_.size(); }

const fs::path& Extraction::outputPath(std::size_t index) const {
    static const fs::path none;
    return index < outputs_.size() ? outputs_[index].path : none;
}

std::uint64_t Extraction::packetsTaken() const { return result_ ? result_->packetsTaken : 0; }

std::uint64_t Extraction::packetsTaken(std::size_t index) const {
    return index < outputs_.size() ? outputs_[index].taken : 0;
}

bool Extraction::complete(std::size_t index) const { return index < outputs_.size() && outputs_[index].complete; }

bool Extraction::begin(Log& log) {
    for (const auto& output : outputs_) {
        log.log("");
        log.dlog0("Saving " + output.path.string() + " ...");
    }
    // Taken before any early return, so finish can always measure from here.
    started_ = std::chrono::steady_clock::now();
    if (outputs_.empty()) return false;
    // Every file goes to one folder: it is made once.
    const std::string& folderText = outputs_.front().request.outputFolder;
    if (!folderText.empty()) {
        if (auto made = createOutputFolder(folderText); !made) {
            log.erlog(made.error().message);
            return false;
        }
    }
    bool any = false;
    for (auto& output : outputs_) {
        auto file = OutputFile::create(output.path);
        if (!file) {
            // The other files are still made; this one is reported at the end.
            output.createError = file.error().message;
            continue;
        }
        output.writer = std::make_unique<Writer>(std::move(*file), output.plan.form);
        any = true;
    }
    if (!any) {
        for (const auto& output : outputs_) log.erlog(output.createError);
        // With no outputs left, finish returns false at once, so the errors are logged here
        // instead.
        outputs_.clear();
        return false;
    }
    return true;
}

void Extraction::run(const TsPassCallbacks& callbacks) {
    std::vector<TsRoute> routes;
    bool sup = false;
    for (auto& output : outputs_) {
        if (!output.writer) continue;
        // Routes are built in outputs_ order, skipping outputs without a writer, and the loop
        // after the pass relies on that same order.
        routes.push_back({output.pid, output.plan.form == OutputForm::RawPes, output.writer.get()});
        sup = sup || output.plan.form == OutputForm::Sup;
    }
    if (routes.empty()) return;
    TsPassSettings settings;
    settings.blockPackets = kExtractionBlockPackets;
    settings.progressEvery = kExtractionProgressPackets;
    settings.countMode = PesCountMode::Unsigned16;
    // The first video PTS is taken once, for every SUP file of the pass.
    settings.takeVideoReference = sup;
    std::error_code ec;
    const auto size = fs::file_size(streamFile_, ec);
    // The total counts whole 192-byte source packets, and it is 0 when the size cannot be read.
    total_ = ec ? 0 : size / 192;
    auto result = runTsPass(streamFile_, settings, routes, callbacks);
    if (!result) {
        // result_ stays empty, so finish treats every file as not ended and removes it.
        passError_ = result.error();
        return;
    }
    result_ = *result;
    std::size_t route = 0;
    for (auto& output : outputs_) {
        if (!output.writer) continue;
        output.taken = result_->routes[route].packetsTaken;
        output.writeFailed = result_->routes[route].consumerFailed;
        // The route index moves only for outputs with a writer, mirroring how the routes were
        // built.
        ++route;
    }
}

bool Extraction::finish(Log& log) {
    // begin cleared the outputs or made none, so there is nothing to report.
    if (outputs_.empty()) return false;
    const bool several = outputs_.size() > 1;
    // What concerns the whole pass is said once.
    if (passError_) {
        log.erlog(passError_->message);
    } else if (!result_) {
        // No file could be made: nothing was read.
    } else if (result_->cancelled) {
        log.log("Saving cancelled.");
    } else {
        if (result_->damagedPackets > 0) {
            log.log(fmt::format("[re]{} damaged packet(s) skipped[/re] (wrong sync byte); reading went on at the next packet.",
                                result_->damagedPackets));
        }
        if (result_->partialBytes > 0) {
            log.log(fmt::format("The last {} bytes of the stream file are not a whole packet and were left out.",
                                result_->partialBytes));
        }
    }
    bool all = true;
    for (auto& output : outputs_) {
        finishOutput(output, log, several);
        // finishOutput runs for every output even after one has failed.
        all = all && output.complete;
    }
    return all;
}

void Extraction::finishOutput(Output& output, Log& log, bool several) {
    if (several) {
        log.log("");
        // Where the file is, whatever the working folder.
        std::error_code ec;
        // The absolute form may fail, and then the path is printed as given.
        const fs::path where = fs::absolute(output.path, ec);
        log.log((ec ? output.path : where).string() + ":");
    }
    if (!output.writer) {
        log.erlog(output.createError);
        return;
    }
    // False when the pass failed, was cancelled or never ran, and then the file is removed below.
    const bool passEnded = result_ && !passError_ && !result_->cancelled;
    bool complete = false;
    if (passEnded) {
        // Closing flushes what is still queued. A consumer failure or a failed close logs the
        // file's first recorded error.
        if (!output.writeFailed && output.writer->file().close()) complete = true;
        else log.erlog(output.writer->file().error());
    }
    if (!complete) {
        // Destroying the writer closes the descriptor before the file is removed.
        output.writer.reset();
        std::error_code ec;
        // The note appears only when a file was actually deleted.
        if (fs::remove(output.path, ec)) log.log("The incomplete file " + output.path.string() + " was removed.");
        return;
    }
    output.complete = true;
    // A PID that never occurs still leaves a complete, empty file.
    if (output.taken == 0) {
        log.log(fmt::format("PID {} does not occur in {}.", output.request.row.pid, streamFile_.filename().string()));
    }
    // Measured from begin, so each file's block shows the time of the whole run up to that point.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    log.slogR();
    log.log(fmt::format("{} source packets saved. ({})", output.taken, elapsedText(elapsed)));
}

}  // namespace navelo
