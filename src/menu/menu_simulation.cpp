/*
 * Simulates an interactive menu page on an RGBA canvas. It draws a page's buttons from their
 * object pictures over a background, reacts to keys, mouse, time-out and animation ticks, and
 * hands button commands to the engine. Every public input entry point goes through dispatch, which
 * queues events while one is being handled or while effects play, so handlers never nest. Button
 * geometry comes from the page button table, while per-button frame, animation and visibility live
 * in states_, which are rebuilt when a page is selected. PSR10 holds the selected button and PSR11
 * is compared against the shown page; showing, sounds, status and the clock go through callbacks.
 */
#include "menu/menu_simulation.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "core/code_tables.h"

namespace navelo {

namespace {

// Keys and ticks arriving during a long run beyond this many are dropped:
// a held key must not grow the queue without bound.
constexpr std::size_t kMaxQueued = 256;

}  // namespace

// Milliseconds between animation frames: numerator*code*1000/denominator, computed in 64 bits so
// the product cannot overflow. For example, numerator 1001, denominator 24000 and code 2 give
// 2002000/24000 = 83 ms (rounded down). Returns 0 when the frame rate has no timing.
std::uint32_t animationInterval(std::uint8_t frameRate, std::uint8_t frameRateCode) {
    const FrameRateTiming t = frameRateTiming(frameRate);
    if (!t.hasRate()) return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(t.numerator) * frameRateCode * 1000u / t.denominator);
}

// Fills the picture cache for one page ahead of drawing. It covers every object of the three state
// ranges of each button with the page palette, and every effect object with that effect's palette.
// An out-of-range page does nothing.
void loadBmps(const IgMenu& menu, MenuPictures& pictures, std::size_t page) {
    if (page >= menu.composition.pages.size()) return;
    const TPage& p = menu.composition.pages[page];
    const auto load = [&](std::uint32_t start, std::uint32_t end, std::size_t palette) {
        // A range starting at kNoObjectId is empty. An end below its start also loads nothing, and
        // ids at or past objectCount() are never requested.
        if (start == kNoObjectId) return;
        for (std::uint32_t id = start; id <= end && id < menu.objectCount(); ++id) {
            if (!pictures.cached(id, palette)) pictures.picture(id, palette);
        }
    };
    for (const TBOG& bog : p.BOGs) {
        for (const TIGbutton& b : bog.buttons) {
            load(b.normal_start_object_id_ref, b.normal_end_object_id_ref, p.palette_id_ref);
            load(b.selected_start_object_id_ref, b.selected_end_object_id_ref, p.palette_id_ref);
            load(b.activated_start_object_id_ref, b.activated_end_object_id_ref, p.palette_id_ref);
        }
    }
    for (const Teffectseq* s : {&p.in_effects, &p.out_effects}) {
        for (const Teffect& e : s->effects) {
            for (const CompositionObject& o : e.composition_objects) load(o.object_id_ref, o.object_id_ref, e.palette_id_ref);
        }
    }
}

// Starts with the canvas equal to the background and registers itself as the engine's menu hooks;
// the destructor unregisters it, so the engine never keeps a pointer to a destroyed simulation.
MenuSimulation::MenuSimulation(IgMenu& menu, MenuPictures& pictures, PlayerRegisters& registers, Engine& engine,
                               RgbaPicture background)
    : menu_(menu), pictures_(pictures), regs_(registers), engine_(engine), background_(std::move(background)) {
    clearCanvas();
    engine_.setMenuHooks(this);
}

MenuSimulation::~MenuSimulation() { engine_.setMenuHooks(nullptr); }

void MenuSimulation::setBackground(RgbaPicture background) {
    background_ = std::move(background);
    clearCanvas();
}

// ---------------------------------------------------------------------------
// Lookups, always inside the tables

const TPage* MenuSimulation::page() const { return hasPage() ? &menu_.composition.pages[page_] : nullptr; }

