/*
 * Edits index.bdmv and MovieObject.bdmv of the disc held in disc_: the constructor builds the
 * folder row, the index group (entries, titles, sound view), the object group and the command
 * group, then connects the buttons. showDisc takes a LoadedDisc, fills the grids and combos from
 * it and selects the first title and object; selecting an object fills the command grid and its
 * editor. The ExtensionData buttons change disc_ in place and report it through modelsEdited.
 * resetViews drops disc_ first and blanks every control with its signals blocked; restoreModels
 * replaces both models and then selects the rows that were selected before.
 */
#include "ui/bdmv_tab.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "disc/folder_check.h"
#include "core/text.h"
#include "navigation/extension_data_editing.h"
#include "navigation/navigation_rows.h"
#include "ui/command_delegate.h"
#include "ui/extension_data_dialog.h"
#include "ui/grid_models.h"
#include "ui/sound_view.h"
#include "ui/widgets.h"

namespace navelo::ui {

namespace {


// Buttons start disabled; showDisc enables them once the matching file is read.
QToolButton* smallButton(const char* name, const char* caption, const char* hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setEnabled(false);
    return b;
}

// Items from 'from' up: count 3 from 1 gives "1", "2", "3"; count 0 leaves the box empty.
void fillNumbers(QComboBox* combo, int count, int from = 0) {
    combo->clear();
    for (int i = 0; i < count; ++i) combo->addItem(QString::number(i + from));
}

}  // namespace

BdmvTab::BdmvTab(Log& log, QWidget* parent) : QWidget(parent), log_(log) {
    setObjectName("tsBDMV");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The vertical layout must exist before this call, which adds the folder row to it through
    // layout().
    buildFolderRow(this);
    // Titles and objects side by side above, the commands of the selected
    // object across the whole width below.
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName("spBDMV");
    split->addWidget(buildIndexGroup());
    split->addWidget(buildObjectGroup());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // Wraps the titles and objects splitter and the command group, so the two halves share the
    // height.
    objectSplitter_ = new QSplitter(Qt::Vertical);
    objectSplitter_->setObjectName("spObjects");
    objectSplitter_->addWidget(split);
    objectSplitter_->addWidget(buildCommandGroup());
    // The titles and objects above hold more rows than the commands of one object need.
    objectSplitter_->setStretchFactor(0, 3);
    objectSplitter_->setStretchFactor(1, 2);
    // Neither half can be dragged down to nothing.
    objectSplitter_->setChildrenCollapsible(false);
    // A window too small for the grids' rows (a small screen, a large scale) scrolls the tab.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("saBDMV");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(objectSplitter_);
    layout->addWidget(scroll, 1);
    keepRowsVisible(sgTitles_, 3);
    keepRowsVisible(sgObject_, 4);
    keepRowsVisible(sgCommands_, 4);
    connectEditors();
    connect(bEditIndexExtDat_, &QPushButton::clicked, this, &BdmvTab::bIndExDatEditClick);
    connect(bEditObjExtDat_, &QPushButton::clicked, this, &BdmvTab::bObjExtDatEditClick);
    // Starts with every grid reset and every editor disabled, as if no folder were loaded.
    resetViews();
}

// The parameter is not used; the row goes into this widget's own layout.
void BdmvTab::buildFolderRow(QWidget*) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("BDMV folder:"));
    eBDMVdir_ = new QLineEdit;
    eBDMVdir_->setObjectName("eBDMVdir");
    eBDMVdir_->setToolTip("BDMV folder");
    row->addWidget(eBDMVdir_, 1);
    bbOpenDir_ = new QToolButton;
    bbOpenDir_->setObjectName("bbOpenDir");
    bbOpenDir_->setText("...");
    bbOpenDir_->setToolTip("Select a directory");
    row->addWidget(bbOpenDir_);
    bReadBDMV_ = new QPushButton("&Read");
    bReadBDMV_->setObjectName("bReadBDMV");
    bReadBDMV_->setToolTip("Read the BDMV folder");
    row->addWidget(bReadBDMV_);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // The Read button and Enter in the folder field both only emit readRequested; the owner of the
    // tab does the reading.
    connect(bReadBDMV_, &QPushButton::clicked, this, &BdmvTab::readRequested);
    connect(bbOpenDir_, &QToolButton::clicked, this, &BdmvTab::chooseFolder);
    connect(eBDMVdir_, &QLineEdit::returnPressed, this, &BdmvTab::readRequested);
}

