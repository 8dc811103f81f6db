#include "clip/stream_extraction.h"

#include <fmt/format.h>

#include "clip/output_file.h"
#include "clip/progress_text.h"
#include "core/file_io.h"
#include "core/text.h"

namespace navelo {
namespace fs = std::filesystem;

ExtractionPlan planExtraction(std::uint16_t pid, const ExtractionOptions& options) {
    const unsigned kind = pid >> 8;
    ExtractionPlan plan;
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
    if (options.savePes) {
        plan.form = OutputForm::RawPes;
        plan.extension = "PES." + plan.extension;
    }
    return plan;
}

std::string extractionFileName(const std::string& clipName, const ProgramRow& row, const std::string& extension) {
    std::string details;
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
        if (!start.optionalHeader) return true;
        if (form_ == OutputForm::Sup) {
            if (start.hasPts) {
                ptsField_ = start.pts - start.reference;
                dtsField_ = start.hasDts ? start.dts - start.reference : 0;
            }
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

Extraction::Extraction(ExtractionRequest request) : request_(std::move(request)) {
    plan_ = planExtraction(pidOfRow(), request_.options);
    output_ = extractionPath(request_.outputFolder,
                             extractionFileName(request_.clipName, request_.row, plan_.extension));
}

Extraction::~Extraction() = default;

std::uint16_t Extraction::pidOfRow() const { return static_cast<std::uint16_t>(readHexLenient(request_.row.pid)); }

bool Extraction::begin(Log& log) {
    log.log("");
    log.dlog0("Saving " + output_.string() + " ...");
    started_ = std::chrono::steady_clock::now();
    if (!request_.outputFolder.empty()) {
        if (auto made = createOutputFolder(request_.outputFolder); !made) {
            log.erlog(made.error().message);
            return false;
        }
    }
    auto file = OutputFile::create(output_);
    if (!file) {
        log.erlog(file.error().message);
        return false;
    }
    writer_ = std::make_unique<Writer>(std::move(*file), plan_.form);
    return true;
}

void Extraction::run(const TsPassCallbacks& callbacks) {
    if (!writer_) return;
    TsPassSettings settings;
    settings.pid = pidOfRow();
    settings.blockPackets = kExtractionBlockPackets;
    settings.progressEvery = kExtractionProgressPackets;
    settings.countMode = PesCountMode::Unsigned16;
    settings.rawPayload = plan_.form == OutputForm::RawPes;
    settings.takeVideoReference = plan_.form == OutputForm::Sup;
    std::error_code ec;
    const auto size = fs::file_size(request_.streamFile, ec);
    total_ = ec ? 0 : size / 192;
    auto result = runTsPass(request_.streamFile, settings, *writer_, callbacks);
    if (result) result_ = *result;
    else passError_ = result.error();
}

bool Extraction::finish(Log& log) {
    if (!writer_) return false;
    bool complete = false;
    if (passError_) {
        log.erlog(passError_->message);
    } else if (result_->cancelled) {
        log.log("Saving cancelled.");
    } else if (result_->consumerFailed || !writer_->file().close()) {
        log.erlog(writer_->file().error());
    } else {
        complete = true;
    }
    if (!complete) {
        writer_.reset();
        std::error_code ec;
        if (fs::remove(output_, ec)) log.log("The incomplete file " + output_.string() + " was removed.");
        return false;
    }
    const auto& r = *result_;
    if (r.damagedPackets > 0) {
        log.log(fmt::format("[re]{} damaged packet(s) skipped[/re] (wrong sync byte); reading went on at the next packet.",
                            r.damagedPackets));
    }
    if (r.partialBytes > 0) {
        log.log(fmt::format("The last {} bytes of the stream file are not a whole packet and were left out.",
                            r.partialBytes));
    }
    if (r.packetsTaken == 0) {
        log.log(fmt::format("PID {} does not occur in {}.", request_.row.pid, request_.streamFile.filename().string()));
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    log.slogR();
    log.log(fmt::format("{} source packets saved. ({})", r.packetsTaken, elapsedText(elapsed)));
    return true;
}

}  // namespace navelo