// The button table of the current page. The index is checked against pageButtons separately
// because that list may be shorter than the composition's pages.
const TPageButton* MenuSimulation::table() const {
    return page_ < menu_.pageButtons.size() && hasPage() ? &menu_.pageButtons[page_] : nullptr;
}

// Null for a missing table, an id past the table or past states_, or a vacant slot. Because of
// this, every caller that gets non-null may index states_[id] directly.
const TIGbutton* MenuSimulation::button(std::size_t id) const {
    const TPageButton* t = table();
    if (!t || id >= t->size() || id >= states_.size()) return nullptr;
    const TIGbutton& b = (*t)[id];
    return b.button_id == kNoButton ? nullptr : &b;
}

// Only the low 16 bits of the register are used as the button id.
std::uint16_t MenuSimulation::psr10() const { return static_cast<std::uint16_t>(regs_.PSR[10] & 0xFFFFu); }
std::uint16_t MenuSimulation::psr11() const { return static_cast<std::uint16_t>(regs_.PSR[11] & 0xFFFFu); }

// A page index below this count is valid in both the composition and the button tables.
std::size_t MenuSimulation::pageCount() const {
    return std::min(menu_.composition.pages.size(), menu_.pageButtons.size());
}

std::size_t MenuSimulation::buttonTableLength(std::size_t page) const {
    return page < pageCount() ? menu_.pageButtons[page].size() : 0;
}

unsigned MenuSimulation::buttonBog(std::size_t b) const { return b < states_.size() ? states_[b].bog : 0; }

void MenuSimulation::setButtonShown(std::size_t b, bool shown) {
    if (b < states_.size()) states_[b].shown = shown;
}

// Records which page the states belong to, so showPage can tell whether they are still current.
void MenuSimulation::setButtonStates(std::size_t page) {
    states_ = navelo::setButtonStates(menu_, page);
    statesPage_ = page;
}

// Yields commands only for an occupied slot whose auto_action_flag is 1; any other case gives
// nullopt.
std::optional<CommandList> MenuSimulation::autoActionCommands(std::size_t page, std::size_t b) const {
    if (page >= pageCount() || b >= menu_.pageButtons[page].size()) return std::nullopt;
    const TIGbutton& button = menu_.pageButtons[page][b];
    if (button.button_id == kNoButton || button.auto_action_flag != 1) return std::nullopt;
    return button.navigation_commands;
}

// ---------------------------------------------------------------------------
// Page change and page drawing

void MenuSimulation::selectPage(std::size_t p) {
    // Out-of-range pages are ignored. Otherwise the page, its animation interval and freshly built
    // button states change together.
    if (p >= pageCount()) return;
    page_ = p;
    const TPage& pg = menu_.composition.pages[p];
    animationIntervalMs_ = animationInterval(menu_.composition.frame_rate, pg.animation_frame_rate_code);
    setButtonStates(p);
}

void MenuSimulation::showPage(std::size_t p) {
    if (p >= pageCount()) return;
    // SetButtonPage has already built the states of a new page and applied its
    // selection; rebuilding them here would undo that and any EnableButton or
    // DisableButton that ran just before on the same page.
    const bool keepStates = statesPage_ == p;
    const ButtonStates kept = states_;
    selectPage(p);
    if (keepStates) states_ = kept;
    if (callbacks_.pageShown) callbacks_.pageShown(p);
    drawPage();
}

void MenuSimulation::status(const std::string& text) {
    if (callbacks_.status) callbacks_.status(text);
}

void MenuSimulation::show(std::uint32_t waitMs) {
    if (callbacks_.showCanvas) callbacks_.showCanvas(waitMs);
}

// Copies PSR11 into PSR43 before drawing. In-effects play first and can take time. Shown buttons
// are then drawn in their normal state, and the selected one is drawn last so it covers them. The
// status shows both registers in hex and decimal.
void MenuSimulation::drawPage() {
    regs_.PSR[43] = regs_.PSR[11];
    clearCanvas();
    if (const TPage* p = page(); p && options_.showInEffects) playEffects(p->in_effects);
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].shown) drawButton(i);
    }
    if (psr10() != kNoButton) drawSButton();
    status(fmt::format("PSR10: {:04X} ({}), PSR11: {:02X} ({})", regs_.PSR[10], regs_.PSR[10], regs_.PSR[11], regs_.PSR[11]));
}