QGroupBox* BdmvTab::buildIndexGroup() {
    auto* group = new QGroupBox("index.bdmv");
    group->setObjectName("gbIndex");
    auto* v = new QVBoxLayout(group);

    auto* content = new QHBoxLayout;
    content->addWidget(new QLabel("Content provider:"));
    eContent_ = new QLineEdit;
    eContent_->setObjectName("eContent");
    eContent_->setToolTip("Content provider user data");
    // The field takes at most 32 characters.
    eContent_->setMaxLength(32);
    content->addWidget(eContent_, 1);
    v->addLayout(content);

    auto* entries = new QGridLayout;
    cbFPBon_ = new QCheckBox("First play");
    cbFPBon_->setObjectName("cbFPBon");
    cbFPBon_->setToolTip("First playback on/off");
    cbFPBtype_ = makeCombo("cbFPBtype", "First playback object type");
    cbFPBTitlePBtype_ = makeCombo("cbFPBTitlePBtype", "First playback playback type");
    cbFPBObject_ = makeCombo("cbFPBObject", "First playback movie object");
    cbFPBFile_ = makeCombo("cbFPBFile", "First playback BD-J object file");
    cbTMon_ = new QCheckBox("Top menu");
    cbTMon_->setObjectName("cbTMon");
    cbTMon_->setToolTip("Top menu on/off");
    cbTMtype_ = makeCombo("cbTMtype", "Top menu object type");
    cbTMObject_ = makeCombo("cbTMObject", "Top menu movie object");
    cbTMFile_ = makeCombo("cbTMFile", "Top menu BD-J object file");
    setItems(cbFPBtype_, kObjectTypeItems);
    setItems(cbTMtype_, kObjectTypeItems);
    setItems(cbFPBTitlePBtype_, kPlaybackTypeItems);
    entries->addWidget(cbFPBon_, 0, 0);
    entries->addWidget(cbFPBtype_, 0, 1);
    entries->addWidget(cbFPBTitlePBtype_, 0, 2);
    entries->addWidget(cbFPBObject_, 0, 3);
    entries->addWidget(cbFPBFile_, 0, 4);
    entries->addWidget(cbTMon_, 1, 0);
    entries->addWidget(cbTMtype_, 1, 1);
    entries->addWidget(cbTMObject_, 1, 3);
    entries->addWidget(cbTMFile_, 1, 4);
    entries->setColumnStretch(5, 1);
    v->addLayout(entries);

    // The titles and the sound entries share the height by a splitter, so
    // that neither is cut when the window is small or the scale large.
    auto* titleSplit = new QSplitter(Qt::Vertical);
    titleSplit->setObjectName("spTitles");
    titleSplit->setChildrenCollapsible(false);
    auto* titlePane = new QWidget;
    auto* titleLayout = new QVBoxLayout(titlePane);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titles_ = new TextGridModel(kTitleGridHeader, this);
    sgTitles_ = makeGrid("sgTitles", "Titles", titles_);
    // Contiguous selection lets a run of titles be selected at once.
    sgTitles_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    titleLayout->addWidget(sgTitles_, 1);

    auto* editors = new QHBoxLayout;
    cbTitleNo_ = makeCombo("cbTitleNo", "Title number");
    cbTitleOT_ = makeCombo("cbTitleOT", "Title object type");
    cbTitleAT_ = makeCombo("cbTitleAT", "Title acces type: Title Search  (User Operation) into this title");
    cbTitlePBT_ = makeCombo("cbTitlePBT", "Title playback type");
    cbTitleOID_ = makeCombo("cbTitleOID", "Title object id");
    cbTitleFN_ = makeCombo("cbTitleFN", "BD-J object filename");
    setItems(cbTitleOT_, kObjectTypeItems);
    setItems(cbTitleAT_, kAccessTypeItems);
    setItems(cbTitlePBT_, kPlaybackTypeItems);
    bbTiins_ = smallButton("bbTiins", "+", "Insert title");
    bbTidel_ = smallButton("bbTidel", "-", "Delete title");
    for (QWidget* w : std::initializer_list<QWidget*>{cbTitleNo_, cbTitleOT_, cbTitleAT_, cbTitlePBT_, cbTitleOID_, cbTitleFN_, bbTiins_, bbTidel_}) {
        editors->addWidget(w);
    }
    editors->addStretch(1);
    titleLayout->addLayout(editors);
    titleSplit->addWidget(titlePane);

    // Below the titles, sharing their height when the disc has a sound file.
    gbSound_ = new SoundView(log_);
    titleSplit->addWidget(gbSound_);
    // The titles take three shares of the height for each share of the sound view.
    titleSplit->setStretchFactor(0, 3);
    titleSplit->setStretchFactor(1, 1);
    v->addWidget(titleSplit, 1);

    auto* labels = new QHBoxLayout;
    lTitlenum_ = new QLabel;
    lTitlenum_->setObjectName("lTitlenum");
    QFont bold = lTitlenum_->font();
    bold.setBold(true);
    lTitlenum_->setFont(bold);
    // The helper adds the caption label and the edit button to the row and returns both.
    const auto indexExt = addExtensionDataRow(labels, "lIndexExtDat", "bEditIndexExtDat", "Edit the ExtensionData() of index.bdmv");
    lIndexExtDat_ = indexExt.caption;
    bEditIndexExtDat_ = indexExt.edit;
    labels->addStretch(1);
    labels->addWidget(lTitlenum_);
    v->addLayout(labels);

    return group;
}

