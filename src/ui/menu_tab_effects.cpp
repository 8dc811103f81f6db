// The Effects sub-tab's crop group and the preview of one composition object;
// the drawing is the menu simulation's.
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

#include "menu/menu_edits.h"
#include "ui/menu_tab.h"

namespace navelo::ui {

// Builds the crop row: one disabled box that only reports the stored flag, and four fields whose
// array index doubles as the CropField passed by cropFieldLeft. Clicks in the composition-object
// grid are wired here too, so the fields follow the selected object.
QWidget* MenuTab::buildCropGroup() {
    auto* group = new QGroupBox("Crop");
    group->setObjectName("gbCrop");
    auto* h = new QHBoxLayout(group);
    cbCrop_ = new QCheckBox;
    cbCrop_->setObjectName("cbCrop");
    cbCrop_->setToolTip("Object cropped (object_cropped_flag)");
    cbCrop_->setEnabled(false);  // shows object_cropped_flag
    h->addWidget(cbCrop_);
    // The order X, Y, width, height must match both the values array in sgEffCompObjectsClick and
    // the CropField cast in cropFieldLeft.
    static constexpr const char* names[] = {"neCropX", "neCropY", "neCropW", "neCropH"};
    static constexpr const char* hints[] = {"Object cropping horizontal position", "Object cropping vertical position",
                                            "Object cropping width", "Object cropping height"};
    for (int i = 0; i < 4; ++i) {
        auto* f = new QLineEdit;
        f->setObjectName(names[i]);
        f->setToolTip(hints[i]);
        f->setMaximumWidth(70);
        neCrop_[static_cast<std::size_t>(i)] = f;
        // Capturing i lets each field report its own index; neCrop_[2], for example, reports 2.
        connect(f, &QLineEdit::editingFinished, this, [this, i] { cropFieldLeft(i); });
        h->addWidget(f);
    }
    h->addStretch(1);
    connect(sgEffCompObjects_, &QTableWidget::cellClicked, this, [this] { sgEffCompObjectsClick(); });
    connect(sgEffCompObjects_, &QTableWidget::cellDoubleClicked, this, [this] { sgEffCompObjectsDblClick(); });
    return group;
}

Teffectseq* MenuTab::shownEffects() {
    TPage* p = page();
    if (!p) return nullptr;
    // The In/Out radio decides which of the page's two sequences every effects handler edits or
    // shows.
    return rbIn_->isChecked() ? &p->in_effects : &p->out_effects;
}

void MenuTab::sgEffCompObjectsClick() {
    if (!cbCrop_) return;
    Teffectseq* s = shownEffects();
    const int e = sgEffEffects_->currentRow(), o = sgEffCompObjects_->currentRow();
    const CompositionObject* object = nullptr;
    // Rows out of range or no selection leave object null; then all four fields show 0 and are
    // disabled.
    if (s && e >= 0 && e < static_cast<int>(s->effects.size())) {
        const auto& objects = s->effects[static_cast<std::size_t>(e)].composition_objects;
        if (o >= 0 && o < static_cast<int>(objects.size())) object = &objects[static_cast<std::size_t>(o)];
    }
    const bool cropped = object && object->cropped();
    cbCrop_->setChecked(cropped);
    const int values[] = {cropped ? object->object_cropping_horizontal_position : 0,
                          cropped ? object->object_cropping_vertical_position : 0,
                          cropped ? object->object_cropping_width : 0, cropped ? object->object_cropping_height : 0};
    for (int i = 0; i < 4; ++i) {
        neCrop_[static_cast<std::size_t>(i)]->setText(QString::number(values[i]));
        neCrop_[static_cast<std::size_t>(i)]->setEnabled(cropped);
    }
}

void MenuTab::cropFieldLeft(int field) {
    Teffectseq* s = shownEffects();
    if (!s) return;
    bool ok = false;
    // Text that is not a whole number leaves ok false, so nothing is stored. The refresh below
    // then puts the stored value back.
    const long long value = neCrop_[static_cast<std::size_t>(field)]->text().toLongLong(&ok);
    const int e = sgEffEffects_->currentRow(), o = sgEffCompObjects_->currentRow();
    if (ok && e >= 0 && o >= 0) {
        // Only a value that setCropValue accepts is announced through modelsEdited.
        if (setCropValue(*s, static_cast<std::size_t>(e), static_cast<std::size_t>(o), static_cast<CropField>(field), value)) {
            emit modelsEdited(QStringLiteral("Change crop of object %1 in effect %2").arg(o).arg(e), false);
        }
    }
    sgEffCompObjectsClick();  // a refused value shows the stored one again
}

void MenuTab::sgEffCompObjectsDblClick() {
    Teffectseq* s = shownEffects();
    if (!s || !sim_) return;
    const int e = sgEffEffects_->currentRow(), o = sgEffCompObjects_->currentRow();
    if (e < 0 || o < 0) return;
    const int visible = pcMenu_->currentIndex();
    // Switches to the page view (index 1) for the preview; the sub-tab shown before is restored at
    // the end.
    pcMenu_->setCurrentIndex(1);
    ensureBackground();
    simulationOptions();
    // The preview shows the object for 1.5 s through the simulation's showCanvas wait,
    // with the page view scrolled to the object's position.
    const auto ei = static_cast<std::size_t>(e), oi = static_cast<std::size_t>(o);
    if (ei < s->effects.size() && oi < s->effects[ei].composition_objects.size()) {
        const CompositionObject& object = s->effects[ei].composition_objects[oi];
        // Read and cleared by the simulation's showCanvas callback, which scrolls the view there
        // before its wait.
        pendingScroll_ = QPoint(object.composition_object_horizontal_position, object.composition_object_vertical_position);
    }
    const bool shown = sim_->previewEffectObject(*s, static_cast<std::size_t>(e), static_cast<std::size_t>(o));
    // Cleared again in case showCanvas never ran and so never consumed it.
    pendingScroll_.reset();
    if (shown) paintSimulation();
    pcMenu_->setCurrentIndex(visible);
}

void MenuTab::bEffectsPlayClick() {
    Teffectseq* s = shownEffects();
    if (!s || !sim_ || effectsPlaying_) return;
    // playEffects runs window events while it waits, so a second click could re-enter; this flag
    // refuses it.
    effectsPlaying_ = true;
    pcMenu_->setCurrentIndex(1);
    ensureBackground();
    simulationOptions();
    // A copy: the sequence may be edited (crop fields) while the frames are shown.
    const Teffectseq sequence = *s;
    sim_->playEffects(sequence);
    paintSimulation();
    effectsPlaying_ = false;
}

}  // namespace navelo::ui
