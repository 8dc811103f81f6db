// The Map tab: drawing the sample disc, finding and clicking nodes, zoom,
// and a click that shows the node on its own tab of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/main_window.h"
#include "ui/map_tab.h"
#include "ui/playlist_tab.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
using navelo::ui::MapTab;
namespace fs = std::filesystem;

namespace {

// Root of the sample disc's BDMV folder; each test hands the tab a lambda that returns this path.
const std::string kSample = (fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV").string();

// Checks that nodeRect and nodeAt agree for playlist, object, clip and computed nodes, that
// findNext steps through matches, and how zoom changes.
TEST(MapTab, DrawsTheDiscAndFindsItsNodesWhereTheyAreDrawn) {
    MapTab tab;
    // The tab is sized but never shown here, so bDrawClick is what draws the graph.
    tab.resize(1000, 700);
    tab.setFolder([] { return kSample; });
    ASSERT_TRUE(tab.bDrawClick());
    EXPECT_TRUE(tab.graph().node("playlist:00003"));
    // The centre of each node's rectangle must map back to that same id, which is the round trip a
    // click relies on.
    for (const char* id : {"playlist:00003", "object:6", "clip:00001", "computed:playlist:GPR20"}) {
        const QRectF r = tab.nodeRect(id);
        ASSERT_FALSE(r.isEmpty()) << id;
        EXPECT_EQ(tab.nodeAt(r.center()), id);
    }
    // Nodes do not overlap: each centre names its own node.
    EXPECT_NE(tab.nodeRect("object:0"), tab.nodeRect("object:1"));
    // A point above and left of the origin is expected to hit no node, so nodeAt returns an empty
    // id.
    EXPECT_EQ(tab.nodeAt(QPointF(-50, -50)), "");

    // The search text "00003.MPLS" is not the id itself yet selects "playlist:00003", and below
    // "gpr7" finds GPR71, so matching here is partial and case-insensitive.
    EXPECT_TRUE(tab.findNext("00003.MPLS"));
    EXPECT_EQ(tab.selectedNode(), "playlist:00003");
    EXPECT_TRUE(tab.findNext("gpr7"));  // Object in GPR71, then the next one
    EXPECT_EQ(tab.selectedNode(), "computed:object:GPR71");
    // The same text again moves on from the current selection to the next match, GPR72.
    EXPECT_TRUE(tab.findNext("gpr7"));
    EXPECT_EQ(tab.selectedNode(), "computed:title:GPR72");
    EXPECT_FALSE(tab.findNext("no such node"));

    // zoomBy multiplies the current zoom, so 0.5 becomes 1.0; zoomToFit is then expected to stay
    // at or above one third.
    const double before = tab.zoom();
    tab.zoomBy(2);
    EXPECT_DOUBLE_EQ(tab.zoom(), before * 2);
    tab.zoomToFit();
    EXPECT_GE(tab.zoom(), 1.0 / 3);
}

TEST(MapTab, AClickOnANodeNamesIt) {
    MapTab tab;
    tab.resize(1000, 700);
    tab.setFolder([] { return kSample; });
    // Unlike the first test, no bDrawClick call is made: showing the tab is what fills the graph.
    tab.show();  // drawn when shown
    ASSERT_FALSE(tab.graph().nodes.empty());
    QSignalSpy spy(&tab, &MapTab::nodeActivated);
    auto* view = tab.findChild<QGraphicsView*>("gvMap");
    ASSERT_TRUE(view);
    const QRectF r = tab.nodeRect("playlist:00003");
    // Centring first keeps the node's centre inside the viewport; otherwise mapFromScene could
    // give a point outside it and the click would miss.
    view->centerOn(r.center());
    const QPoint at = view->mapFromScene(r.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(spy.count(), 1);
    // nodeActivated carries the node kind first and its id second.
    EXPECT_EQ(spy[0][0].value<MapNodeKind>(), MapNodeKind::PlayList);
    EXPECT_EQ(spy[0][1].toString(), "playlist:00003");
    EXPECT_EQ(tab.selectedNode(), "playlist:00003");
}

TEST(MapTab, MainWindowShowsAClickedNodeOnItsOwnTab) {
    TempDir store;
    // Settings go to an INI file in a temporary folder, so the test reads and writes no settings
    // elsewhere.
    MainWindow w({QString::fromStdString(kSample)},
                 std::make_unique<QSettings>(QString::fromStdString((store / "navelo.ini").string()), QSettings::IniFormat));
    w.startUp();
    auto* tab = w.findChild<MapTab*>("MapTab");
    ASSERT_TRUE(tab);
    auto* pages = w.findChild<QTabWidget*>("PageControl");
    EXPECT_EQ(pages->tabText(pages->indexOf(tab)), "Map");
    ASSERT_TRUE(tab->bDrawClick());

    // The id prefix picks the tab: playlist goes to the Playlist tab, object to the BDMV tab, and
    // clip to the CLIPINF tab.
    tab->activateNode("playlist:00002");
    EXPECT_EQ(pages->currentWidget(), w.playlistTab());
    EXPECT_EQ(w.playlistTab()->currentName(), "00002");

    tab->activateNode("object:4");
    EXPECT_EQ(pages->currentWidget(), w.bdmvTab());
    EXPECT_EQ(w.bdmvTab()->selectedObject(), 4);

    tab->activateNode("clip:00006");
    EXPECT_EQ(pages->currentWidget(), w.clipinfTab());
    EXPECT_EQ(w.clipinfTab()->currentName(), "00006");

    // A missing file has no tab: nothing changes.
    tab->activateNode("missing:clip:00001");
    // The page stays on the CLIPINF tab that the previous step showed.
    EXPECT_EQ(pages->currentWidget(), w.clipinfTab());
}

// An edit not yet saved is on the map: the graph is the disc as it stands.
TEST(MapTab, TheMapFollowsTheEditsMadeSinceTheLoad) {
    TempDir store;
    MainWindow w({QString::fromStdString(kSample)},
                 std::make_unique<QSettings>(QString::fromStdString((store / "navelo.ini").string()), QSettings::IniFormat));
    w.startUp();
    auto* tab = w.findChild<MapTab*>("MapTab");
    ASSERT_TRUE(tab && tab->bDrawClick());
    // True when an edge runs from object 1 to the given node with exactly this label.
    auto edge = [&](const std::string& to, const std::string& label) {
        return std::any_of(tab->graph().edges.begin(), tab->graph().edges.end(),
                           [&](const MapEdge& e) { return e.from == "object:1" && e.to == to && e.label == label; });
    };
    ASSERT_TRUE(edge("playlist:00003", "PlayPL 00003"));
    // Object 1's Play PL 3 becomes Play PL 2 in the command editor.
    ui::BdmvTab* bdmv = w.bdmvTab();
    bdmv->selectObject(1);
    int row = -1;
    // Rows are read until commandRow returns null; if several rows match, the last one wins.
    for (int r = 0; bdmv->commandRow(r); ++r) {
        if (bdmv->commandRow(r)->cells[1] == "22800000") row = r;
    }
    ASSERT_GE(row, 0);
    bdmv->selectCommandRow(row);
    auto* destination = w.findChild<QLineEdit*>("heDEH");
    // QLineEdit::setText clears the modified flag, so the test sets it again and emits
    // editingFinished as a typed edit would.
    destination->setText("00000002");
    destination->setModified(true);
    emit destination->editingFinished();
    // A redraw rebuilds the graph from the edited commands in memory, with nothing saved to disc.
    ASSERT_TRUE(tab->bDrawClick());
    EXPECT_TRUE(edge("playlist:00002", "PlayPL 00002"));
    EXPECT_FALSE(edge("playlist:00003", "PlayPL 00003"));
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, because the platform plugin is chosen during
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