QGroupBox* BdmvTab::buildObjectGroup() {
    auto* group = new QGroupBox("MovieObject.bdmv");
    group->setObjectName("gbMovieObject");
    pObjects_ = group;
    auto* ov = new QVBoxLayout(group);
    objects_ = new TextGridModel(kObjectGridHeader, this);
    sgObject_ = makeGrid("sgObject", "Movie objects", objects_);
    sgObject_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ov->addWidget(sgObject_, 1);

    cbResume_ = makeCombo("cbResume", "Resume intention");
    cbMenuCall_ = makeCombo("cbMenuCall", "Menu call mask");
    cbTitleSearch_ = makeCombo("cbTitleSearch", "Title search mask");
    bbObins_ = smallButton("bbObins", "+", "Insert movieobject");
    bbObdel_ = smallButton("bbObdel", "-", "Delete movieobject");
    lObjects_ = new QLabel;
    lObjects_->setObjectName("lObjects");
    QFont bold = lObjects_->font();
    bold.setBold(true);
    lObjects_->setFont(bold);

    auto* flags = new QGridLayout;
    flags->addWidget(new QLabel("resume"), 0, 0);
    flags->addWidget(new QLabel("menu call"), 0, 1);
    flags->addWidget(new QLabel("title search"), 0, 2);
    flags->addWidget(cbResume_, 1, 0);
    flags->addWidget(cbMenuCall_, 1, 1);
    flags->addWidget(cbTitleSearch_, 1, 2);
    flags->addWidget(bbObins_, 1, 3);
    flags->addWidget(bbObdel_, 1, 4);
    flags->setColumnStretch(5, 1);
    ov->addLayout(flags);
    auto* labels = new QHBoxLayout;
    const auto objectExt = addExtensionDataRow(labels, "lObjExtDat", "bEditObjExtDat", "Edit the ExtensionData() of MovieObject.bdmv");
    lObjExtDat_ = objectExt.caption;
    bEditObjExtDat_ = objectExt.edit;
    labels->addStretch(1);
    labels->addWidget(lObjects_);
    ov->addLayout(labels);

    return group;
}