void MenuSimulation::clearCanvas() {
    // The labels are dropped because they were lettered onto the canvas that is now replaced.
    canvas_ = background_;
    labels_.clear();
}

// Hands out the labels without the owning button id, which is only needed internally for erasing.
std::vector<PageLabel> MenuSimulation::labels() const {
    std::vector<PageLabel> out;
    out.reserve(labels_.size());
    for (const OwnedLabel& l : labels_) out.push_back(l.label);
    return out;
}

void MenuSimulation::delRect(int x0, int y0, int x1, int y1) {
    // A label is lettered onto the canvas, so erasing its corner erases it.
    std::erase_if(labels_, [&](const OwnedLabel& l) {
        return l.label.x >= x0 && l.label.x < x1 && l.label.y >= y0 && l.label.y < y1;
    });
    // The copy is clamped to both pictures. For example, (-10,-10,20,20) on a 1920x1080 canvas
    // restores pixels 0..19 in each direction.
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min({x1, canvas_.width, background_.width});
    y1 = std::min({y1, canvas_.height, background_.height});
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) canvas_.at(x, y) = background_.at(x, y);
    }
}

// Draws one button in one state. The object shown is start+frame, taken before the frame advances.
// With start 5 and end 7, frames 0, 1 and 2 show objects 5, 6 and 7; after 7 the frame passes
// end-start=2 and wraps to 0. Animation then stops unless the state repeats. The activated state
// never repeats.
void MenuSimulation::drawButt(std::size_t id, State state, bool labels, bool advance) {
    const TIGbutton* b = button(id);
    const TPage* p = page();
    if (!b || !p) return;
    ButtonState& s = states_[id];
    std::uint16_t start = b->normal_start_object_id_ref, end = b->normal_end_object_id_ref;
    bool* animating = &s.normalAnimating;
    bool repeat = s.normalRepeat;
    if (state == State::Selected) {
        start = b->selected_start_object_id_ref;
        end = b->selected_end_object_id_ref;
        animating = &s.selectedAnimating;
        repeat = s.selectedRepeat;
    } else if (state == State::Activated) {
        start = b->activated_start_object_id_ref;
        end = b->activated_end_object_id_ref;
        animating = &s.activatedAnimating;
        repeat = false;
    }
    const std::uint32_t obj = static_cast<std::uint32_t>(start) + s.frame;
    if (advance && *animating) {
        ++s.frame;
        if (static_cast<int>(s.frame) > static_cast<int>(end) - static_cast<int>(start)) {
            s.frame = 0;
            if (!repeat) *animating = false;
        }
    }
    // The frame has already advanced here, so an object past objectCount() still moves the
    // animation on but draws nothing.
    if (obj >= menu_.objectCount()) return;
    const RgbaPicture& pic = pictures_.picture(obj, p->palette_id_ref);
    const int x = b->button_horizontal_position, y = b->button_vertical_position;
    // The old picture is erased with the new picture's size before blending, so transparent parts
    // of the new frame do not show the previous one.
    delRect(x, y, x + pic.width, y + pic.height);
    std::erase_if(labels_, [&](const OwnedLabel& l) { return l.button == id; });
    blendOnto(canvas_, pic, x, y);
    if (!labels) return;
    const MenuColours& c = options_.draw.colours;
    const bool valid = !b->navigation_commands.empty();
    const bool selected = state == State::Selected;
    // A button without navigation commands gets the invalid colours; otherwise the colour depends
    // on whether this draw is of the selected state.
    const Rgba label = !valid ? c.invalidButton : selected ? c.selectedButton : c.normalButton;
    if (options_.draw.showButtonId) labels_.push_back({id, {x + 3, y + 3, fmt::format("{:04X}", b->button_id), label}});
    // The object label names the normal start object in every state.
    if (options_.draw.showObjectId) {
        labels_.push_back({id, {x + pic.width - 28, y + pic.height - 16, fmt::format("{:04X}", b->normal_start_object_id_ref), label}});
    }
    if (!options_.draw.showButtonFrame) return;
    const Rgba frame = !valid ? c.invalidFrame : selected ? c.selectedFrame : c.normalFrame;
    frameRect(canvas_, x, y, x + pic.width, y + pic.height, frame);
}

