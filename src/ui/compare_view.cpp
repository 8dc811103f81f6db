/*
 * A dialog shows a review of differences as a tree: one top item per file, entries under it, and
 * entries that share a group name collected under one group item. Every item stores its file index
 * and entry index in item data. Activating an item looks these up in the kept review_ and emits
 * placeRequested with the file and the entry's place, or an empty place for the file item.
 * setReview replaces the review and rebuilds the tree.
 */
#include "ui/compare_view.h"
#include "ui/qt_text.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace navelo::ui {

namespace {


// Which file and entry an item stands for: file index, entry index or -1 for the file.
constexpr int kFileRole = Qt::UserRole;
// Both roles lie at or above Qt::UserRole, so they stay clear of the display text.
constexpr int kEntryRole = Qt::UserRole + 1;

}  // namespace

CompareView::CompareView(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgCompare");
    setWindowTitle("Compare with");
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel;
    caption_->setObjectName("lCompareCaption");
    caption_->setWordWrap(true);
    caption_->setTextFormat(Qt::PlainText);
    layout->addWidget(caption_);
    tree_ = new QTreeWidget;
    tree_->setObjectName("tvCompare");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setUniformRowHeights(true);
    tree_->setToolTip("Double-click an entry to show it on its tab");
    layout->addWidget(tree_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // itemActivated covers a double click as well as activation from the keyboard.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activated(item); });
    resize(760, 520);
}

// A whole-file review gets one line built from its first entry's text, so it needs at least one
// entry. Otherwise the heading counts the entries: 3 entries give "file: 3 changes" and 1 gives
// "file: 1 change".
void CompareView::setReview(const QString& caption, std::vector<ReviewFile> review) {
    review_ = std::move(review);
    caption_->setText(caption);
    tree_->clear();
    for (std::size_t f = 0; f < review_.size(); ++f) {
        const ReviewFile& file = review_[f];
        const std::size_t n = file.entries.size();
        const QString heading = file.whole ? q(file.file + ": " + file.entries.front().text)
                                           : q(file.file) + QString(": %1 %2").arg(n).arg(n == 1 ? "change" : "changes");
        auto* fileItem = new QTreeWidgetItem(tree_, {heading});
        fileItem->setData(0, kFileRole, static_cast<int>(f));
        fileItem->setData(0, kEntryRole, -1);
        if (file.whole) continue;
        // Groups are found by name in first-seen order, so entries of one group need not be
        // adjacent. Entries with an empty group hang directly under the file.
        std::vector<std::pair<std::string, QTreeWidgetItem*>> groups;
        for (std::size_t e = 0; e < n; ++e) {
            const ReviewEntry& entry = file.entries[e];
            QTreeWidgetItem* parent = fileItem;
            if (!entry.group.empty()) {
                auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == entry.group; });
                if (it == groups.end()) {
                    auto* groupItem = new QTreeWidgetItem(fileItem, {q(entry.group)});
                    groupItem->setData(0, kFileRole, static_cast<int>(f));
                    // A group opens where its first entry is.
                    groupItem->setData(0, kEntryRole, static_cast<int>(e));
                    it = groups.insert(groups.end(), {entry.group, groupItem});
                }
                parent = it->second;
            }
            auto* item = new QTreeWidgetItem(parent, {q(entry.text)});
            item->setData(0, kFileRole, static_cast<int>(f));
            item->setData(0, kEntryRole, static_cast<int>(e));
            item->setToolTip(0, q(entry.line));
        }
    }
    // All levels start expanded.
    tree_->expandAll();
}

void CompareView::activated(QTreeWidgetItem* item) {
    if (!item) return;
    const int f = item->data(0, kFileRole).toInt();
    const int e = item->data(0, kEntryRole).toInt();
    // A file index out of range emits nothing.
    if (f < 0 || f >= static_cast<int>(review_.size())) return;
    const ReviewFile& file = review_[static_cast<std::size_t>(f)];
    // The file item's -1, or any index out of range, gives an empty place: the file as a whole. A
    // group item carries its first entry's index and so opens that entry.
    const bool entry = e >= 0 && e < static_cast<int>(file.entries.size());
    emit placeRequested(q(file.file), entry ? q(file.entries[static_cast<std::size_t>(e)].where) : QString());
}

}  // namespace navelo::ui