QGroupBox* BdmvTab::buildCommandGroup() {
    auto* group = new QGroupBox("Navigation commands");
    group->setObjectName("gbCommands");
    auto* v = new QVBoxLayout(group);
    commands_ = new CommandGridModel(CommandContext::MovieObject, this);
    sgCommands_ = makeGrid("sgCommands", "Navigation commands", commands_);
    sgCommands_->setItemDelegate(new CommandDelegate(sgCommands_));
    sgCommands_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    sgCommands_->setFont(mono);
    const QFontMetrics fm(mono);
    // Column 0 fits five digits, columns 1 to 3 nine digits each, all with a 12-pixel margin.
    sgCommands_->horizontalHeader()->resizeSection(0, fm.horizontalAdvance("00000") + 12);
    for (int c = 1; c <= 3; ++c) sgCommands_->horizontalHeader()->resizeSection(c, fm.horizontalAdvance("000000000") + 12);
    v->addWidget(sgCommands_, 1);
    buildCommandEditor(v);
    return group;
}

void BdmvTab::bIndExDatEditClick() {
    // Without a read index.bdmv there is no block to edit.
    if (!disc_ || !disc_->indexRead) return;
    // The dialog works on a copy; a cancelled dialog leaves the model untouched.
    TExtensionData block = disc_->index.extension;
    // Without a work-directory callback the dialog gets an empty folder.
    if (!editExtensionData(this, kIndexFileName, block, workDir_ ? workDir_() : QString(), &log_)) return;
    replaceExtensionData(disc_->index, block);
    // The caption is refreshed from the replaced block, then listeners are told the model changed.
    lIndexExtDat_->setText(q(ExtDatCap(disc_->index.extension)));
    emit modelsEdited("Replace ExtensionData of index.bdmv", false);
}

void BdmvTab::bObjExtDatEditClick() {
    // Without a read MovieObject.bdmv there is no block to edit.
    if (!disc_ || !disc_->movieObjectRead) return;
    TExtensionData block = disc_->movieObject.extension;
    if (!editExtensionData(this, kMovieObjectFileName, block, workDir_ ? workDir_() : QString(), &log_)) return;
    replaceExtensionData(disc_->movieObject, block);
    lObjExtDat_->setText(q(ExtDatCap(disc_->movieObject.extension)));
    emit modelsEdited("Replace ExtensionData of MovieObject.bdmv", false);
}

QString BdmvTab::folderText() const { return eBDMVdir_->text(); }

void BdmvTab::chooseFolder() {
    const QString chosen = QFileDialog::getExistingDirectory(this, "Select a directory", eBDMVdir_->text());
    // A cancelled dialog returns an empty string and changes nothing.
    if (chosen.isEmpty()) return;
    // The chosen directory goes through bdmvFolderFromChoice before it is shown in the field.
    eBDMVdir_->setText(QString::fromStdString(bdmvFolderFromChoice(chosen.toStdString())));
    // With Auto Read on, choosing a folder reads it at once.
    if (autoRead_ && autoRead_()) emit readRequested();
}

