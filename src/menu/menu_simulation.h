#pragma once
// The menu played like a remote control, without a window: the current page,
// the selection in PSR10/PSR11, the button states, the two timers' intervals,
// the button animation frames and the effect sequences, all drawn on one page
// canvas. The Menu tab and `menu run` forward keys, clicks and timer ticks and
// show the canvas; button commands run in the engine through MenuHooks.
//
// One page rule: the page selected in the page list (`currentPage()`) is the
// page whose button table, states, palette, commands and sounds every key,
// click, tick and draw reads. PSR11 only names the page SetButtonPage switches
// to; the two agree after Start of a page chosen here and after every
// SetButtonPage.
//
// Nesting: keys, clicks and ticks that arrive while a command list or an
// effect runs (the engine lets window events run between commands) are queued
// and handled in order once the running action has finished.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "menu/ig_model.h"
#include "menu/menu_pictures.h"
#include "menu/page_composer.h"
#include "menu/picture.h"

namespace navelo {

enum class MenuKey { Up, Down, Left, Right, Select };

struct MenuSimulationOptions {
    bool buttonAnimation = false;  // "Button animation"
    bool playButtonSound = false;  // "Play button sound"
    bool showInEffects = false;    // "Show InEffect() effects"
    bool showOutEffects = false;   // "Show OutEffects() effects"
    bool showWindowFrame = false;  // "Show Window frame"
    PageDrawOptions draw;
    Rgba windowFrame = packRgba(0, 255, 0, 255);
};

// One shown state of the canvas while an effect sequence plays.
struct EffectFrame {
    std::size_t effect = 0;
    std::uint32_t startMs = 0;     // from the start of the sequence
    std::uint32_t durationMs = 0;  // effect_duration / 90
};

struct MenuSimulationCallbacks {
    // plWav: a sound entry of sound.bdmv (only ids below the sound count are passed).
    std::function<void(std::size_t)> playSound = {};
    // Status panel 1 texts of the drawing ("PSR10: ...", "Effect: ...").
    std::function<void(const std::string&)> status = {};
    // The canvas changed and should be shown at once (effects, whole activated
    // sequences); `waitMs` is how long that state is meant to stay.
    std::function<void(std::uint32_t waitMs)> showCanvas = {};
    // SetButtonPage switched the shown page: the page list follows.
    std::function<void(std::size_t)> pageShown = {};
    // A millisecond clock for the time an effect frame really stayed on show
    // (a steady clock when not given).
    std::function<std::uint64_t()> clockMs = {};
};

class MenuSimulation final : public MenuHooks {
public:
    // The menu, pictures, registers and engine must outlive the simulation.
    // The simulation makes itself the engine's menu hooks.
    MenuSimulation(IgMenu& menu, MenuPictures& pictures, PlayerRegisters& registers, Engine& engine,
                   RgbaPicture background);
    ~MenuSimulation() override;
    MenuSimulation(const MenuSimulation&) = delete;
    MenuSimulation& operator=(const MenuSimulation&) = delete;

    void setOptions(const MenuSimulationOptions& options) { options_ = options; }
    const MenuSimulationOptions& options() const { return options_; }
    void setCallbacks(MenuSimulationCallbacks callbacks) { callbacks_ = std::move(callbacks); }
    void setSoundCount(std::size_t count) { soundCount_ = count; }
    void setBackground(RgbaPicture background);
    // Whether the menu view is the shown one (the menu commands act only then).
    void setMenuShown(bool shown) { menuShown_ = shown; }

    // cbPageChange: the page list selects page p (nothing for a page outside the list).
    void selectPage(std::size_t page);
    std::size_t currentPage() const { return page_; }
    bool hasPage() const { return page_ < menu_.composition.pages.size(); }

    // "Start", the keys, the mouse on the page view and the timer ticks.
    void start();
    void press(MenuKey key);
    void mousePress(int x, int y);
    void mouseMove(int x, int y);
    void userTimeOutTick();
    void animationTick();
    // A view option or a colour changed: the page is drawn again as it stands,
    // the selection and every shown button at its current frame. No command
    // runs, no register changes, no sound plays, no animation advances and no
    // effect plays; only Start starts.
    void redraw();

    // Timer intervals in milliseconds (0: the timer never fires).
    std::uint32_t animationIntervalMs() const { return animationIntervalMs_; }
    std::uint32_t userTimeOutIntervalMs() const { return userTimeOutIntervalMs_; }
    bool userTimeOutRunning() const { return userTimeOutRunning_; }
    bool animationRunning() const { return options_.buttonAnimation && animationIntervalMs_ > 0; }