// Restarts the normal animation from its first object. The button only animates when its range
// holds more than one object.
void MenuSimulation::drawButton(std::size_t id) {
    const TIGbutton* b = button(id);
    if (!b) return;
    states_[id].frame = 0;
    states_[id].normalAnimating = b->normal_start_object_id_ref < b->normal_end_object_id_ref;
    drawButt(id, State::Normal, true);
}

void MenuSimulation::drawSelectedButton() { drawSButton(); }

// Draws the PSR10 button as selected. Its sound plays only when the option is on, the sound id is
// below soundCount_ and a sound callback exists.
void MenuSimulation::drawSButton() {
    const std::uint16_t id = psr10();
    const TIGbutton* b = button(id);
    if (!b) return;
    if (options_.playButtonSound && b->selected_state_sound_id_ref < soundCount_ && callbacks_.playSound) {
        callbacks_.playSound(b->selected_state_sound_id_ref);
    }
    states_[id].frame = 0;
    states_[id].selectedAnimating = b->selected_start_object_id_ref < b->selected_end_object_id_ref;
    drawButt(id, State::Selected, true);
}

// Activates the PSR10 button. With buttonAnimation on, only the first activated object is drawn
// here and doAnimation ticks advance the rest. Otherwise drawAButtAll plays the whole range before
// returning.
void MenuSimulation::drawAButton() {
    const std::uint16_t id = psr10();
    const TIGbutton* b = button(id);
    if (!b) return;
    if (options_.playButtonSound && b->activated_state_sound_id_ref < soundCount_ && callbacks_.playSound) {
        callbacks_.playSound(b->activated_state_sound_id_ref);
    }
    states_[id].frame = 0;
    states_[id].activatedAnimating = b->activated_start_object_id_ref < b->activated_end_object_id_ref;
    if (options_.buttonAnimation) {
        drawButt(id, State::Activated, false);
    } else {
        drawAButtAll();
    }
}

// Plays the activated range frame by frame, each shown for one animation interval. obj is 32-bit
// so that an end of 0xFFFF cannot wrap the loop. It stops at the first object past objectCount().
void MenuSimulation::drawAButtAll() {
    const std::uint16_t id = psr10();
    const TIGbutton* b = button(id);
    const TPage* p = page();
    if (!b || !p) return;
    const std::uint16_t start = b->activated_start_object_id_ref, end = b->activated_end_object_id_ref;
    if (start != kNoObjectId && end >= start) {
        const std::uint32_t wait = animationInterval(menu_.composition.frame_rate, p->animation_frame_rate_code);
        for (std::uint32_t obj = start; obj <= end; ++obj) {
            if (obj >= menu_.objectCount()) break;
            const RgbaPicture& pic = pictures_.picture(obj, p->palette_id_ref);
            const int x = b->button_horizontal_position, y = b->button_vertical_position;
            delRect(x, y, x + pic.width, y + pic.height);
            blendOnto(canvas_, pic, x, y);
            show(wait);
        }
    }
    status(fmt::format("PSR10: {:04X}, PSR11: {:02X}", regs_.PSR[10], regs_.PSR[11]));
}

