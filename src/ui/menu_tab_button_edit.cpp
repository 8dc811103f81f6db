// Editing the button grid: the masked cells change the button in its BOG and
// in the page's button table (in memory only).
#include <QTableWidget>

#include "core/log.h"
#include "menu/menu_edits.h"
#include "ui/menu_tab.h"
#include "ui/widgets.h"

namespace navelo::ui {

void MenuTab::connectButtonEditing() {
    sgButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgButton_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const auto mode = pickEditMode(this, sgButton_, at, buttonEditMode_)) setButtonEditMode(*mode);
    });
    connect(sgButton_, &QTableWidget::cellChanged, this, &MenuTab::buttonCellEdited);
}

void MenuTab::setButtonEditMode(bool on) {
    buttonEditMode_ = on;
    sgButton_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

void MenuTab::buttonCellEdited(int row, int column) {
    if (filling_ || !buttonEditMode_ || !menu_) return;
    QTableWidgetItem* item = sgButton_->item(row, column);
    if (!item) return;
    const std::string mask = buttonEditMask(column);
    std::string text = item->text().toUpper().toStdString();
    // The masks: four characters or one letter, upper-cased.
    const std::size_t length = mask == ">AAAA" ? 4 : 1;
    if (text.size() > length) text.resize(length);
    const int bogIndex = sgBOG_->currentColumn() - 1;
    std::optional<std::string> cell;
    if (!mask.empty() && bogIndex >= 0 && row >= 0) {
        cell = editButtonCell(*menu_, static_cast<std::size_t>(currentPage()), static_cast<std::size_t>(bogIndex),
                              static_cast<std::size_t>(row), column, text,
                              sources_.soundCount ? sources_.soundCount() : 0);
    }
    // The cell shows what the model holds: the stored value, or the old one for a refused edit.
    filling_ = true;
    sgBOGClick();
    sgButton_->setCurrentCell(row, column);
    filling_ = false;
    if (cell) emit modelsEdited(QStringLiteral("Change button %1 of BOG %2").arg(row).arg(bogIndex), false);
}

}  // namespace navelo::ui
