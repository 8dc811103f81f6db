// `show sound`, `sound export` and `sound import`: the sound group of the
// BDMV tab, its "Save sound entry" button, its Insert key and Save.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "cli/grid_output.h"
#include "cli/number_argument.h"
#include "cli/verbs.h"
#include "core/field_reader.h"
#include "disc/load_sequence.h"
#include "core/markup.h"
#include "core/save.h"
#include "sound/sound_json.h"
#include "sound/sound_file.h"
#include "sound/sound_import.h"
#include "sound/sound_recovery.h"
#include "sound/sound_rows.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {

// Log lines on stdout, error lines on stderr, as the chapter import prints them.
class SoundSink : public LogSink {
public:
    void appendLine(std::string_view markup) override {
        const std::string line = stripTags(markup) + "\n";
        std::fwrite(line.data(), 1, line.size(), line.rfind("ERROR: ", 0) == 0 ? stderr : stdout);
    }
    void setPanel(int, std::string_view) override {}
    void showErrorLook(std::string_view) override {}
};

// What a verb works on: the loaded folder and its sound file.
struct SoundInput {
    LoadedDisc disc;
    std::optional<TSND> sound;  // the file read in full; nullopt when absent
    bool failed = false;        // the folder or the file was refused (printed)
    // A refused file: the entries still whole in it, to show and export, never to save.
    std::optional<SoundRecovery> recovered;
};

SoundInput loadSound(const std::string& dir) {
    SoundInput input;
    // The load's checklist belongs to `load`; here only the outcome counts.
    NullLogSink quiet;
    Log log(quiet);
    input.disc = loadDisc(dir, log);
    if (!input.disc.checkPassed) {
        printError(fmt::format("{} is not a BDMV folder with PLAYLIST, CLIPINF, BACKUP, index.bdmv and MovieObject.bdmv",
                               dir));
        input.failed = true;
        return input;
    }
    if (!input.disc.soundPresent) return input;
    // Read again for the error's file, offset and structure path, which the load's log line leaves out.
    auto in = FieldReader::open(fs::path(input.disc.folder) / "AUXDATA" / kSoundFileName);
    if (!in) {
        printError(in.error().message);
        input.failed = true;
        return input;
    }
    auto read = readSound(*in);
    if (!read) {
        printError(read.error().describe());
        input.failed = true;
        input.recovered = recoverSound(*in, read.error());
        return input;
    }
    // A cut ExtensionData() still shows, as in the window, but the exit status tells.
    if (const auto cut = incompleteRead(*in, read->truncated)) {
        printError(cut->describe());
        input.failed = true;
    }
    input.sound = std::move(read->model);
    return input;
}

void printSound(const TSND* sound, const CommonOptions& options, const SoundRecovery* recovered = nullptr) {
    if (options.json) {
        // A damaged file has no model to print; its error went to stderr.
        if (sound) printJson(soundJson(*sound));
        return;
    }
    ShowOutput out(options.json);
    if (recovered) {
        out.grid(recoveredSoundGrid(*recovered));
        out.label("lSNDExtDat", std::string());
        out.label("lSNDRecovered", soundRecoveredText(*recovered));
    } else {
        out.grid(sound ? soundGrid(*sound) : soundGrid(TSND{}));
        out.label("lSNDExtDat", sound ? ExtDatCap(sound->extension) : std::string());
    }
    out.print(stdout);
}

// `sound export` of an entry recovered from a damaged file: exported as the
// intact entry would be, with a line saying where it came from.
int exportRecovered(const SoundRecovery& recovered, std::size_t entry, const std::string& outFile) {
    const auto& numbers = recovered.numbers;
    const auto at = std::find(numbers.begin(), numbers.end(), entry);
    if (at == numbers.end()) {
        printError(fmt::format("Sound entry {:03} of the damaged {} was not recovered ({})", entry, kSoundFileName,
                               soundRecoveredText(recovered)));
        return 1;
    }
    SoundSink sink;
    Log log(sink);
    if (!exportWavFile(recovered.model, static_cast<std::size_t>(at - numbers.begin()), outFile, log)) return 1;
    std::printf("Sound entry %03zu recovered from a damaged file\n", entry);
    return 0;
}

}  // namespace

