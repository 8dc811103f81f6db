/*
 * Builds a ReferenceGraph of a disc's navigation. Index entries, movie objects, BD-J objects,
 * PlayLists, clips and IG menus become nodes, and the references between them become labelled,
 * de-duplicated edges. buildReferenceGraph first collects every immediate register write from the
 * movie objects and loaded menus. It then adds the nodes that others point at before the nodes
 * that point, so each reference can tell an existing target from one that gets a "missing:" node.
 * MapBuilder::take finally turns register-held targets into Likely edges. buildMenuGraph does the
 * same for one menu without a disc, where object, title and PlayList targets are created on
 * demand. reachableFrom cuts any graph down to what one node reaches, plus the clusters that hold
 * those nodes.
 */
#include "disc/map/reference_graph.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "menu/ig_loader.h"
#include "navigation/command_targets.h"

namespace navelo {

namespace {

// The stream_coding_type that menuStreams looks for when it picks the menu streams of a clip.
constexpr std::uint8_t kIgStreamCoding = 0x91;
// A computed node lists at most this many likely values, and draws edges to at most this many.
constexpr std::size_t kLikelyListed = 12;
// Values come from an ordered set, so both limits keep the smallest values written.
constexpr std::size_t kLikelyDrawn = 8;

// One menu node per clip and PID, with the PID in four hex digits: clip "00001" with PID 0x1400
// gives "menu:00001:1400".
std::string menuId(const MenuStream& s) { return fmt::format("menu:{}:{:04X}", s.clip, s.pid); }

// "0-3, 7, 9-12": a list of PlayItem numbers kept short for long PlayLists.
std::string numberRanges(const std::vector<std::size_t>& numbers) {
    std::string text;
    // Expects ascending numbers; each pass extends j over a run of consecutive values. For
    // {0,1,2,3,7,9,10} the passes emit "0-3", "7" and "9-10". An empty list gives an empty string.
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += j > i ? fmt::format("{}-{}", numbers[i], numbers[j]) : std::to_string(numbers[i]);
        i = j + 1;
    }
    return text;
}

// writes_ is keyed by the printed register name, so a write and a later read of the same register
// meet even though they come from different RegisterRef objects.
std::string registerKey(const RegisterRef& r) { return registerName(r); }

// Holds the graph under construction, the register writes seen and the pending likely edges. Call
// collectWrites for every command source first, then the add* methods, then take once; take moves
// the graph out.
class MapBuilder {
public:
    // disc is null for a lone menu. The target helpers then create nodes instead of resolving
    // them, and addMenu skips the clip edge. addIndex, addMovieObjects, addBdjos, addPlayLists and
    // addClips read d_ without checking it.
    MapBuilder(const CheckedDisc* disc, const MapOptions& options) : d_(disc), options_(options) {}

    // Every immediate value moved into a register by any command the graph draws.
    void collectWrites(const std::vector<NavigationCommand>& commands) {
        for (const auto& c : commands) {
            // Only writes that immediateRegisterWrite reports as an immediate value are kept;
            // other kinds of write leave no trace here.
            if (const auto w = immediateRegisterWrite(c)) writes_[registerKey(w->reg)].insert(w->value);
        }
    }
    // Walks every button of every BOG on every page, including buttons whose id is kNoButton.
    void collectWrites(const IgMenu& menu) {
        for (const auto& page : menu.composition.pages) {
            for (const auto& bog : page.BOGs) {
                for (const auto& b : bog.buttons) collectWrites(b.navigation_commands);
            }
        }
    }

    // First Play and Top Menu appear only when switched on. Titles are numbered from 1, so
    // Titles[0] becomes "title:1", matching the 1..size range that titleTarget accepts.
    void addIndex() {
        if (!d_->index) return;
        const auto& x = d_->index->indexes;
        if (x.FirstPlayback.isOn()) {
            g_.add({"firstplay", MapNodeKind::FirstPlay, "First Play", {}, {}});
            // isTitle is false here, so a First Play or Top Menu with no object draws no edge,
            // while a title with none points at a missing object.
            addEntry("firstplay", x.FirstPlayback, false);
        }
        if (x.TopMenu.isOn()) {
            g_.add({"topmenu", MapNodeKind::TopMenu, "Top Menu", {}, {}});
            addEntry("topmenu", x.TopMenu, false);
        }
        for (std::size_t i = 0; i < x.Titles.size(); ++i) {
            const std::string id = titleNodeId(static_cast<std::uint32_t>(i + 1));
            g_.add({id, MapNodeKind::Title, fmt::format("Title {}", i + 1), {}, {}});
            addEntry(id, x.Titles[i], true);
        }
    }

