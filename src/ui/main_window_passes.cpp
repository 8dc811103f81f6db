// The long operations of the window: a pass over a stream on the worker
// thread (extraction, menu load), its progress bar and Cancel, and the rule
// that one runs at a time.
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "menu/ig_loader.h"
#include "ui/clipinf_tab.h"
#include "ui/execute_panel.h"
#include "ui/main_window.h"
#include "ui/menu_tab.h"
#include "ui/register_panel.h"

namespace navelo::ui {

// Enters the long-operation state. longOperation_ makes refuseSecondOperation turn away new work,
// the execute and register panels are hidden while the bar shows, and Cancel is enabled with the
// cancel flag cleared.
void MainWindow::PrBarOn() {
    longOperation_ = true;
    executePanel_->hide();
    registerPanel_->hide();
    progressBar_->setValue(0);
    progressBar_->show();
    cancelRequested_ = false;
    bCancel_->setEnabled(true);
}

// Leaves the long-operation state. Cancel stays enabled only while engine_ reports a trace
// running.
void MainWindow::PrBarOff() {
    longOperation_ = false;
    progressBar_->hide();
    PageControlChange();
    bCancel_->setEnabled(engine_.traceRunning());
}

// When a pass or a button sequence is under way, logs kOperationRunningMessage and returns true.
// The callers then return without starting anything.
bool MainWindow::refuseSecondOperation() {
    if (!longOperation_ && !buttonSequence_) return false;
    // Panel 1 shows the progress of the operation under way; this goes beside it.
    log_->log(kOperationRunningMessage);
    log_->slog(kOperationRunningMessage, 0);
    return true;
}

void MainWindow::runExtraction(const std::vector<ExtractionRequest>& requests) {
    if (refuseSecondOperation()) return;
    cancelRequested_ = false;
    // With confirmCancel_ set, extractionFinished writes "Cancelled." in status panel 1 after a
    // cancel.
    confirmCancel_ = true;
    PrBarOn();
    // The clip tab stays in its saving state for the whole extraction. It is taken out of it on
    // both exits: a failed begin below, or extractionFinished.
    clipinfTab_->setSaving(true);
    extraction_ = std::make_unique<Extraction>(requests);
    // At scale 100 the counters alone fill the bar. runMenuLoad uses 80 and sets 100 itself when
    // done.
    progressScale_ = 100;
    // When begin fails, no worker is started and no finished handler will run, so the state is
    // undone here.
    if (!extraction_->begin(*log_)) {
        extraction_.reset();
        PrBarOff();
        clipinfTab_->setSaving(false);
        return;
    }
    startPass([this](const TsPassCallbacks& callbacks) { extraction_->run(callbacks); }, &MainWindow::extractionFinished);
}

// Runs work on worker_ and queues the finished member back to the window's thread, which must join
// worker_ there before another pass can reuse it. The counters start at zero, so
// showExtractionProgress draws nothing until the first report.
void MainWindow::startPass(std::function<void(const TsPassCallbacks&)> work, void (MainWindow::*finished)()) {
    progressDone_ = 0;
    progressTotal_ = 0;
    passTimer_.start();
    progressTimer_->start();
    // The pass reads the stream on its own thread; the window keeps drawing
    // and answers Cancel. Only counters cross between the two.
    worker_ = std::thread([this, work = std::move(work), finished] {
        TsPassCallbacks callbacks;
        // Runs on the worker thread. It only stores the two counters that the window's thread
        // reads when it draws the bar.
        callbacks.progress = [this](std::uint64_t done, std::uint64_t total) {
            progressTotal_ = total;
            progressDone_ = done;
        };
        // The work stops early on Cancel or while the window is closing.
        callbacks.cancelRequested = [this] { return cancelRequested_.load() || closing_; };
        work(callbacks);
        // The queued call makes finished run on the window's thread once work has returned, where
        // it may touch widgets and join the worker.
        QMetaObject::invokeMethod(this, finished, Qt::QueuedConnection);
    });
}

// Draws nothing unless a pass exists and both counters are non-zero. The product is taken in 64
// bits: done 300 of total 1200 at scale 80 gives 300 * 80 / 1200 = 20.
void MainWindow::showExtractionProgress() {
    if (!extraction_ && !menuLoad_ && !discCheck_) return;
    const std::uint64_t done = progressDone_;
    const std::uint64_t total = progressTotal_;
    if (done == 0 || total == 0) return;
    // After Cancel the status panel keeps its cancel text instead of the progress line.
    if (!cancelRequested_) log_->slog(passTimer_.progressLine(done, total), 1);
    progressBar_->setValue(static_cast<int>(done * static_cast<std::uint64_t>(progressScale_) / total));
}

void MainWindow::runMenuLoad(const QString& path, const QString& name, int pid) {
    if (refuseSecondOperation()) return;
    menuTab_->clearMenu();
    std::error_code ec;
    const std::filesystem::path file = path.toStdString();
    // A missing, non-regular or empty file, or an error from either query, makes the file
    // unusable. file_size is only asked when the first test passed.
    const bool usable = std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec;
    if (!isIgPid(static_cast<std::uint32_t>(pid)) || !usable) {
        log_->erslog("Not an IGS");
        return;
    }
    cancelRequested_ = false;
    PrBarOn();
    log_->slog("Reading " + name.toStdString(), 0);
    log_->slog("", 1);
    menuLoad_ = std::make_unique<MenuLoad>();
    menuLoad_->path = file;
    menuLoad_->name = name.toStdString();
    menuLoad_->pid = static_cast<std::uint16_t>(pid);
    progressScale_ = 80;
    startPass([this](const TsPassCallbacks& callbacks) {
        menuLoad_->result = loadIgStream(menuLoad_->path, menuLoad_->pid, callbacks);
    }, &MainWindow::menuLoadFinished);
}

void MainWindow::menuLoadFinished() {
    // Joining first ensures the worker has finished writing menuLoad_->result before it is read.
    // Moving menuLoad_ out stops showExtractionProgress for this pass, and the load is freed on
    // return.
    if (worker_.joinable()) worker_.join();
    progressTimer_->stop();
    if (!menuLoad_) return;
    auto load = std::move(menuLoad_);
    auto& result = *load->result;
    if (!result) {
        log_->erlog(result.error().message);
        PrBarOff();
        return;
    }
    // The flag is checked as well as the result, since the loader may finish before it sees
    // Cancel.
    if (result->cancelled || cancelRequested_) {
        log_->log("Reading cancelled.");
        PrBarOff();
        return;
    }
    progressBar_->setValue(100);
    for (const auto& problem : result->menu.problems) log_->log(problem);
    menuTab_->setMenu(std::move(result->menu));
    showTab(Tab::Menu);
    resetRegisters();
    log_->slogR();
    log_->log2(load->name + " loaded. (" + passTimer_.elapsedText() + ")");
    PrBarOff();
}

void MainWindow::extractionFinished() {
    if (worker_.joinable()) worker_.join();
    progressTimer_->stop();
    if (!extraction_) return;
    // The flag is read before finish and PrBarOff, because the next pass clears it.
    const bool cancelled = cancelRequested_;
    extraction_->finish(*log_);
    extraction_.reset();
    PrBarOff();
    clipinfTab_->setSaving(false);
    // A cancel keeps the "Cancelled." of the Cancel button in the status bar.
    if (cancelled && confirmCancel_) log_->slog("Cancelled.", 1);
}

}  // namespace navelo::ui
