#pragma once
// The ExtensionData editor: one file's ExtensionData() block with its entries
// and a hexadecimal view of each entry's data, loaded from and saved to .exd
// files, deleted, and an entry's first identifier changed. It works on a copy
// that OK hands back and Cancel drops.
#include <QDialog>

#include "core/extension_data.h"
#include "core/log.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTextEdit;

namespace navelo::ui {

class ExtensionDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExtensionDataDialog(QWidget* parent = nullptr);

    // Copies the block in and shows it under "<captionName> ExtensionData edit".
    void setBlock(const QString& captionName, const TExtensionData& block);
    const TExtensionData& block() const { return work_; }
    // Where the file dialogs start ("" for their default); failures also go to the log when given.
    void setStartFolder(const QString& folder) { startFolder_ = folder; }
    void setLog(Log* log) { log_ = log; }

    // The buttons' work once a file is chosen. A file that cannot be read or
    // is not a well-formed .exd file leaves the working copy as it was; false then, and
    // the reason is shown in the dialog.
    bool loadFrom(const QString& path);
    bool saveTo(const QString& path);  // ".exd" is added to a name without extension
    void deleteBlock();
    // An entry row chosen, and a cell typed over (row and column of the grid, header excluded).
    void selectEntry(int entry);
    void cellTyped(int entry, int column, const QString& text);
    QString dataText() const;
    QString problem() const;

private:
    void FormActivate();
    void sgExtDatEntryClick();
    void bbLoadExtDatClick();
    void bbSaveExtDatClick();
    void showProblem(const QString& text);
    int selectedEntry() const;

    TExtensionData work_;
    QString captionName_;
    QString startFolder_;
    Log* log_ = nullptr;
    bool filling_ = false;

    QLabel* lExtDatprop_;
    QLabel* lProblem_;
    QPushButton* bbLoadExtDat_;
    QPushButton* bbSaveExtDat_;
    QPushButton* bbDelExtDat_;
    QStandardItemModel* entries_;
    QTableView* sgExtDatEntry_;
    QTextEdit* reData_;
};

// Opens the editor modally on a copy of `block`. After OK the copy replaces
// `block` and true is returned; after Cancel nothing changes.
bool editExtensionData(QWidget* parent, const QString& captionName, TExtensionData& block,
                       const QString& startFolder = {}, Log* log = nullptr);

}  // namespace navelo::ui