    // Objects are numbered from 0, matching objectTarget's check o < mobjs.size().
    void addMovieObjects() {
        if (!d_->movieObject) return;
        const auto& objects = d_->movieObject->objects.mobjs;
        for (std::size_t o = 0; o < objects.size(); ++o) {
            const auto& commands = objects[o].navigation_commands;
            const std::string id = objectNodeId(static_cast<std::uint32_t>(o));
            g_.add({id, MapNodeKind::MovieObject, fmt::format("Object {}", o), {}, {fmt::format("{} commands", commands.size())}});
            // No menu context is passed, so button-only commands (SetButtonPage,
            // Enable/DisableButton) draw nothing from a movie object.
            for (const auto& c : commands) addCommand(id, c, nullptr);
        }
    }

    // An unreadable BD-J file still gets its node, marked unreadable, but no edges.
    // access_to_all_flag only shows as a detail, not as edges to every PlayList.
    void addBdjos() {
        for (const auto& [name, file] : d_->bdjos) {
            const std::string id = "bdjo:" + name;
            MapNode n{id, MapNodeKind::BdjObject, file.fileName, {}, {}};
            if (!file.model) n.details.push_back("unreadable");
            if (file.model && file.model->TableOfAccessiblePlayLists.access_to_all_flag) n.details.push_back("access to all PlayLists");
            g_.add(std::move(n));
            if (!file.model) continue;
            for (const auto& pl : file.model->TableOfAccessiblePlayLists.PlayList_file_names) {
                // A PlayList named here but absent from the disc points at a missing node.
                g_.connect(id, playListTarget(pl), MapEdgeKind::Accessible, "accessible PlayList");
            }
        }
    }

    void addPlayLists() {
        for (const auto& [name, file] : d_->playlists) {
            const std::string id = playListNodeId(name);
            MapNode n{id, MapNodeKind::PlayList, file.fileName, {}, {}};
            if (!file.model) n.details.push_back("unreadable");
            // Singular only for exactly one item: 1 gives "1 PlayItem", 0 or 3 give "0 PlayItems"
            // and "3 PlayItems".
            if (file.model) n.details.push_back(fmt::format("{} PlayItem{}", file.model->PlayList.PlayItems.size(), file.model->PlayList.PlayItems.size() == 1 ? "" : "s"));
            g_.add(std::move(n));
            if (file.model) addPlayListClips(name, id, *file.model);
        }
    }

    // Clips come after PlayLists, which is still fine: clipTarget checks d_->clips rather than the
    // graph's nodes.
    void addClips() {
        for (const auto& [name, file] : d_->clips) {
            MapNode n{clipId(name), MapNodeKind::Clip, file.fileName, {}, {}};
            if (!file.model) n.details.push_back("unreadable");
            // A clip info file with no matching entry in the stream files is flagged.
            if (!d_->streams.count(name)) n.details.push_back("no stream file");
            g_.add(std::move(n));
        }
    }

