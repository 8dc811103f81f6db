// What a desktop user expects of the window: file names in the log that open
// their file, a right-click menu wherever a grid has keys, file dialogs that
// start where the last one of their kind ended, exports that say where they went.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>

#include "copied_disc_window.h"
#include "support/test_paths.h"
#include "ui/dialog_folders.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

struct Window : CopiedDiscWindow {
    Window() : CopiedDiscWindow(fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV") {}
    QString lastLogLine() const {
        const int n = w->logView()->lineCount();
        return w->logView()->document()->findBlockByNumber(n - 1).text();
    }
};

}  // namespace

// A click on "00001.mpls" in the log reads that PlayList on its tab.
TEST(DesktopConventions, AFileNameInTheLogOpensItsTab) {
    Window win;
    ui::LogView* log = win.w->logView();
    win.w->log().log("Look at PlayList 00001.mpls here");
    win.w->showTab(ui::Tab::Status);
    QTest::qWait(20);
    QTextCursor at = log->document()->find("00001.mpls");
    ASSERT_FALSE(at.isNull());
    at.setPosition(at.selectionStart() + 2);
    const QPoint point = log->cursorRect(at).center();
    EXPECT_TRUE(log->anchorAt(point).endsWith("00001.mpls"));
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(win.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Playlist));
    EXPECT_EQ(win.w->playlistTab()->heldName(), "00001");
    // Plain words are no links.
    QTextCursor word = log->document()->find("Look");
    EXPECT_TRUE(log->anchorAt(log->cursorRect(word).center()).isEmpty());
}

// The sound list's keys are in its right-click menu and its tooltip, and the menu does what the keys do.
TEST(DesktopConventions, KeyOnlyActionsAreInTheGridsMenus) {
    Window win;
    auto* sounds = win.w->findChild<QTableView*>("sgSounds");
    ASSERT_NE(sounds, nullptr);
    QStringList texts;
    for (QAction* a : sounds->actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Insert a WAV file\tIns", "Delete sound entry\tShift+Del"}));
    EXPECT_EQ(sounds->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(sounds->toolTip().contains("Shift+Del")) << sounds->toolTip().toStdString();
    const std::size_t entries = win.w->disc().sound.index.entries.size();
    ASSERT_GT(entries, 0u);
    sounds->actions().back()->trigger();
    EXPECT_EQ(win.w->disc().sound.index.entries.size(), entries - 1);
    for (const char* grid : {"sgCommands", "sgObject", "sgTitles", "sgPlayListMark", "sgStreamEntry", "sgSubPath"}) {
        auto* view = win.w->findChild<QTableView*>(grid);
        ASSERT_NE(view, nullptr) << grid;
        EXPECT_GE(view->actions().size(), 2) << grid;
        EXPECT_TRUE(view->actions().front()->text().endsWith("\tIns")) << grid;
    }
}

// Each kind of file dialog starts in the folder last used for that kind, also after a restart.
TEST(DesktopConventions, FileDialogsStartWhereTheirKindLastEnded) {
    Window win;
    const fs::path chapters = win.dir / "chapters";
    fs::create_directories(chapters);
    const QString fallback = QString::fromStdString(win.dir.path().string());
    EXPECT_EQ(ui::dialogStartFolder(win.w->playlistTab(), ui::kChapterFiles, fallback), fallback);
    ui::rememberDialogFolder(win.w->playlistTab(), ui::kChapterFiles, QString::fromStdString((chapters / "00001.txt").string()));
    EXPECT_EQ(ui::dialogStartFolder(win.w->playlistTab(), ui::kChapterFiles, fallback), QString::fromStdString(chapters.string()));
    EXPECT_EQ(ui::dialogStartFolder(win.w->playlistTab(), ui::kWaveFiles, fallback), fallback) << "each kind its own folder";
    // A dialog of a tab (the ExtensionData editor) finds the window's folders too.
    {
        QDialog dialog(win.w->playlistTab());
        EXPECT_EQ(ui::dialogStartFolder(&dialog, ui::kChapterFiles, fallback), QString::fromStdString(chapters.string()));
    }
    win.w.reset();
    auto again = win.open();
    EXPECT_EQ(ui::dialogStartFolder(again->playlistTab(), ui::kChapterFiles, fallback), QString::fromStdString(chapters.string()));
    // A folder that is gone is no place to start.
    fs::remove_all(chapters);
    EXPECT_EQ(ui::dialogStartFolder(again->playlistTab(), ui::kChapterFiles, fallback), fallback);
}

// An export names the whole path of the file it wrote.
TEST(DesktopConventions, AnExportLogsTheFullPathOfItsFile) {
    Window win;
    ui::PlaylistTab* tab = win.w->playlistTab();
    ASSERT_TRUE(tab->selectPlaylist("00001"));
    tab->readSelected();
    const fs::path file = win.dir / "out" / "chapters.txt";
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(tab->exportChapters(QString::fromStdString(file.string())));
    EXPECT_EQ(win.lastLogLine(), QString::fromStdString(file.string() + " saved."));
}

// Every control of the window says what it does when the pointer rests on it.
TEST(DesktopConventions, EveryControlHasATooltip) {
    Window win;
    QStringList bare;
    for (QWidget* w : win.w->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w);
        if (!control || !w->toolTip().isEmpty()) continue;
        // Parts of other widgets: a combo box's editor, a scroll bar, a tab bar's scroll buttons, the dock's title buttons,
        // a line edit's clear button.
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QScrollBar*>(w) ||
            qobject_cast<QTabBar*>(parent) || qobject_cast<QDockWidget*>(parent) || qobject_cast<QAbstractItemView*>(parent) ||
            w->objectName().startsWith("qt_") || qstrcmp(w->metaObject()->className(), "QLineEditIconButton") == 0) {
            continue;
        }
        // Named by its object name, or by its class and caption when it has none.
        bare << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) + " " + (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString())
                                           : w->objectName());
    }
    bare.sort();
    EXPECT_TRUE(bare.isEmpty()) << bare.join(", ").toStdString();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
