#pragma once
// A window on a copy of a BDMV folder in a temporary folder, with a settings
// file of its own and the Save / Discard / Cancel question answered by the test.
#include <QSettings>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "support/test_paths.h"
#include "ui/main_window.h"

namespace navelo::test {

struct CopiedDiscWindow {
    TempDir dir;
    std::string folder;
    ui::UnsavedAnswer answer = ui::UnsavedAnswer::Save;
    int asked = 0;
    std::unique_ptr<ui::MainWindow> w;

    // source: the BDMV folder copied and opened.
    explicit CopiedDiscWindow(const std::filesystem::path& source) {
        std::filesystem::create_directories(dir / "DISC");
        std::filesystem::copy(source, dir / "DISC" / "BDMV", std::filesystem::copy_options::recursive);
        folder = (dir / "DISC" / "BDMV").string() + "/";
        w = open();
    }
    // Another window on the same copy and settings (a restart).
    std::unique_ptr<ui::MainWindow> open() {
        auto window = std::make_unique<ui::MainWindow>(
            QStringList{QString::fromStdString(folder)},
            std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()), QSettings::IniFormat));
        window->setUnsavedQuestion([this](const QStringList&) {
            ++asked;
            return answer;
        });
        window->startUp();
        window->show();
        return window;
    }
};

}  // namespace navelo::test