    // The menu's pages and buttons; with a disc, hung below its clip.
    void addMenu(const MenuStream& stream, const IgMenu& menu) {
        // Pages cluster under the menu node and buttons under their page node. reachableFrom
        // relies on these cluster links.
        const std::string mid = menuId(stream);
        g_.add({mid, MapNodeKind::Menu, fmt::format("IG menu {} PID {:04X}", stream.clip, stream.pid), {}, {}});
        const auto& pages = menu.composition.pages;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            g_.add({pageNodeId(stream, p), MapNodeKind::MenuPage, fmt::format("Page {}", pages[p].page_id), mid, {}});
        }
        // The clip points only at the page in composition position 0.
        if (d_ && !pages.empty()) g_.connect(clipId(stream.clip), pageNodeId(stream, 0), MapEdgeKind::Menu, fmt::format("IG {:04X}", stream.pid));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const TPage& page = pages[p];
            const std::string pid = pageNodeId(stream, p);
            std::set<std::uint32_t> ids;
            for (const auto& bog : page.BOGs) {
                for (const auto& b : bog.buttons) {
                    // Slots with kNoButton are not buttons and get neither a node nor edges.
                    if (b.button_id == kNoButton) continue;
                    ids.insert(b.button_id);
                    MapNode n{buttonNodeId(stream, p, b.button_id), MapNodeKind::Button, fmt::format("Button {}", b.button_id), pid, {}};
                    n.autoAction = b.auto_action_flag != 0;
                    if (n.autoAction) n.details.push_back("auto action");
                    n.objectId = b.normal_start_object_id_ref;
                    n.paletteId = page.palette_id_ref;
                    g_.add(std::move(n));
                }
            }
            // Default-button and neighbour references are resolved through the menu's pageButtons
            // table. A reference to a button not on the page yields a missing node.
            if (page.default_selected_button_id_ref != kNoButton) {
                g_.connect(pid, buttonOnPage(stream, menu, p, page.default_selected_button_id_ref), MapEdgeKind::Default, "default");
            }
            for (const auto& bog : page.BOGs) {
                for (const auto& b : bog.buttons) {
                    if (b.button_id == kNoButton) continue;
                    const std::string from = buttonNodeId(stream, p, b.button_id);
                    // Fixed order U, D, L, R, so the edges for each button come out in the same
                    // order every time.
                    const std::pair<std::uint16_t, const char*> neighbours[] = {{b.upper_button_id_ref, "U"},
                                                                                {b.lower_button_id_ref, "D"},
                                                                                {b.left_button_id_ref, "L"},
                                                                                {b.right_button_id_ref, "R"}};
                    // A button that names itself has no neighbour that way.
                    for (const auto& [ref, key] : neighbours) {
                        if (ref == b.button_id) continue;
                        g_.connect(from, buttonOnPage(stream, menu, p, ref), MapEdgeKind::Neighbour, key);
                    }
                    // Gives the button's commands their stream, menu and page index, so page and
                    // button operands resolve within this page.
                    const MenuContext context{&stream, &menu, p};
                    for (const auto& c : b.navigation_commands) addCommand(from, c, &context);
                }
            }
        }
    }

    // Likely values are guesses: only those that name an existing node get an edge.
    ReferenceGraph take() {
        // Likely pairs wait until now because a candidate node may only be added after the
        // computed node that names it. A candidate that is absent or is a missing node draws no
        // edge.
        for (const auto& [from, to] : likely_) {
            const MapNode* n = g_.node(to);
            if (n && n->kind != MapNodeKind::Missing) g_.connect(from, to, MapEdgeKind::Likely, "likely");
        }
        likely_.clear();
        return std::move(g_);
    }

