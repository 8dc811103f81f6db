/*
 * Shows and edits a working copy of one TExtensionData block: its entries fill a
 * QStandardItemModel grid and the selected entry's bytes fill a coloured hex view. FormActivate
 * rebuilds both from work_ each time setBlock, loadFrom or deleteBlock replaces the block. A
 * change of row redraws the hex view, and a typed first identifier is written back through
 * setEntryId1. The filling_ flag mutes the grid's signals while the code changes rows or cells
 * itself, so only the user's changes reach cellTyped and sgExtDatEntryClick. editExtensionData
 * runs the dialog modally and copies work_ out only on OK.
 */
#include "ui/extension_data_dialog.h"
#include "ui/qt_text.h"

#include "ui/dialog_folders.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/exd_file.h"
#include "core/extension_data_view.h"

namespace navelo::ui {

namespace {


const char* kFilter = "ExtensionData (*.exd)";
// Column 1 is the only grid column whose typed text is written back into the block.
constexpr int kId1Column = 1;

QPushButton* button(const char* name, const char* caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(caption);
    // These buttons never become the default when focused, so Enter goes to OK, which is made the
    // default below.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ExtensionDataDialog::ExtensionDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("TfExtDat");
    setModal(true);
    auto* v = new QVBoxLayout(this);

    auto* top = new QGroupBox("ExtensionData");
    top->setObjectName("gbExtDat");
    auto* th = new QHBoxLayout(top);
    lExtDatprop_ = new QLabel;
    lExtDatprop_->setObjectName("lExtDatprop");
    bbLoadExtDat_ = button("bbLoadExtDat", "Load ExtensionData()");
    bbSaveExtDat_ = button("bbSaveExtDat", "Save ExtensionData()");
    bbDelExtDat_ = button("bbDelExtDat", "Delete");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("bbOkCancel");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("bbOK");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("bbCancel");
    th->addWidget(lExtDatprop_, 1);
    th->addWidget(bbLoadExtDat_);
    th->addWidget(bbSaveExtDat_);
    th->addWidget(bbDelExtDat_);
    th->addSpacing(12);
    th->addWidget(buttons);
    v->addWidget(top);

    lProblem_ = new QLabel;
    lProblem_->setObjectName("lExtDatProblem");
    lProblem_->setStyleSheet("color: red;");
    lProblem_->setWordWrap(true);
    lProblem_->hide();
    v->addWidget(lProblem_);

    auto* body = new QHBoxLayout;
    auto* entriesGroup = new QGroupBox("Entries");
    entriesGroup->setObjectName("gbExtDatEntries");
    auto* ev = new QVBoxLayout(entriesGroup);
    entries_ = new QStandardItemModel(this);
    QStringList header;
    for (auto h : kExtDatEntryGridHeader) header << q(h);
    entries_->setHorizontalHeaderLabels(header);
    sgExtDatEntry_ = new QTableView;
    sgExtDatEntry_->setObjectName("sgExtDatEntry");
    sgExtDatEntry_->setModel(entries_);
    sgExtDatEntry_->verticalHeader()->hide();
    sgExtDatEntry_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgExtDatEntry_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgExtDatEntry_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    const QFontMetrics fm(sgExtDatEntry_->font());
    // The widths were chosen for the original's small grid font: grow them to fit ours.
    int total = 0;
    // Columns 0–2 get at least five digit widths and the rest nine, each with 8 pixels of padding.
    // The table's minimum width is their sum plus 24.
    for (int c = 0; c < static_cast<int>(kExtDatEntryColumnWidths.size()); ++c) {
        const int width = std::max(kExtDatEntryColumnWidths[static_cast<std::size_t>(c)],
                                   fm.horizontalAdvance(c < 3 ? "00000" : "000000000") + 8);
        sgExtDatEntry_->horizontalHeader()->resizeSection(c, width);
        total += width;
    }
    sgExtDatEntry_->setMinimumWidth(total + 24);
    ev->addWidget(sgExtDatEntry_);
    body->addWidget(entriesGroup);

    auto* dataGroup = new QGroupBox("DataBlock");
    dataGroup->setObjectName("gbDataBlock");
    auto* dv = new QVBoxLayout(dataGroup);
    reData_ = new QTextEdit;
    reData_->setObjectName("reData");
    reData_->setReadOnly(true);
    reData_->setLineWrapMode(QTextEdit::NoWrap);
    reData_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reData_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics mono(reData_->font());
    reData_->setMinimumWidth(mono.horizontalAdvance(QString(5 + 96 + 34, '0')) + 40);
    dv->addWidget(reData_);
    body->addWidget(dataGroup, 1);
    v->addLayout(body, 1);
    resize(1000, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(bbLoadExtDat_, &QPushButton::clicked, this, &ExtensionDataDialog::bbLoadExtDatClick);
    connect(bbSaveExtDat_, &QPushButton::clicked, this, &ExtensionDataDialog::bbSaveExtDatClick);
    connect(bbDelExtDat_, &QPushButton::clicked, this, &ExtensionDataDialog::deleteBlock);
    // currentRowChanged also fires while FormActivate removes and reselects rows. filling_ holds
    // those calls back, and FormActivate redraws the hex view itself once at the end.
    connect(sgExtDatEntry_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!filling_) sgExtDatEntryClick();
    });
    connect(entries_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        // setText in cellTyped fires itemChanged again; filling_ keeps that from re-entering
        // cellTyped.
        if (!filling_) cellTyped(item->row(), item->column(), item->text());
    });
}

