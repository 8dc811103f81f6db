// `show clpi` and `extract`: the CLIPINF tab's views and its "Save PID" button.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "clip/clip_json.h"
#include "clip/clip_rows.h"
#include "clip/progress_text.h"
#include "clip/stream_extraction.h"
#include "cli/cli_sink.h"
#include "cli/grid_output.h"
#include "cli/hex_argument.h"
#include "cli/verbs.h"
#include "core/code_tables.h"
#include "core/text.h"
#include "disc/clip_reading.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {

// The load of `show` and `extract` is silent: only the clip's own lines count.
LoadedDisc loadQuietly(const std::string& dir) {
    NullLogSink none;
    Log log(none);
    return loadDisc(dir, log);
}

// A read whose error lines go to stderr and whose other lines are dropped.
std::optional<ClipRead> readClipQuietly(const LoadedDisc& disc, const std::string& name) {
    // The errors go through a non-raw CliSink on stderr, so they come out as plain or coloured
    // text depending on whether stderr is a terminal.
    CliSink errors(stderr, false);
    class ErrorsOnly : public LogSink {
    public:
        explicit ErrorsOnly(LogSink& to) : to_(to) {}
        void appendLine(std::string_view markup) override {
            // Both the tagged "[re]ERROR: " form and the bare form are forwarded. Every other line
            // is dropped.
            if (markup.rfind("[re]ERROR: ", 0) == 0 || markup.rfind("ERROR: ", 0) == 0) to_.appendLine(markup);
        }
        void setPanel(int, std::string_view) override {}
        void showErrorLook(std::string_view) override {}

    private:
        LogSink& to_;
    } filter(errors);
    Log log(filter);
    auto read = readClipOf(disc, name, log);
    // A read flagged truncated becomes nullopt, so both callers return 1 for it, just as they do
    // for a failed read.
    if (read && read->truncated) return std::nullopt;
    return read;
}