private:
    // Points at the stream and menu that addMenu was given, valid only during that call. page is
    // the index in composition.pages, not the page_id.
    struct MenuContext {
        const MenuStream* stream;
        const IgMenu* menu;
        std::size_t page;
    };

    std::string clipId(const std::string& name) const { return "clip:" + name; }

    // All references to the same absent target share one node, because add ignores an id it
    // already has. The stored id is returned as a copy.
    std::string missing(const std::string& what, const std::string& label) {
        return g_.add({"missing:" + what, MapNodeKind::Missing, label + " (missing)", {}, {}});
    }

    // object_type 1 follows mobj_id_ref and 2 follows bdjo_file_name. Any other type points at a
    // missing node labelled "Object type N".
    void addEntry(const std::string& from, const TIndexTitle& e, bool isTitle) {
        if (e.object_type == 1) {
            if (e.mobj_id_ref == kNoObject) {
                if (isTitle) g_.connect(from, missing("object:none", "Object"), MapEdgeKind::Entry, "mobj_id_ref");
                return;
            }
            g_.connect(from, objectTarget(e.mobj_id_ref), MapEdgeKind::Entry, "mobj_id_ref");
        } else if (e.object_type == 2) {
            // A BD-J target counts as existing when its name is a key of d_->bdjos.
            const std::string to = d_->bdjos.count(e.bdjo_file_name)
                                       ? "bdjo:" + e.bdjo_file_name
                                       : missing("bdjo:" + e.bdjo_file_name, e.bdjo_file_name + ".bdjo");
            g_.connect(from, to, MapEdgeKind::Entry, "bdjo_file_name");
        } else {
            g_.connect(from, missing(fmt::format("object-type:{}", e.object_type), fmt::format("Object type {}", e.object_type)),
                       MapEdgeKind::Entry, "object_type");
        }
    }

    // With a disc, an object exists only if its index is below the count: with 5 objects, "Object
    // 5" is missing.
    std::string objectTarget(std::uint32_t o) {
        const std::string id = objectNodeId(o);
        if (!d_) return g_.add({id, MapNodeKind::MovieObject, fmt::format("Object {}", o), {}, {}});
        if (d_->movieObject && o < d_->movieObject->objects.mobjs.size()) return id;
        return missing(fmt::format("object:{}", o), fmt::format("Object {}", o));
    }

    // Title 0 means Top Menu. With 3 titles, 1..3 resolve to title nodes; 4 becomes missing, and 0
    // becomes missing unless Top Menu is on.
    std::string titleTarget(std::uint32_t t) {
        if (!d_) {
            if (t == 0) return g_.add({"topmenu", MapNodeKind::TopMenu, "Top Menu", {}, {}});
            return g_.add({titleNodeId(t), MapNodeKind::Title, fmt::format("Title {}", t), {}, {}});
        }
        if (d_->index) {
            const auto& x = d_->index->indexes;
            if (t == 0 && x.TopMenu.isOn()) return "topmenu";
            if (t >= 1 && t <= x.Titles.size()) return titleNodeId(t);
        }
        return missing(fmt::format("title:{}", t), t == 0 ? "Top Menu" : fmt::format("Title {}", t));
    }

    // name is the PlayList number as used in file names, e.g. "00001". Without a disc, any name
    // gets a plain PlayList node.
    std::string playListTarget(const std::string& name) {
        const std::string id = playListNodeId(name);
        if (!d_) return g_.add({id, MapNodeKind::PlayList, name + ".mpls", {}, {}});
        if (d_->playlists.count(name)) return id;
        return missing("playlist:" + name, name + ".mpls");
    }

    // Reads d_ unchecked; it is reached only from PlayList edges, which need a disc.
    std::string clipTarget(const std::string& name) {
        if (d_->clips.count(name)) return clipId(name);
        return missing("clip:" + name, name + ".clpi");
    }

    // pageButtons is indexed by page position, then by button id. A slot that exists but holds
    // kNoButton still counts as no button.
    std::string buttonOnPage(const MenuStream& stream, const IgMenu& menu, std::size_t page, std::uint32_t id) {
        if (page < menu.pageButtons.size() && id < menu.pageButtons[page].size() &&
            menu.pageButtons[page][id].button_id != kNoButton) {
            return buttonNodeId(stream, page, id);
        }
        return missing(fmt::format("button:{}:{:04X}:{}:{}", stream.clip, stream.pid, page, id),
                       fmt::format("Button {} of page {}", id, page));
    }

    // Takes the first page whose page_id matches; no match gives a missing page node scoped to
    // this stream.
    std::string pageTarget(const MenuStream& stream, const IgMenu& menu, std::uint32_t pageId) {
        // SetButtonPage names the page by page_id; pages normally sit at their id.
        const auto& pages = menu.composition.pages;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (pages[p].page_id == pageId) return pageNodeId(stream, p);
        }
        return missing(fmt::format("page:{}:{:04X}:{}", stream.clip, stream.pid, pageId), fmt::format("Page {}", pageId));
    }

    // The node for a target held in a register: it names the register and
    // lists the immediate values written into it anywhere, with edges (drawn
    // once every node is there) to those that name something.
    template <typename Candidate>
    std::string computed(const std::string& what, const char* noun, const RegisterRef& reg, Candidate candidate) {
        // The id joins the target kind and the register, so every command reading the same
        // register for the same kind shares one node.
        const std::string id = "computed:" + what + ":" + registerName(reg);
        // A repeat call returns early, so likely pairs are queued once per node.
        if (g_.node(id)) return id;
        MapNode n{id, MapNodeKind::Computed, fmt::format("{} in {}", noun, registerName(reg)), {}, {}};
        const auto it = writes_.find(registerKey(reg));
        std::vector<std::uint32_t> values;
        if (it != writes_.end()) values.assign(it->second.begin(), it->second.end());
        if (values.empty()) {
            n.details.push_back("no value written anywhere");
        } else {
            std::string list;
            // With writes {1, 3, 20} the detail reads "likely 1, 3, 20". With 15 values, the first
            // 12 are listed, then ", ...".
            for (std::size_t i = 0; i < values.size() && i < kLikelyListed; ++i) list += (i ? ", " : "") + std::to_string(values[i]);
            if (values.size() > kLikelyListed) list += ", ...";
            n.details.push_back("likely " + list);
        }
        g_.add(std::move(n));
        // candidate maps a value to the node id it would name; take later keeps only the ids that
        // exist. With 15 values, 8 pairs are queued.
        for (std::size_t i = 0; i < values.size() && i < kLikelyDrawn; ++i) likely_.emplace_back(id, candidate(values[i]));
        return id;
    }

    void addCommand(const std::string& from, const NavigationCommand& c, const MenuContext* menu) {
        // Each operand is either an immediate value or a register. The value is used when present;
        // with neither, no edge is drawn.
        const CommandTarget t = commandTarget(c);
        const std::string name = compactCommandName(c);
        switch (t.kind) {
            case TargetKind::JumpObject:
            case TargetKind::CallObject:
                if (t.target.value) {
                    g_.connect(from, objectTarget(*t.target.value), MapEdgeKind::Command, fmt::format("{} {}", name, *t.target.value));
                } else if (t.target.reg) {
                    g_.connect(from, computed("object", "Object", *t.target.reg, [](std::uint32_t v) { return objectNodeId(v); }),
                               MapEdgeKind::Command, name + " " + registerName(*t.target.reg));
                }
                return;
            case TargetKind::JumpTitle:
            case TargetKind::CallTitle:
                if (t.target.value) {
                    g_.connect(from, titleTarget(*t.target.value), MapEdgeKind::Command, fmt::format("{} {}", name, *t.target.value));
                } else if (t.target.reg) {
                    g_.connect(from,
                               computed("title", "Title", *t.target.reg,
                                        [](std::uint32_t v) { return v == 0 ? std::string("topmenu") : titleNodeId(v); }),
                               MapEdgeKind::Command, name + " " + registerName(*t.target.reg));
                }
                return;
            case TargetKind::PlayPL: {
                std::string second;
                if (t.second.value) second = fmt::format(", {}", *t.second.value);
                // Both operands only change the label. If both were set, the register text wins
                // because it is assigned last.
                if (t.second.reg) second = ", " + registerName(*t.second.reg);
                if (t.target.value) {
                    // Numbers become five-digit names: 1 gives "00001", matching the PlayList file
                    // names used as node ids.
                    const std::string pl = fmt::format("{:05}", *t.target.value);
                    g_.connect(from, playListTarget(pl), MapEdgeKind::Command, name + " " + pl + second);
                } else if (t.target.reg) {
                    g_.connect(from,
                               computed("playlist", "PlayList", *t.target.reg,
                                        [](std::uint32_t v) { return playListNodeId(fmt::format("{:05}", v)); }),
                               MapEdgeKind::Command, name + " " + registerName(*t.target.reg) + second);
                }
                return;
            }
            case TargetKind::SetButtonPage: addButtonPage(from, t, menu, name); return;
            case TargetKind::EnableButton:
            case TargetKind::DisableButton:
                // Outside a menu there is no page to look buttons up on, so nothing is drawn.
                if (!menu) return;
                if (t.target.value) {
                    // The low 16 bits carry the button id: 0x00010005 gives button 5.
                    const std::uint32_t id = *t.target.value & 0xFFFFu;
                    g_.connect(from, buttonOnPage(*menu->stream, *menu->menu, menu->page, id), MapEdgeKind::Command,
                               fmt::format("{} {}", name, id));
                }
                return;
            default: return;  // GoTo stays inside its program; Link PI/MK inside the PlayList playing
        }
    }

    // The page operand takes priority. An immediate page resolves by page_id, a register page
    // becomes a computed node, and with no page operand an immediate button is drawn on the
    // current page.
    void addButtonPage(const std::string& from, const CommandTarget& t, const MenuContext* menu, const std::string& name) {
        if (!menu) return;  // not allowed in movie objects; the check reports it
        const MenuStream& s = *menu->stream;
        std::string button;
        if (t.target.value) button = fmt::format("button {}", *t.target.value);
        // The button operand only decorates the label when a page operand is present.
        if (t.target.reg) button = "button " + registerName(*t.target.reg);
        if (t.second.value) {
            g_.connect(from, pageTarget(s, *menu->menu, *t.second.value), MapEdgeKind::Command,
                       fmt::format("{} {}", name, *t.second.value) + (button.empty() ? "" : ", " + button));
        } else if (t.second.reg) {
            // Mirrors pageTarget, but returns an empty id when no page has that page_id, so take
            // finds no node for that value.
            const auto resolve = [&](std::uint32_t v) {
                const auto& pages = menu->menu->composition.pages;
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    if (pages[p].page_id == v) return pageNodeId(s, p);
                }
                return std::string();
            };
            // The computed node's kind includes clip and PID, so each menu stream gets its own
            // page register node.
            g_.connect(from, computed(fmt::format("page:{}:{:04X}", s.clip, s.pid), "Page", *t.second.reg, resolve), MapEdgeKind::Command,
                       name + " " + registerName(*t.second.reg) + (button.empty() ? "" : ", " + button));
        } else if (t.target.value) {
            // The button alone: selected on the page shown.
            g_.connect(from, buttonOnPage(s, *menu->menu, menu->page, *t.target.value), MapEdgeKind::Command, name + " " + button);
        }
    }

    void addPlayListClips(const std::string& name, const std::string& id, const TMPLS& pl) {
        const auto& items = pl.PlayList.PlayItems;
        // std::map orders clips by name, so clipOrder keeps the order in which each clip first
        // appears.
        std::map<std::string, std::vector<std::size_t>> itemsOfClip;  // collapsed: one edge per clip
        std::vector<std::string> clipOrder;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string& clip = items[i].Clip_Information_file_name;
            std::string from = id;
            // With playItems, each item gets its own node, and the PlayList reaches each clip
            // through it.
            if (options_.playItems) {
                from = fmt::format("playitem:{}:{}", name, i);
                g_.add({from, MapNodeKind::PlayItem, fmt::format("PlayItem {}", i), {}, {}});
                g_.connect(id, from, MapEdgeKind::PlayItem, fmt::format("PlayItem {}", i));
                g_.connect(from, clipTarget(clip), MapEdgeKind::Clip, "Clip_Information_file_name");
            } else {
                if (!itemsOfClip.count(clip)) clipOrder.push_back(clip);
                itemsOfClip[clip].push_back(i);
            }
            const auto& angles = items[i].multi_clip.angles;
            // Angles from index 1 onward get Angle edges from the item node or the PlayList. When
            // collapsed, the label names the item too.
            for (std::size_t k = 1; k < angles.size(); ++k) {
                g_.connect(from, clipTarget(angles[k].Clip_Information_file_name), MapEdgeKind::Angle,
                           options_.playItems ? fmt::format("angle {}", k) : fmt::format("PlayItem {} angle {}", i, k));
            }
        }
        for (const auto& clip : clipOrder) {
            const auto& numbers = itemsOfClip[clip];
            // Items 0, 1, 2 and 5 on one clip give "PlayItems 0-2, 5"; a single item 4 gives
            // "PlayItem 4".
            g_.connect(id, clipTarget(clip), MapEdgeKind::Clip,
                       (numbers.size() > 1 ? "PlayItems " : "PlayItem ") + numberRanges(numbers));
        }
        const auto& paths = pl.PlayList.SubPaths;
        // SubPath clips always hang from the PlayList node, even when playItems is on. Extra clips
        // of a SubPlayItem are labelled with their index from 1.
        for (std::size_t s = 0; s < paths.size(); ++s) {
            const auto& subs = paths[s].SubPlayItems;
            for (std::size_t i = 0; i < subs.size(); ++i) {
                const std::string where = fmt::format("SubPath {} SubPlayItem {}", s, i);
                g_.connect(id, clipTarget(subs[i].Clip_Information_file_name), MapEdgeKind::SubPlayItem, where);
                for (std::size_t c = 1; c < subs[i].clips.size(); ++c) {
                    g_.connect(id, clipTarget(subs[i].clips[c].Clip_Information_file_name), MapEdgeKind::SubPlayItem,
                               fmt::format("{} clip {}", where, c));
                }
            }
        }
    }

    const CheckedDisc* d_;
    MapOptions options_;
    ReferenceGraph g_;
    // Register name to every immediate value written to it, in ascending order.
    std::map<std::string, std::set<std::uint32_t>> writes_;
    // Pending pairs of (computed node id, candidate id), resolved and cleared by take.
    std::vector<std::pair<std::string, std::string>> likely_;
};

}  // namespace

