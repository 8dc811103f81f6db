#pragma once
#include <cstdio>

#include "core/log.h"

namespace navelo::cli {

// Log lines on a stream: the display text, or the raw markup with --markup.
// On a terminal, bold, blue and red runs are coloured.
class CliSink : public LogSink {
public:
    // errors: where "ERROR: " lines go (nullptr: with the others).
    CliSink(std::FILE* out, bool rawMarkup, std::FILE* errors = nullptr);
    void appendLine(std::string_view markup) override;
    void setPanel(int, std::string_view) override {}
    void showErrorLook(std::string_view) override {}

private:
    std::FILE* out_;
    std::FILE* errors_;
    bool raw_;
    bool colour_;
};

// The log of a save step: its lines as plain text on stdout, error lines on stderr.
class SaveStepSink : public LogSink {
public:
    void appendLine(std::string_view markup) override;
    void setPanel(int, std::string_view) override {}
    void showErrorLook(std::string_view) override {}
};

}  // namespace navelo::cli