// Erases a hidden button's area, sized by its normal start object. This is done only when no
// button of its BOG, itself included, is still shown.
void MenuSimulation::deleteButton(std::size_t id) {
    const TIGbutton* b = button(id);
    const TPage* p = page();
    if (!b || !p) return;
    const unsigned bog = states_[id].bog;
    for (const ButtonState& s : states_) {
        if (s.bog == bog && s.shown) return;
    }
    if (b->normal_start_object_id_ref >= menu_.objectCount()) return;
    const RgbaPicture& pic = pictures_.picture(b->normal_start_object_id_ref, p->palette_id_ref);
    const int x = b->button_horizontal_position, y = b->button_vertical_position;
    delRect(x, y, x + pic.width, y + pic.height);
}

// ---------------------------------------------------------------------------
// Events: queued while an action runs

void MenuSimulation::start() { dispatch({Event::Start}); }
void MenuSimulation::userTimeOutTick() { dispatch({Event::TimeOut}); }
void MenuSimulation::animationTick() { dispatch({Event::Animation}); }
void MenuSimulation::mousePress(int x, int y) { dispatch({Event::MousePress, x, y}); }
void MenuSimulation::mouseMove(int x, int y) { dispatch({Event::MouseMove, x, y}); }
void MenuSimulation::redraw() { dispatch({Event::Redraw}); }

// Indexes the table by the key's integer value, so MenuKey's order must match Up, Down, Left,
// Right, Select.
void MenuSimulation::press(MenuKey key) {
    static constexpr Event events[] = {Event::Up, Event::Down, Event::Left, Event::Right, Event::Select};
    dispatch({events[static_cast<int>(key)]});
}

// busy_ is set while handling. Events that arrive meanwhile, such as during a show() wait or a
// command run, are queued and then handled in order by this same loop, so handlers never nest.
// Past kMaxQueued further events are dropped.
void MenuSimulation::dispatch(const Pending& pending) {
    if (busy_) {
        if (queue_.size() < kMaxQueued) queue_.push_back(pending);
        return;
    }
    busy_ = true;
    handle(pending);
    while (!queue_.empty()) {
        const Pending next = queue_.front();
        queue_.pop_front();
        handle(next);
    }
    busy_ = false;
}

void MenuSimulation::handle(const Pending& p) {
    switch (p.event) {
        case Event::Up: doDirection(MenuKey::Up); break;
        case Event::Down: doDirection(MenuKey::Down); break;
        case Event::Left: doDirection(MenuKey::Left); break;
        case Event::Right: doDirection(MenuKey::Right); break;
        case Event::Select: doSelect(); break;
        case Event::TimeOut: doTimeOut(); break;
        case Event::Animation: doAnimation(); break;
        case Event::Start: doStart(); break;
        case Event::MousePress: doMousePress(p.x, p.y); break;
        case Event::MouseMove: doMouseMove(p.x, p.y); break;
        case Event::Redraw: doRedraw(); break;
    }
}

// Remembers the running button so doStart can resume it under trace, and records a cancelled run
// in runCancelled_.
void MenuSimulation::runButton(std::uint16_t id) {
    const TIGbutton* b = button(id);
    if (!b) return;
    runningButton_ = id;
    // The run works on its own copy, so a page switch inside it cannot pull the list away.
    const RunResult r = engine_.startFresh(b->navigation_commands);
    if (r.stop == RunStop::Cancelled) runCancelled_ = true;
}

