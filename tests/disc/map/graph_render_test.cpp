/*
 * Builds reference graphs of a disc's navigation (titles, movie objects, PlayLists, clips, and
 * menus with pages and buttons) and checks what renderMap makes of them as SVG, PNG, DOT and JSON.
 * The tests also cover how mapFormatOf picks a format from a file name, how pictures given in a
 * MapDrawing are embedded in the SVG, and how thumbnail scales a picture. Most tests share the
 * graph from sampleGraph; the last test builds PlayLists of different sizes to show when clips are
 * stacked.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "disc/map/button_thumbnails.h"
#include "disc/map/graph_json.h"
#include "disc/map/graph_render.h"
#include "menu/png_file.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// A disc part and a menu of two pages whose buttons point across pages, at
// each other and at titles: labelled edges inside, between and out of clusters.
ReferenceGraph sampleGraph() {
    // The fourth field names the node a node sits in: pages sit in the menu, buttons in their
    // page. The DOT output shows these as clusters. The fifth field holds further text, such as "3
    // commands".
    ReferenceGraph g;
    g.add({"title:1", MapNodeKind::Title, "Title 1", {}, {}});
    g.add({"object:0", MapNodeKind::MovieObject, "Object 0", {}, {"3 commands"}});
    g.add({"playlist:00001", MapNodeKind::PlayList, "00001.mpls", {}, {}});
    g.add({"clip:00002", MapNodeKind::Clip, "00002.clpi", {}, {}});
    g.add({"missing:clip:00009", MapNodeKind::Missing, "00009.clpi (missing)", {}, {}});
    g.add({"computed:playlist:GPR5", MapNodeKind::Computed, "PlayList in GPR5", {}, {"likely 1"}});
    g.add({"menu:00002:1400", MapNodeKind::Menu, "IG menu 00002 PID 1400", {}, {}});
    for (int p = 0; p < 2; ++p) {
        const std::string page = "page:" + std::to_string(p);
        g.add({page, MapNodeKind::MenuPage, "Page " + std::to_string(p), "menu:00002:1400", {}});
        for (int b = 0; b < 3; ++b) {
            g.add({page + ":" + std::to_string(b), MapNodeKind::Button, "Button " + std::to_string(b), page, {}});
        }
    }
    // connect takes the source id, the target id, the edge kind and the label.
    g.connect("title:1", "object:0", MapEdgeKind::Entry, "mobj_id_ref");
    g.connect("object:0", "playlist:00001", MapEdgeKind::Command, "PlayPL 00001");
    g.connect("object:0", "computed:playlist:GPR5", MapEdgeKind::Command, "PlayPL GPR5");
    g.connect("computed:playlist:GPR5", "playlist:00001", MapEdgeKind::Likely, "likely");
    g.connect("playlist:00001", "clip:00002", MapEdgeKind::Clip, "PlayItem 0");
    g.connect("playlist:00001", "missing:clip:00009", MapEdgeKind::SubPlayItem, "SubPath 0 SubPlayItem 0");
    g.connect("clip:00002", "page:0", MapEdgeKind::Menu, "IG 1400");
    for (int p = 0; p < 2; ++p) {
        const std::string page = "page:" + std::to_string(p);
        g.connect(page, page + ":0", MapEdgeKind::Default, "default");
        for (int b = 0; b < 3; ++b) {
            const std::string id = page + ":" + std::to_string(b);
            // Each button points D to the next button and U to the previous one, wrapping round
            // the page: button 2 points D to 0 and U to 1.
            g.connect(id, page + ":" + std::to_string((b + 1) % 3), MapEdgeKind::Neighbour, "D");
            g.connect(id, page + ":" + std::to_string((b + 2) % 3), MapEdgeKind::Neighbour, "U");
            // Every button also points at the other page, at its twin button on that page, and at
            // title 1, giving labelled edges between clusters and edges that leave them.
            g.connect(id, "page:" + std::to_string(1 - p), MapEdgeKind::Command, "SetButtonPage " + std::to_string(1 - p));
            g.connect(id, "page:" + std::to_string(1 - p) + ":" + std::to_string(b), MapEdgeKind::Command, "SetButtonPage x");
            g.connect(id, "title:1", MapEdgeKind::Command, "JumpTitle 1");
        }
    }
    return g;
}

// The extension is matched without regard to case, and .gv counts as DOT. A dot in a folder name
// does not count as an extension. An unknown extension, or a name with no extension at all, gives
// nullopt.
TEST(MapFormat, ByExtension) {
    EXPECT_EQ(mapFormatOf("a.svg"), MapFormat::Svg);
    EXPECT_EQ(mapFormatOf("a.SVG"), MapFormat::Svg);
    EXPECT_EQ(mapFormatOf("dir.x/a.dot"), MapFormat::Dot);
    EXPECT_EQ(mapFormatOf("a.gv"), MapFormat::Dot);
    EXPECT_EQ(mapFormatOf("a.png"), MapFormat::Png);
    EXPECT_EQ(mapFormatOf("a.json"), MapFormat::Json);
    EXPECT_EQ(mapFormatOf("a.pdf"), std::nullopt);
    EXPECT_EQ(mapFormatOf("svg"), std::nullopt);
}

// Graphviz 2.43 freed label nodes twice for labelled edges in and between
// clusters and for edges that do not constrain the ranks; this graph has all
// of them and must lay out (the sanitizer build aborts on a double free).
TEST(RenderMap, EveryFormatOfAGraphWithClustersAndCrossingLabels) {
    const ReferenceGraph g = sampleGraph();
    // renderMap returns either the rendered text or an error whose message the assertion prints.
    const auto svg = renderMap(g, MapFormat::Svg);
    ASSERT_TRUE(svg) << svg.error().message;
    EXPECT_NE(svg->find("<svg"), std::string::npos);
    EXPECT_NE(svg->find("id=\"computed:playlist:GPR5\""), std::string::npos);
    EXPECT_NE(svg->find("00009.clpi (missing)"), std::string::npos);
    EXPECT_NE(svg->find("IG menu 00002 PID 1400"), std::string::npos);  // the menu's cluster

    const auto png = renderMap(g, MapFormat::Png);
    ASSERT_TRUE(png) << png.error().message;
    ASSERT_GT(png->size(), 8u);
    // A PNG file begins with byte 0x89 followed by the letters PNG.
    EXPECT_EQ(png->substr(0, 4), "\x89PNG");

    const auto dot = renderMap(g, MapFormat::Dot);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->rfind("digraph", 0), 0u);
    EXPECT_NE(dot->find("cluster_"), std::string::npos);
    EXPECT_NE(dot->find("PlayPL 00001"), std::string::npos);

    const auto json = renderMap(g, MapFormat::Json);
    ASSERT_TRUE(json);
    // The JSON format is exactly the text that mapJson produces for the same graph.
    EXPECT_EQ(*json, mapJson(g));
}

TEST(RenderMap, JsonListsNodesAndEdgesWithKinds) {
    // Nodes and edges are listed in the order they were added, so the first ones added come first.
    // Kinds are written as lower-case words.
    const auto j = nlohmann::json::parse(mapJson(sampleGraph()));
    ASSERT_TRUE(j.contains("nodes") && j.contains("edges"));
    const auto& first = j["nodes"][0];
    EXPECT_EQ(first["id"], "title:1");
    EXPECT_EQ(first["kind"], "title");
    EXPECT_EQ(first["label"], "Title 1");
    const auto& edge = j["edges"][0];
    EXPECT_EQ(edge["from"], "title:1");
    EXPECT_EQ(edge["to"], "object:0");
    EXPECT_EQ(edge["kind"], "entry");
    EXPECT_EQ(edge["label"], "mobj_id_ref");
    bool missing = false;
    for (const auto& n : j["nodes"]) missing = missing || n["kind"] == "missing";
    EXPECT_TRUE(missing);
}

TEST(RenderMap, PicturesGoInsideTheSvg) {
    TempDir dir;
    // A 4×2 opaque red picture is written as a PNG and attached to button page:0:1. The SVG must
    // hold the file's content as a base64 data URI and must not contain its path. PNG output still
    // succeeds with the same picture.
    RgbaPicture picture(4, 2, packRgba(255, 0, 0, 255));
    ASSERT_TRUE(writePng(dir / "b.png", picture));
    MapDrawing drawing;
    drawing.images["page:0:1"] = dir / "b.png";
    const auto svg = renderMap(sampleGraph(), MapFormat::Svg, drawing);
    ASSERT_TRUE(svg) << svg.error().message;
    EXPECT_NE(svg->find("data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_EQ(svg->find((dir / "b.png").string()), std::string::npos);
    const auto png = renderMap(sampleGraph(), MapFormat::Png, drawing);
    ASSERT_TRUE(png);
}

// The height scales by the same factor as the width: 400×100 narrows to kThumbnailWidth with a
// height of 24. A 10×5 picture keeps its size, an empty picture gives an empty thumbnail, and a
// uniform colour is kept.
TEST(Thumbnail, KeepsAspectAndNeverEnlarges) {
    const RgbaPicture big(400, 100, packRgba(1, 2, 3, 4));
    const RgbaPicture t = thumbnail(big);
    EXPECT_EQ(t.width, kThumbnailWidth);
    EXPECT_EQ(t.height, 24);
    EXPECT_EQ(t.at(10, 10), packRgba(1, 2, 3, 4));
    const RgbaPicture small(10, 5);
    EXPECT_EQ(thumbnail(small).width, 10);
    EXPECT_TRUE(thumbnail(RgbaPicture()).empty());
}

}  // namespace

namespace {

// A PlayList of many clips stacks them (invisible edges between the rows)
// and carries each PlayItem number at its arrow head; a few clips stay in one row.
TEST(RenderMap, ManyClipsOfAPlayListAreStacked) {
    // graphOf makes one PlayList whose clips are labelled PlayItem 0 onwards.
    const auto graphOf = [](int clips) {
        ReferenceGraph g;
        g.add({"playlist:00001", MapNodeKind::PlayList, "00001.mpls", {}, {}});
        for (int i = 0; i < clips; ++i) {
            const std::string id = "clip:" + std::to_string(10 + i);
            g.add({id, MapNodeKind::Clip, id, {}, {}});
            g.connect("playlist:00001", id, MapEdgeKind::Clip, "PlayItem " + std::to_string(i));
        }
        return g;
    };
    // With nine clips, the DOT text stacks the clips with invisible edges and carries each
    // PlayItem number as a head label. With three clips, there are no invisible edges and the
    // numbers are plain labels. Forty clips must still lay out as SVG.
    const auto many = renderMap(graphOf(9), MapFormat::Dot);
    ASSERT_TRUE(many);
    EXPECT_NE(many->find("style=invis"), std::string::npos);
    EXPECT_NE(many->find("headlabel=\"PlayItem 8\""), std::string::npos);
    const auto few = renderMap(graphOf(3), MapFormat::Dot);
    ASSERT_TRUE(few);
    EXPECT_EQ(few->find("style=invis"), std::string::npos);
    EXPECT_NE(few->find("label=\"PlayItem 2\""), std::string::npos);
    ASSERT_TRUE(renderMap(graphOf(40), MapFormat::Svg));
}

}  // namespace
