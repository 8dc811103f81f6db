/*
 * Builds a panel of ten check boxes that choose how a menu page is drawn, and moves their state to
 * and from an AppSettings. The constructor ticks each box from a default-constructed AppSettings,
 * lays the boxes out row by row in the requested number of columns, and forwards every toggle as
 * displayChanged. apply copies settings into the boxes and collect reads them back. Both cover the
 * same ten fields, so a collect straight after an apply returns those fields unchanged.
 */
#include "ui/menu_display_options.h"

#include <QCheckBox>
#include <QGridLayout>

namespace navelo::ui {

namespace {

// The parent owns each box. Its object name is set from a plain C string through QLatin1String, so
// names must stay Latin-1.
QCheckBox* makeBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // The hint repeats the caption, which a narrow grid may cut short.
    box->setToolTip(caption);
    box->setChecked(checked);
    return box;
}

}  // namespace

MenuDisplayOptions::MenuDisplayOptions(QWidget* parent, int columns) : QWidget(parent) {
    // A fresh AppSettings supplies the starting ticks, so the panel shows the defaults until apply
    // is called.
    const AppSettings defaults;
    cbButtonId_ = makeBox(this, "cbButtonId", tr("Show Button ID"), defaults.buttonId);
    cbObjectId_ = makeBox(this, "cbObjectId", tr("Show Object ID"), defaults.objectId);
    cbButtonFrame_ = makeBox(this, "cbButtonFrame", tr("Show Button frame"), defaults.buttonFrame);
    cbWindowFrame_ = makeBox(this, "cbWindowFrame", tr("Show Window frame"), defaults.windowFrame);
    cbInEffect_ = makeBox(this, "cbInEffect", tr("Show InEffect() effects"), defaults.showInEffects);
    cbOutEffect_ = makeBox(this, "cbOutEffect", tr("Show OutEffects() effects"), defaults.showOutEffects);
    cbAnimate_ = makeBox(this, "cbAnimate", tr("Button animation"), defaults.showButtonAnimation);
    cbFullScreen_ = makeBox(this, "cbFullScreen", tr("Show Full Screen"), defaults.showFullScreen);
    cbPlaySound_ = makeBox(this, "cbPlaySound", tr("Play button sound"), defaults.playSound);
    cbBackground_ = makeBox(this, "cbBackground", tr("Background picture"), defaults.background);
    // This replaces the caption-copy tooltip that makeBox set, for this one box only.
    cbBackground_->setToolTip(tr("Draw the background picture chosen on the Options tab behind the page"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    // A column count below 1 is treated as 1, which also keeps the division and modulo below from
    // ever dividing by zero.
    const int cols = columns < 1 ? 1 : columns;
    // This array fixes the grid order, read row by row. With three columns, cbInEffect_ (index 4)
    // lands at row 4/3 = 1, column 4%3 = 1.
    QCheckBox* const order[] = {cbButtonId_, cbObjectId_,   cbButtonFrame_, cbWindowFrame_, cbInEffect_,
                                cbOutEffect_, cbAnimate_, cbFullScreen_,  cbPlaySound_,   cbBackground_};
    int i = 0;
    for (QCheckBox* box : order) {
        grid->addWidget(box, i / cols, i % cols);
        ++i;
        // The connection is made only after makeBox has already called setChecked, so building the
        // panel emits no displayChanged.
        connect(box, &QCheckBox::toggled, this, &MenuDisplayOptions::displayChanged);
    }
}

// Each setChecked that actually changes a box fires toggled and so one displayChanged. Applying
// settings that differ in three fields therefore signals three times, and applying identical
// settings signals nothing.
void MenuDisplayOptions::apply(const AppSettings& s) {
    cbButtonId_->setChecked(s.buttonId);
    cbObjectId_->setChecked(s.objectId);
    cbButtonFrame_->setChecked(s.buttonFrame);
    cbWindowFrame_->setChecked(s.windowFrame);
    cbInEffect_->setChecked(s.showInEffects);
    cbOutEffect_->setChecked(s.showOutEffects);
    cbAnimate_->setChecked(s.showButtonAnimation);
    cbFullScreen_->setChecked(s.showFullScreen);
    cbBackground_->setChecked(s.background);
    cbPlaySound_->setChecked(s.playSound);
}

void MenuDisplayOptions::collect(AppSettings& s) const {
    s.buttonId = cbButtonId_->isChecked();
    s.objectId = cbObjectId_->isChecked();
    s.buttonFrame = cbButtonFrame_->isChecked();
    s.windowFrame = cbWindowFrame_->isChecked();
    s.showInEffects = cbInEffect_->isChecked();
    s.showOutEffects = cbOutEffect_->isChecked();
    s.showButtonAnimation = cbAnimate_->isChecked();
    s.showFullScreen = cbFullScreen_->isChecked();
    s.background = cbBackground_->isChecked();
    s.playSound = cbPlaySound_->isChecked();
}

}  // namespace navelo::ui
