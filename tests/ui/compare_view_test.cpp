// File > Compare with…: the loaded folder against an edited copy, the
// difference as a tree, and a double click that lands on the right tab and row.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "playlist/mpls_fixture.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/compare_view.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

// One PlayItem with `out` at 90000000 and two marks. Only the second mark's position comes from
// `second`.
mpls::File twoMarks(std::uint32_t second) {
    mpls::File f;
    f.items[0].out = 90000000;
    f.marks = {mpls::Mark{1, 0, 0, 0xFFFF, 0}, mpls::Mark{1, 0, second, 0xFFFF, 0}};
    return f;
}

// Three titles. Only the third title's last field varies; its effect shows in the expected text
// "title 3 re-pointed: movie object 1 → movie object 0".
IndexLayout titles(std::uint16_t third) {
    IndexLayout x;
    x.titles = {{1, 0, 0, 0, {}}, {1, 0, 0, 1, {}}, {1, 0, 0, third, {}}};
    return x;
}

// Two movie objects. Object 1 has a second command whose last field is `lastValue`. A uses 2 and B
// uses 3, which the tree shows as "Move GPR2, 2 → Move GPR2, 3".
std::vector<std::uint8_t> objects(std::uint32_t lastValue) {
    return movieObjectFile({{0, {{0x50400001, 1, 1}}}, {0, {{0x50400001, 1, 1}, {0x50400001, 2, lastValue}}}});
}

// A folder A loaded in the window and an edited copy B: command 1 of object 1
// changed, title 3 re-pointed, mark 1 of PlayList 00001 moved.
struct ComparedWindow {
    TempDir dir;
    std::unique_ptr<MainWindow> w;
    std::string a, b;

    // Folders A and B are built from the same layout except for exactly three points. So each
    // differing file, MovieObject.bdmv, index.bdmv and PlayList 00001, has one change.
    ComparedWindow() {
        DiscLayout layout;
        layout.movieObject = objects(2);
        layout.index = indexFile(titles(1));
        a = makeDisc(dir / "A", layout);
        writeFile(fs::path(a) / "PLAYLIST" / "00001.mpls", mpls::file(twoMarks(27000000)));
        layout.movieObject = objects(3);
        layout.index = indexFile(titles(0));
        b = makeDisc(dir / "B", layout);
        // 27045000 minus 27000000 is 45000, which the expected mark text shows as one second.
        writeFile(fs::path(b) / "PLAYLIST" / "00001.mpls", mpls::file(twoMarks(27045000)));
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(a)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
        // Stands in for the folder dialog, so Compare with always picks B.
        w->setCompareFolderQuestion([this] { return QString::fromStdString(b); });
    }

    ui::CompareView* compare() {
        w->findChild<QAction*>("actCompareWith")->trigger();
        const auto shown = [this] { return w->compareView() && w->compareView()->isVisible() && !w->longOperationRunning(); };
        // Polls in 10 ms steps for up to 20 seconds. The comparison runs as a long operation, so
        // the view is taken as ready only when it is visible and that operation has ended.
        for (int waited = 0; !shown() && waited < 20000; waited += 10) QTest::qWait(10);
        EXPECT_TRUE(shown());
        return w->compareView();
    }

    // The tree's item whose text is `text`, anywhere.
    static QTreeWidgetItem* item(QTreeWidget* tree, const QString& text) {
        // `MatchRecursive` searches every level. With several matches the first is taken, and with
        // none the result is null.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    static void doubleClick(QTreeWidget* tree, QTreeWidgetItem* it) {
        // Scrolled into view first, since `visualItemRect` gives an empty rectangle for an item
        // that is not shown.
        tree->scrollToItem(it);
        const QPoint at = tree->visualItemRect(it).center();
        // A single click makes the item current before the double click is sent to the same point.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
};

}  // namespace