    const RgbaPicture& canvas() const { return canvas_; }
    // The id labels on the canvas ("Show Button ID", "Show Object ID"), lettered by the front end.
    std::vector<PageLabel> labels() const;
    const ButtonStates& states() const { return states_; }
    // The button whose commands ran last (the button list of the Menu tab).
    std::uint16_t runningButton() const { return runningButton_; }
    // A run stopped by the engine's cancel check (the step limit of `menu run`).
    bool runCancelled() const { return runCancelled_; }
    std::size_t queuedEvents() const { return queue_.size(); }

    // Effects: every frame of the current page's in- or out-effect sequence,
    // each handed to `frame` with the canvas as it shows then.
    void playEffects(const Teffectseq& sequence, const std::function<void(const EffectFrame&)>& frame = {});
    // Draws one composition object of an effect as the preview shows it.
    bool previewEffectObject(const Teffectseq& sequence, std::size_t effect, std::size_t object);

    // MenuHooks
    bool menuShown() const override { return menuShown_; }
    std::size_t pageCount() const override;
    std::size_t buttonTableLength(std::size_t page) const override;
    std::size_t buttonStateCount() const override { return states_.size(); }
    unsigned buttonBog(std::size_t button) const override;
    void setButtonShown(std::size_t button, bool shown) override;
    void setButtonStates(std::size_t page) override;
    bool hasOutEffectsToPlay(std::size_t page) const override;
    void playOutEffects(std::size_t page) override;
    void showPage(std::size_t page) override;
    void drawButton(std::size_t button) override;
    void drawSelectedButton() override;
    void deleteButton(std::size_t button) override;
    std::optional<CommandList> autoActionCommands(std::size_t page, std::size_t button) const override;
    void showRunningButton(std::size_t button) override { runningButton_ = static_cast<std::uint16_t>(button); }

    // Page drawing (DrawPage): PSR43 := PSR11, the shown buttons, the selection.
    void drawPage();

private:
    enum class Event { Up, Down, Left, Right, Select, TimeOut, Animation, Start, MousePress, MouseMove, Redraw };
    struct Pending {
        Event event;
        int x = 0;
        int y = 0;
    };
    enum class State { Normal, Selected, Activated };

    void dispatch(const Pending& pending);
    void handle(const Pending& pending);
    void doStart();
    void doDirection(MenuKey key);
    void doSelect();
    void doTimeOut();
    void doAnimation();
    void doMousePress(int x, int y);
    void doMouseMove(int x, int y);
    void doRedraw();
    std::uint64_t nowMs() const;

    void runButton(std::uint16_t id);
    const TPage* page() const;
    const TPageButton* table() const;
    const TIGbutton* button(std::size_t id) const;  // nullptr for a vacant or unknown id
    std::uint16_t psr10() const;
    std::uint16_t psr11() const;

    void drawButt(std::size_t id, State state, bool labels, bool advance = true);
    void drawSButton();
    void drawAButton();
    void drawAButtAll();
    void delRect(int x0, int y0, int x1, int y1);
    void clearCanvas();
    void drawEffectObject(const Teffectseq& s, const Teffect& e, const CompositionObject& o);
    void status(const std::string& text);
    void show(std::uint32_t waitMs);

    IgMenu& menu_;
    MenuPictures& pictures_;
    PlayerRegisters& regs_;
    Engine& engine_;
    MenuSimulationOptions options_;
    MenuSimulationCallbacks callbacks_;
    RgbaPicture background_;
    RgbaPicture canvas_;
    // Labels stay with the button that drew them: redrawing or erasing the button removes them.
    struct OwnedLabel {
        std::size_t button;
        PageLabel label;
    };
    std::vector<OwnedLabel> labels_;
    ButtonStates states_;
    std::size_t page_ = SIZE_MAX;
    std::size_t statesPage_ = SIZE_MAX;
    std::size_t soundCount_ = 0;
    bool menuShown_ = true;
    std::uint32_t animationIntervalMs_ = 1000;
    std::uint32_t userTimeOutIntervalMs_ = 1000;
    bool userTimeOutRunning_ = false;
    std::uint16_t runningButton_ = kNoButton;
    bool runCancelled_ = false;
    bool busy_ = false;
    std::deque<Pending> queue_;
};

// LoadBmps: every object page p uses decoded into the picture cache: the
// buttons' normal, selected and activated sequences in the page's palette and
// the in- and out-effects' objects in each effect's palette.
void loadBmps(const IgMenu& menu, MenuPictures& pictures, std::size_t page);

// The animation timer's interval for a page: numerator × code × 1000 / denominator, 0 without a timing pair.
std::uint32_t animationInterval(std::uint8_t frameRate, std::uint8_t frameRateCode);

}  // namespace navelo
