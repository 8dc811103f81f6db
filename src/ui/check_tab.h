#pragma once
// The Check tab: the findings of the disc check in a table that sorts and
// filters; a double click asks for the finding's place to be opened.
#include <QWidget>

#include "disc/check/finding.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace navelo::ui {

class CheckTab : public QWidget {
    Q_OBJECT
public:
    explicit CheckTab(QWidget* parent = nullptr);

    void setFindings(Findings findings);
    void clearFindings();
    // The check is under way (the button waits) or not.
    void setRunning(bool running);
    bool streamsWanted() const;
    const Findings& findings() const { return findings_; }
    QTableView* table() const { return table_; }

signals:
    void checkRequested();
    void findingActivated(const navelo::Finding& finding);

private:
    void applyFilter();

    Findings findings_;
    QPushButton* bCheck_ = nullptr;
    QCheckBox* cbStreams_ = nullptr;
    QComboBox* cbSeverity_ = nullptr;
    QLineEdit* edFilter_ = nullptr;
    QLabel* summary_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    QTableView* table_ = nullptr;
};

}  // namespace navelo::ui