// Stable lowercase names for node kinds; a value outside the enum gives an empty view.
std::string_view mapNodeKindName(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::FirstPlay: return "first-play";
        case MapNodeKind::TopMenu: return "top-menu";
        case MapNodeKind::Title: return "title";
        case MapNodeKind::MovieObject: return "movie-object";
        case MapNodeKind::BdjObject: return "bdj-object";
        case MapNodeKind::PlayList: return "playlist";
        case MapNodeKind::PlayItem: return "playitem";
        case MapNodeKind::Clip: return "clip";
        case MapNodeKind::Menu: return "menu";
        case MapNodeKind::MenuPage: return "page";
        case MapNodeKind::Button: return "button";
        case MapNodeKind::Computed: return "computed";
        case MapNodeKind::Missing: return "missing";
    }
    return "";
}

// Stable lowercase names for edge kinds; a value outside the enum gives an empty view.
std::string_view mapEdgeKindName(MapEdgeKind kind) {
    switch (kind) {
        case MapEdgeKind::Entry: return "entry";
        case MapEdgeKind::Command: return "command";
        case MapEdgeKind::Clip: return "clip";
        case MapEdgeKind::Angle: return "angle";
        case MapEdgeKind::SubPlayItem: return "subplayitem";
        case MapEdgeKind::PlayItem: return "playitem";
        case MapEdgeKind::Accessible: return "accessible";
        case MapEdgeKind::Menu: return "menu";
        case MapEdgeKind::Neighbour: return "neighbour";
        case MapEdgeKind::Default: return "default";
        case MapEdgeKind::Likely: return "likely";
    }
    return "";
}