// Starts the time-out whenever a page exists, but sets its interval only when the page has a
// default activated button. For example, 2700000 ticks of 90 kHz give 30000 ms.
void MenuSimulation::doStart() {
    const TPage* p = page();
    if (!p) return;
    if (p->default_activated_button_id_ref != kNoButton) {
        userTimeOutIntervalMs_ = menu_.composition.user_time_out_duration / 90u;
    }
    userTimeOutRunning_ = true;

    // While the engine traces a run, a start resumes the running button's commands instead of
    // redrawing the page.
    if (engine_.trace() && engine_.traceRunning()) {
        if (const TIGbutton* b = button(runningButton_)) {
            const RunResult r = engine_.ExecComm(b->navigation_commands);
            if (r.stop == RunStop::Cancelled) runCancelled_ = true;
        }
        return;
    }
    engine_.setLine(0);
    drawPage();
    const std::size_t started = page_;
    const std::uint16_t selected = p->default_selected_button_id_ref;
    // A default selected button inside the states becomes PSR10 and is drawn selected. It runs at
    // once if it is an auto-action button, and the BOG defaults are then skipped.
    if (selected < states_.size()) {
        regs_.PSR[10] = selected;
        drawSButton();
        if (const TIGbutton* b = button(selected); b && b->auto_action_flag == 1) runButton(selected);
        return;
    }
    // No usable default: the default valid auto-action buttons of the BOGs, in
    // order. Once one of them has switched the page, the rest belong to a page
    // no longer shown, and a player would not press them.
    for (const TBOG& bog : p->BOGs) {
        if (page_ != started) break;
        const std::uint16_t id = bog.default_valid_button_id_ref;
        if (id == kNoButton) continue;
        const bool inBog = std::any_of(bog.buttons.begin(), bog.buttons.end(),
                                       [id](const TIGbutton& b) { return b.button_id == id; });
        const TIGbutton* b = button(id);
        if (inBog && b && b->auto_action_flag == 1) runButton(id);
    }
}

// Repaints the current look without advancing any animation. Shown buttons are drawn normal, then
// the selected one is drawn on top.
void MenuSimulation::doRedraw() {
    if (!page()) return;
    clearCanvas();
    const std::uint16_t selected = psr10();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].shown && i != selected) drawButt(i, State::Normal, true, false);
    }
    if (button(selected)) drawButt(selected, State::Selected, true, false);
}

std::uint64_t MenuSimulation::nowMs() const {
    // A clock callback, when set, replaces the steady clock, so time can be supplied from outside.
    if (callbacks_.clockMs) return callbacks_.clockMs();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Moves the selection along a neighbour link. The old button goes back to normal, PSR10 takes the
// neighbour, and an auto-action neighbour runs at once instead of being drawn selected.
void MenuSimulation::doDirection(MenuKey key) {
    const std::uint16_t current = psr10();
    const TIGbutton* b = button(current);
    if (!b) return;
    const std::uint16_t n = key == MenuKey::Up     ? b->upper_button_id_ref
                            : key == MenuKey::Down ? b->lower_button_id_ref
                            : key == MenuKey::Left ? b->left_button_id_ref
                                                   : b->right_button_id_ref;
    // A neighbour outside the table or vacant is as good as none.
    const TIGbutton* next = button(n);
    if (n == current || !next) return;
    drawButton(current);
    regs_.PSR[10] = n;
    if (next->auto_action_flag == 1) {
        runButton(n);
        return;
    }
    drawSButton();
}

// Activates and runs the selected button. It is drawn selected again only if the run left PSR10
// and PSR11 unchanged, the button still exists and it is not an auto-action button. A command that
// switched page or selection has already drawn its own result.
void MenuSimulation::doSelect() {
    const std::uint16_t selected = psr10();
    const TIGbutton* b = button(selected);
    if (!b) return;
    const std::uint16_t oldPage = psr11();
    drawAButton();
    runButton(selected);
    const TIGbutton* after = button(selected);
    if (psr10() == selected && psr11() == oldPage && after && after->auto_action_flag == 0) drawSButton();
}

void MenuSimulation::doTimeOut() {
    const TPage* p = page();
    if (!p) return;
    const std::uint16_t a = p->default_activated_button_id_ref;
    // A default activated id of 0xFFFE activates whatever button PSR10 currently selects, if it
    // lies within the states.
    if (a == 0xFFFEu) {
        if (psr10() < states_.size()) doSelect();
        return;
    }
    // Otherwise the default activated button must exist and be shown. It replaces the current
    // selection, is activated and run, and is redrawn selected under the same conditions as in
    // doSelect.
    if (!button(a) || !states_[a].shown) return;
    if (psr10() != kNoButton) drawButton(psr10());
    regs_.PSR[10] = a;
    drawAButton();
    runButton(a);
    const TIGbutton* after = button(a);
    if (psr10() == a && page_ == psr11() && after && after->auto_action_flag == 0) drawSButton();
}

// On each tick, the selected button advances its selected and activated animations, the activated
// one drawn last and so on top. Every other button advances its normal animation.
void MenuSimulation::doAnimation() {
    const std::uint16_t selected = psr10();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (i == selected) {
            if (states_[i].selectedAnimating) drawButt(i, State::Selected, true);
            if (states_[i].activatedAnimating) drawButt(i, State::Activated, false);
        } else if (states_[i].normalAnimating) {
            drawButt(i, State::Normal, true);
        }
    }
}