// A one-line progress indicator on a terminal's stderr.
class TerminalProgress {
public:
    // Progress is drawn only when stderr is a terminal. Elapsed time is measured from the given
    // start, not from construction.
    explicit TerminalProgress(std::chrono::steady_clock::time_point started)
        : on_(isatty(fileno(stderr)) != 0), started_(started) {}
    ~TerminalProgress() {
        // "\r" goes back to the line start and ESC[K clears the line, so no stale progress is left
        // behind. This runs only if show drew something.
        if (on_ && shown_) std::fprintf(stderr, "\r\033[K");
    }
    void show(std::uint64_t done, std::uint64_t total) {
        if (!on_) return;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
        // There is no newline, so each call overwrites the previous progress line in place.
        std::fprintf(stderr, "\r%s", progressLine(done, total, elapsed).c_str());
        shown_ = true;
    }

private:
    bool on_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace

// Returns 1 when the clip cannot be read. The JSON form prints the clip model alone, while the
// text form also adds the stream file labels taken from the disc.
int runShowClpi(const std::string& dir, const std::string& name, const CommonOptions& options) {
    const LoadedDisc disc = loadQuietly(dir);
    const auto read = readClipQuietly(disc, name);
    if (!read) return 1;
    const TCLPI& m = read->model;
    if (options.json) {
        printJson(clipJson(m, {options.epMap}));
        return 0;
    }
    const ClipStreamLabels labels = clipStreamLabels(disc, name);
    // options.json is always false here because JSON returned above, so this collects text.
    ShowOutput out(options.json);
    out.label("cbApplitype", std::string(applicationTypeName(m.ClipInfo.application_type)));
    out.label("cbisATCdelta", m.ClipInfo.is_ATC_delta == 1 ? "1" : "0");
    out.label("ieRecRate", std::to_string(m.ClipInfo.TS_recording_rate));
    out.label("iePackets", std::to_string(m.ClipInfo.number_of_source_packets));
    out.label("lStreamname", labels.name);
    out.label("lStreamsize", labels.size);
    out.grid(atcDeltaGrid(m));
    out.grid(fontFileGrid(m));
    out.grid(sequenceGrid(m));
    out.grid(stcGrid(m));
    out.grid(programGrid(m));
    out.grid(epMapGrid(m));
    out.label("lCIExtdat", ExtDatCap(m.extension));
    out.print(stdout);
    return 0;
}

int runExtract(const std::string& dir, const std::string& clip, const std::string& pidText,
               const ExtractOptions& extract) {
    // Exactly one of --all and a PID list is needed. Equal values mean both were given or neither
    // was, for example all=true with "1011" gives true==true.
    if (extract.all == !pidText.empty()) {
        printError(extract.all ? "Give either PIDs or --all, not both" : "Give the PIDs to save, or --all");
        return 1;
    }
    std::vector<std::uint32_t> pids;
    // Splits the list on commas. Because of "from <= size", a trailing comma leaves an empty last
    // item, which parseHex rejects. For example, "1011,0x1100" yields 0x1011 and then 0x1100, and
    // the loop ends when from reaches size+1.
    for (std::size_t from = 0; !extract.all && from <= pidText.size();) {
        const std::size_t comma = std::min(pidText.find(',', from), pidText.size());
        const std::string one = pidText.substr(from, comma - from);
        const auto pid = parseHex(one, 4);
        if (!pid) {
            printError("Not a PID: " + one + " (four hexadecimal digits, such as 1011)");
            return 1;
        }
        // A repeated PID is kept once, in first-seen order.
        if (std::find(pids.begin(), pids.end(), *pid) == pids.end()) pids.push_back(*pid);
        from = comma + 1;
    }
    const LoadedDisc disc = loadQuietly(dir);
    const auto read = readClipQuietly(disc, clip);
    if (!read) return 1;
    const GridText program = programGrid(read->model);
    std::vector<const std::vector<std::string>*> rows;
    if (extract.all) {
        for (const auto& r : program.rows) {
            // Rows whose PID cell (column 1) is empty are skipped.
            if (!r[1].empty()) rows.push_back(&r);
        }
        if (rows.empty()) {
            printError("The ProgramInfo of " + clip + ".clpi lists no stream");
            return 1;
        }
    }
    // With --all the pids list is empty, so this adds nothing. Otherwise the rows follow the order
    // the PIDs were given in.
    for (const auto pid : pids) {
        const std::vector<std::string>* row = nullptr;
        for (const auto& r : program.rows) {
            if (!r[1].empty() && pidOfCell(r[1]) == pid) {
                row = &r;
                break;
            }
        }
        if (!row) {
            printError("PID " + hexUpper(pid, 4) + " is not in the ProgramInfo of " + clip + ".clpi");
            return 1;
        }
        rows.push_back(row);
    }
    const ClipStreamLabels labels = clipStreamLabels(disc, clip);
    // The stream file is checked only after every PID has been matched against the ProgramInfo.
    if (!labels.usable) {
        printError("The stream file " + labels.name + " is " + (labels.missing ? "missing" : "empty"));
        return 1;
    }
    std::vector<ExtractionRequest> requests;
    for (const auto* row : rows) {
        ExtractionRequest request;
        request.streamFile = clipStreamPath(disc, clip);
        request.clipName = clip;
        // Columns 1 to 3 of the ProgramInfo row describe the stream to save.
        request.row = {(*row)[1], (*row)[2], (*row)[3]};
        request.outputFolder = extract.outputFolder;
        request.options.savePes = extract.pes;
        request.options.saveSup = !extract.noSup;
        requests.push_back(std::move(request));
    }

    // From here on, log lines go to stdout and error lines to stderr.
    CliSink sink(stdout, false, stderr);
    Log log(sink);
    Extraction extraction(std::move(requests));
    if (!extraction.begin(log)) return 1;
    {
        // The inner scope destroys the progress line, which clears it, before finish writes its
        // own log lines.
        TerminalProgress progress(extraction.started());
        TsPassCallbacks callbacks;
        callbacks.progress = [&](std::uint64_t done, std::uint64_t total) { progress.show(done, total); };
        extraction.run(callbacks);
    }
    if (!extraction.finish(log)) return 1;
    // A PID with no packet in the stream gives an empty file and counts as a failure.
    for (std::size_t i = 0; i < extraction.outputCount(); ++i) {
        if (extraction.packetsTaken(i) == 0) return 1;
    }
    return 0;
}

}  // namespace navelo::cli
