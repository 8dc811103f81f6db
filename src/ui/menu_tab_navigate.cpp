// The Menu tab as a remote control: the navigate panel, the two timers and
// the mouse on the page view forward to the menu simulation, which does all
// the work; this file only paints what it drew.
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include "core/log.h"
#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "ui/menu_display_options.h"
#include "ui/menu_page_view.h"
#include "ui/menu_tab.h"
#include "ui/virtual_key.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace navelo::ui {

QWidget* MenuTab::buildNavigatePanel() {
    pNavigate_ = new QWidget;
    pNavigate_->setObjectName("pNavigate");
    auto* h = new QHBoxLayout(pNavigate_);
    h->setContentsMargins(0, 0, 0, 0);
    struct Key {
        const char* name;
        const char* caption;
        MenuKey key;
        const char* hint;
    };
    static constexpr Key keys[] = {{"bNavUp", "&U", MenuKey::Up, "Remote key: move the selection up"},
                                   {"bNavDown", "&D", MenuKey::Down, "Remote key: move the selection down"},
                                   {"bNavLeft", "&L", MenuKey::Left, "Remote key: move the selection left"},
                                   {"bNavRight", "&R", MenuKey::Right, "Remote key: move the selection right"},
                                   {"bNavSel", "S&el", MenuKey::Select, "Remote key: activate the selected button"}};
    for (const Key& k : keys) {
        auto* b = new QPushButton(k.caption);
        b->setObjectName(k.name);
        b->setToolTip(k.hint);
        b->setMaximumWidth(48);
        const MenuKey key = k.key;
        connect(b, &QPushButton::clicked, this, [this, key] { navigate(key); });
        h->addWidget(b);
    }
    h->addStretch(1);
    pNavigate_->setEnabled(false);

    // Both timers stop until Start, each with 1000 ms until an interval is set.
    tUserTO_ = new QTimer(this);
    tUserTO_->setObjectName("tUserTOTimer");
    tUserTO_->setInterval(1000);
    connect(tUserTO_, &QTimer::timeout, this, &MenuTab::tUserTOTimer);
    tDrawRep_ = new QTimer(this);
    tDrawRep_->setObjectName("tDrawRepTimer");
    tDrawRep_->setInterval(1000);
    connect(tDrawRep_, &QTimer::timeout, this, &MenuTab::tDrawRepTimer);

    return pNavigate_;
}

void MenuTab::setSimulationSources(MenuSimulationSources sources) {
    sources_ = std::move(sources);
    // Without registers and engine (the window closing) the simulation ends here.
    if (!sources_.registers || !sources_.engine) sim_.reset();
    else if (menu_ && !sim_) makeSimulation();
}

