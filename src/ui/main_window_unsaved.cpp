// Edits not yet saved: which files they are in, and the question a user gets
// before the window closes or another folder replaces them.
#include <QMessageBox>
#include <QPushButton>

#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "ui/bdmv_tab.h"
#include "ui/main_window.h"
#include "ui/menu_display_options.h"
#include "ui/options_tab.h"
#include "ui/playlist_tab.h"

namespace navelo::ui {

void MainWindow::noteEdited(const std::string& file) { changedFiles_.insert(file); }

void MainWindow::noteSaved(const SaveReport& report) {
    for (const auto& [name, outcome] : report.files) {
        if (outcome == SaveReport::Outcome::NotSaved) continue;
        // The report names PlayLists and clips without their folder.
        changedFiles_.erase(name);
        changedFiles_.erase("PLAYLIST/" + name);
        changedFiles_.erase("CLIPINF/" + name);
    }
}

QStringList MainWindow::unsavedFiles() const {
    QStringList files;
    for (const auto& f : changedFiles_) files << QString::fromStdString(f);
    return files;
}

UnsavedAnswer MainWindow::askAboutUnsaved(const QStringList& files) {
    if (askUnsaved_) return askUnsaved_(files);
    QMessageBox box(QMessageBox::Warning, "Navelo", "These files have changes that are not saved:\n\n" + files.join("\n"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save: return UnsavedAnswer::Save;
        case QMessageBox::Discard: return UnsavedAnswer::Discard;
        default: return UnsavedAnswer::Cancel;
    }
}

bool MainWindow::settleUnsavedPlayList(const std::string& held) {
    const std::string key = "PLAYLIST/" + held + ".mpls";
    if (!changedFiles_.count(key)) return true;
    switch (askAboutUnsaved({QString::fromStdString(key)})) {
        case UnsavedAnswer::Cancel: return false;
        case UnsavedAnswer::Discard: changedFiles_.erase(key); return true;
        case UnsavedAnswer::Save: break;
    }
    SaveReport report;
    const bool saved = playlistTab_->plsave(optionsTab_->saveOptions(), withTrailingSeparator(disc_.folder));
    report.add(held + ".mpls", saved, log_->errorFlag());
    noteSaved(report);
    showSaveOutcome(report);
    return !changedFiles_.count(key);
}

bool MainWindow::settleUnsavedEdits() {
    if (changedFiles_.empty()) return true;
    switch (askAboutUnsaved(unsavedFiles())) {
        case UnsavedAnswer::Cancel: return false;
        case UnsavedAnswer::Discard: changedFiles_.clear(); return true;
        case UnsavedAnswer::Save: break;
    }
    // One that cannot be saved keeps the window as it is, so that nothing is lost.
    return saveAllChanged();
}

bool MainWindow::saveAllChanged() {
    // Each changed file with the backup policy.
    SaveReport report;
    auto record = [&](const std::string& name, bool saved) { report.add(name, saved, log_->errorFlag()); };
    if (changedFiles_.count(kIndexFileName)) record(kIndexFileName, indexsave());
    if (changedFiles_.count(kMovieObjectFileName)) record(kMovieObjectFileName, mobjsave());
    const std::string held = playlistTab_->heldName();
    if (!held.empty() && changedFiles_.count("PLAYLIST/" + held + ".mpls")) {
        record(held + ".mpls", playlistTab_->plsave(optionsTab_->saveOptions(),
                                                    withTrailingSeparator(disc_.folder)));
    }
    if (report.files.empty()) return changedFiles_.empty();
    noteSaved(report);
    showSaveOutcome(report);
    return changedFiles_.empty();
}

}  // namespace navelo::ui
