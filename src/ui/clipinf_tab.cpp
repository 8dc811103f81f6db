/*
 * The tab shows one clip information file: a top row with the clip list and the ClipInfo numbers,
 * a row with the stream file's labels and action buttons, and six read-only grids, each fed by its
 * own TextGridModel. bReadCIClick is the main path: it reads the listed clip through readClipOf,
 * keeps the model in clip_ with its name and any reason it may not be written, and showClip fills
 * every field and grid from that model. Play, Save PID, Save all, "-> Menu", Edit and Save then
 * act on that held clip, not on the list's current text. resetViews returns everything to the
 * empty state; the constructor, setDisc and a failed read all call it.
 */
#include "ui/clipinf_tab.h"
#include "ui/qt_text.h"

#include <utility>
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>

#include "clip/clip_file.h"
#include "clip/clip_rows.h"
#include "core/code_tables.h"
#include "core/log.h"
#include "disc/clip_reading.h"
#include "ui/extension_data_dialog.h"
#include "menu/ig_loader.h"
#include "ui/grid_models.h"
#include "ui/widgets.h"

namespace navelo::ui {
namespace {


// Builds a read-only, right-aligned field for a ClipInfo number. Its minimum width is ten digits
// plus 12 pixels, and its maximum is 140 pixels.
QLineEdit* numberField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignRight);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    field->setMaximumWidth(140);
    return field;
}

// Wraps one widget in a titled box with 4-pixel margins. The box gets its parent only when a
// caller adds it to a layout.
QGroupBox* group(const char* title, QWidget* content) {
    auto* box = new QGroupBox(title);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(content);
    return box;
}

}  // namespace