// The returned pointer points into nodes and becomes invalid once add grows the vector.
const MapNode* ReferenceGraph::node(const std::string& id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &nodes[it->second];
}

// The first node with an id wins; a later add with the same id is dropped. Either way, the
// reference returned is to the stored id, and it too is invalidated by the next insertion.
const std::string& ReferenceGraph::add(MapNode n) {
    const auto [it, inserted] = index_.emplace(n.id, nodes.size());
    if (inserted) nodes.push_back(std::move(n));
    return nodes[it->second].id;
}

void ReferenceGraph::connect(const std::string& from, const std::string& to, MapEdgeKind kind, std::string label) {
    // The key joins from, to, kind and label, so the same pair with two labels keeps both edges
    // while an exact repeat is dropped. Endpoints are not checked to exist.
    const std::string key = fmt::format("{}\n{}\n{}\n{}", from, to, static_cast<int>(kind), label);
    if (!edgeSeen_.emplace(key, true).second) return;
    edges.push_back({from, to, kind, std::move(label)});
}

std::string titleNodeId(std::uint32_t title) { return fmt::format("title:{}", title); }
std::string objectNodeId(std::uint32_t object) { return fmt::format("object:{}", object); }
std::string playListNodeId(const std::string& name) { return "playlist:" + name; }
// Page and button ids use the page's position, not its page_id, together with clip and hex PID.
std::string pageNodeId(const MenuStream& s, std::size_t page) { return fmt::format("page:{}:{:04X}:{}", s.clip, s.pid, page); }
std::string buttonNodeId(const MenuStream& s, std::size_t page, std::uint32_t buttonId) {
    return fmt::format("button:{}:{:04X}:{}:{}", s.clip, s.pid, page, buttonId);
}

