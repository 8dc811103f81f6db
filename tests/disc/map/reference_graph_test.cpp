/*
 * Checks how buildReferenceGraph turns a read disc into nodes and edges. The sample disc is
 * compared edge by edge against a hand-written set, small generated discs exercise computed and
 * missing targets, and in-memory IG menus exercise buildMenuGraph's page, button and neighbour
 * edges. reachableFrom and edge de-duplication are tested on hand-built graphs. Every disc test
 * keeps the same order: readCheckedDisc fills a CheckedDisc and its Findings, then the graph is
 * built from that disc with MapOptions and, for menus, a loader callback. The helpers read the
 * graph's public nodes and edges vectors, and describe's text is streamed on failure so the whole
 * graph appears in the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "disc/map/reference_graph.h"
#include "playlist/mpls_fixture.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

using EdgeKey = std::tuple<std::string, std::string, std::string, std::string>;  // from, to, kind, label

// Turns the edge list into an ordered set of (from, to, kind name, label) tuples, so two graphs
// compare regardless of edge order. Duplicate edges collapse in the set, so a comparison through
// it cannot see an edge emitted twice.
std::set<EdgeKey> edgeSet(const ReferenceGraph& g) {
    std::set<EdgeKey> s;
    for (const auto& e : g.edges) s.emplace(e.from, e.to, std::string(mapEdgeKindName(e.kind)), e.label);
    return s;
}

// Matches on from, to and label only and ignores the edge kind; a check that needs the kind goes
// through edgeSet instead.
bool hasEdge(const ReferenceGraph& g, const std::string& from, const std::string& to, const std::string& label) {
    return std::any_of(g.edges.begin(), g.edges.end(),
                       [&](const MapEdge& e) { return e.from == from && e.to == to && e.label == label; });
}

// Prints each node as "id [label | detail | ...]" and each edge as "from -> to : label", one per
// line. For example, a node object:0 labelled "Object 0" with no details prints as "object:0
// [Object 0]".
std::string describe(const ReferenceGraph& g) {
    std::string s;
    for (const auto& n : g.nodes) {
        s += n.id + " [" + n.label;
        for (const auto& d : n.details) s += " | " + d;
        s += "]\n";
    }
    for (const auto& e : g.edges) s += e.from + " -> " + e.to + " : " + e.label + "\n";
    return s;
}

// ---------------------------------------------------------------------------
// The sample disc, edge by edge. Each group of edges below is what one file
// of samples/DEMO/BDMV says (read with `navelo-cli show index`, `show mobj`,
// `show mpls`, `show bdjo`); the graph must have exactly these.

TEST(ReferenceGraphSample, EveryEdgeOfTheSampleDiscComesFromItsFiles) {
    // The sample tree's location comes from NAVELO_SAMPLES_DIR, and the reader is handed the BDMV
    // folder itself rather than the disc root.
    const fs::path bdmv = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";
    Findings findings;
    // Findings collects whatever the reader reports; this test looks only at the graph.
    const CheckedDisc disc = readCheckedDisc(bdmv.string(), findings);
    // Default options and no menu loader, so no menu, page or PlayItem nodes belong in this graph.
    const ReferenceGraph g = buildReferenceGraph(disc, {});
    // Kind names are those mapEdgeKindName gives. A "computed:" target stands for a register
    // operand, and its "likely" edge goes to the PlayList named by a value written to that
    // register. GPR20 is set to 1, so the edge leads to playlist:00001.
    const std::set<EdgeKey> want = {
        // index.bdmv: First Play, Top Menu and seven titles
        {"firstplay", "object:0", "entry", "mobj_id_ref"},
        {"topmenu", "object:1", "entry", "mobj_id_ref"},
        {"title:1", "object:2", "entry", "mobj_id_ref"},
        {"title:2", "object:3", "entry", "mobj_id_ref"},
        {"title:3", "object:4", "entry", "mobj_id_ref"},
        {"title:4", "object:5", "entry", "mobj_id_ref"},
        {"title:5", "bdjo:00000", "entry", "bdjo_file_name"},
        {"title:6", "bdjo:00001", "entry", "bdjo_file_name"},
        {"title:7", "object:6", "entry", "mobj_id_ref"},
        // MovieObject.bdmv, object 0: Jump Title 0 is the Top Menu
        {"object:0", "topmenu", "command", "JumpTitle 0"},
        // object 1, the Top Menu: the menu background PlayList
        {"object:1", "playlist:00003", "command", "PlayPL 00003"},
        // object 2
        {"object:2", "playlist:00000", "command", "PlayPL 00000"},
        {"object:2", "playlist:00001", "command", "PlayPL 00001"},
        {"object:2", "object:1", "command", "JumpObject 1"},
        // object 3: Move GPR20, 1, then Play PL GPR20 in a loop that adds to it
        {"object:3", "computed:playlist:GPR20", "command", "PlayPL GPR20"},
        {"computed:playlist:GPR20", "playlist:00001", "likely", "likely"},
        {"object:3", "topmenu", "command", "JumpTitle 0"},
        // object 4
        {"object:4", "playlist:00001", "command", "PlayPL_PI 00001, 0"},
        {"object:4", "playlist:00001", "command", "PlayPL_MK 00001, GPR30"},
        {"object:4", "object:1", "command", "JumpObject 1"},
        // object 6: every branch form, immediate and through registers
        {"object:6", "computed:object:GPR71", "command", "JumpObject GPR71"},
        {"object:6", "computed:title:GPR72", "command", "JumpTitle GPR72"},
        {"object:6", "object:4", "command", "CallObject 4"},
        {"object:6", "computed:object:GPR73", "command", "CallObject GPR73"},
        {"object:6", "title:3", "command", "CallTitle 3"},
        {"object:6", "computed:title:GPR74", "command", "CallTitle GPR74"},
        {"object:6", "computed:playlist:GPR75", "command", "PlayPL GPR75"},
        {"object:6", "computed:playlist:GPR75", "command", "PlayPL_PI GPR75, GPR76"},
        {"object:6", "playlist:00002", "command", "PlayPL_PI 00002, GPR76"},
        {"object:6", "computed:playlist:GPR75", "command", "PlayPL_PI GPR75, 3"},
        {"object:6", "computed:playlist:GPR75", "command", "PlayPL_MK GPR75, GPR77"},
        {"object:6", "computed:playlist:GPR75", "command", "PlayPL_MK GPR75, 2"},
        {"object:6", "playlist:00001", "command", "PlayPL_MK 00001, 4"},
        // BDJO/00000.bdjo names two PlayLists; 00001.bdjo may access all
        {"bdjo:00000", "playlist:00000", "accessible", "accessible PlayList"},
        {"bdjo:00000", "playlist:00001", "accessible", "accessible PlayList"},
        // PLAYLIST/00000.mpls: three PlayItems and one SubPlayItem
        {"playlist:00000", "clip:00001", "clip", "PlayItem 0"},
        {"playlist:00000", "clip:00002", "clip", "PlayItem 1"},
        {"playlist:00000", "clip:00003", "clip", "PlayItem 2"},
        {"playlist:00000", "clip:00007", "subplayitem", "SubPath 0 SubPlayItem 0"},
        // 00001.mpls: a multi-angle PlayItem
        {"playlist:00001", "clip:00001", "clip", "PlayItem 0"},
        {"playlist:00001", "clip:00004", "angle", "PlayItem 0 angle 1"},
        {"playlist:00001", "clip:00005", "angle", "PlayItem 0 angle 2"},
        {"playlist:00001", "clip:00002", "clip", "PlayItem 1"},
        // 00002.mpls: SubPaths, one SubPlayItem with two clips
        {"playlist:00002", "clip:00003", "clip", "PlayItem 0"},
        {"playlist:00002", "clip:00003", "subplayitem", "SubPath 0 SubPlayItem 0"},
        {"playlist:00002", "clip:00008", "subplayitem", "SubPath 1 SubPlayItem 0"},
        {"playlist:00002", "clip:00009", "subplayitem", "SubPath 1 SubPlayItem 0 clip 1"},
        // 00003.mpls plays the disc's one clip
        {"playlist:00003", "clip:00006", "clip", "PlayItem 0"},
    };
    // Set equality also forbids extra edges; on a mismatch the whole graph is printed.
    EXPECT_EQ(edgeSet(g), want) << describe(g);

    // Every file of the disc is a node, whether or not anything points at it.
    for (const char* id : {"object:5", "object:7", "bdjo:00001", "clip:00006", "title:4"}) EXPECT_TRUE(g.node(id)) << id;
    // A register operand gets one computed node per register and target kind. Its details list the
    // values written to that register, here the 1 written in object 3.
    ASSERT_TRUE(g.node("computed:playlist:GPR20"));
    EXPECT_EQ(g.node("computed:playlist:GPR20")->details, std::vector<std::string>{"likely 1"});
    // GPR71 is never written on the disc, so its node says so instead of listing values.
    EXPECT_EQ(g.node("computed:object:GPR71")->details, std::vector<std::string>{"no value written anywhere"});
    EXPECT_EQ(g.node("clip:00001")->kind, MapNodeKind::Clip);
    // clip:00001 exists, so no missing: node is made for it; missing: ids appear only for targets
    // absent from the disc.
    EXPECT_FALSE(g.node("missing:clip:00001"));
    // 00001.bdjo grants access to every PlayList, so it gets a detail rather than one accessible
    // edge per PlayList.
    EXPECT_EQ(g.node("bdjo:00001")->details, std::vector<std::string>{"access to all PlayLists"});
}

// The sample disc's clip 00006 carries an IG menu in its stream: with menus
// asked for, its pages and buttons hang below the clip.
TEST(ReferenceGraphSample, MenusOfTheSampleDiscHangBelowTheirClip) {
    const fs::path bdmv = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";
    Findings findings;
    const CheckedDisc disc = readCheckedDisc(bdmv.string(), findings);
    MapOptions options;
    options.menus = true;
    // The lambda loads a given MenuStream's menu from this same disc; it is how the builder gets
    // the parsed IG data.
    const ReferenceGraph g = buildReferenceGraph(disc, options, [&](const MenuStream& s) { return loadDiscMenu(disc, s); });
    // The indexing below relies on clip 00006's stream coming first.
    const auto streams = menuStreams(disc);
    // The top menu in clip 00006 and the pop-up menu in clip 00007.
    ASSERT_EQ(streams.size(), 2u);
    const MenuStream& s = streams[0];
    EXPECT_EQ(streams[1].clip, "00007");
    EXPECT_EQ(s.clip, "00006");
    // The clip-to-page edge is labelled "IG" plus the stream's number written in hex.
    EXPECT_TRUE(hasEdge(g, "clip:00006", pageNodeId(s, 0), "IG 1400")) << describe(g);
    const MapNode* button = g.node(buttonNodeId(s, 0, 0));
    ASSERT_TRUE(button) << describe(g);
    // Clusters nest: a button sits in its page's cluster, and the page in the menu's cluster,
    // whose id joins the clip and the stream number.
    EXPECT_EQ(button->cluster, pageNodeId(s, 0));
    EXPECT_EQ(g.node(pageNodeId(s, 0))->cluster, "menu:00006:1400");
    // Without menus asked for, nothing of them.
    const ReferenceGraph plain = buildReferenceGraph(disc, {}, [&](const MenuStream& m) { return loadDiscMenu(disc, m); });
    EXPECT_FALSE(plain.node(pageNodeId(s, 0)));
}

// PlayItems asked for as nodes: each PlayList leads to its PlayItems, each
// PlayItem to its clip and angles.
TEST(ReferenceGraphSample, PlayItemsAsNodesOfTheirOwn) {
    const fs::path bdmv = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";
    Findings findings;
    const CheckedDisc disc = readCheckedDisc(bdmv.string(), findings);
    MapOptions options;
    options.playItems = true;
    const ReferenceGraph g = buildReferenceGraph(disc, options);
    // PlayItem nodes are named playitem:<playlist>:<index>, and the PlayList's edge to each keeps
    // the "PlayItem n" label.
    EXPECT_TRUE(hasEdge(g, "playlist:00001", "playitem:00001:0", "PlayItem 0")) << describe(g);
    EXPECT_TRUE(hasEdge(g, "playlist:00001", "playitem:00001:1", "PlayItem 1"));
    // From a PlayItem node, the main clip edge is labelled with the field name and angle edges
    // with "angle n", without the PlayItem prefix.
    EXPECT_TRUE(hasEdge(g, "playitem:00001:0", "clip:00001", "Clip_Information_file_name"));
    EXPECT_TRUE(hasEdge(g, "playitem:00001:0", "clip:00004", "angle 1"));
    EXPECT_TRUE(hasEdge(g, "playitem:00003:0", "clip:00006", "Clip_Information_file_name"));
    // SubPlayItems stay on their PlayList.
    EXPECT_TRUE(hasEdge(g, "playlist:00000", "clip:00007", "SubPath 0 SubPlayItem 0"));
    // With PlayItem nodes on, the direct PlayList-to-clip edge is replaced rather than kept
    // alongside.
    EXPECT_FALSE(hasEdge(g, "playlist:00003", "clip:00006", "PlayItem 0"));
    EXPECT_EQ(g.node("playitem:00000:2")->kind, MapNodeKind::PlayItem);
}

// ---------------------------------------------------------------------------
// Computed and missing nodes on small discs.

struct DiscCase {
    const char* name;
    // Objects are written in order, so the i-th entry is object:i. Each command is three 32-bit
    // words, as the cases below give them.
    std::vector<ObjectLayout> objects;
    // When non-empty, these replace the index's single default title, so the first one here is
    // title:1.
    std::vector<EntryLayout> titles;
    std::vector<mpls::PlayItem> playItems;
    // The one edge a case expects. The prefix of "to" also selects which node-kind check runs.
    std::string from, to, label;
    std::vector<std::string> details;  // of the target node, when given
};

class SmallDisc : public ::testing::TestWithParam<DiscCase> {};

TEST_P(SmallDisc, ReferenceLeadsToItsNode) {
    const DiscCase& c = GetParam();
    TempDir dir;
    DiscLayout layout;
    // Only clip 00001 exists and the layout lists no PlayList; PlayList 00000 is written by hand
    // below.
    layout.playlists = {};
    layout.clips = {"00001"};
    layout.streams = {};
    layout.movieObject = movieObjectFile(c.objects);
    IndexLayout index;
    // The first field is the object type and the fourth the movie object reference, as the
    // TitleOnMissingObject and TitleOfUnknownObjectType cases show; this entry refers to object 0.
    index.firstPlayback = {1, 0, 0, 0, {}};
    index.topMenu = {1, 0, 1, 0, {}};
    // A case without titles of its own still gets one title, on object 0.
    index.titles = c.titles.empty() ? std::vector<EntryLayout>{{1, 0, 0, 0, {}}} : c.titles;
    layout.index = indexFile(index);
    const fs::path bdmv = makeDisc(dir.path(), layout);
    mpls::File pl;
    // 00000.mpls is written in every case, so PlayPL 00000 always finds it; its items are replaced
    // only when the case gives some.
    if (!c.playItems.empty()) pl.items = c.playItems;
    writeFile(bdmv / "PLAYLIST" / "00000.mpls", mpls::file(pl));

    Findings findings;
    const CheckedDisc disc = readCheckedDisc(bdmv.string(), findings);
    const ReferenceGraph g = buildReferenceGraph(disc, {});
    EXPECT_TRUE(hasEdge(g, c.from, c.to, c.label)) << describe(g);
    const MapNode* n = g.node(c.to);
    ASSERT_TRUE(n) << describe(g);
    // rfind(prefix, 0) == 0 tests for a prefix; the node kind must agree with the id's prefix.
    if (c.to.rfind("missing:", 0) == 0) EXPECT_EQ(n->kind, MapNodeKind::Missing);
    if (c.to.rfind("computed:", 0) == 0) EXPECT_EQ(n->kind, MapNodeKind::Computed);
    if (!c.details.empty()) EXPECT_EQ(n->details, c.details);
}

// A movie object with no commands, used to pad the object list so that a referenced object exists.
const ObjectLayout kPlain{0, {}};

// In PlayPLFromRegisterWithValues, GPR5 is written twice, with 0 and 12, so its node lists "likely
// 0, 12". ValuesWrittenInAnotherObject shows that a write in a different object still counts. In
// PlayItemsOfOneClipShareAnEdge, PlayItems 0, 1, 2 and 4 of clip 00001 merge into one edge whose
// label compresses the indexes into ranges, "0-2, 4", while item 3 goes to the missing clip.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallDisc,
    ::testing::Values(
        DiscCase{"JumpObjectMissing", {{0, {{0x21800000, 9, 0}}}}, {}, {}, "object:0", "missing:object:9", "JumpObject 9", {}},
        DiscCase{"CallObjectExisting", {{0, {{0x21820000, 1, 0}}}, kPlain}, {}, {}, "object:0", "object:1", "CallObject 1", {}},
        DiscCase{"JumpTitleMissing", {{0, {{0x21810000, 5, 0}}}}, {}, {}, "object:0", "missing:title:5", "JumpTitle 5", {}},
        DiscCase{"CallTitleZeroIsTopMenu", {{0, {{0x21830000, 0, 0}}}}, {}, {}, "object:0", "topmenu", "CallTitle 0", {}},
        DiscCase{"PlayPLMissing", {{0, {{0x22800000, 7, 0}}}}, {}, {}, "object:0", "missing:playlist:00007", "PlayPL 00007", {}},
        DiscCase{"PlayPLExisting", {{0, {{0x22800000, 0, 0}}}}, {}, {}, "object:0", "playlist:00000", "PlayPL 00000", {}},
        DiscCase{"PlayPLFromRegisterWithValues",
                 {{0, {{0x50400001, 5, 0}, {0x50400001, 5, 12}, {0x22000000, 5, 0}}}}, {}, {}, "object:0",
                 "computed:playlist:GPR5", "PlayPL GPR5", {"likely 0, 12"}},
        DiscCase{"ValuesWrittenInAnotherObject",
                 {{0, {{0x21000000, 3, 0}}}, {0, {{0x50400001, 3, 1}}}}, {}, {}, "object:0", "computed:object:GPR3",
                 "JumpObject GPR3", {"likely 1"}},
        DiscCase{"RegisterNeverWritten", {{0, {{0x21010000, 8, 0}}}}, {}, {}, "object:0", "computed:title:GPR8",
                 "JumpTitle GPR8", {"no value written anywhere"}},
        DiscCase{"PlayItemFromRegister", {{0, {{0x42810000, 0, 7}}}}, {}, {}, "object:0", "playlist:00000",
                 "PlayPL_PI 00000, GPR7", {}},
        DiscCase{"TitleOnMissingObject", {kPlain}, {{1, 0, 0, 4, {}}}, {}, "title:1", "missing:object:4", "mobj_id_ref", {}},
        DiscCase{"TitleOnMissingBdjo", {kPlain}, {{2, 0, 2, 0, "00042"}}, {}, "title:1", "missing:bdjo:00042", "bdjo_file_name", {}},
        DiscCase{"TitleOfUnknownObjectType", {kPlain}, {{3, 0, 0, 0, {}}}, {}, "title:1", "missing:object-type:3", "object_type", {}},
        DiscCase{"PlayItemOnMissingClip", {kPlain}, {}, {mpls::PlayItem{"00009"}}, "playlist:00000", "missing:clip:00009",
                 "PlayItem 0", {}},
        DiscCase{"PlayItemsOfOneClipShareAnEdge", {kPlain}, {},
                 {mpls::PlayItem{"00001"}, mpls::PlayItem{"00001"}, mpls::PlayItem{"00001"}, mpls::PlayItem{"00009"},
                  mpls::PlayItem{"00001"}},
                 "playlist:00000", "clip:00001", "PlayItems 0-2, 4", {}}),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Menus: pages, buttons, neighbours and button commands, built in memory.

TIGbutton button(std::uint16_t id, std::uint16_t up, std::uint16_t down, std::vector<NavigationCommand> commands = {}) {
    // Left and right name the button itself. ButtonsNamingThemselves shows such self references
    // yield no neighbour edge, so only up and down can produce edges here.
    TIGbutton b;
    b.button_id = id;
    b.upper_button_id_ref = up;
    b.lower_button_id_ref = down;
    b.left_button_id_ref = id;
    b.right_button_id_ref = id;
    b.navigation_commands = std::move(commands);
    // The count field is kept equal to the list size.
    b.number_of_navigation_commands = static_cast<std::uint16_t>(b.navigation_commands.size());
    return b;
}

// Builds an IgMenu in memory with one page per inner vector, page ids 0, 1, ... in order, and all
// of a page's buttons in a single BOG.
IgMenu menuOf(const std::vector<std::vector<TIGbutton>>& pages) {
    IgMenu m;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        TPage page;
        page.page_id = static_cast<std::uint8_t>(p);
        TBOG bog;
        bog.buttons = pages[p];
        // The slot table is indexed by button id, so its length is the larger of the button count
        // and the highest id plus one. For example, a lone button with id 5 gives max(1, 6) = 6.
        std::size_t length = pages[p].size();
        for (const auto& b : pages[p]) length = std::max<std::size_t>(length, b.button_id + 1u);
        TPageButton slots(length);
        for (const auto& b : pages[p]) slots.set(b);
        // The first listed button becomes the page default, which is why DefaultButton lists
        // button 1 first; an empty page gets kNoButton.
        page.default_selected_button_id_ref = pages[p].empty() ? kNoButton : pages[p][0].button_id;
        page.BOGs.push_back(bog);
        m.composition.pages.push_back(page);
        // pageButtons runs parallel to composition.pages, one slot table per page.
        m.pageButtons.push_back(slots);
    }
    m.composition.number_of_pages = static_cast<std::uint8_t>(pages.size());
    return m;
}

struct MenuCase {
    const char* name;
    std::vector<std::vector<TIGbutton>> pages;
    std::string from, to, label;
    std::vector<std::string> details;
};

class MenuGraph : public ::testing::TestWithParam<MenuCase> {};

// Every menu case uses this clip and stream, so ids read page:00003:1400:<page> and
// button:00003:1400:<page>:<button>.
const MenuStream kStream{"00003", 0x1400};

TEST_P(MenuGraph, ButtonReferenceLeadsToItsNode) {
    const MenuCase& c = GetParam();
    const ReferenceGraph g = buildMenuGraph(menuOf(c.pages), kStream);
    EXPECT_TRUE(hasEdge(g, c.from, c.to, c.label)) << describe(g);
    const MapNode* n = g.node(c.to);
    ASSERT_TRUE(n) << describe(g);
    if (!c.details.empty()) EXPECT_EQ(n->details, c.details);
}

// Ids of buttons 0 and 1 on page 0 of kStream.
const std::string b0 = "button:00003:1400:0:0", b1 = "button:00003:1400:0:1";

// Neighbour edges are labelled by a direction letter, and a neighbour id absent from the page gets
// a missing: node. A SetButtonPage that changes page leads to the page node, while one that only
// selects a button on the same page leads to that button. A page number taken from GPR9 gives a
// computed page node, whose details list the 1 written to GPR9 earlier in the same button's
// commands.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuGraph,
    ::testing::Values(
        MenuCase{"NeighbourDown", {{button(0, 0, 1), button(1, 0, 1)}}, b0, b1, "D", {}},
        MenuCase{"NeighbourUp", {{button(0, 0, 1), button(1, 0, 1)}}, b1, b0, "U", {}},
        MenuCase{"NeighbourMissing", {{button(0, 0, 7)}}, b0, "missing:button:00003:1400:0:7", "D", {}},
        MenuCase{"DefaultButton", {{button(1, 1, 1), button(0, 0, 0)}}, "page:00003:1400:0", b1, "default", {}},
        MenuCase{"SetButtonPage", {{button(0, 0, 0, {{0x51C00003, 0x80000001, 0x80000001}})}, {button(1, 1, 1)}}, b0,
                 "page:00003:1400:1", "SetButtonPage 1, button 1", {}},
        MenuCase{"SetButtonPageMissing", {{button(0, 0, 0, {{0x51C00003, 0, 0x80000004}})}}, b0,
                 "missing:page:00003:1400:4", "SetButtonPage 4", {}},
        MenuCase{"SetButtonPageFromRegister",
                 {{button(0, 0, 0, {{0x50400001, 9, 1}, {0x51800003, 0, 0x80090000}})}, {button(1, 1, 1)}}, b0,
                 "computed:page:00003:1400:GPR9", "SetButtonPage GPR9", {"likely 1"}},
        MenuCase{"ButtonOnlySelectsOnItsPage", {{button(0, 0, 0, {{0x51800003, 0x80000001, 0}}), button(1, 1, 1)}}, b0, b1,
                 "SetButtonPage button 1", {}},
        MenuCase{"EnableButton", {{button(0, 0, 0, {{0x31800004, 1, 0}}), button(1, 1, 1)}}, b0, b1, "EnableButton 1", {}},
        MenuCase{"JumpTitleOutsideTheMenu", {{button(0, 0, 0, {{0x21810000, 2, 0}})}}, b0, "title:2", "JumpTitle 2", {}},
        MenuCase{"JumpObjectThroughRegister", {{button(0, 0, 0, {{0x21000000, 4, 0}})}}, b0, "computed:object:GPR4",
                 "JumpObject GPR4", {"no value written anywhere"}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// A button whose neighbours all name itself yields no Neighbour edge at all, while its auto-action
// flag and normal start object are carried onto its node.
TEST(MenuGraph, ButtonsNamingThemselvesHaveNoNeighbourEdgeAndAutoActionIsKept) {
    TIGbutton auto0 = button(0, 0, 0);
    auto0.auto_action_flag = 1;
    auto0.normal_start_object_id_ref = 5;
    const ReferenceGraph g = buildMenuGraph(menuOf({{auto0}}), kStream);
    for (const auto& e : g.edges) EXPECT_NE(e.kind, MapEdgeKind::Neighbour) << e.from << " " << e.label;
    const MapNode* n = g.node(b0);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->autoAction);
    EXPECT_EQ(n->details, std::vector<std::string>{"auto action"});
    EXPECT_EQ(n->objectId, 5);
    // A button is clustered under its page even when it is the page's only button.
    EXPECT_EQ(n->cluster, "page:00003:1400:0");
}

// ---------------------------------------------------------------------------

TEST(ReachableFrom, KeepsWhatTheStartReachesAndTheClustersAround) {
    ReferenceGraph g;
    g.add({"title:1", MapNodeKind::Title, "Title 1", {}, {}});
    g.add({"object:0", MapNodeKind::MovieObject, "Object 0", {}, {}});
    g.add({"object:1", MapNodeKind::MovieObject, "Object 1", {}, {}});
    g.add({"menu:x", MapNodeKind::Menu, "menu", {}, {}});
    g.add({"page:x", MapNodeKind::MenuPage, "Page 0", "menu:x", {}});
    g.add({"button:x", MapNodeKind::Button, "Button 0", "page:x", {}});
    g.connect("title:1", "object:0", MapEdgeKind::Entry, "mobj_id_ref");
    g.connect("object:1", "object:0", MapEdgeKind::Command, "JumpObject 0");
    g.connect("object:0", "button:x", MapEdgeKind::Command, "x");
    // object:1 points into object:0 but is not reachable from title:1, so it and its edge are
    // dropped.
    const ReferenceGraph r = reachableFrom(g, "title:1");
    std::set<std::string> ids;
    for (const auto& n : r.nodes) ids.insert(n.id);
    // page:x and menu:x are reached by no edge; they are kept because button:x sits in their
    // clusters, whose parents are followed upward.
    EXPECT_EQ(ids, (std::set<std::string>{"title:1", "object:0", "button:x", "page:x", "menu:x"}));
    // Only title:1 -> object:0 and object:0 -> button:x survive; object:1's edge leaves with its
    // source.
    EXPECT_EQ(r.edges.size(), 2u);
    // An unknown start gives back the whole graph, not an empty one.
    EXPECT_EQ(reachableFrom(g, "title:9").nodes.size(), g.nodes.size());
}

// Repeating a connect with identical arguments adds nothing, while changing only the label makes a
// new edge, so three calls give two edges.
TEST(ReferenceGraph, SameReferenceTwiceIsOneEdge) {
    ReferenceGraph g;
    g.connect("a", "b", MapEdgeKind::Command, "PlayPL 00001");
    g.connect("a", "b", MapEdgeKind::Command, "PlayPL 00001");
    g.connect("a", "b", MapEdgeKind::Command, "PlayPL_PI 00001, 0");
    EXPECT_EQ(g.edges.size(), 2u);
}

}  // namespace
