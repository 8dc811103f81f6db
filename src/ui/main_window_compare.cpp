// File > Compare with…: the loaded folder against another BDMV folder on the
// worker thread, the review in the compare view, and its entries opened
// where the disc check's findings open.
#include <QFileDialog>
#include <QTimer>

#include "disc/check/finding_place.h"
#include "disc/diff_review.h"
#include "disc/folder_check.h"
#include "ui/compare_view.h"
#include "ui/qt_text.h"
#include "ui/main_window.h"

namespace navelo::ui {

void MainWindow::compareWith() {
    if (refuseSecondOperation()) return;
    if (!disc_.loaded()) {
        log_->erslog("Read a BDMV folder before comparing it.");
        return;
    }
    const QString chosen = askCompareFolder_ ? askCompareFolder_()
                                             : QFileDialog::getExistingDirectory(this, "Compare with a BDMV folder", q(disc_.folder));
    if (chosen.isEmpty()) return;
    comparison_ = std::make_unique<Comparison>();
    comparison_->a = disc_.folder;
    // The folder itself, its parent, or a file inside it, as when opening one.
    comparison_->b = bdmvFolderFromArgument(chosen.toStdString());
    cancelRequested_ = false;
    PrBarOn();
    log_->slog("Comparing with " + comparison_->b, 0);
    startPass([this](const TsPassCallbacks& callbacks) {
        comparison_->result = diffPaths(comparison_->a, comparison_->b, callbacks.cancelRequested);
    }, &MainWindow::compareFinished);
}

void MainWindow::compareFinished() {
    if (worker_.joinable()) worker_.join();
    progressTimer_->stop();
    if (!comparison_) return;
    const auto run = std::move(comparison_);
    PrBarOff();
    if (!run->result.errors.empty()) {
        for (const auto& e : run->result.errors) log_->log(e);
        if (run->result.errors.front() == kDiffCancelled) log_->slog(kDiffCancelled, 1);
        else log_->erslog(run->result.errors.front());
        return;
    }
    auto review = reviewDiff(run->result);
    const std::size_t entries = reviewEntryCount(review);
    std::string summary = run->result.equal() ? "equal" : std::to_string(entries) + (entries == 1 ? " change in " : " changes in ") +
                                                             std::to_string(review.size()) + (review.size() == 1 ? " file" : " files");
    const std::string line = run->a + " → " + run->b + ": " + summary;
    // The comparison reads the files; edits not yet saved are not in them.
    QString caption = q(line);
    const QStringList unsaved = unsavedFiles();
    if (!unsaved.isEmpty()) caption += "\nThe files on disk were compared; unsaved edits are not: " + unsaved.join(", ");
    if (!compareView_) {
        compareView_ = new CompareView(this);
        connect(compareView_, &CompareView::placeRequested, this, [this](const QString& file, const QString& where) {
            const FindingPlace place = placeOf(file.toStdString(), where.toStdString());
            if (place.kind == FindingFileKind::Other) log_->slog(file.toStdString() + " is not shown on a tab", 0);
            else openPlace(place);
        });
    }
    compareView_->setReview(caption, std::move(review));
    compareView_->show();
    compareView_->raise();
    log_->log("Compared: " + line);
    log_->slog("Ready.", 0);
    log_->slog("Compared: " + summary, 1);
}

}  // namespace navelo::ui