// Only the currently selected button reacts to a click. The hit area is its selected start
// object's size with inclusive edges, so a 100x40 object at (200,300) takes x 200..300 and y
// 300..340.
void MenuSimulation::doMousePress(int x, int y) {
    const TIGbutton* b = button(psr10());
    if (!b || psr11() == kNoButton || b->selected_start_object_id_ref == kNoObjectId) return;
    if (b->selected_start_object_id_ref >= menu_.objectCount()) return;
    const TIGobject& o = menu_.objects[b->selected_start_object_id_ref];
    const int bx = b->button_horizontal_position, by = b->button_vertical_position;
    if (x >= bx && x <= bx + o.object_width && y >= by && y <= by + o.object_height) doSelect();
}

// Checks the neighbours in the order up, down, right, left, with a 5-pixel inset. A 100x40 object
// at (200,300) is hit for x 205..295 and y 305..335. PSR10 is read again for each key because a
// move changes the selection, so later keys test the new button's neighbours.
void MenuSimulation::doMouseMove(int x, int y) {
    static constexpr MenuKey order[] = {MenuKey::Up, MenuKey::Down, MenuKey::Right, MenuKey::Left};
    for (MenuKey key : order) {
        const TIGbutton* b = button(psr10());
        if (!b || psr11() == kNoButton) return;
        const std::uint16_t n = key == MenuKey::Up     ? b->upper_button_id_ref
                                : key == MenuKey::Down ? b->lower_button_id_ref
                                : key == MenuKey::Left ? b->left_button_id_ref
                                                       : b->right_button_id_ref;
        const TIGbutton* nb = button(n);
        if (!nb || nb->selected_start_object_id_ref == kNoObjectId || nb->selected_start_object_id_ref >= menu_.objectCount()) {
            continue;
        }
        const TIGobject& o = menu_.objects[nb->selected_start_object_id_ref];
        const int nx = nb->button_horizontal_position, ny = nb->button_vertical_position;
        if (x >= nx + 5 && x <= nx + o.object_width - 5 && y >= ny + 5 && y <= ny + o.object_height - 5) doDirection(key);
    }
}

// ---------------------------------------------------------------------------
// Effects

bool MenuSimulation::hasOutEffectsToPlay(std::size_t p) const {
    // True only when out-effects are enabled, the page exists and its out-effect sequence has at
    // least one effect.
    return options_.showOutEffects && p < pageCount() && !menu_.composition.pages[p].out_effects.effects.empty();
}

void MenuSimulation::playOutEffects(std::size_t p) {
    if (p >= pageCount()) return;
    clearCanvas();
    // A copy: the sequence's page may be edited while the frames are shown.
    const Teffectseq sequence = menu_.composition.pages[p].out_effects;
    playEffects(sequence);
}