void ExtensionDataDialog::setBlock(const QString& captionName, const TExtensionData& block) {
    captionName_ = captionName;
    work_ = block;
    // An empty text clears and hides any problem left over from an earlier block.
    showProblem({});
    FormActivate();
}

void ExtensionDataDialog::FormActivate() {
    filling_ = true;
    setWindowTitle(captionName_ + " ExtensionData edit");
    // The grid is rebuilt whole on each call, so text typed into columns other than the first
    // identifier is dropped here.
    entries_->removeRows(0, entries_->rowCount());
    // A block of length 0 counts as absent: the grid, Save and Delete are disabled below.
    const bool held = work_.length != 0;
    const auto rows = extDatEntryRows(work_);
    if (rows.empty()) {
        // Reset: one empty row.
        QList<QStandardItem*> empty;
        for (int c = 0; c < entries_->columnCount(); ++c) {
            empty << new QStandardItem;
            empty.back()->setEditable(false);
        }
        entries_->appendRow(empty);
    }
    for (const auto& row : rows) {
        QList<QStandardItem*> items;
        for (const auto& cell : row) items << new QStandardItem(q(cell));
        // The first column is read-only in every row, and every cell of the empty row is
        // read-only.
        items.front()->setEditable(false);
        entries_->appendRow(items);
    }
    sgExtDatEntry_->setEnabled(held);
    lExtDatprop_->setText(q(extDatSummary(work_)));
    bbSaveExtDat_->setEnabled(held);
    bbDelExtDat_->setEnabled(held);
    if (!rows.empty()) sgExtDatEntry_->selectRow(0);
    filling_ = false;
    // Called directly because the selection signals were muted while filling.
    sgExtDatEntryClick();
}

int ExtensionDataDialog::selectedEntry() const {
    const QModelIndex at = sgExtDatEntry_->currentIndex();
    // With no current index the entry is 0, so the first entry's bytes show before any row is
    // picked.
    return at.isValid() ? at.row() : 0;
}

void ExtensionDataDialog::sgExtDatEntryClick() {
    reData_->clear();
    if (work_.entries.empty()) return;
    QTextCursor cursor(reData_->document());
    QTextCharFormat offset, bytes, characters;
    offset.setForeground(QColor(0, 0, 255));
    bytes.setForeground(palette().color(QPalette::Text));
    characters.setForeground(QColor(255, 0, 0));
    bool first = true;
    for (const HexLine& line : extDatHexLines(work_, static_cast<std::size_t>(selectedEntry()))) {
        // A new block goes between lines, never after the last one, so the text has no trailing
        // empty line.
        if (!first) cursor.insertBlock();
        first = false;
        cursor.insertText(q(line.offset), offset);
        cursor.insertText(q(line.bytes), bytes);
        cursor.insertText(q(line.characters), characters);
    }
    // Scrolls back to the top, since the inserts left the cursor at the end.
    reData_->moveCursor(QTextCursor::Start);
}

