// Double click in the button grid ("Double click to animate"): the object view
// plays the button's sequence, repeating until Cancel when the button repeats.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include "core/code_tables.h"
#include "menu/button_sequence.h"
#include "menu/menu_simulation.h"
#include "ui/menu_tab.h"

namespace navelo::ui {

void MenuTab::sgButtonDblClick() {
    if (buttonEditMode_ || !menu_ || sequencePlaying_) return;
    const TIGbutton* b = button();
    const TPage* p = page();
    if (!b || !p) return;
    const std::size_t sounds = sources_.soundCount ? sources_.soundCount() : 0;
    const ButtonSequencePlan plan = buttonDoubleClickPlan(*b, sgButton_->currentColumn(), sounds);
    if (plan.sound) {
        if (sources_.playSound) sources_.playSound(*plan.sound);
        return;
    }
    if (!plan.plays) return;
    const auto palette = static_cast<std::uint16_t>(std::max(0, cbPalette_->currentIndex()));
    const std::uint32_t waitMs = animationInterval(menu_->composition.frame_rate, p->animation_frame_rate_code);
    // The button and page may change while window events run: the plan holds copies of the ids.
    sequencePlaying_ = true;
    if (sources_.sequenceCancel) sources_.sequenceCancel(plan.repeat);
    ButtonSequencePlayer player{
        .show = [this, palette](std::uint16_t object) {
            if (menu_) ShowButtonPic(object, palette);
            objectView_->repaint();
        },
        .wait = [](std::uint32_t ms) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(static_cast<int>(ms));
            do {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                if (timer.isActive()) QThread::msleep(1);
            } while (timer.isActive());
        },
        .cancelled = [this] { return !menu_ || (sources_.cancelRequested && sources_.cancelRequested()); },
    };
    playButtonSequence(plan, waitMs, player);
    if (sources_.sequenceCancel) sources_.sequenceCancel(false);
    sequencePlaying_ = false;
}

}  // namespace navelo::ui