TEST(CompareView, TreeShowsFileGroupAndEntry) {
    ComparedWindow c;
    ui::CompareView* view = c.compare();
    QTreeWidget* tree = view->tree();
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) top << tree->topLevelItem(i)->text(0);
    // The top level holds one item per changed file. The order checked here is MovieObject.bdmv,
    // then the PlayList, then index.bdmv.
    EXPECT_EQ(top, (QStringList{"MovieObject.bdmv: 1 change", "PLAYLIST/00001.mpls: 1 change", "index.bdmv: 1 change"}));
    QTreeWidgetItem* object = c.item(tree, "Movie object 1");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->childCount(), 1);
    EXPECT_EQ(object->child(0)->text(0), "command 1 changed: Move GPR2, 2 → Move GPR2, 3");
    EXPECT_EQ(object->parent(), tree->topLevelItem(0));
    QTreeWidgetItem* marks = c.item(tree, "Marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->child(0)->text(0), "mark 1 moved: 27000000 → 27045000 (00:10:00.000 → 00:10:01.000)");
    EXPECT_NE(c.item(tree, "title 3 re-pointed: movie object 1 → movie object 0"), nullptr);
    const std::string caption = view->caption()->text().toStdString();
    // Three changes in three files, one per changed file. With nothing edited in the window, no
    // unsaved note appears.
    EXPECT_NE(caption.find(": 3 changes in 3 files"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("unsaved"), std::string::npos) << caption;
}

TEST(CompareView, DoubleClickLandsOnTheTabAndRow) {
    ComparedWindow c;
    QTreeWidget* tree = c.compare()->tree();

    c.doubleClick(tree, c.item(tree, "command 1 changed: Move GPR2, 2 → Move GPR2, 3"));
    EXPECT_EQ(c.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Bdmv));
    EXPECT_EQ(c.w->bdmvTab()->selectedObject(), 1);
    EXPECT_EQ(c.w->bdmvTab()->selectedCommand(), 1);

    c.doubleClick(tree, c.item(tree, "title 3 re-pointed: movie object 1 → movie object 0"));
    EXPECT_EQ(c.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Bdmv));
    // Title 3 lands on row 2, the third title counted from zero.
    EXPECT_EQ(c.w->bdmvTab()->selectedTitle(), 2);

    c.doubleClick(tree, c.item(tree, "mark 1 moved: 27000000 → 27045000 (00:10:00.000 → 00:10:01.000)"));
    EXPECT_EQ(c.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Playlist));
    EXPECT_EQ(c.w->playlistTab()->heldName(), "00001");
    auto* marks = c.w->playlistTab()->findChild<QTableView*>("sgPlayListMark");
    ASSERT_NE(marks, nullptr);
    // Mark 1 was the one moved, so row 1 of the mark grid becomes current.
    EXPECT_EQ(marks->currentIndex().row(), 1);
}

TEST(CompareView, UnsavedEditsAreNamedInTheCaption) {
    // The files on disk are compared: an edit not yet saved is not in them, and the caption says so.
    ComparedWindow c;
    c.w->bdmvTab()->selectObject(0);
    c.w->bdmvTab()->selectCommandRow(0);
    // Inserting a command marks MovieObject.bdmv unsaved. Since the files on disk are compared,
    // the count stays at three changes.
    c.w->bdmvTab()->insertCommandLine();
    ASSERT_FALSE(c.w->unsavedFiles().isEmpty());
    const std::string caption = c.compare()->caption()->text().toStdString();
    EXPECT_NE(caption.find(": 3 changes in 3 files"), std::string::npos) << caption;
    EXPECT_NE(caption.find("The files on disk were compared; unsaved edits are not: MovieObject.bdmv"), std::string::npos) << caption;
}

TEST(CompareView, NoLoadedFolderNoQuestion) {
    TempDir dir;
    // An empty folder list, so nothing is loaded.
    MainWindow w({}, std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()), QSettings::IniFormat));
    w.startUp();
    bool asked = false;
    w.setCompareFolderQuestion([&asked] {
        asked = true;
        return QString();
    });
    // With nothing loaded, no folder is asked for and no view is made.
    w.compareWith();
    EXPECT_FALSE(asked);
    EXPECT_EQ(w.compareView(), nullptr);
}

int main(int argc, char** argv) {
    // Set before `QApplication` is built, so the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