// Draws one composition object at its position, cropped when its crop flag is set. For a 100x50
// picture with crop x 80 and width 40, cx is 80 and only min(40, 20) = 20 columns are drawn. The
// optional frame still spans the declared crop size of 40.
void MenuSimulation::drawEffectObject(const Teffectseq& s, const Teffect& e, const CompositionObject& o) {
    (void)s;
    if (o.object_id_ref >= menu_.objectCount()) return;
    const RgbaPicture& pic = pictures_.picture(o.object_id_ref, e.palette_id_ref);
    if (pic.empty()) return;
    const int x = o.composition_object_horizontal_position, y = o.composition_object_vertical_position;
    int w = pic.width, h = pic.height;
    if (o.cropped()) {
        // Only the part of the crop rectangle that lies inside the object is drawn.
        const int cx = std::min<int>(o.object_cropping_horizontal_position, pic.width);
        const int cy = std::min<int>(o.object_cropping_vertical_position, pic.height);
        w = std::min<int>(o.object_cropping_width, pic.width - cx);
        h = std::min<int>(o.object_cropping_height, pic.height - cy);
        RgbaPicture part(w, h);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) part.at(col, row) = pic.at(cx + col, cy + row);
        }
        blendOnto(canvas_, part, x, y);
        w = o.object_cropping_width;
        h = o.object_cropping_height;
    } else {
        blendOnto(canvas_, pic, x, y);
    }
    if (options_.draw.showButtonFrame) frameRect(canvas_, x, y, x + w, y + h, options_.draw.colours.normalButton);
}

// Plays each effect in turn: clears and frames the windows its objects use, draws the objects,
// then shows the canvas for the duration in ms (ticks/90). Durations 45000 and 90000 give 500 and
// 1000 ms, with start offsets 0 and 500. All held windows are erased at the end. busy_ is held so
// that input during the waits is queued, and its earlier value is then restored.
void MenuSimulation::playEffects(const Teffectseq& s, const std::function<void(const EffectFrame&)>& frame) {
    const bool wasBusy = busy_;
    busy_ = true;
    auto eraseWindow = [&](std::size_t index, bool framed) {
        if (index >= s.windowsHeld()) return;
        const EffectWindow& w = s.windows[index];
        const int x0 = w.window_horizontal_position, y0 = w.window_vertical_position;
        delRect(x0, y0, x0 + w.window_width, y0 + w.window_height);
        if (framed && options_.showWindowFrame) {
            frameRect(canvas_, x0, y0, x0 + w.window_width, y0 + w.window_height, options_.windowFrame);
        }
    };
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < s.effects.size(); ++i) {
        const Teffect& e = s.effects[i];
        for (const auto& o : e.composition_objects) eraseWindow(o.window_id_ref, true);
        for (const auto& o : e.composition_objects) drawEffectObject(s, e, o);
        const std::uint32_t d = e.effect_duration / 90u;
        const std::uint64_t shownAt = nowMs();
        show(d);
        if (frame) frame({i, at, d});
        // What the user saw: the wait may run long (events handled meanwhile) or be cut short.
        const std::uint64_t displayed = nowMs() - shownAt;
        status("Effect: " + std::to_string(i) + "  duration: " + std::to_string(d) + "ms, displayed: " +
               std::to_string(displayed) + " ms");
        at += d;
    }
    for (std::size_t w = 0; w < s.windowsHeld(); ++w) eraseWindow(w, false);
    busy_ = wasBusy;
}

// Shows one object of one effect in its window for 1500 ms. It returns false, drawing nothing,
// when the effect or object index is out of range.
bool MenuSimulation::previewEffectObject(const Teffectseq& s, std::size_t effect, std::size_t object) {
    if (effect >= s.effects.size() || object >= s.effects[effect].composition_objects.size()) return false;
    const Teffect& e = s.effects[effect];
    const CompositionObject& o = e.composition_objects[object];
    if (o.window_id_ref < s.windowsHeld()) {
        const EffectWindow& w = s.windows[o.window_id_ref];
        const int x0 = w.window_horizontal_position, y0 = w.window_vertical_position;
        delRect(x0, y0, x0 + w.window_width, y0 + w.window_height);
        if (options_.showWindowFrame) frameRect(canvas_, x0, y0, x0 + w.window_width, y0 + w.window_height, options_.windowFrame);
    }
    drawEffectObject(s, e, o);
    show(1500);
    return true;
}

}  // namespace navelo