void ExtensionDataDialog::selectEntry(int entry) {
    if (entry < 0 || entry >= entries_->rowCount()) return;
    // Setting the current index fires currentRowChanged, which redraws the hex view for this
    // entry.
    sgExtDatEntry_->setCurrentIndex(entries_->index(entry, 0));
    sgExtDatEntry_->selectRow(entry);
}

void ExtensionDataDialog::cellTyped(int entry, int column, const QString& text) {
    // Only the first identifier goes into the block; other cells keep what was typed.
    if (column != kId1Column) return;
    // A rejected identifier leaves work_ unchanged, and the cell keeps the typed text.
    if (!setEntryId1(work_, static_cast<std::size_t>(entry), text.toStdString())) return;
    filling_ = true;
    // On success the cell is rewritten with the text extDatEntryRow formats from the stored entry.
    // filling_ keeps that rewrite from counting as typing.
    const auto row = extDatEntryRow(static_cast<std::size_t>(entry), work_.entries[static_cast<std::size_t>(entry)]);
    entries_->item(entry, kId1Column)->setText(q(row[kId1Column]));
    filling_ = false;
}

void ExtensionDataDialog::showProblem(const QString& text) {
    lProblem_->setText(text);
    lProblem_->setVisible(!text.isEmpty());
    // Only a nonempty problem reaches the log, through erlog, and only when a log was set.
    if (!text.isEmpty() && log_) log_->erlog(text.toStdString());
}

QString ExtensionDataDialog::problem() const { return lProblem_->text(); }

QString ExtensionDataDialog::dataText() const { return reData_->toPlainText(); }

bool ExtensionDataDialog::loadFrom(const QString& path) {
    auto block = readExdFile(path.toStdString());
    if (!block) {
        showProblem(q(block.error().describe()));
        return false;
    }
    showProblem({});
    // Only a successful read replaces work_; a failure keeps the old block and its grid.
    work_ = std::move(*block);
    FormActivate();
    return true;
}

bool ExtensionDataDialog::saveTo(const QString& path) {
    QString target = path;
    // A path without a suffix gets ".exd": "intro" becomes "intro.exd", while "intro.bin" is
    // written as given.
    if (QFileInfo(target).suffix().isEmpty()) target += ".exd";
    auto written = writeExdFile(target.toStdString(), work_);
    if (!written) {
        showProblem(q(written.error().describe()));
        return false;
    }
    showProblem({});
    // The written path is logged only on success. The grid stays as it is because saving does not
    // change work_.
    if (log_) logWrittenFile(*log_, target);
    return true;
}

void ExtensionDataDialog::deleteBlock() {
    work_ = TExtensionData{};
    FormActivate();
}

void ExtensionDataDialog::bbLoadExtDatClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, "Load ExtensionData()", dialogStartFolder(this, kExtensionDataFiles, startFolder_), kFilter);
    if (file.isEmpty()) return;
    // The folder is remembered before the load, so it is kept even when the file then fails to
    // load.
    rememberDialogFolder(this, kExtensionDataFiles, file);
    loadFrom(file);
}

void ExtensionDataDialog::bbSaveExtDatClick() {
    QFileDialog dialog(this, "Save ExtensionData()", dialogStartFolder(this, kExtensionDataFiles, startFolder_), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the suffix itself, and saveTo adds ".exd" to paths given to it directly.
    dialog.setDefaultSuffix("exd");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    rememberDialogFolder(this, kExtensionDataFiles, dialog.selectedFiles().front());
    saveTo(dialog.selectedFiles().front());
}

bool editExtensionData(QWidget* parent, const QString& captionName, TExtensionData& block, const QString& startFolder,
                       Log* log) {
    ExtensionDataDialog dialog(parent);
    dialog.setStartFolder(startFolder);
    dialog.setLog(log);
    dialog.setBlock(captionName, block);
    if (dialog.exec() != QDialog::Accepted) return false;
    block = dialog.block();
    return true;
}

}  // namespace navelo::ui