ClipinfTab::ClipinfTab(Log& log, QWidget* parent) : QWidget(parent), log_(log) {
    setObjectName("tsCLIPINF");
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Clip:"));
    cbClipinf_ = makeCombo("cbClipinf", "Clip information files");
    cbClipinf_->setMinimumContentsLength(8);
    cbClipinf_->setEnabled(false);
    bReadCI_ = new QPushButton("Read");
    bReadCI_->setObjectName("bReadCI");
    bReadCI_->setToolTip("Read the selected clip information file");
    bReadCI_->setEnabled(false);
    top->addWidget(cbClipinf_);
    top->addWidget(bReadCI_);
    top->addSpacing(16);
    top->addWidget(new QLabel("Application type:"));
    cbApplitype_ = makeCombo("cbApplitype", "Application type of the clip");
    for (auto item : applicationTypeItems()) cbApplitype_->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    // No application type is selected until showClip picks the held clip's value.
    cbApplitype_->setCurrentIndex(-1);
    // Clip information is only shown: a pick in the list falls back to the clip's type.
    connect(cbApplitype_, &QComboBox::activated, this, [this] {
        if (clip_) selectIndex(cbApplitype_, clip_->ClipInfo.application_type);
        else cbApplitype_->setCurrentIndex(-1);
    });
    top->addWidget(cbApplitype_);
    cbisATCdelta_ = new QCheckBox("ATCd");
    cbisATCdelta_->setObjectName("cbisATCdelta");
    cbisATCdelta_->setToolTip("is_ATC_delta");
    cbisATCdelta_->setEnabled(false);
    top->addWidget(cbisATCdelta_);
    top->addWidget(new QLabel("Rec. rate"));
    ieRecRate_ = numberField("ieRecRate", this);
    ieRecRate_->setToolTip("TS_recording_rate");
    top->addWidget(ieRecRate_);
    top->addWidget(new QLabel("Packets"));
    iePackets_ = numberField("iePackets", this);
    iePackets_->setToolTip("number_of_source_packets");
    top->addWidget(iePackets_);
    top->addStretch(1);
    v->addLayout(top);

    auto* streamRow = new QHBoxLayout;
    auto* nameCaption = new QLabel("Stream name:");
    nameCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lStreamname_ = new QLabel("-");
    lStreamname_->setObjectName("lStreamname");
    auto* sizeCaption = new QLabel("size:");
    lStreamsize_ = new QLabel;
    lStreamsize_->setObjectName("lStreamsize");
    lStreamsize_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lStreamsize_->setMinimumWidth(110);
    streamRow->addWidget(nameCaption);
    streamRow->addWidget(lStreamname_);
    streamRow->addWidget(sizeCaption);
    streamRow->addWidget(lStreamsize_);
    streamRow->addSpacing(16);
    bPlay_ = new QPushButton("Pla&y");
    bPlay_->setObjectName("bPlay");
    bPlay_->setToolTip("Play the m2ts file");
    bSavePES_ = new QPushButton("Save P&ID");
    bSavePES_->setObjectName("bSavePES");
    bSavePES_->setToolTip("Save the selected PID");
    bSaveAll_ = new QPushButton("Save all");
    bSaveAll_->setObjectName("bSaveAll");
    bSaveAll_->setToolTip("Save every stream of the clip in one pass");
    bLoadToMenu_ = new QPushButton("-> M&enu");
    bLoadToMenu_->setObjectName("bLoadToMenu");
    bLoadToMenu_->setToolTip("Load to Menu");
    for (auto* b : {bPlay_, bSavePES_, bSaveAll_, bLoadToMenu_}) {
        b->setEnabled(false);
        streamRow->addWidget(b);
    }
    streamRow->addStretch(1);
    v->addLayout(streamRow);

    // The models exist before the grids because addGrid binds each grid to its model. The tab is
    // the parent of all six models.
    atcDeltaModel_ = new TextGridModel(kATCdeltaGridHeader, this);
    fontModel_ = new TextGridModel(kFontFileGridHeader, this);
    sequenceModel_ = new TextGridModel(kSequenceGridHeader, this);
    stcModel_ = new TextGridModel(kSTCGridHeader, this);
    programModel_ = new TextGridModel(kProgramGridHeader, this);
    epMapModel_ = new TextGridModel(kEPmapGridHeader, this);

    auto* left = new QWidget;
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    sgATCdelta_ = addGrid(left, "sgATCdelta", "ATC_delta_entries", atcDeltaModel_);
    lv->addWidget(group("ATC_delta_entries", sgATCdelta_));
    sgFontFiles_ = addGrid(left, "sgFontFiles", "Font files", fontModel_);
    pFontFiles_ = group("Font files", sgFontFiles_);
    pFontFiles_->setObjectName("pFontFiles");
    // The font-file panel starts hidden, and showClip shows it only when showsFontFiles says so
    // for the clip.
    pFontFiles_->hide();
    lv->addWidget(pFontFiles_);
    sgSequence_ = addGrid(left, "sgSequence", "SequenceInfo", sequenceModel_);
    auto* sequenceBox = new QWidget;
    auto* sv = new QVBoxLayout(sequenceBox);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(sgSequence_);
    sgSTCseq_ = addGrid(left, "sgSTCseq", "STC sequences", stcModel_);
    pSTCseq_ = new QWidget;
    pSTCseq_->setObjectName("pSTCseq");
    auto* stcLayout = new QVBoxLayout(pSTCseq_);
    stcLayout->setContentsMargins(0, 0, 0, 0);
    stcLayout->addWidget(sgSTCseq_);
    // The STC panel sits under the sequence grid inside the SequenceInfo box, and stays hidden
    // until showClip decides with showsSTCSequences.
    pSTCseq_->hide();
    sv->addWidget(pSTCseq_);
    // Stretch 1 gives SequenceInfo the spare height of the left column.
    lv->addWidget(group("SequenceInfo", sequenceBox), 1);

    auto* right = new QWidget;
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    sgCI_ = addGrid(right, "sgCI", "ProgramInfo (Double click to play the m2ts file)", programModel_);
    // Several rows may be saved in one pass.
    sgCI_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // ProgramInfo and CPI share the right column's height in a 3:2 ratio.
    rv->addWidget(group("ProgramInfo", sgCI_), 3);
    sgEPmap_ = addGrid(right, "sgEPmap", "CPI", epMapModel_);
    rv->addWidget(group("CPI", sgEPmap_), 2);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(right);
    // The splitter gives the right side 3 parts of the width for every 2 on the left.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    v->addWidget(split, 1);

    auto* extRow = new QHBoxLayout;
    const auto ext = addExtensionDataRow(extRow, "lCIExtdat", "bCIExtDat", "Edit the ExtensionData() of the clip");
    lCIExtdat_ = ext.caption;
    bCIExtDat_ = ext.edit;
    extRow->addStretch(1);
    v->addLayout(extRow);

    connect(bReadCI_, &QPushButton::clicked, this, &ClipinfTab::bReadCIClick);
    // Picking a clip reads it at once only when an autoRead callback is set and returns true.
    // Otherwise the Read button is needed.
    connect(cbClipinf_, &QComboBox::activated, this, [this] {
        if (autoRead_ && autoRead_()) bReadCIClick();
    });
    connect(bPlay_, &QPushButton::clicked, this, &ClipinfTab::bPlayClick);
    connect(bCIExtDat_, &QPushButton::clicked, this, &ClipinfTab::bCIExtDatClick);
    connect(bSavePES_, &QPushButton::clicked, this, &ClipinfTab::bSavePESClick);
    connect(bSaveAll_, &QPushButton::clicked, this, &ClipinfTab::bSaveAllClick);
    connect(sgCI_, &QTableView::clicked, this, &ClipinfTab::sgCIClick);
    // The keyboard moves the selection as well as the mouse: "-> Menu" follows both.
    connect(sgCI_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ClipinfTab::sgCIClick);
    // Ctrl- or shift-clicks can change the selection without moving the current row, so this
    // connection makes "-> Menu" look at those changes too.
    connect(sgCI_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClipinfTab::sgCIClick);
    connect(sgCI_, &QTableView::doubleClicked, this, &ClipinfTab::sgCIDblClick);
    connect(bLoadToMenu_, &QPushButton::clicked, this, &ClipinfTab::bLoadToMenuClick);
    // The tab starts empty: all grids disabled, all action buttons off, and no clip held.
    resetViews();
}

