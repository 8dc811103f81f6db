#pragma once
// What the PlayList tab's view and editing halves share: the grid model whose
// cells can be typed over, the guard of grid filling, and small field helpers.
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "ui/grid_models.h"
#include "ui/qt_text.h"
#include "ui/widgets.h"

namespace navelo::ui::playlist_tab_parts {


inline int currentRow(const QTableView* grid) { return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1; }

// A grid with rows is filled and enabled; one without rows is reset and disabled.
inline bool fillGrid(TextGridModel* model, QTableView* grid, const GridText& text) {
    model->setRows(text.rows);
    const bool rows = !text.rows.empty();
    setGridEnabled(grid, rows);
    return rows;
}

// Runs the click handler of a grid only for selections the user makes; the
// tab selects rows itself while filling and then refreshes explicitly.
class Filling {
public:
    explicit Filling(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Filling() { flag_ = was_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& flag_;
    bool was_;
};

// A grid whose cells can be typed over while its edit mode is on; what is
// typed goes to `typed`, which changes the model and redraws the row.
class CellEditModel : public TextGridModel {
public:
    template <std::size_t N>
    CellEditModel(const std::array<std::string_view, N>& header, QObject* parent) : TextGridModel(header, parent) {}

    bool editable = false;
    std::function<void(int row, int column, const QString& text)> typed;

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = TextGridModel::flags(index);
        if (editable && !isReset() && index.column() > 0) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return TextGridModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !editable || !typed || !index.isValid()) return false;
        typed(index.row(), index.column(), value.toString());
        return true;
    }
};

// Offers the column's edit mask to the cell editor.
class MaskDelegate : public QStyledItemDelegate {
public:
    MaskDelegate(std::string_view (*mask)(int), QObject* parent) : QStyledItemDelegate(parent), mask_(mask) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const std::string_view m = mask_(index.column());
            if (!m.empty()) line->setInputMask(q(m));
        }
        return editor;
    }

private:
    std::string_view (*mask_)(int);
};

inline CellEditModel* cellModel(TextGridModel* model) { return static_cast<CellEditModel*>(model); }

inline QString hexField8(std::uint32_t v) { return q(hexUpper(v, 8)); }
inline std::string text8(const QLineEdit* e) { return e->text().toStdString(); }
inline void setTextIfDifferent(QLineEdit* e, const QString& text) {
    if (e->text() != text) e->setText(text);
}
// A field left after the user typed in it; leaving it untouched changes nothing.
inline bool typedAndLeft(QLineEdit* e) {
    if (!e->isModified()) return false;
    e->setModified(false);
    return true;
}

}  // namespace navelo::ui::playlist_tab_parts