void MenuTab::makeSimulation() {
    sim_.reset();
    if (!menu_ || !pictures_ || !sources_.registers || !sources_.engine) return;
    ensureBackground();
    sim_ = std::make_unique<MenuSimulation>(*menu_, *pictures_, *sources_.registers, *sources_.engine, *background_);
    sim_->setMenuShown(isVisible());
    MenuSimulationCallbacks callbacks;
    callbacks.playSound = [this](std::size_t entry) {
        if (sources_.playSound) sources_.playSound(entry);
    };
    callbacks.status = [this](const std::string& text) { log_.slog(text, 1); };
    callbacks.showCanvas = [this](std::uint32_t waitMs) {
        paintSimulation();
        if (pendingScroll_) {
            pageView_->scrollToPage(*pendingScroll_);
            pendingScroll_.reset();
        }
        // The wait keeps the window alive; keys pressed meanwhile are queued by the simulation.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(static_cast<int>(waitMs));
        while (timer.isActive()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
    };
    callbacks.pageShown = [this](std::size_t page) { pageShownBySimulation(page); };
    sim_->setCallbacks(std::move(callbacks));
}

void MenuTab::simulationOptions() {
    if (!sim_) return;
    MenuSimulationOptions o;
    o.buttonAnimation = options_->cbAnimate()->isChecked();
    o.playButtonSound = options_->cbPlaySound()->isChecked();
    o.showInEffects = options_->cbInEffect()->isChecked();
    o.showOutEffects = options_->cbOutEffect()->isChecked();
    o.showWindowFrame = options_->cbWindowFrame()->isChecked();
    o.draw.colours = colours_ ? colours_() : MenuColours{};
    o.windowFrame = o.draw.colours.window;
    o.draw.showButtonFrame = options_->cbButtonFrame()->isChecked();
    o.draw.showButtonId = options_->cbButtonId()->isChecked();
    o.draw.showObjectId = options_->cbObjectId()->isChecked();
    sim_->setOptions(o);
    sim_->setSoundCount(sources_.soundCount ? sources_.soundCount() : 0);
}

const ButtonStates& MenuTab::buttonStates() const { return sim_ ? sim_->states() : states_; }

void MenuTab::pageShownBySimulation(std::size_t page) {
    if (static_cast<int>(page) >= cbPage_->count()) return;
    const bool was = filling_;
    filling_ = true;
    cbPage_->setCurrentIndex(static_cast<int>(page));
    filling_ = was;
    refreshPageViews();
}

void MenuTab::paintSimulation() {
    if (!sim_) return;
    canvas_ = sim_->canvas();
    paintCanvas(canvas_, sim_->labels());
}

void MenuTab::navigate(MenuKey key) {
    if (!sim_ || !sim_->hasPage()) return;
    simulationOptions();
    sim_->press(key);
    paintSimulation();
    emit simulationRan();
}

void MenuTab::tUserTOTimer() {
    if (!sim_ || !sim_->hasPage()) return;
    simulationOptions();
    sim_->userTimeOutTick();
    paintSimulation();
    emit simulationRan();
}

void MenuTab::tDrawRepTimer() {
    if (!sim_ || !sim_->hasPage()) return;
    // Only while the page view is what the user looks at.
    if (isVisible() && pcMenu_->currentIndex() == 1) {
        sim_->animationTick();
        paintSimulation();
    }
    if (!options_->cbAnimate()->isChecked()) tDrawRep_->stop();
}

void MenuTab::pageMouse(int x, int y, bool press) {
    if (!sim_ || !sim_->hasPage()) return;
    simulationOptions();
    if (press) sim_->mousePress(x, y);
    else sim_->mouseMove(x, y);
    paintSimulation();
    emit simulationRan();
}

bool MenuTab::eventFilter(QObject* watched, QEvent* event) {
    // Any key pressed in the window while the page view shows: its code on status panel 1.
    // The press is counted once, where it is delivered first (the focus widget, else the window).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && pcMenu_->currentIndex() == 1 && isVisible()) {
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (w->window() == window() && (w == focus || (!focus && w == window()))) {
            const int code = virtualKeyCode(static_cast<QKeyEvent*>(event)->key());
            if (code != 0) log_.slog(std::to_string(code), 1);
        }
    }
    // A click on a count of effect windows or effects shows them on the Effects sub-tab.
    if (event->type() == QEvent::MouseButtonPress && menu_) {
        const bool in = watched == ieInWindows_ || watched == ieInEffects_;
        const bool out = watched == ieOutWindows_ || watched == ieOutEffects_;
        if (in || out) {
            (in ? rbIn_ : rbOut_)->setChecked(true);
            pcMenu_->setCurrentIndex(2);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuTab::showEvent(QShowEvent* event) {
    if (sim_) sim_->setMenuShown(true);
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void MenuTab::hideEvent(QHideEvent* event) {
    if (sim_) sim_->setMenuShown(false);
    qApp->removeEventFilter(this);
    // Leaving the tab stops the animation; the user time-out keeps running.
    if (tDrawRep_) tDrawRep_->stop();
    QWidget::hideEvent(event);
}

}  // namespace navelo::ui