int runShowSound(const std::string& dir, const CommonOptions& options) {
    const SoundInput input = loadSound(dir);
    printSound(input.sound ? &*input.sound : nullptr, options, input.recovered ? &*input.recovered : nullptr);
    return input.failed ? 1 : 0;
}

int runSoundExport(const std::string& dir, std::size_t entry, const std::string& outFile) {
    const SoundInput input = loadSound(dir);
    if (input.recovered) return exportRecovered(*input.recovered, entry, outFile);
    if (input.failed) return 1;
    if (!input.sound) {
        printError(fmt::format("{} has no AUXDATA/{}", dir, kSoundFileName));
        return 1;
    }
    SoundSink sink;
    Log log(sink);
    return exportWavFile(*input.sound, entry, outFile, log) ? 0 : 1;
}

int runSoundImport(const std::string& dir, int after, const std::string& wavFile, bool save) {
    SoundInput input = loadSound(dir);
    if (input.recovered) printError(kSoundDamagedNotSaved);
    if (input.failed) return 1;
    if (!input.sound) {
        printError(fmt::format("{} has no AUXDATA/{}", dir, kSoundFileName));
        return 1;
    }
    TSND& sound = *input.sound;
    const auto count = static_cast<int>(sound.index.entries.size());
    if (after < -1 || after >= count) {
        printError(fmt::format("No sound entry {} in {} to insert after ({} entries; -1 inserts first)", after,
                               kSoundFileName, count));
        return 1;
    }
    SoundSink sink;
    Log log(sink);
    if (!insertWavFile(sound, static_cast<std::size_t>(after + 1), wavFile, log)) return 1;
    int status = 0;
    if (save) {
        const auto bytes = writeSound(sound);
        if (!bytes) {
            printError(bytes.error().describe());
            return 1;
        }
        const fs::path folder(input.disc.folder);
        const SaveTarget target{folder / "AUXDATA", kSoundFileName, folder, false};
        if (!saveDiscFile(log, SaveOptions{}, target, *bytes)) status = 1;
    }
    std::fflush(stderr);
    printSound(&sound, CommonOptions{});
    return status;
}

std::function<std::optional<int>()> addSoundVerbs(CLI::App& app) {
    struct Arguments {
        std::string dir, file, output;
        std::size_t entry = 0;
        int after = -1;
        bool save = false;
    };
    auto args = std::make_shared<Arguments>();
    auto* sound = app.add_subcommand("sound", "Export or import the sound entries of AUXDATA/sound.bdmv");
    sound->require_subcommand(1);

    auto* exportCmd = sound->add_subcommand("export", "Write a sound entry as a WAV file");
    exportCmd->add_option("DIR", args->dir, "BDMV folder")->required();
    exportCmd->add_option("ENTRY", args->entry, "Sound entry number, from 0")->required()->check(numberIn(0, kMaxIndex8));
    exportCmd->add_option("-o,--output", args->output, "The WAV file to write")->required();

    auto* importCmd = sound->add_subcommand("import", "Insert a 48 kHz 16-bit PCM WAV file as a sound entry");
    importCmd->add_option("DIR", args->dir, "BDMV folder")->required();
    importCmd->add_option("AFTER", args->after, "The entry the new one follows; -1 inserts it first")
        ->required()
        ->check(numberIn(-1, kMaxIndex8));
    importCmd->add_option("FILE", args->file, "The WAV file to read")->required();
    importCmd->add_flag("--save", args->save, "Save sound.bdmv (with a backup)");

    return [args, exportCmd, importCmd]() -> std::optional<int> {
        if (exportCmd->parsed()) return runSoundExport(args->dir, args->entry, args->output);
        if (importCmd->parsed()) return runSoundImport(args->dir, args->after, args->file, args->save);
        return std::nullopt;
    };
}

}  // namespace navelo::cli
