// The menu bar and the desktop conventions of the window: File, Edit, View,
// Tools and Help with their shortcuts, the recent folders, a folder dropped
// on the window, and the window's place kept between runs.
#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include "disc/folder_check.h"
#include "ui/bdmv_tab.h"
#include "ui/main_window.h"

namespace navelo::ui {

namespace {

// At most ten folders are kept. rememberFolder drops the oldest beyond this, and fillRecentMenu
// gives them the accelerator digits 1 to 9 and then 0.
constexpr int kRecentFolders = 10;
// The settings key under which the recent folders are stored as one string list, newest first.
const char* kRecentKey = "RecentFolders";

// Rich text shown by Help > Keyboard Shortcuts. It is written by hand, so it has to be changed
// along with any shortcut set in buildMenus.
const char* kShortcutText = R"(<table cellpadding="3">
<tr><td><b>Ctrl+O</b></td><td>Open a BDMV folder</td></tr>
<tr><td><b>Ctrl+S</b></td><td>Save the file of the current tab</td></tr>
<tr><td><b>Ctrl+Shift+S</b></td><td>Save every file with unsaved edits</td></tr>
<tr><td><b>Ctrl+Q</b></td><td>Quit</td></tr>
<tr><td><b>Ctrl+Z</b></td><td>Undo the last edit</td></tr>
<tr><td><b>Ctrl+Shift+Z</b>, <b>Ctrl+Y</b></td><td>Redo</td></tr>
<tr><td><b>Ctrl+F</b></td><td>Find where the PlayList or clip shown is used</td></tr>
<tr><td><b>Ctrl+1</b> ... <b>Ctrl+9</b></td><td>Show the first to ninth tab</td></tr>
<tr><td><b>F7</b></td><td>Check the disc</td></tr>
<tr><td><b>Ctrl+H</b></td><td>Show or hide the hex pane: the bytes behind the selected row</td></tr>
<tr><td><b>Alt</b>+underlined letter</td><td>A tab or a button</td></tr>
<tr><td><b>Insert</b> / <b>Shift+Del</b></td><td>Insert or delete a row in the grid that has the focus</td></tr>
</table>)";

}  // namespace

// Builds the menu bar once. The View menu copies the captions of the tabs already in pages_, and
// hexAction_ and checkAction_ are added as they are, so all three must exist before this runs.
// setAcceptDrops lets dragEnterEvent and dropEvent be called at all.
void MainWindow::buildMenus() {
    setAcceptDrops(true);
    QMenu* file = menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open Folder...", this, &MainWindow::openFolderDialog);
    open->setObjectName("actOpenFolder");
    open->setShortcut(QKeySequence::Open);
    // The submenu is emptied and refilled each time it is about to open, so a folder remembered
    // since the last opening shows up without rebuilding the menu.
    recentMenu_ = file->addMenu("Open &Recent");
    recentMenu_->setObjectName("mnRecent");
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addAction("&Compare with…", this, &MainWindow::compareWith)->setObjectName("actCompareWith");
    file->addSeparator();
    QAction* save = file->addAction("&Save", this, &MainWindow::bSaveClick);
    save->setObjectName("actSave");
    save->setShortcut(QKeySequence::Save);
    // A lambda wraps saveAllChanged so that the bool it returns is dropped.
    QAction* saveAll = file->addAction("Save &All", this, [this] { saveAllChanged(); });
    saveAll->setObjectName("actSaveAll");
    saveAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    // Quit goes through QWidget::close, the same path as closing the window by its frame.
    QAction* quit = file->addAction("&Quit", this, &QWidget::close);
    quit->setObjectName("actQuit");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = menuBar()->addMenu("&Edit");
    buildUndoActions(edit);
    edit->addSeparator();
    QAction* find = edit->addAction("&Find...", this, &MainWindow::bFindClick);
    find->setObjectName("actFind");
    find->setShortcut(QKeySequence::Find);

    QMenu* view = menuBar()->addMenu("&View");
    // Only the first nine tabs get an entry, because only the digit keys 1 to 9 are used: tab 0
    // gets Ctrl+1 and tab 8 gets Ctrl+9.
    for (int i = 0; i < pages_->count() && i < 9; ++i) {
        QString caption = pages_->tabText(i);
        // The mnemonic ampersands of the tab captions are removed, so a caption such as "&Clip"
        // reads "Clip" in the menu.
        caption.remove('&');
        QAction* show = view->addAction(caption, this, [this, i] { pages_->setCurrentIndex(i); });
        show->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    }
    view->addSeparator();
    view->addAction(hexAction_);

    QMenu* tools = menuBar()->addMenu("&Tools");
    tools->addAction(checkAction_);

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Keyboard Shortcuts", this, [this] {
        QMessageBox::information(this, "Keyboard Shortcuts", kShortcutText);
    })->setObjectName("actShortcuts");
    help->addAction("&About Navelo", this, [this] { showTab(Tab::About); })->setObjectName("actAbout");
}

void MainWindow::openFolderDialog() {
    // The dialog starts at the folder in the BDMV tab's field, or at the home folder when that
    // field is empty.
    const QString start = bdmvTab_->folderText().isEmpty() ? QDir::homePath() : bdmvTab_->folderText();
    const QString chosen = QFileDialog::getExistingDirectory(this, "Open a BDMV folder", start);
    // A cancelled dialog returns an empty string and opens nothing.
    if (!chosen.isEmpty()) openFolder(chosen);
}

void MainWindow::openFolder(const QString& path) {
    // The folder itself, its parent, or any file inside it.
    bdmvTab_->folderField()->setText(QString::fromStdString(bdmvFolderFromArgument(path.toStdString())));
    bReadBDMVClick();
}

// Moves the folder to the front and removes any earlier copy, so a folder opened again appears
// once. Without a settings object, or with an empty folder, nothing is stored.
void MainWindow::rememberFolder(const QString& folder) {
    if (!settings_ || folder.isEmpty()) return;
    QStringList recent = settings_->value(kRecentKey).toStringList();
    recent.removeAll(folder);
    recent.prepend(folder);
    while (recent.size() > kRecentFolders) recent.removeLast();
    settings_->setValue(kRecentKey, recent);
}

QStringList MainWindow::recentFolders() const {
    // Without a settings object the list is empty, which fillRecentMenu shows as a disabled
    // placeholder.
    return settings_ ? settings_->value(kRecentKey).toStringList() : QStringList{};
}

void MainWindow::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = recentFolders();
    if (recent.isEmpty()) {
        recentMenu_->addAction("(no folder yet)")->setEnabled(false);
        return;
    }
    for (int i = 0; i < recent.size(); ++i) {
        const QString folder = recent[i];
        // The accelerator is (i + 1) % 10, so the first folder gets &1 and the tenth gets &0. The
        // folder is captured by value, so each action opens its own entry.
        recentMenu_->addAction(QString("&%1  %2").arg((i + 1) % 10).arg(folder), this, [this, folder] { openFolder(folder); });
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const auto urls = event->mimeData()->urls();
    // Only the first URL is looked at. A drag is accepted only when it is a local path, so other
    // drags are not accepted.
    if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const auto urls = event->mimeData()->urls();
    // Repeats the test of dragEnterEvent. Only the first local path is opened, and openFolder
    // works out the BDMV folder from it.
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    openFolder(urls.front().toLocalFile());
}

}  // namespace navelo::ui
