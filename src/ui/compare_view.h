#pragma once
// "Compare with…": the difference of the loaded folder and another one as a
// tree, file, group, entry, in the words of `navelo-cli diff`; a double click
// asks for the entry's place to be opened on its tab.
#include <QDialog>
#include <vector>

#include "disc/diff_review.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace navelo::ui {

class CompareView : public QDialog {
    Q_OBJECT
public:
    explicit CompareView(QWidget* parent = nullptr);

    // caption: what was compared with what, and on what (files on disk).
    void setReview(const QString& caption, std::vector<ReviewFile> review);
    QTreeWidget* tree() const { return tree_; }
    QLabel* caption() const { return caption_; }
    const std::vector<ReviewFile>& review() const { return review_; }

signals:
    // file: as in the review ("PLAYLIST/00001.mpls"); where: the entry's place
    // in the disc check's words, empty for the file as a whole.
    void placeRequested(const QString& file, const QString& where);

private:
    void activated(QTreeWidgetItem* item);

    QLabel* caption_;
    QTreeWidget* tree_;
    std::vector<ReviewFile> review_;
};

}  // namespace navelo::ui
