/*
 * Remembers, for each kind of file dialog, the folder last chosen, stored in QSettings under
 * "DialogFolders/<kind>". A DialogFolders object lives as a direct child of the top-level window.
 * The free functions find it from any widget and fall back when there is none.
 */
#include "ui/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include "core/log.h"

namespace navelo::ui {

namespace {

QString key(const QString& kind) { return "DialogFolders/" + kind; }

// Climbs from the widget's window through each parent window to the topmost one, then looks for a
// DialogFolders among that window's direct children. Returns nullptr for a null widget or when
// none is found.
DialogFolders* foldersOf(const QWidget* from) {
    const QWidget* window = from ? from->window() : nullptr;
    // A dialog's own window is the dialog: the main window is its parent's.
    while (window && window->parentWidget()) window = window->parentWidget()->window();
    return window ? window->findChild<DialogFolders*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

DialogFolders::DialogFolders(QSettings* settings, QObject* parent) : QObject(parent), settings_(settings) {}

QString DialogFolders::folder(const QString& kind) const {
    if (!settings_) return {};
    const QString folder = settings_->value(key(kind)).toString();
    // Gives an empty string when nothing is stored or the stored folder no longer exists.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

void DialogFolders::remember(const QString& kind, const QString& chosenFile) {
    if (!settings_ || chosenFile.isEmpty()) return;
    // Stores the chosen file's absolute directory, not the file itself; an empty choice is
    // ignored.
    settings_->setValue(key(kind), QFileInfo(chosenFile).absolutePath());
}

QString dialogStartFolder(const QWidget* from, const QString& kind, const QString& fallback) {
    const DialogFolders* folders = foldersOf(from);
    const QString last = folders ? folders->folder(kind) : QString();
    // The fallback is used when there is no store or no remembered folder.
    return last.isEmpty() ? fallback : last;
}

void rememberDialogFolder(const QWidget* from, const QString& kind, const QString& chosenFile) {
    if (DialogFolders* folders = foldersOf(from)) folders->remember(kind, chosenFile);
}

void logWrittenFile(Log& log, const QString& path) {
    // Logs the absolute path with the platform's separators, followed by " saved.".
    log.log(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString() + " saved.");
}

}  // namespace navelo::ui
