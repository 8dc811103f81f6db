// The disc check from the window: the Check tab, its action and shortcut,
// the run on the worker thread and the jump from a finding to its place.
#include <QAction>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>

#include "disc/check/disc_check.h"
#include "disc/check/finding_place.h"
#include "ui/bdjo_tab.h"
#include "ui/bdmv_tab.h"
#include "ui/check_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"

namespace navelo::ui {

// The action is added to the window with an application-wide context, so F7 reaches runDiscCheck
// from any window of the program. The tab's own check request takes the same path, and a finding
// activated on the tab opens its place.
void MainWindow::buildCheckTab() {
    checkTab_ = new CheckTab;
    pages_->addTab(checkTab_, "Chec&k");
    auto* action = new QAction("&Check disc", this);
    action->setObjectName("actCheckDisc");
    action->setShortcut(QKeySequence(Qt::Key_F7));
    action->setShortcutContext(Qt::ApplicationShortcut);
    addAction(action);
    checkAction_ = action;
    connect(action, &QAction::triggered, this, &MainWindow::runDiscCheck);
    connect(checkTab_, &CheckTab::checkRequested, this, &MainWindow::runDiscCheck);
    connect(checkTab_, &CheckTab::findingActivated, this, &MainWindow::openFindingPlace);
}

// The folder comes from the BDMV tab's folder text. If that text is empty, the method logs a
// message and returns before any state is touched.
void MainWindow::runDiscCheck() {
    if (refuseSecondOperation()) return;
    const std::string folder = bdmvTab_->folderText().toStdString();
    if (folder.empty()) {
        log_->erslog("Choose a BDMV folder to check.");
        return;
    }
    // The findings are cleared and the tab marked running before the pass. The cancel flag is
    // reset so that a Cancel left over from an earlier pass does not stop this one at once.
    showTab(Tab::Check);
    checkTab_->clearFindings();
    checkTab_->setRunning(true);
    cancelRequested_ = false;
    PrBarOn();
    log_->slog("Checking " + folder, 0);
    // discCheck_ is shared by the worker lambda and discCheckFinished. The worker writes the
    // findings, and the window's thread reads them only after the join.
    discCheck_ = std::make_unique<DiscCheck>();
    discCheck_->folder = folder;
    discCheck_->options.streams = checkTab_->streamsWanted();
    // This pass fills the whole progress bar.
    progressScale_ = 100;
    startPass([this](const TsPassCallbacks& callbacks) {
        discCheck_->findings = checkDisc(discCheck_->folder, discCheck_->options, callbacks);
    }, &MainWindow::discCheckFinished);
}

// The join comes first, so the worker has finished writing the findings before they are read. When
// discCheck_ is null there is nothing to hand over, and only the timer is stopped.
void MainWindow::discCheckFinished() {
    if (worker_.joinable()) worker_.join();
    progressTimer_->stop();
    if (!discCheck_) return;
    // Moving the state out leaves discCheck_ null, so a repeated call returns early.
    auto check = std::move(discCheck_);
    // The cancel flag is read here so the summary line can say the check was cancelled; the
    // findings made before the cancel are still shown.
    const bool cancelled = cancelRequested_;
    checkTab_->setFindings(std::move(check->findings));
    checkTab_->setRunning(false);
    PrBarOff();
    const std::string summary = findingSummary(checkTab_->findings());
    const std::string line = cancelled ? "Disc check cancelled: " + summary : "Disc check: " + summary;
    // The line goes to erslog when at least one finding is an error, and otherwise to status panel
    // 1.
    const FindingCounts counts = countFindings(checkTab_->findings());
    log_->log(line);
    if (counts.errors > 0) log_->erslog(line);
    else log_->slog(line, 1);
}

// A finding becomes a place, and openPlace opens it, the same way as an entry of the compare view.
void MainWindow::openFindingPlace(const Finding& finding) { openPlace(findingPlace(finding)); }

namespace {

// A row of a grid made current and selected, as a click would (the grids by their control names).
bool selectGridRow(QWidget* tab, const char* grid, int row) {
    // This returns false when the grid is missing, has no model, or the row is out of range. For
    // example, a title 0 gives row -1, and nothing is selected.
    auto* view = tab->findChild<QTableView*>(grid);
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount()) return false;
    view->setCurrentIndex(view->model()->index(row, 0));
    view->selectRow(row);
    view->scrollTo(view->model()->index(row, 0));
    return true;
}

}  // namespace

void MainWindow::openPlace(const FindingPlace& place) {
    const QString name = QString::fromStdString(place.name);
    switch (place.kind) {
        case FindingFileKind::Index:
            showTab(Tab::Bdmv);
            // Titles count from 1 in the check's words.
            if (place.title && selectGridRow(bdmvTab_, "sgTitles", *place.title - 1)) bdmvTab_->sgTitlesClick();
            break;
        case FindingFileKind::MovieObject:
            showTab(Tab::Bdmv);
            if (place.object) {
                bdmvTab_->selectObject(*place.object);
                // A command row is selected only inside a given object.
                if (place.command) bdmvTab_->selectCommandRow(*place.command);
            }
            break;
        case FindingFileKind::PlayList:
            // When there is no PlayItem, -1 is passed, so no PlayItem row is chosen. The mark is
            // selected after showPlayList, once the PlayList is on its tab.
            showPlayList(name, place.playItem.value_or(-1));
            if (place.mark) selectGridRow(playlistTab_, "sgPlayListMark", *place.mark);
            break;
        case FindingFileKind::Clip:
        case FindingFileKind::Stream:
            showTab(Tab::Clipinf);
            // Clip and Stream findings both open the clip. When the clip is not in the list, the
            // tab reports it as missing.
            if (clipinfTab_->selectClip(name)) clipinfTab_->bReadCIClick();
            else clipinfTab_->showMissingClip(name);
            break;
        case FindingFileKind::Bdjo:
            showBdjo(name);
            break;
        case FindingFileKind::Sound:
            showTab(Tab::Bdmv);
            if (place.entry) bdmvTab_->soundView()->selectEntry(*place.entry);
            break;
        // These places have no tab, so nothing is shown.
        case FindingFileKind::Other:
            break;
    }
}

}  // namespace navelo::ui
