// Edits not yet saved: the question a user gets before the window closes,
// another folder replaces them or another PlayList or clip is read over
// them, and Save All.
#include <QMessageBox>
#include <QPushButton>

#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "sound/sound_file.h"
#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/main_window.h"
#include "ui/menu_display_options.h"
#include "ui/options_tab.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"

namespace navelo::ui {

// When askUnsaved_ is set it answers instead of the dialog. The dialog lists the files with Save
// as the default, and any answer other than Save or Discard counts as Cancel.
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

// True lets the caller go on. A file not in unsavedFiles passes without a question. After Save,
// the result is true only if the file is no longer unsaved, so a failed save stops the caller as
// Cancel would.
bool MainWindow::settleUnsavedHeld(const std::string& file, const std::string& savedName, const std::function<bool()>& save) {
    const QString key = QString::fromStdString(file);
    if (!unsavedFiles().contains(key)) return true;
    switch (askAboutUnsaved({key})) {
        case UnsavedAnswer::Cancel: return false;
        case UnsavedAnswer::Discard: return true;
        case UnsavedAnswer::Save: break;
    }
    SaveReport report;
    const bool saved = save();
    report.add(savedName, saved, log_->errorFlag());
    noteSaved(report);
    showSaveOutcome(report);
    return !unsavedFiles().contains(key);
}

bool MainWindow::settleUnsavedPlayList(const std::string& held) {
    // With held "00001", the key asked about is "PLAYLIST/00001.mpls" and the save is reported as
    // "00001.mpls".
    return settleUnsavedHeld("PLAYLIST/" + held + ".mpls", held + ".mpls", [this] {
        return playlistTab_->saveHeld(optionsTab_->saveOptions(), withTrailingSeparator(disc_.folder));
    });
}

bool MainWindow::settleUnsavedClip(const std::string& held) {
    return settleUnsavedHeld("CLIPINF/" + held + ".clpi", held + ".clpi", [this] {
        return clipinfTab_->clpisave(optionsTab_->saveOptions(), withTrailingSeparator(disc_.folder));
    });
}

// Asks once about every unsaved file. Save then hands all of them to saveAllChanged.
bool MainWindow::settleUnsavedEdits() {
    const QStringList files = unsavedFiles();
    if (files.isEmpty()) return true;
    switch (askAboutUnsaved(files)) {
        case UnsavedAnswer::Cancel: return false;
        case UnsavedAnswer::Discard: return true;
        case UnsavedAnswer::Save: break;
    }
    // One that cannot be saved keeps the window as it is, so that nothing is lost.
    return saveAllChanged();
}

// Saves each unsaved file of a kind it knows: the index, movie objects and sound file, plus the
// PlayList and clip only under the names their tabs hold. When nothing matched, it returns true
// only if nothing was unsaved, so an unsaved file it cannot save keeps the caller from going on.
bool MainWindow::saveAllChanged() {
    // Each changed file with the backup policy.
    const QStringList files = unsavedFiles();
    SaveReport report;
    // The save runs before record's body, so errorFlag is read right after that file's own save.
    auto record = [&](const std::string& name, bool saved) { report.add(name, saved, log_->errorFlag()); };
    const std::string folder = withTrailingSeparator(disc_.folder);
    if (files.contains(kIndexFileName)) record(kIndexFileName, indexsave());
    if (files.contains(kMovieObjectFileName)) record(kMovieObjectFileName, mobjsave());
    // The sound file is listed under AUXDATA but reported by its bare name.
    if (files.contains(QString("AUXDATA/") + kSoundFileName)) {
        record(kSoundFileName, bdmvTab_->soundView()->soundsave(optionsTab_->saveOptions(), folder));
    }
    const std::string playList = playlistTab_->heldName();
    if (!playList.empty() && files.contains(QString::fromStdString("PLAYLIST/" + playList + ".mpls"))) {
        record(playList + ".mpls", playlistTab_->saveHeld(optionsTab_->saveOptions(), folder));
    }
    const std::string clip = clipinfTab_->heldName();
    if (!clip.empty() && files.contains(QString::fromStdString("CLIPINF/" + clip + ".clpi"))) {
        record(clip + ".clpi", clipinfTab_->clpisave(optionsTab_->saveOptions(), folder));
    }
    if (report.files.empty()) return files.isEmpty();
    noteSaved(report);
    showSaveOutcome(report);
    // The list is read again, so any save that failed, or any file left unsaved, gives false.
    return unsavedFiles().isEmpty();
}

}  // namespace navelo::ui
