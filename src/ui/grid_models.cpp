/*
 * Two read-only table models for Qt views. TextGridModel keeps its rows as QStringLists converted
 * from std::string and never has zero rows: an empty input or reset() leaves one blank row with
 * reset_ set. CommandGridModel holds a pointer to a caller's vector of NavigationCommand. It
 * renders a row to text only when a view first asks for it, and caches that text until refreshRow
 * or setCommands drops it. Both models answer only Qt::DisplayRole and horizontal headers.
 */
#include "ui/grid_models.h"
#include "ui/qt_text.h"

namespace navelo::ui {

TextGridModel::TextGridModel(const std::vector<std::string>& header, QObject* parent) : QAbstractTableModel(parent) {
    for (const auto& h : header) header_ << q(h);
    // Starts with a blank row, so a view shows one empty line before any data arrives.
    rows_.assign(1, QStringList());
}

void TextGridModel::reset() {
    beginResetModel();
    rows_.assign(1, QStringList());
    reset_ = true;
    endResetModel();
}

void TextGridModel::setRows(const std::vector<std::vector<std::string>>& rows) {
    // No rows is shown as the reset state, not as an empty table.
    if (rows.empty()) {
        reset();
        return;
    }
    beginResetModel();
    rows_.clear();
    rows_.reserve(rows.size());
    for (const auto& r : rows) {
        QStringList cells;
        for (const auto& c : r) cells << q(c);
        rows_.push_back(cells);
    }
    reset_ = false;
    endResetModel();
}

void TextGridModel::setRow(int row, const std::vector<std::string>& cells) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    QStringList list;
    for (const auto& c : cells) list << q(c);
    rows_[row] = list;
    // The row is replaced whole; cells past the end of the given list read as empty through
    // cell().
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString TextGridModel::cell(int row, int column) const {
    // Out-of-range rows and columns, including columns a short row lacks, give an empty string.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= rows_[row].size()) return {};
    return rows_[row][column];
}

int TextGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

int TextGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(header_.size()); }

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return cell(index.row(), index.column());
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= header_.size()) return {};
    return header_[section];
}

CommandGridModel::CommandGridModel(CommandContext context, QObject* parent) : QAbstractTableModel(parent), context_(context) {}

void CommandGridModel::setCommands(const std::vector<NavigationCommand>* commands) {
    beginResetModel();
    commands_ = commands;
    // Only the pointer is stored, so the vector must outlive the model or be replaced by another
    // setCommands call.
    cache_.assign(commands ? commands->size() : 0, std::nullopt);
    endResetModel();
}

void CommandGridModel::refreshRow(int row) {
    if (row < 0 || row >= static_cast<int>(cache_.size())) return;
    cache_[row].reset();
    // Only the cache slot is dropped; the row is rendered again when a view next asks for it.
    emit dataChanged(index(row, 0), index(row, 4));
}

const RenderedCommand* CommandGridModel::rendered(int row) const {
    if (isReset() || row < 0 || row >= static_cast<int>(commands_->size())) return nullptr;
    // A size change since setCommands drops every cached row, not only the new ones. A vector that
    // grew from 3 to 4 commands renders all four again.
    if (cache_.size() != commands_->size()) cache_.assign(commands_->size(), std::nullopt);
    auto& slot = cache_[row];
    if (!slot) slot = renderCommand((*commands_)[row], static_cast<std::size_t>(row), context_);
    return &*slot;
}

int CommandGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The reset state reports one row, for which rendered() gives nullptr and data() an empty
    // cell.
    return isReset() ? 1 : static_cast<int>(commands_->size());
}

int CommandGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant CommandGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const RenderedCommand* r = rendered(index.row());
    if (!r || index.column() < 0 || index.column() > 4) return {};
    return q(r->cells[static_cast<std::size_t>(index.column())]);
}

QVariant CommandGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section > 4) return {};
    // Built from a pointer and a size, so the header strings need no terminating zero.
    return QString::fromUtf8(kCommandGridHeader[static_cast<std::size_t>(section)].data(),
                             static_cast<qsizetype>(kCommandGridHeader[static_cast<std::size_t>(section)].size()));
}

}  // namespace navelo::ui