void BdmvTab::resetViews() {
    // The models go first: the handlers the clearing below sets off find no disc.
    disc_ = nullptr;
    titles_->reset();
    objects_->reset();
    commands_->reset();
    for (QTableView* g : {sgTitles_, sgObject_, sgCommands_}) setGridEnabled(g, false);
    bEditIndexExtDat_->setEnabled(false);
    bEditObjExtDat_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{bbObins_, bbObdel_, bbTiins_, bbTidel_, bbSaveCommands_}) w->setEnabled(false);
    gbSound_->reset();
    // Nothing of the folder loaded before stays on screen: its counts, its
    // provider text, its entries and the lists made from its files.
    for (QLabel* l : {lTitlenum_, lObjects_, lIndexExtDat_, lObjExtDat_}) l->clear();
    eContent_->clear();
    eContent_->setEnabled(false);
    for (QCheckBox* c : {cbFPBon_, cbTMon_}) c->setChecked(false);
    for (QComboBox* c : {cbFPBObject_, cbTMObject_, cbFPBFile_, cbTMFile_, cbTitleNo_, cbTitleOID_, cbTitleFN_}) {
        // Blocked so that clearing a list sets off none of its handlers.
        const QSignalBlocker block(c);
        c->clear();
        c->setEnabled(false);
    }
    for (QComboBox* c : {cbFPBtype_, cbTMtype_, cbFPBTitlePBtype_, cbTitleOT_, cbTitleAT_, cbTitlePBT_, cbResume_, cbMenuCall_,
                         cbTitleSearch_, cbCmdGrp_, cbCmdSGrp_, cbCmd_, cbOP1_, cbOp2_}) {
        const QSignalBlocker block(c);
        // Index -1 leaves the box showing no choice.
        c->setCurrentIndex(-1);
        c->setEnabled(false);
    }
    for (QLineEdit* e : {heOCH_, heDEH_, heSOH_, ieOp1_, ieOp2_}) e->clear();
    for (QCheckBox* c : {cbOP1on_, cbOP2on_}) c->setChecked(false);
    showCommandInEditor();
}

void BdmvTab::showDisc(LoadedDisc* disc) {
    disc_ = disc;
    // The sound view gets the disc even when it is null or not loaded, so it can clear itself.
    gbSound_->showSound(disc);
    // A null or unloaded disc leaves the views as resetViews left them.
    if (!disc || !disc->loaded()) return;

    // MovieObject.bdmv
    const int objectCount = disc->movieObjectRead ? static_cast<int>(disc->movieObject.objects.mobjs.size()) : 0;
    if (disc->movieObjectRead) {
        objects_->setRows(objectGrid(disc->movieObject).rows);
        sgObject_->resizeColumnsToContents();
        setItems(cbResume_, kResumeItems);
        setItems(cbMenuCall_, kMaskItems);
        setItems(cbTitleSearch_, kMaskItems);
        lObjects_->setText(q(objectCountLabel(disc->movieObject)));
        lObjExtDat_->setText(q(ExtDatCap(disc->movieObject.extension)));
        // The flag boxes need an object to show; insert stays enabled even with no objects.
        for (QWidget* w : std::initializer_list<QWidget*>{cbResume_, cbMenuCall_, cbTitleSearch_}) w->setEnabled(objectCount > 0);
        bbObins_->setEnabled(true);
        bbObdel_->setEnabled(true);
        bEditObjExtDat_->setEnabled(true);
        // Object ids run from 0 to count - 1.
        fillNumbers(cbTitleOID_, objectCount);
        fillNumbers(cbFPBObject_, objectCount);
        fillNumbers(cbTMObject_, objectCount);
    }

    // BD-J file lists
    if (disc->bdjoFolder) {
        for (QComboBox* c : {cbFPBFile_, cbTMFile_, cbTitleFN_}) {
            c->clear();
            for (const auto& name : disc->bdjoFiles) c->addItem(QString::fromStdString(name));
            // Each list starts on its first file.
            if (c->count() > 0) c->setCurrentIndex(0);
        }
    }

    if (disc->titleCountError) return;  // the index views keep their previous state
    const bool ok = disc->indexRead;
    for (QWidget* w : std::initializer_list<QWidget*>{eContent_, sgTitles_}) w->setEnabled(ok);
    // An incomplete folder without index.bdmv still shows the objects it holds.
    sgObject_->setEnabled(ok || (disc->incomplete && objectCount > 0));
    if (!ok) {
        if (disc->incomplete && objectCount > 0) selectObject(0);
        return;
    }

    const TINDX& x = disc->index;
    eContent_->setText(QString::fromStdString(latin1ToUtf8(x.content_provider_user_data)));
    for (const TIndexTitle* e : {&x.indexes.FirstPlayback, &x.indexes.TopMenu}) {
        // A BD-J entry's file joins its list when the folder did not list it.
        if (e->isHdmv()) continue;
        // The first playback entry uses its own list; the top menu entry uses the other.
        QComboBox* file = e == &x.indexes.FirstPlayback ? cbFPBFile_ : cbTMFile_;
        const QString name = QString::fromStdString(latin1ToUtf8(e->bdjo_file_name));
        // Added only when missing, so a file already in the list is not listed twice.
        if (file->findText(name) < 0) file->addItem(name);
    }
    showEntries();
    const bool titles = !x.indexes.Titles.empty();
    {
        // Blocked so refilling the numbers does not run the title handler while the title grid
        // still holds old rows.
        const QSignalBlocker block(cbTitleNo_);
        // Numbered from 1: three titles give "1", "2", "3", with index 0 for title 1.
        fillNumbers(cbTitleNo_, static_cast<int>(x.indexes.Titles.size()), 1);
    }
    titles_->setRows(titleGrid(x).rows);
    sgTitles_->resizeColumnsToContents();
    for (QWidget* w : std::initializer_list<QWidget*>{cbTitleNo_, cbTitleAT_, cbTitlePBT_}) w->setEnabled(titles);
    bbTiins_->setEnabled(true);
    bbTidel_->setEnabled(true);
    // The object type is editable only when there are titles and BD-J files to choose between.
    cbTitleOT_->setEnabled(titles && !disc->bdjoFiles.empty());
    lIndexExtDat_->setText(q(ExtDatCap(x.extension)));
    bEditIndexExtDat_->setEnabled(true);

    if (titles) {
        // The first title is selected and shown in the editors.
        sgTitles_->selectRow(0);
        sgTitlesClick();
    }
    // A row still selected is kept; otherwise the first object is selected.
    if (objectCount > 0 && selectedObject() < 0) selectObject(0);
    if (objectCount > 0) sgObjectClick();
    refreshLabels();
}

