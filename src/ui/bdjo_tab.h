#pragma once
// The BD&JO tab: the disc's BD-J object list and, for the object read last,
// its TerminalInfo, application cache, accessible PlayLists, applications
// with their profiles, names and parameters, key interest and file access.
// The object is shown, never written.
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/field_span.h"
#include "bdjo/bdjo_model.h"
#include "core/log.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace navelo::ui {

class TextGridModel;

class BdjoTab : public QWidget {
    Q_OBJECT
public:
    explicit BdjoTab(Log& log, QWidget* parent = nullptr);

    // "Auto Read" decides whether choosing an object in the list also reads it.
    void setAutoRead(std::function<bool()> autoRead) { autoRead_ = std::move(autoRead); }
    // The BDMV folder the objects are read from (with or without a final separator).
    void setFolder(std::function<std::string()> folder) { folder_ = std::move(folder); }

    // A new folder is being loaded: the object held so far and every view are dropped.
    void resetViews();
    // Fills the list after a load, selects the first entry (without reading
    // it) and enables the list and Read exactly when there is one.
    void setBdjoFiles(const std::vector<std::string>& names);
    // Selects the entry of that name; false (and no change) when the list has none.
    bool selectBdjo(const QString& name);

    void bReadBDJOClick();
    void sgAppManageClick();
    // The accessible PlayList cell double-clicked (row and column of the grid).
    void sgAccPLsDblClick(int row, int column);

    const TBDJO& model() const { return model_; }
    // The selected row or field as a place in the tab's file (tab_places.cpp).
    SelectedPlace selectedPlace() const;

signals:
    // A double click names an accessible PlayList to show on the PLAYLIST tab.
    void playListRequested(const QString& name);
    // An object was read (or its read failed): what the tab shows is the user's choice from then on.
    void objectRead();

private:
    QWidget* buildListRow();
    QWidget* buildTerminalInfo();
    QWidget* buildAppCacheInfo();
    QWidget* buildAccessiblePlayLists();
    QWidget* buildApplications();
    QWidget* buildKeyInterest();
    QWidget* buildFileAccess();
    void showModel();
    void clearFields();

    Log& log_;
    std::function<bool()> autoRead_;
    std::function<std::string()> folder_;
    TBDJO model_;

    QComboBox* cbBDJO_;
    QPushButton* bReadBDJO_;
    QLineEdit* eDefaultFont_;
    QLineEdit* heInitHAVi_;
    QCheckBox* cbMenuCallMask_;
    QCheckBox* cbTitleSearchMask_;
    TextGridModel* appCache_;
    QTableView* sgAppCacheInf_;
    QCheckBox* cbAccesAll_;
    QCheckBox* cbAutostartfPL_;
    TextGridModel* playLists_;
    QTableView* sgAccPLs_;
    TextGridModel* applications_;
    QTableView* sgAppManage_;
    TextGridModel* profiles_;
    QTableView* sgProfiles_;
    TextGridModel* names_;
    QTableView* sgNames_;
    TextGridModel* parameters_;
    QTableView* sgParams_;
    std::array<QCheckBox*, 11> keys_{};
    QLineEdit* eDirectoryPath_;
};

}  // namespace navelo::ui