// makeGrid builds the view. Columns size to their contents, and the last column stretches to fill
// the rest of the width.
QTableView* ClipinfTab::addGrid(QWidget* parent, const char* name, const char* hint, TextGridModel* model) {
    auto* grid = makeGrid(name, hint, model, parent);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Clears all six models and disables their grids, hides both optional panels, and drops the held
// clip, its name and its not-saveable reason. The list, the Read button and saving_ keep their
// state.
void ClipinfTab::resetViews() {
    for (auto* model : {atcDeltaModel_, fontModel_, sequenceModel_, stcModel_, programModel_, epMapModel_}) model->reset();
    for (auto* grid : {sgATCdelta_, sgFontFiles_, sgSequence_, sgSTCseq_, sgCI_, sgEPmap_}) setGridEnabled(grid, false);
    pFontFiles_->hide();
    pSTCseq_->hide();
    clip_.reset();
    clipName_.clear();
    notSaveable_.reset();
    streamUsable_ = false;
    lStreamname_->setText("-");
    lStreamsize_->clear();
    lCIExtdat_->clear();
    cbApplitype_->setCurrentIndex(-1);
    cbisATCdelta_->setChecked(false);
    ieRecRate_->clear();
    iePackets_->clear();
    for (auto* b : {bPlay_, bSavePES_, bSaveAll_, bLoadToMenu_, bCIExtDat_}) b->setEnabled(false);
}

// Replaces the list's entries but reads nothing. The first entry is selected when there is one; an
// empty list has no selection.
void ClipinfTab::setClips(const std::vector<std::string>& names) {
    cbClipinf_->clear();
    for (const auto& n : names) cbClipinf_->addItem(q(n));
    if (cbClipinf_->count() > 0) cbClipinf_->setCurrentIndex(0);
}

void ClipinfTab::setListEnabled(bool enabled) {
    cbClipinf_->setEnabled(enabled);
    bReadCI_->setEnabled(enabled);
}

bool ClipinfTab::selectClip(const QString& name) {
    // findText gives -1 on a miss, and setCurrentIndex(-1) clears the list's selection.
    const int at = cbClipinf_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbClipinf_->setCurrentIndex(at);
    return at >= 0;
}

// The pointer is not owned by the tab. A new disc makes the held clip meaningless, so all views
// are reset.
void ClipinfTab::setDisc(const LoadedDisc* disc) {
    disc_ = disc;
    resetViews();
}

void ClipinfTab::setExtractionOptions(std::function<ExtractionOptions()> options, std::function<QString()> workDir) {
    extractionOptions_ = std::move(options);
    workDir_ = std::move(workDir);
}

QString ClipinfTab::currentName() const { return cbClipinf_->currentText(); }

// Dereferences disc_, so callers must check it first. streamUsable_, set here, gates Play, Save
// PID, Save all and "-> Menu".
void ClipinfTab::showStreamLabels(const std::string& clipName) {
    const ClipStreamLabels labels = clipStreamLabels(*disc_, clipName);
    lStreamname_->setText(q(labels.name));
    lStreamsize_->setText(q(labels.size));
    // A missing stream reads in the grey of an inactive caption.
    lStreamname_->setEnabled(!labels.missing);
    lStreamsize_->setEnabled(!labels.missing);
    streamUsable_ = labels.usable;
}

void ClipinfTab::bReadCIClick() {
    const std::string name = currentName().toStdString();
    // With no disc or no selected name there is nothing to read.
    if (!disc_ || name.empty()) return;
    // The guard is asked only when a named clip is already held. When it answers false, the list's
    // change signals are blocked while the held name is put back.
    if (readGuard_ && clip_ && !clipName_.empty() && !readGuard_(clipName_)) {
        // The held clip stays: so does its name in the list.
        const QSignalBlocker quiet(cbClipinf_);
        cbClipinf_->setCurrentText(q(clipName_));
        return;
    }
    // The labels come first so streamUsable_ is current before the buttons below are enabled. They
    // are also shown when the read fails.
    showStreamLabels(name);
    auto read = readClipOf(*disc_, name, log_);
    if (read) {
        clip_ = std::move(read->model);
        clipName_ = name;
        // A truncated read takes precedence over an unwritable one. Either reason blocks canSave
        // and clpisave.
        notSaveable_ = read->truncated ? read->truncated : read->unwritable;
        showClip(*clip_);
        sgCI_->setEnabled(true);
        bCIExtDat_->setEnabled(true);
        bPlay_->setEnabled(streamUsable_);
        // The Save buttons also stay off while an extraction elsewhere is running (saving_).
        bSavePES_->setEnabled(streamUsable_ && !saving_);
        bSaveAll_->setEnabled(streamUsable_ && !saving_);
        if (!read->truncated) log_.slogR();
        emit clipRead();
    } else {
        // The grids of the clip read before would pass for this one's.
        resetViews();
        // resetViews cleared the labels, so they are shown again for the clip that failed.
        showStreamLabels(name);
    }
    // showClip's selectRow(0) may already have enabled "-> Menu" through sgCIClick. This line
    // turns it off again, so after a read it stays off until the selection moves.
    bLoadToMenu_->setEnabled(false);
    cbClipinf_->setFocus();
    // Emitted after both a success and a failure, because what Save may do can change either way.
    emit clipChanged();
}

void ClipinfTab::showMissingClip(const QString& name) {
    resetViews();
    log_.erlog(missingClipMessage(name.toStdString()));
}

// Each grid either gets its rows and is enabled, or, when it has no rows, is reset and disabled.
// The two optional panels are shown by their own tests, whatever their grids hold.
void ClipinfTab::showClip(const TCLPI& clip) {
    selectIndex(cbApplitype_, clip.ClipInfo.application_type);
    cbisATCdelta_->setChecked(clip.ClipInfo.is_ATC_delta == 1);
    ieRecRate_->setText(QString::number(clip.ClipInfo.TS_recording_rate));
    iePackets_->setText(QString::number(clip.ClipInfo.number_of_source_packets));

    auto fill = [](TextGridModel* model, QTableView* grid, const GridText& text) {
        if (text.rows.empty()) {
            model->reset();
            setGridEnabled(grid, false);
        } else {
            model->setRows(text.rows);
            setGridEnabled(grid, true);
        }
    };
    fill(atcDeltaModel_, sgATCdelta_, atcDeltaGrid(clip));
    pFontFiles_->setVisible(showsFontFiles(clip));
    fill(fontModel_, sgFontFiles_, fontFileGrid(clip));
    fill(sequenceModel_, sgSequence_, sequenceGrid(clip));
    fill(stcModel_, sgSTCseq_, stcGrid(clip));
    pSTCseq_->setVisible(showsSTCSequences(clip));
    fill(programModel_, sgCI_, programGrid(clip));
    fill(epMapModel_, sgEPmap_, epMapGrid(clip));
    lCIExtdat_->setText(q(ExtDatCap(clip.extension)));
    // Selecting the first row fires the selection signals, so sgCIClick judges "-> Menu" for that
    // stream.
    if (programModel_->rowCount() > 0) sgCI_->selectRow(0);
}

std::optional<ProgramRow> ClipinfTab::selectedProgramRow() const {
    // Uses the first row of the selection when there is one, else the current row. With neither,
    // the row is -1, which programRow rejects.
    const auto rows = sgCI_->selectionModel() ? sgCI_->selectionModel()->selectedRows() : QModelIndexList{};
    return programRow(rows.isEmpty() ? sgCI_->currentIndex().row() : rows.front().row());
}

std::optional<ProgramRow> ClipinfTab::programRow(int row) const {
    // Gives no row when no clip is held, the model is reset, or the row is out of range.
    if (!clip_ || programModel_->isReset() || row < 0 || row >= programModel_->rowCount()) return std::nullopt;
    // Cells 1 to 3 fill the ProgramRow in member order. A row whose pid cell is empty gives
    // nothing, so Save all skips it.
    ProgramRow r{programModel_->cell(row, 1).toStdString(), programModel_->cell(row, 2).toStdString(),
                 programModel_->cell(row, 3).toStdString()};
    if (r.pid.empty()) return std::nullopt;
    return r;
}

void ClipinfTab::sgCIClick() {
    const auto row = selectedProgramRow();
    // "-> Menu" is enabled only for a selected row whose PID passes isIgPid, and only when the
    // stream file is usable.
    bLoadToMenu_->setEnabled(row && streamUsable_ && isIgPid(pidOfCell(row->pid)));
}

bool ClipinfTab::canLoadToMenu() const { return bLoadToMenu_->isEnabled(); }

void ClipinfTab::bLoadToMenuClick() {
    const auto row = selectedProgramRow();
    if (!disc_ || !clip_ || !row) return;
    // The labels are looked up again for the held clip's name, not the list's text. The PID cell's
    // number is passed as an int.
    const ClipStreamLabels labels = clipStreamLabels(*disc_, clipName_);
    emit menuLoadRequested(q(clipStreamPath(*disc_, clipName_).string()), q(labels.name), static_cast<int>(pidOfCell(row->pid)));
}

void ClipinfTab::sgCIDblClick() {
    // A double click does nothing while Play is off. A row whose pid cell reads exactly "1400"
    // goes to the menu load instead of playback.
    if (!bPlay_->isEnabled()) return;
    const auto row = selectedProgramRow();
    if (row && row->pid == "1400") {
        bLoadToMenuClick();
        return;
    }
    if (streamUsable_) bPlayClick();
}

void ClipinfTab::bPlayClick() {
    // Plays the held clip's stream file, whatever the list now selects.
    if (!disc_ || clipName_.empty()) return;
    emit playRequested(q(clipStreamPath(*disc_, clipName_).string()));
}

void ClipinfTab::bSavePESClick() {
    QList<int> selected;
    if (sgCI_->selectionModel()) {
        for (const auto& index : sgCI_->selectionModel()->selectedRows()) selected << index.row();
    }
    // With no selected rows the current row is used. A -1 row is later dropped by programRow.
    if (selected.isEmpty()) selected << sgCI_->currentIndex().row();
    std::sort(selected.begin(), selected.end());  // grid order, whatever the order of clicks
    std::vector<ProgramRow> rows;
    for (const int row : selected) {
        if (auto r = programRow(row)) rows.push_back(*r);
    }
    requestExtraction(rows);
}

void ClipinfTab::bSaveAllClick() {
    std::vector<ProgramRow> rows;
    // Every ProgramInfo row in grid order; rows that programRow rejects are skipped.
    for (int row = 0; row < programModel_->rowCount(); ++row) {
        if (auto r = programRow(row)) rows.push_back(*r);
    }
    requestExtraction(rows);
}

void ClipinfTab::requestExtraction(const std::vector<ProgramRow>& rows) {
    // Does nothing with no disc or clip, an unusable stream, an extraction in progress, or no
    // rows.
    if (!disc_ || !clip_ || !streamUsable_ || saving_ || rows.empty()) return;
    std::vector<ExtractionRequest> requests;
    for (const auto& row : rows) {
        ExtractionRequest request;
        request.streamFile = clipStreamPath(*disc_, clipName_);
        request.clipName = clipName_;
        request.row = row;
        // Each request reads the callbacks anew. Without a workDir callback the output folder is
        // an empty string.
        request.outputFolder = workDir_ ? workDir_().toStdString() : std::string{};
        if (extractionOptions_) request.options = extractionOptions_();
        requests.push_back(std::move(request));
    }
    emit extractionRequested(requests);
}

void ClipinfTab::setSaving(bool saving) {
    // The Save buttons are enabled only when not saving, a clip is held and its stream is usable.
    saving_ = saving;
    bSavePES_->setEnabled(!saving && clip_ && streamUsable_);
    bSaveAll_->setEnabled(!saving && clip_ && streamUsable_);
}

void ClipinfTab::bCIExtDatClick() {
    if (!clip_ || !bCIExtDat_->isEnabled()) return;
    // The dialog edits a copy of the block. The held clip changes only if the dialog is accepted
    // and replaceExtensionData succeeds.
    TExtensionData block = clip_->extension;
    const QString workDir = workDir_ ? workDir_() : QString();
    if (!editExtensionData(this, q(clipName_ + ".clpi"), block, workDir, &log_)) return;
    if (!replaceExtensionData(*clip_, block)) return;
    lCIExtdat_->setText(q(ExtDatCap(clip_->extension)));
    // typing is false: this edit is recorded as one whole step.
    emit modelsEdited(q("Replace ExtensionData of " + clipName_ + ".clpi"), false);
    emit clipChanged();
}

void ClipinfTab::holdModel(const std::string& name, const TCLPI& model) {
    // When another clip, or none, is held, the named clip is first selected and read from its
    // file. If it is not listed or its read fails, the model is not taken.
    if (name != clipName_ || !clip_) {
        // The guard is taken out and nulled in one step, so the read asks no question, and it is
        // restored right after.
        const auto guard = std::exchange(readGuard_, nullptr);
        if (selectClip(q(name))) bReadCIClick();
        readGuard_ = guard;
        if (clipName_ != name || !clip_) return;
    }
    // The given model replaces the one just read. notSaveable_ from that read is kept.
    clip_ = model;
    showClip(*clip_);
    emit clipChanged();
}

bool ClipinfTab::clpisave(const SaveOptions& options, const std::string& bdmvFolder) {
    // Refuses when no clip is held or it was not read whole. It logs the held name, or the list's
    // text when none is held, and then the reason when a clip is held.
    if (!clip_ || notSaveable_) {
        // Writing a model that lacks part of the file would lose that part.
        log_.log(clipNotReadLine(clipName_.empty() ? currentName().toStdString() : clipName_));
        if (clip_) log_.log(notSaveable_->describe());
        return false;
    }
    const std::string fileName = clipName_ + ".clpi";
    auto bytes = writeClip(*clip_);
    // Serializing can fail before any file is touched. In that case the error flag is cleared and
    // the usual "Saving" line and the reason are logged.
    if (!bytes) {
        // The same lines as a save that fails later: the announcement, then the reason.
        log_.clearErrorFlag();
        log_.dlog0("Saving " + fileName);
        log_.erlog(bytes.error().message);
        return false;
    }
    const std::filesystem::path bdmv(bdmvFolder);
    // Writes the bytes to <bdmvFolder>/CLIPINF/<clip>.clpi through saveDiscFile under the given
    // save options.
    return saveDiscFile(log_, options, {bdmv / "CLIPINF", fileName, bdmv, false}, *bytes);
}

}  // namespace navelo::ui