void BdmvTab::restoreModels(const TINDX& index, const TMOBJ& movieObject) {
    if (!disc_ || !disc_->loaded()) return;
    // Taken before the grids are reset below, because the selection functions return -1 for reset
    // grids.
    const int title = selectedTitle(), object = selectedObject(), command = selectedCommand();
    // The grids point into the models about to be replaced.
    commands_->reset();
    objects_->reset();
    titles_->reset();
    disc_->index = index;
    disc_->movieObject = movieObject;
    // Refills every view from the new models and resets the selections.
    showDisc(disc_);
    if (title >= 0 && titles_->rowCount() > 0) {
        // Clamped to the new row count: title 5 selected before and 3 titles now selects row 2.
        sgTitles_->selectRow(std::min(title, titles_->rowCount() - 1));
        sgTitlesClick();
    }
    if (object >= 0 && objects_->rowCount() > 0) selectObject(std::min(object, objects_->rowCount() - 1));
    // The command row is restored only when the newly selected object has commands.
    if (command >= 0 && !commands_->isReset()) selectCommandRow(std::min(command, commands_->rowCount() - 1));
}

void BdmvTab::refreshLabels() {
    if (!disc_) return;
    lTitlenum_->setText(q(titleCountLabel(disc_->index)));
    // The object count is shown only when MovieObject.bdmv was read.
    if (disc_->movieObjectRead) lObjects_->setText(q(objectCountLabel(disc_->movieObject)));
}

int BdmvTab::selectedObject() const {
    // -1 when no disc is held or the grid is reset.
    if (!disc_ || objects_->isReset()) return -1;
    const auto rows = sgObject_->selectionModel()->selectedRows();
    // With no whole row selected, the current cell's row counts.
    if (rows.isEmpty()) return sgObject_->currentIndex().isValid() ? sgObject_->currentIndex().row() : -1;
    int first = rows.first().row();
    // The lowest selected row: rows 4, 2 and 3 give 2.
    for (const auto& r : rows) first = std::min(first, r.row());
    return first;
}

int BdmvTab::selectedTitle() const {
    if (!disc_ || titles_->isReset()) return -1;
    // The combo's index is 0-based even though its items start at 1.
    return cbTitleNo_->currentIndex();
}

