#pragma once
// Small factories so every tab builds its controls the same way: named for
// tests and settings, with their hints.
#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <functional>
#include <vector>
#include <optional>
#include <string_view>

namespace navelo::ui {

QTableView* makeGrid(const char* name, const char* hint, QAbstractItemModel* model, QWidget* parent = nullptr);
QComboBox* makeCombo(const char* name, const char* hint, QWidget* parent = nullptr);

template <std::size_t N>
void setItems(QComboBox* combo, const std::array<std::string_view, N>& items) {
    combo->clear();
    for (auto item : items) combo->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
}

// A combo box selection that ignores indices beyond its items (no selection then).
void selectIndex(QComboBox* combo, int index);
// The right-click menu of an editable grid: "Edit mode" / "Read only", the
// current one ticked. The mode picked, or none when the menu was dismissed.
std::optional<bool> pickEditMode(QWidget* parent, QAbstractItemView* grid, const QPoint& at, bool editing);

// "Reset": one empty row, disabled.
void setGridEnabled(QTableView* grid, bool enabled);

// The grid never gets less height than its header and `rows` rows: a
// window too small for the tab scrolls instead of squeezing grids shut.
void keepRowsVisible(QTableView* grid, int rows);

// An action a grid's keys already do: "Insert mark", "Ins".
struct GridAction {
    QString text;
    QString keys;
    std::function<void()> run;
};
// The grid's right-click menu offers the actions of its keys, each with its
// keys beside it, and its tooltip names the keys: nothing is keys only.
void addGridActions(QAbstractItemView* grid, const std::vector<GridAction>& actions);

// The caption of a file's ExtensionData() and its (for now disabled) Edit
// button, appended to a row as every tab shows them.
struct ExtensionDataRow {
    QLabel* caption;
    QPushButton* edit;
};
ExtensionDataRow addExtensionDataRow(QBoxLayout* row, const char* captionName, const char* editName, const char* hint);

}  // namespace navelo::ui
