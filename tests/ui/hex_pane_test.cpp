// The hex pane in the window: it follows the selected row of the PLAYLIST
// and BDMV tabs, shows the field's offset and structure path, and highlights
// exactly the field's bytes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "core/field_reader.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_fixtures.h"
#include "playlist/playlist_spans.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/hex_pane.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;
namespace fx = navelo::test::mpls;

namespace {

// A disc built by makeDisc whose 00001.mpls is replaced by the rich fixture's bytes, loaded in a
// shown window with its own settings file. The members are built in the order declared, so dir and
// rich exist before the constructor body uses them. w is declared last, so it is destroyed first,
// before the temporary folder goes away.
struct HexDisc {
    TempDir dir;
    std::string folder;
    // The exact bytes written as 00001.mpls; fileBytes slices the expected highlight from them, so
    // the pane is compared with the file itself and not with a second reading.
    std::vector<std::uint8_t> rich = fx::file(fx::richFile());
    std::unique_ptr<MainWindow> w;

    HexDisc() {
        folder = makeDisc(dir / "MOVIE");
        // The PlayList is overwritten before the window exists, so the window's first load already
        // reads the rich file.
        writeFile(fs::path(folder) / "PLAYLIST" / "00001.mpls", rich);
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(folder)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
        w->show();
        // A window that is never exposed is reported here, but the test still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    QTableView* grid(const char* name) const { return w->findChild<QTableView*>(name); }
    // Focuses the grid as a click would, and makes column 0 of the row current. It then lets
    // pending events run so the pane has followed the new row before the caller looks at it. A
    // name that matches no grid stops the test at the assertion.
    void select(const char* name, int row) {
        QTableView* g = grid(name);
        ASSERT_NE(g, nullptr) << name;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(row, 0));
        QApplication::processEvents();
    }
    // The bytes in [offset, end()) of the written file. The span must lie inside rich, or the
    // iterators run past its end.
    std::vector<std::uint8_t> fileBytes(const FieldSpan& s) const {
        return {rich.begin() + static_cast<std::ptrdiff_t>(s.offset), rich.begin() + static_cast<std::ptrdiff_t>(s.end())};
    }
};

}  // namespace

TEST(HexPane, SelectingAPlayItemShowsItsOffsetPathAndBytes) {
    HexDisc d;
    ui::HexPane* pane = d.w->hexPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_EQ(d.w->hexPaneAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    d.w->hexPaneAction()->trigger();
    EXPECT_FALSE(pane->isHidden());

    d.w->showTab(ui::Tab::Playlist);
    ASSERT_TRUE(d.w->playlistTab()->selectPlaylist("00001"));
    d.w->playlistTab()->readSelected();
    // Row 2 of the PlayItem grid is expected to map to "PlayList/PlayItem[2]" in spans worked out
    // from the same bytes, outside the window.
    d.select("sgPLitem", 2);

    const FieldSpans spans = playListSpans(d.rich);
    const FieldSpan* expected = spans.find("PlayList/PlayItem[2]");
    ASSERT_NE(expected, nullptr);
    const QString header = pane->headerText();
    EXPECT_TRUE(header.contains("PLAYLIST/00001.mpls")) << header.toStdString();
    // The pane shows the model as it would be saved. Nothing is edited, so those bytes equal the
    // file's, and highlightedBytes can be compared with d.rich.
    EXPECT_TRUE(header.contains("as it would be saved")) << header.toStdString();
    // The offset as eight upper-case hex digits. For example, offset 300 gives "0000012C", and the
    // header then reads "offset 300 ($0000012C), n byte(s)".
    const QString hex = QString("%1").arg(expected->offset, 8, 16, QChar('0')).toUpper();
    EXPECT_TRUE(header.contains(QString("offset %1 ($%2), %3 byte(s)").arg(expected->offset).arg(hex).arg(expected->length)))
        << header.toStdString();
    EXPECT_TRUE(header.contains("PlayList / PlayItem 2")) << header.toStdString();
    EXPECT_EQ(pane->shownSpan(), *expected);
    EXPECT_EQ(pane->highlightedBytes(), d.fileBytes(*expected));
    // The rows shown carry the offsets of the file.
    const QString firstRow = QString("%1").arg(expected->offset / 16 * 16, 8, 16, QChar('0')).toUpper();
    EXPECT_TRUE(pane->viewText().contains(firstRow));

    // A mark: the pane follows.
    d.select("sgPlayListMark", 1);
    const FieldSpan* mark = spans.find("PlayListMark/mark[1]");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(pane->shownSpan(), *mark);
    EXPECT_EQ(pane->highlightedBytes(), d.fileBytes(*mark));
}

TEST(HexPane, FollowsTheBdmvTabAndSaysWhenATabHasNoFile) {
    HexDisc d;
    ui::HexPane* pane = d.w->hexPane();
    d.w->hexPaneAction()->trigger();
    d.w->showTab(ui::Tab::Bdmv);
    d.select("sgCommands", 1);
    EXPECT_TRUE(pane->headerText().contains("MovieObject.bdmv")) << pane->headerText().toStdString();
    // The grid's row 1 is command 1 of the selected mobj 0; each command span is 12 bytes, checked
    // against the file read from disc.
    EXPECT_TRUE(pane->headerText().contains("MovieObjects / mobj 0 / command 1")) << pane->headerText().toStdString();
    EXPECT_EQ(pane->shownSpan().length, 12u);
    const auto mobj = readFile(fs::path(d.folder) / "MovieObject.bdmv");
    EXPECT_EQ(pane->highlightedBytes(),
              std::vector<std::uint8_t>(mobj.begin() + static_cast<std::ptrdiff_t>(pane->shownSpan().offset),
                                        mobj.begin() + static_cast<std::ptrdiff_t>(pane->shownSpan().end())));

    d.select("sgTitles", 1);
    EXPECT_TRUE(pane->headerText().contains("index.bdmv")) << pane->headerText().toStdString();
    // Grid rows count from 0 and titles from 1, so row 1 is "Title 2".
    EXPECT_TRUE(pane->headerText().contains("Indexes / Title 2")) << pane->headerText().toStdString();

    d.w->showTab(ui::Tab::Options);
    // Switching tabs reaches the pane through events, so they are processed before the header is
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(pane->headerText().contains("shows no file")) << pane->headerText().toStdString();
    EXPECT_TRUE(pane->viewText().isEmpty());
}

int main(int argc, char** argv) {
    // The platform must be set before the QApplication is built, because it picks its platform
    // plugin then. This lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