void BdmvTab::selectObject(int index) {
    // Out-of-range indexes are ignored.
    if (!disc_ || index < 0 || index >= objects_->rowCount()) return;
    sgObject_->selectRow(index);
    sgObject_->scrollTo(objects_->index(index, 0));
    sgObjectClick();
}

void BdmvTab::sgObjectClick() {
    const int i = selectedObject();
    if (!disc_ || !disc_->movieObjectRead || i < 0 || i >= static_cast<int>(disc_->movieObject.objects.mobjs.size())) return;
    const Tmobject& o = disc_->movieObject.objects.mobjs[static_cast<std::size_t>(i)];
    // The flags are used directly as combo indexes, in the order of the items set in showDisc.
    cbResume_->setCurrentIndex(o.resume_intention_flag);
    cbMenuCall_->setCurrentIndex(o.menu_call_mask);
    cbTitleSearch_->setCurrentIndex(o.title_search_mask);
    if (!o.navigation_commands.empty()) {
        log_.slog("Building commands...", 0);
        // The grid keeps a pointer into disc_'s command list, which is why restoreModels resets it
        // before replacing the models.
        commands_->setCommands(&o.navigation_commands);
        const std::size_t n = o.navigation_commands.size();
        for (std::size_t c = 0; c < n; ++c) {
            // Each row is rendered here, before display; progress is logged at 0, 128, 256 and so
            // on: 300 commands log "1/300", "129/300", "257/300".
            commands_->rendered(static_cast<int>(c));
            if (c % 128 == 0) log_.slog(fmt::format("{}/{}", c + 1, n), 1);
        }
        setGridEnabled(sgCommands_, true);
    } else {
        commands_->reset();
        setGridEnabled(sgCommands_, false);
    }
    bbSaveCommands_->setEnabled(!o.navigation_commands.empty());
    log_.slogR();
    sgCommands_->selectRow(0);
    showCommandInEditor();
    // Tells listeners which object is shown and whether it has commands.
    emit objectShown(i, !o.navigation_commands.empty());
}

const std::vector<NavigationCommand>* BdmvTab::selectedCommands() const {
    const int i = selectedObject();
    // The pointer points into disc_'s movie object and stays valid only as long as that model is
    // not replaced.
    if (!disc_ || !disc_->movieObjectRead || i < 0 || i >= static_cast<int>(disc_->movieObject.objects.mobjs.size())) return nullptr;
    return &disc_->movieObject.objects.mobjs[static_cast<std::size_t>(i)].navigation_commands;
}

const RenderedCommand* BdmvTab::commandRow(int row) const { return commands_->rendered(row); }

void BdmvTab::selectCommandRow(int row) {
    if (row < 0 || row >= commands_->rowCount()) return;
    sgCommands_->selectRow(row);
    // Scrolled by column 1, so the command text comes into view.
    sgCommands_->scrollTo(commands_->index(row, 1));
}

bool BdmvTab::hasNavigationData() const {
    if (!disc_) return false;
    // True when either file gives something to navigate: a movie object or a title.
    return (disc_->movieObjectRead && !disc_->movieObject.objects.mobjs.empty()) ||
           (disc_->indexRead && !disc_->index.indexes.Titles.empty());
}

// The stored height is that of the upper half (titles and objects); the
// commands take the rest. Too small a value would hide the grids' rows.
int BdmvTab::objectPanelHeight() const { return objectSplitter_->sizes().value(0); }

void BdmvTab::setObjectPanelHeight(int height) {
    // Nothing stored yet (or too small to be a choice): the splitter's own shares hold.
    if (height < 240) return;
    const int top = height;
    // The lower half keeps at least 150 pixels: a stored height of 300 with a 350-pixel splitter
    // gives 300 and 150; with 400 pixels, 300 and 100.
    const int total = std::max(objectSplitter_->height(), top + 150);
    objectSplitter_->setSizes({top, total - top});
}

}  // namespace navelo::ui
