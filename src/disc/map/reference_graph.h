#pragma once
// The disc map: every reference between the parts of a disc as a graph.
// Nodes are First Play, Top Menu, titles, movie objects, BD-J objects,
// PlayLists (with their PlayItems when asked for), clips and, when menus are
// asked for, the pages and buttons of each clip's IG menu. Each edge carries
// the command or field that makes the reference. A target held in a register
// leads to a "computed" node; a target that does not exist leads to a
// "missing" node. Nothing here lays the graph out or draws it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "disc/check/checked_disc.h"
#include "menu/ig_model.h"

namespace navelo {

enum class MapNodeKind {
    FirstPlay,
    TopMenu,
    Title,
    MovieObject,
    BdjObject,
    PlayList,
    PlayItem,
    Clip,
    Menu,  // one IG stream of a clip; the cluster its pages sit in
    MenuPage,
    Button,
    Computed,
    Missing,
};

enum class MapEdgeKind {
    Entry,        // index.bdmv entry to its object
    Command,      // a navigation command
    Clip,         // a PlayItem's clip
    Angle,        // an angle's clip
    SubPlayItem,  // a SubPlayItem's clip
    PlayItem,     // a PlayList to its PlayItem (PlayItems shown)
    Accessible,   // a BD-J object's accessible PlayList
    Menu,         // a clip to its IG menu's first page
    Neighbour,    // a button's upper, lower, left or right button
    Default,      // a page's default selected button
    Likely,       // a computed node to a value written into its register
};

std::string_view mapNodeKindName(MapNodeKind kind);  // "title", "movie-object", ...
std::string_view mapEdgeKindName(MapEdgeKind kind);  // "command", "neighbour", ...

struct MapNode {
    std::string id;  // unique: "title:3", "object:7", "playlist:00010", "button:00006:1400:0:2"
    MapNodeKind kind = MapNodeKind::Title;
    std::string label;                 // "Title 3", "Object 7", "00010.mpls"
    std::string cluster;               // id of the node whose cluster holds this one (a page, a menu), or empty
    std::vector<std::string> details;  // further lines: likely values, flags
    // Buttons: the auto-action flag, and the object and palette of the
    // button's normal state (its picture), kNoObjectId when it has none.
    bool autoAction = false;
    std::uint16_t objectId = kNoObjectId;
    std::uint8_t paletteId = 0;
};

struct MapEdge {
    std::string from, to;
    MapEdgeKind kind = MapEdgeKind::Command;
    std::string label;  // "JumpTitle 3", "PlayPL 00010", "PlayItem 0", "D"
};

struct ReferenceGraph {
    std::vector<MapNode> nodes;
    std::vector<MapEdge> edges;

    const MapNode* node(const std::string& id) const;
    // Adds the node unless one with its id exists; returns the node's id.
    const std::string& add(MapNode node);
    // Adds the edge unless the same (from, to, kind, label) is there.
    void connect(const std::string& from, const std::string& to, MapEdgeKind kind, std::string label);

private:
    std::map<std::string, std::size_t> index_;
    std::map<std::string, bool> edgeSeen_;
};

// An IG stream of a clip, as its ProgramInfo lists it.
struct MenuStream {
    std::string clip;  // "00006"
    std::uint16_t pid = 0;
};

// Loads one IG menu; nullopt when it cannot be read (no stream file, not an IG stream).
using MenuSource = std::function<std::optional<IgMenu>(const MenuStream&)>;

struct MapOptions {
    bool menus = false;      // read each clip's IG menus and draw their pages and buttons
    bool playItems = false;  // PlayItems as nodes of their own instead of edge labels
};

// The graph of the whole disc. Menus come from `menus` (for example
// loadDiscMenu below) when options.menus is set.
ReferenceGraph buildReferenceGraph(const CheckedDisc& disc, const MapOptions& options, const MenuSource& menus = {});

// The IG streams of every clip of the disc (stream_coding_type 0x91), in clip order.
std::vector<MenuStream> menuStreams(const CheckedDisc& disc);

// Reads STREAM/<clip>.m2ts of the disc for the stream's PID.
std::optional<IgMenu> loadDiscMenu(const CheckedDisc& disc, const MenuStream& stream);

// One IG menu alone: its pages as clusters, their buttons, neighbours and the
// targets of their commands (titles, objects and PlayLists outside the menu
// become plain nodes, since no disc is there to check them against).
ReferenceGraph buildMenuGraph(const IgMenu& menu, const MenuStream& stream);

// The part of the graph reachable from `start` along its edges (clusters
// keep the menu and page nodes the reached buttons sit in); the whole graph
// unchanged when `start` is not a node of it.
ReferenceGraph reachableFrom(const ReferenceGraph& graph, const std::string& start);

// Node ids of the things a user names.
std::string titleNodeId(std::uint32_t title);
std::string objectNodeId(std::uint32_t object);
std::string playListNodeId(const std::string& name);
std::string buttonNodeId(const MenuStream& stream, std::size_t page, std::uint32_t buttonId);
std::string pageNodeId(const MenuStream& stream, std::size_t page);

}  // namespace navelo
