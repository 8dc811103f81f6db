/*
 * Writes log lines to C streams. CliSink prints raw markup, tag-stripped text, or coloured
 * segments on a terminal, and sends lines whose text starts with "ERROR: " to its error stream
 * when it has one. SaveStepSink always prints stripped text and splits error lines to stderr.
 */
#include "cli/cli_sink.h"

#include <unistd.h>

#include <string>

#include "core/markup.h"

namespace navelo::cli {

CliSink::CliSink(std::FILE* out, bool rawMarkup, std::FILE* errors)
    : out_(out), errors_(errors), raw_(rawMarkup), colour_(!rawMarkup && isatty(fileno(out))) {}

void CliSink::appendLine(std::string_view markup) {
    std::string line;
    if (raw_) {
        line = markup;
    } else if (!colour_) {
        line = stripTags(markup);
    } else {
        for (const auto& seg : parseMarkup(markup).segments) {
            std::string codes;
            if (seg.style.bold) codes += ";1";
            if (seg.style.rgb == 0x0000FFu) codes += ";34";
            if (seg.style.rgb == 0xFF0000u) codes += ";31";
            if (seg.style.rgb == 0x00FF00u) codes += ";32";
            if (codes.empty()) {
                line += seg.text;
            } else {
                // Each code was added with a leading ';', which substr(1) drops, so a bold blue
                // run becomes ESC[1;34m text ESC[0m.
                line += "\033[" + codes.substr(1) + "m" + seg.text + "\033[0m";
            }
        }
    }
    line += '\n';
    // The prefix is tested on the stripped text, so a style tag in front of "ERROR: " does not
    // hide it.
    const bool error = errors_ != nullptr && stripTags(markup).rfind("ERROR: ", 0) == 0;
    std::fwrite(line.data(), 1, line.size(), error ? errors_ : out_);
}

void SaveStepSink::appendLine(std::string_view markup) {
    const std::string line = stripTags(markup) + "\n";
    std::fwrite(line.data(), 1, line.size(), line.rfind("ERROR: ", 0) == 0 ? stderr : stdout);
}

}  // namespace navelo::cli