// Skips unreadable clips. A PID repeated across a clip's program sequences is listed once, and the
// output follows clip name, then the order of appearance.
std::vector<MenuStream> menuStreams(const CheckedDisc& disc) {
    std::vector<MenuStream> out;
    for (const auto& [name, file] : disc.clips) {
        if (!file.model) continue;
        std::set<std::uint16_t> pids;
        for (const auto& program : file.model->ProgramInfo.program_sequences) {
            for (const auto& s : program.streams) {
                if (s.stream_coding_type == kIgStreamCoding && pids.insert(s.stream_PID).second) out.push_back({name, s.stream_PID});
            }
        }
    }
    return out;
}

// Returns nothing when the clip has no stream file, when loading fails, or when the loaded menu
// has no segments. The file is looked up under the disc root's STREAM folder.
std::optional<IgMenu> loadDiscMenu(const CheckedDisc& disc, const MenuStream& stream) {
    const auto it = disc.streams.find(stream.clip);
    if (it == disc.streams.end()) return std::nullopt;
    auto loaded = loadIgStream(disc.root / "STREAM" / it->second, stream.pid, {});
    if (!loaded || loaded->menu.composition.segments.empty()) return std::nullopt;
    return std::move(loaded->menu);
}

// Menus are loaded only when options.menus is set and a source is given; a stream the source
// declines is skipped.
ReferenceGraph buildReferenceGraph(const CheckedDisc& disc, const MapOptions& options, const MenuSource& menus) {
    std::vector<std::pair<MenuStream, IgMenu>> loaded;
    if (options.menus && menus) {
        for (const auto& s : menuStreams(disc)) {
            if (auto m = menus(s)) loaded.emplace_back(s, std::move(*m));
        }
    }
    MapBuilder b(&disc, options);
    if (disc.movieObject) {
        // Writes are gathered from every source before any node exists, so a computed node lists
        // values written anywhere, including in menus added later.
        for (const auto& o : disc.movieObject->objects.mobjs) b.collectWrites(o.navigation_commands);
    }
    for (const auto& [s, m] : loaded) b.collectWrites(m);
    // Nodes that others point at come first, so that a reference can tell
    // an existing target from a missing one by its node.
    b.addIndex();
    b.addMovieObjects();
    b.addBdjos();
    b.addPlayLists();
    b.addClips();
    for (const auto& [s, m] : loaded) b.addMenu(s, m);
    return b.take();
}

