// The menu bar and the desktop conventions: shortcuts where a desktop user
// looks for them, recent folders, a folder dropped on the window, and the
// window's place kept between runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "ui/main_window.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

// Every window opened from one Windows object shares the same INI file, so what one window saves
// the next one reads back. The recent-folder and geometry tests depend on this.
struct Windows {
    TempDir dir;
    std::unique_ptr<MainWindow> open(QStringList args = {}) {
        auto w = std::make_unique<MainWindow>(std::move(args), std::make_unique<QSettings>(
                                                                   QString::fromStdString((dir / "navelo.ini").string()),
                                                                   QSettings::IniFormat));
        w->startUp();
        return w;
    }
};

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TEST(WindowMenus, ActionsHaveTheDesktopShortcuts) {
    Windows ws;
    auto w = ws.open();
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Help"}));
    // Standard key sequences such as Open and Save stand for each platform's own binding; Quit and
    // Check Disc use fixed keys.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"actOpenFolder", QKeySequence::Open}, {"actSave", QKeySequence::Save}, {"actQuit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"actFind", QKeySequence::Find},       {"actCheckDisc", QKeySequence(Qt::Key_F7)}};
    for (const auto& [name, keys] : shortcuts) {
        auto* action = w->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), keys) << name;
    }
    // Ctrl+3 shows the third tab.
    for (QAction* a : w->findChildren<QAction*>()) {
        // Triggers whichever action is bound to Ctrl+3; page indexes count from zero, so the third
        // tab is index 2.
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_3)) a->trigger();
    }
    EXPECT_EQ(w->pages()->currentIndex(), 2);
}

TEST(WindowMenus, RecentFoldersNewestFirstKeptBetweenRuns) {
    Windows ws;
    std::vector<std::string> folders;
    for (int i = 0; i < 12; ++i) folders.push_back(makeDisc(ws.dir / ("DISC" + std::to_string(i))));
    {
        auto w = ws.open();
        for (const auto& f : folders) w->openFolder(q(f));
        // DISC11 was the last one opened; reopening DISC3 moves it to the front, so DISC11 becomes
        // second and the list stays capped at 10.
        w->openFolder(q(folders[3]));  // again: moves to the front, no second entry
        const QStringList recent = w->recentFolders();
        ASSERT_EQ(recent.size(), 10);
        EXPECT_TRUE(recent[0].contains("DISC3"));
        EXPECT_TRUE(recent[1].contains("DISC11"));
        EXPECT_EQ(recent.filter("DISC3/").size(), 1);
        // The window is closed and destroyed before the next open reads the same INI file.
        w->close();
    }
    auto again = ws.open();
    EXPECT_TRUE(again->recentFolders().value(0).contains("DISC3"));
}

TEST(WindowMenus, AFileDroppedOnTheWindowOpensItsFolder) {
    Windows ws;
    const std::string folder = makeDisc(ws.dir / "DROPPED");
    auto w = ws.open();
    QMimeData mime;
    // A file inside the disc folder is dropped, not the folder itself; the window opens the folder
    // that contains it.
    mime.setUrls({QUrl::fromLocalFile(q(folder + "index.bdmv"))});
    w->show();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    // The drag has to be accepted on enter before a drop is delivered.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    EXPECT_TRUE(w->windowTitle().contains("[DROPPED]")) << w->windowTitle().toStdString();
}

TEST(WindowMenus, GeometryComesBackWhereItWas) {
    Windows ws;
    QRect placed;
    {
        auto w = ws.open();
        w->show();
        w->setGeometry(120, 140, 1000, 700);
        QTest::qWait(50);
        // The rectangle kept is the one the window reports after the event loop has run, not the
        // one that was requested.
        placed = w->geometry();
        w->close();
    }
    // Three starts in a row check that the restored geometry stays the same and does not drift
    // from one run to the next.
    for (int run = 0; run < 3; ++run) {
        auto w = ws.open();
        w->show();
        QTest::qWait(50);
        EXPECT_EQ(w->geometry(), placed) << "start " << run;
        w->close();
    }
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