ReferenceGraph buildMenuGraph(const IgMenu& menu, const MenuStream& stream) {
    // With no disc and default options, targets outside the menu are created rather than marked
    // missing.
    MapBuilder b(nullptr, {});
    b.collectWrites(menu);
    b.addMenu(stream, menu);
    return b.take();
}

ReferenceGraph reachableFrom(const ReferenceGraph& graph, const std::string& start) {
    // An unknown start returns the whole graph unchanged.
    if (!graph.node(start)) return graph;
    std::map<std::string, std::vector<const MapEdge*>> out;
    for (const auto& e : graph.edges) out[e.from].push_back(&e);
    std::set<std::string> reached{start};
    std::deque<std::string> todo{start};
    while (!todo.empty()) {
        const std::string id = todo.front();
        todo.pop_front();
        // Breadth-first walk over outgoing edges only; nodes that merely point at the start stay
        // out.
        for (const MapEdge* e : out[id]) {
            if (reached.insert(e->to).second) todo.push_back(e->to);
        }
    }
    // The clusters that hold reached nodes.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& n : graph.nodes) {
            if (reached.count(n.id) && !n.cluster.empty() && reached.insert(n.cluster).second) grew = true;
        }
    }
    ReferenceGraph r;
    // The copy keeps the source's node and edge order, and only edges whose two ends were both
    // reached survive.
    for (const auto& n : graph.nodes) {
        if (reached.count(n.id)) r.add(n);
    }
    for (const auto& e : graph.edges) {
        if (reached.count(e.from) && reached.count(e.to)) r.connect(e.from, e.to, e.kind, e.label);
    }
    return r;
}

}  // namespace navelo
