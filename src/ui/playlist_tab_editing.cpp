// The PlayList tab's editing: fields, cells and buttons that change the
// PlayList held, the marks, STN entries and SubPaths inserted and deleted,
// chapter files, and the grids' edit mode.
#include "ui/playlist_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>

#include "core/field_reader.h"
#include "core/text.h"
#include "playlist/appinfo_editing.h"
#include "playlist/chapter_files.h"
#include "core/code_tables.h"
#include "ui/dialog_folders.h"
#include "ui/edit_history.h"
#include "disc/playlist_reading.h"
#include "playlist/extension_data_editing.h"
#include "playlist/mark_editing.h"
#include "playlist/playitem_editing.h"
#include "playlist/playlist_file.h"
#include "playlist/stn_editing.h"
#include "ui/extension_data_dialog.h"
#include "ui/playlist_tab_parts.h"
#include "ui/grid_models.h"
#include "ui/widgets.h"

namespace navelo::ui {

namespace fs = std::filesystem;
using namespace playlist_tab_parts;

// Refreshes the stream editors for the selected stream. It reads the current PlayItem row and
// stream row and asks showStream for a view of that stream. It hides every editor when either grid
// is reset, has no current row, or the view comes back not shown. Otherwise it enables all twelve
// editors, shows each field the view marks as shown, and selects or writes the stream's values
// into those fields.
void PlaylistTab::sgStreamEntryClick() {
    const int playItem = currentRow(sgPLitem_);
    const int row = currentRow(sgStreamEntry_);
    if (playItems_->isReset() || streamEntries_->isReset() || playItem < 0 || row < 0) {
        hideStreamEditors();
        return;
    }
    // The StreamRef is built from the PlayItem row, the kind of the selected STN column and the
    // stream row; both rows were checked to be non-negative above, so the casts to size_t cannot
    // wrap.
    const StreamEditorView v =
        showStream(model_, {static_cast<std::size_t>(playItem), selectedKind(), static_cast<std::size_t>(row)});
    if (!v.shown) {
        hideStreamEditors();
        return;
    }
    // A hint function that returns no text leaves the widget's previous tooltip in place instead
    // of clearing it.
    auto hint = [](QWidget* w, std::optional<std::string_view> text) {
        if (text) w->setToolTip(q(*text));
    };
    // hideStreamEditors only hides these widgets, so they are enabled again here before the view
    // decides which ones are visible.
    for (QWidget* w : std::initializer_list<QWidget*>{coEntryType_, heMainPID_, ieSubPath_, ieSubClip_, heSubPID_, coVideo_, coResol_,
                                                      coFrmRate_, coAudio_, coAuType_, coFreq_, coLang_}) {
        w->setEnabled(true);
    }
    coEntryType_->show();
    selectIndex(coEntryType_, v.entryTypeIndex);
    hint(coEntryType_, setenthint(coEntryType_->currentIndex()));
    heMainPID_->setVisible(v.mainPidShown);
    // The PID fields hold up to four hex digits, matching the validators set in connectEditors;
    // the text is written even when the field is hidden.
    heMainPID_->setText(q(hexUpper(v.mainPid, 4)));
    ieSubPath_->setVisible(v.subPathShown);
    ieSubPath_->setText(QString::number(v.subPath));
    ieSubClip_->setVisible(v.subClipShown);
    ieSubClip_->setText(QString::number(v.subClip));
    heSubPID_->setVisible(v.subPidShown);
    heSubPID_->setText(q(hexUpper(v.subPid, 4)));

    // The video combo boxes are shown and hidden as one group, and so are the audio combo boxes,
    // each following a single flag of the view.
    for (QWidget* w : {coVideo_, coResol_, coFrmRate_}) w->setVisible(v.videoShown);
    if (v.videoShown) {
        // Coding types without an item leave the list as it was.
        if (v.videoCodingIndex) coVideo_->setCurrentIndex(*v.videoCodingIndex);
        hint(coVideo_, setvidhint(coVideo_->currentIndex()));
        selectIndex(coResol_, v.videoFormatIndex);
        selectIndex(coFrmRate_, v.frameRateIndex);
    }
    for (QWidget* w : {coAudio_, coAuType_, coFreq_}) w->setVisible(v.audioShown);
    if (v.audioShown) {
        selectIndex(coAudio_, v.audioCodingIndex);
        hint(coAudio_, setaudhint(coAudio_->currentIndex()));
        selectIndex(coAuType_, v.presentationIndex);
        hint(coAuType_, setautyhint(coAuType_->currentIndex()));
        selectIndex(coFreq_, v.frequencyIndex);
    }
    coLang_->setVisible(v.languageShown);
    if (v.languageShown) selectIndex(coLang_, v.languageIndex);
}

// Edits a copy of the ExtensionData block. If the dialog is cancelled or replaceExtensionData
// refuses the result, model_ stays untouched and no edit is recorded. The guard on the button's
// enabled state also covers calls that do not come from a click.
void PlaylistTab::bMExtDatEditClick() {
    if (!bMExtDatEdit_->isEnabled()) return;
    TExtensionData block = model_.ExtensionData;
    const QString caption = currentName() + ".mpls";
    // workDir_ is optional; when it is not set, the dialog gets an empty folder.
    if (!editExtensionData(this, caption, block, workDir_ ? workDir_() : QString(), &log_)) return;
    if (!replaceExtensionData(model_, block)) return;
    lMExtDat_->setText(q(extensionDataCaption(model_)));
    edited("Replace ExtensionData of " + caption);
}

// Whole only when the selected name is non-empty, equals the name of the PlayList held in model_,
// and is not the name whose read failed. For example, with "00001" held and "00002" selected, the
// result is NotRead.
ReadState PlaylistTab::selectedReadState() const {
    const std::string name = currentName().toStdString();
    return !name.empty() && name == heldName_ && name != failedName_ ? ReadState::Whole : ReadState::NotRead;
}

// Saves under the name currently selected in the tab, which may differ from the held PlayList;
// selectedReadState tells mayBeSaved whether the two match.
bool PlaylistTab::plsave(const SaveOptions& options, const std::string& bdmvFolder) {
    return saveAs(currentName().toStdString(), selectedReadState(), options, bdmvFolder);
}

// Saves under the held PlayList's own name, whatever is selected, so the state depends only on
// heldName_ and failedName_.
bool PlaylistTab::saveHeld(const SaveOptions& options, const std::string& bdmvFolder) {
    const ReadState state = !heldName_.empty() && heldName_ != failedName_ ? ReadState::Whole : ReadState::NotRead;
    return saveAs(heldName_, state, options, bdmvFolder);
}

// Checks the name and PlayItems, then lets mayBeSaved refuse the save. It serializes model_ before
// anything touches the disk, so a model that cannot be written never creates or replaces a file.
// The file goes to <bdmvFolder>/PLAYLIST/<name>.mpls.
bool PlaylistTab::saveAs(const std::string& name, ReadState state, const SaveOptions& options, const std::string& bdmvFolder) {
    if (name.empty() || !hasPlayItems()) return false;
    // The held PlayList written over a file it was not read from would replace that file.
    if (!mayBeSaved(log_, name + ".mpls", state)) return false;
    auto bytes = writePlayList(model_);
    if (!bytes) {
        // The same lines as a save that fails later: the announcement, then the reason.
        log_.clearErrorFlag();
        log_.dlog0(savingPlayListMessage(name));
        log_.erlog(bytes.error().message);
        return false;
    }
    // For example, bdmvFolder "D:/BDMV" and name "00001" give the folder "D:/BDMV/PLAYLIST" and
    // the file "00001.mpls".
    const fs::path folder = fs::path(bdmvFolder) / "PLAYLIST";
    return saveDiscFile(log_, options, {folder, name + ".mpls", fs::path(bdmvFolder), false}, *bytes);
}

// Hides the same twelve widgets that sgStreamEntryClick enables; their contents and enabled state
// are left as they were.
void PlaylistTab::hideStreamEditors() {
    for (QWidget* w : std::initializer_list<QWidget*>{coEntryType_, heMainPID_, ieSubPath_, ieSubClip_, heSubPID_, coVideo_, coResol_,
                                                      coFrmRate_, coAudio_, coAuType_, coFreq_, coLang_}) {
        w->hide();
    }
}

// Reports a finished change as the signal modelsEdited. typing is true for changes made keystroke
// by keystroke in a line edit and false for single actions such as a click or a combo box choice.
void PlaylistTab::edited(const QString& what, bool typing) { emit modelsEdited(what, typing); }

// Sets the enabled state of the editors from what model_ holds. The AppInfoPlayList editors and
// chapter loading need PlayItems. The mark field editors, mark deletion and chapter saving also
// need at least one mark. Insertion of marks and SubPaths stops at kMaxMarks and kMaxSubPaths.
void PlaylistTab::enableEditors() {
    const bool held = hasPlayItems();
    for (QWidget* w : std::initializer_list<QWidget*>{cbAIpbt_, ieAIpbc_, cbAIRA_, cbAIBM_, cbAIAM_, heAIUO_, heAIUO2_, cbUO2_30_}) {
        w->setEnabled(held);
    }
    for (QCheckBox* c : cbUO_) c->setEnabled(held);
    const bool marks = held && !model_.PlayListMark.marks.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{cmPLMtype_, iePLMPI_, iePLMhour_, iePLMmin_, iePLMsec_, iePLMms_, bbPLMdel_, bbSaveChap_}) {
        w->setEnabled(marks);
    }
    bbPLMins_->setEnabled(held && model_.PlayListMark.marks.size() < kMaxMarks);
    bbLoadChap_->setEnabled(held);
    const bool subPaths = held && !model_.PlayList.SubPaths.empty();
    bbSPins_->setEnabled(held && model_.PlayList.SubPaths.size() < kMaxSubPaths);
    bbSPdel_->setEnabled(subPaths);
    cbSubPathType_->setEnabled(subPaths);
    // The repeat combo box is only ever disabled here; showSubPathEditor enables it from the
    // SubPath's view.
    if (!subPaths) cbSPrepeat_->setEnabled(false);
}

// Creates the validators and connects every editor's signals. Each handler first checks that there
// are PlayItems or a selected row, then calls an editing function on model_, redraws what changed,
// and reports through edited. Combo boxes listen to activated, which Qt emits only for a user's
// choice, so setting an index in code never edits the model.
void PlaylistTab::connectEditors() {
    // AppInfoPlayList
    auto* hex = new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,8}"), this);
    heAIUO_->setValidator(hex);
    heAIUO2_->setValidator(hex);
    heAIUO_->setMaxLength(8);
    heAIUO2_->setMaxLength(8);
    ieAIpbc_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), this));
    connect(cbAIpbt_, &QComboBox::activated, this, [this](int item) {
        if (hasPlayItems() && setPlaybackType(model_, item)) edited("Change playback type");
    });
    // textEdited fires only for the user's typing, not for setText, so rewriting fields in code
    // never loops back into an edit.
    connect(ieAIpbc_, &QLineEdit::textEdited, this, [this] {
        if (!hasPlayItems()) return;
        setPlaybackCount(model_, static_cast<std::uint16_t>(readDecimalLenient(text8(ieAIpbc_))));
        edited("Change playback count", true);
    });
    // Structured bindings cannot be captured by a lambda before C++20, so the flag is copied with
    // an init-capture.
    for (auto [box, flag] : {std::pair{cbAIRA_, AppInfoFlag::RandomAccess}, std::pair{cbAIAM_, AppInfoFlag::AudioMix},
                             std::pair{cbAIBM_, AppInfoFlag::BypassMixer}}) {
        connect(box, &QCheckBox::clicked, this, [this, flag = flag](bool on) {
            if (!hasPlayItems()) return;
            setAppInfoFlag(model_, flag, on);
            edited("Change AppInfoPlayList flags");
        });
    }
    // Both words are read leniently on each keystroke. Only the check boxes are refreshed, so the
    // text being typed stays as typed.
    auto uoTyped = [this] {
        if (!hasPlayItems()) return;
        setPlayListUOMask(model_, readHexLenient(text8(heAIUO_)), readHexLenient(text8(heAIUO2_)));
        showUOBoxes();
        edited("Change UO mask", true);
    };
    connect(heAIUO_, &QLineEdit::textEdited, this, uoTyped);
    connect(heAIUO2_, &QLineEdit::textEdited, this, uoTyped);
    // When the second word is left after typing, leavePlayListUOWord2 gives the word kept in the
    // model. The field is rewritten with it, and an edit is recorded only if the word differs from
    // before. typedAndLeft clears the modified flag, so the second editingFinished that Qt emits
    // (Enter, then focus loss) does nothing.
    connect(heAIUO2_, &QLineEdit::editingFinished, this, [this] {
        if (!typedAndLeft(heAIUO2_) || !hasPlayItems()) return;
        const std::uint32_t before = model_.AppInfoPlayList.UO_mask_table.word2;
        const std::uint32_t word2 = leavePlayListUOWord2(model_);
        setTextIfDifferent(heAIUO2_, hexField8(word2));
        showUOBoxes();
        if (word2 != before) edited("Change UO mask", true);
    });
    // Each box captures its bit number. setPlayListUOBit returning false (no change) records
    // nothing; otherwise both hex fields are rewritten from the model.
    for (int bit = 0; bit < 32; ++bit) {
        connect(cbUO_[static_cast<std::size_t>(bit)], &QCheckBox::clicked, this, [this, bit](bool on) {
            if (!hasPlayItems() || !setPlayListUOBit(model_, bit, on)) return;
            showUOFields();
            edited("Change UO mask");
        });
    }
    connect(cbUO2_30_, &QCheckBox::clicked, this, [this](bool on) {
        if (!hasPlayItems()) return;
        setPlayListUOWord2Bit30(model_, on);
        showUOFields();
        edited("Change UO mask");
    });
    // Enter moves focus to the AppInfoPlayList group, so the field loses focus like any other
    // departure.
    for (QLineEdit* e : {heAIUO_, heAIUO2_, ieAIpbc_}) {
        connect(e, &QLineEdit::returnPressed, this, [this] { cbAIpbt_->parentWidget()->setFocus(); });
    }

    // PlayListMarks
    connect(bbPLMins_, &QToolButton::clicked, this, &PlaylistTab::insertMark);
    connect(bbPLMdel_, &QToolButton::clicked, this, &PlaylistTab::deleteMarks);
    connect(bbLoadChap_, &QToolButton::clicked, this, &PlaylistTab::loadChapterClick);
    connect(bbSaveChap_, &QToolButton::clicked, this, &PlaylistTab::saveChapterClick);
    // An optional minus sign and up to nine digits. The same validator is shared by the mark
    // fields and the SubPath and SubClip id fields; the editing functions decide which numbers
    // they accept.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,9}"), this);
    for (QLineEdit* e : {iePLMPI_, iePLMhour_, iePLMmin_, iePLMsec_, iePLMms_}) e->setValidator(digits);
    connect(cmPLMtype_, &QComboBox::activated, this, [this](int item) {
        const int row = markRow();
        // setMarkType returns false when nothing changes, and then the row is neither redrawn nor
        // reported.
        if (row >= 0 && setMarkType(model_, static_cast<std::size_t>(row), item)) {
            redrawMark(row);
            edited(QStringLiteral("Change mark %1 type").arg(row));
        }
    });
    connect(iePLMPI_, &QLineEdit::textEdited, this, [this] {
        const int row = markRow();
        if (row >= 0 && setMarkPlayItem(model_, static_cast<std::size_t>(row), readDecimalLenient(text8(iePLMPI_)))) {
            redrawMark(row);
            edited(QStringLiteral("Change mark %1 PlayItem").arg(row), true);
        }
    });
    // The hour field takes effect on every keystroke, while all four time fields take effect when
    // left; both paths go through markTimeLeft.
    connect(iePLMhour_, &QLineEdit::textEdited, this, &PlaylistTab::markTimeLeft);
    for (QLineEdit* e : {iePLMhour_, iePLMmin_, iePLMsec_, iePLMms_}) {
        connect(e, &QLineEdit::editingFinished, this, &PlaylistTab::markTimeLeft);
    }
    // Enter walks through the editor: PlayItem, hour, minute, second, millisecond, type.
    const std::array<QWidget*, 6> order{iePLMPI_, iePLMhour_, iePLMmin_, iePLMsec_, iePLMms_, cmPLMtype_};
    // The loop stops before the last element, so the type combo box only receives focus; the first
    // five entries are line edits, which makes the cast valid.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        connect(static_cast<QLineEdit*>(order[i]), &QLineEdit::returnPressed, this, [next = order[i + 1]] { next->setFocus(); });
    }

    // STN
    connect(bbInsSTN_, &QToolButton::clicked, this, &PlaylistTab::insertStream);
    connect(bbDelSTN_, &QToolButton::clicked, this, &PlaylistTab::deleteStream);
    // PIDs are 16-bit, hence at most four hex digits.
    heMainPID_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,4}"), this));
    heSubPID_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,4}"), this));
    ieSubPath_->setValidator(digits);
    ieSubClip_->setValidator(digits);
    using ListEdit = bool (*)(TMPLS&, const StreamRef&, int);
    for (auto [combo, edit] : {std::pair<QComboBox*, ListEdit>{coEntryType_, &setStreamEntryType}, {coVideo_, &setVideoCoding},
                               {coResol_, &setVideoFormat}, {coFrmRate_, &setFrameRate}, {coAudio_, &setAudioCoding},
                               {coAuType_, &setAudioPresentation}, {coFreq_, &setSamplingFrequency}, {coLang_, &setStreamLanguage}}) {
        connect(combo, &QComboBox::activated, this, [this, edit = edit](int item) {
            // Without a selected stream, selectedStream is empty and the choice is dropped.
            if (const auto ref = selectedStream()) streamEdited(edit(model_, *ref, item));
        });
    }
    // PID and id fields commit only when left after typing, not on each keystroke, since a partly
    // typed value would already change the stream.
    connect(heMainPID_, &QLineEdit::editingFinished, this, [this] {
        if (!typedAndLeft(heMainPID_)) return;
        if (const auto ref = selectedStream()) streamEdited(setStreamMainPid(model_, *ref, readHexLenient(text8(heMainPID_))));
    });
    connect(heSubPID_, &QLineEdit::editingFinished, this, [this] {
        if (!typedAndLeft(heSubPID_)) return;
        if (const auto ref = selectedStream()) streamEdited(setStreamSubPid(model_, *ref, readHexLenient(text8(heSubPID_))));
    });
    connect(ieSubPath_, &QLineEdit::editingFinished, this, [this] {
        if (!typedAndLeft(ieSubPath_)) return;
        if (const auto ref = selectedStream()) streamEdited(setStreamSubPathId(model_, *ref, readDecimalLenient(text8(ieSubPath_))));
    });
    connect(ieSubClip_, &QLineEdit::editingFinished, this, [this] {
        if (!typedAndLeft(ieSubClip_)) return;
        if (const auto ref = selectedStream()) streamEdited(setStreamSubClipId(model_, *ref, readDecimalLenient(text8(ieSubClip_))));
    });

    // SubPaths
    connect(bbSPins_, &QToolButton::clicked, this, &PlaylistTab::insertSubPath);
    connect(bbSPdel_, &QToolButton::clicked, this, &PlaylistTab::deleteSubPath);
    connect(cbSubPathType_, &QComboBox::activated, this, [this](int item) {
        const int row = currentRow(sgSubPath_);
        // selectedSubPath being non-null implies a current SubPath row, so row is not negative
        // when cast.
        if (!selectedSubPath() || !setSubPathType(model_, static_cast<std::size_t>(row), item)) return;
        subPaths_->setRow(row, subPathRow(static_cast<std::size_t>(row), model_.PlayList.SubPaths[static_cast<std::size_t>(row)]));
        // The editor is shown again because the change can alter the type's tooltip and whether
        // repeat can be chosen.
        showSubPathEditor();
        edited(QStringLiteral("Change SubPath %1").arg(row));
    });
    connect(cbSPrepeat_, &QComboBox::activated, this, [this](int item) {
        const int row = currentRow(sgSubPath_);
        if (!selectedSubPath() || !setSubPathRepeat(model_, static_cast<std::size_t>(row), item)) return;
        subPaths_->setRow(row, subPathRow(static_cast<std::size_t>(row), model_.PlayList.SubPaths[static_cast<std::size_t>(row)]));
        showSubPathEditor();
        edited(QStringLiteral("Change SubPath %1").arg(row));
    });

    // Keys of the grids
    for (QTableView* g : {sgPlayListMark_, sgStreamEntry_, sgSubPath_}) g->installEventFilter(this);
    // The same insert and delete functions are also attached to each grid as actions labelled with
    // their keys.
    addGridActions(sgPlayListMark_, {{"Insert mark", "Ins", [this] { insertMark(); }}, {"Delete marks", "Del", [this] { deleteMarks(); }}});
    addGridActions(sgStreamEntry_, {{"Insert stream", "Ins", [this] { insertStream(); }}, {"Delete stream", "Del", [this] { deleteStream(); }}});
    addGridActions(sgSubPath_, {{"Insert SubPath", "Ins", [this] { insertSubPath(); }}, {"Delete SubPath", "Del", [this] { deleteSubPath(); }}});

    // In-place editing and its switch
    cellModel(playItems_)->typed = [this](int row, int column, const QString& text) { playItemCellTyped(row, column, text); };
    cellModel(subPlayItems_)->typed = [this](int row, int column, const QString& text) { subPlayItemCellTyped(row, column, text); };
    // The delegate gives each cell editor the input mask that playItemEditMask or
    // subPlayItemEditMask returns for the column.
    sgPLitem_->setItemDelegate(new MaskDelegate(&playItemEditMask, sgPLitem_));
    sgSubPlayItem_->setItemDelegate(new MaskDelegate(&subPlayItemEditMask, sgSubPlayItem_));
    // A right click opens gridMenu, which switches the grid's edit mode.
    for (QTableView* g : {sgPLitem_, sgSubPlayItem_}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& at) { gridMenu(g, at); });
    }
}

// setTextIfDifferent skips identical text, because QLineEdit::setText moves the cursor to the end
// and resets the modified flag.
void PlaylistTab::showUOFields() {
    setTextIfDifferent(heAIUO_, hexField8(model_.AppInfoPlayList.UO_mask_table.word1));
    setTextIfDifferent(heAIUO2_, hexField8(model_.AppInfoPlayList.UO_mask_table.word2));
    showUOBoxes();
}

void PlaylistTab::showUOBoxes() {
    // uoCheckBoxes turns the mask table into one state per box of word1 plus the single box for
    // bit 30 of word2.
    const UOCheckBoxes boxes = uoCheckBoxes(model_.AppInfoPlayList.UO_mask_table);
    for (std::size_t bit = 0; bit < cbUO_.size(); ++bit) cbUO_[bit]->setChecked(boxes.word1[bit]);
    cbUO2_30_->setChecked(boxes.word2Bit30);
}

// ---- Marks ----

int PlaylistTab::markRow() const {
    // Returns -1 when the mark grid is reset, has no current row, or its row lies past the marks
    // in model_. For example, with 3 marks and current row 3, the result is -1.
    const int row = currentRow(sgPlayListMark_);
    if (marks_->isReset() || row < 0 || row >= static_cast<int>(model_.PlayListMark.marks.size())) return -1;
    return row;
}

void PlaylistTab::redrawMark(int row) {
    marks_->setRow(row, playListMarkRow(static_cast<std::size_t>(row), model_.PlayListMark.marks[static_cast<std::size_t>(row)]));
}

// Reads the four time fields leniently and hands them to setMarkTime, which returns the time to
// show or nothing when the mark cannot take it. The fields are rewritten with the returned parts
// and the grid row is redrawn. An edit is recorded only when mark_time_stamp actually changed.
void PlaylistTab::markTimeLeft() {
    const int row = markRow();
    if (row < 0) return;
    const MarkTimeFields typed{readDecimalLenient(text8(iePLMhour_)), readDecimalLenient(text8(iePLMmin_)),
                               readDecimalLenient(text8(iePLMsec_)), readDecimalLenient(text8(iePLMms_))};
    const std::uint32_t before = model_.PlayListMark.marks[static_cast<std::size_t>(row)].mark_time_stamp;
    const auto shown = setMarkTime(model_, static_cast<std::size_t>(row), typed);
    if (!shown) return;
    // The field being typed in keeps its text while it is still empty.
    if (!iePLMhour_->text().isEmpty() || !iePLMhour_->hasFocus()) setTextIfDifferent(iePLMhour_, QString::number(shown->hours));
    setTextIfDifferent(iePLMmin_, QString::number(shown->minutes));
    setTextIfDifferent(iePLMsec_, QString::number(shown->seconds));
    setTextIfDifferent(iePLMms_, QString::number(shown->milliseconds));
    redrawMark(row);
    if (model_.PlayListMark.marks[static_cast<std::size_t>(row)].mark_time_stamp != before) edited(QStringLiteral("Change mark %1 time").arg(row), true);
}

// Finds the position for the new mark: the highest selected row, else the current row, else none
// when the grid is reset or nothing is chosen. navelo::insertMark returns the new mark's row, or
// nothing when it inserts none.
void PlaylistTab::insertMark() {
    if (!hasPlayItems()) return;
    std::optional<std::size_t> last;
    if (!marks_->isReset()) {
        for (const QModelIndex& index : sgPlayListMark_->selectionModel()->selectedRows()) {
            // value_or(0) lets the first selected row start the maximum; rows 1 and 4 selected
            // give 4.
            last = std::max(last.value_or(0), static_cast<std::size_t>(index.row()));
        }
        if (!last && markRow() >= 0) last = static_cast<std::size_t>(markRow());
    }
    const auto row = navelo::insertMark(model_, last);
    if (!row) return;
    showMarks(static_cast<int>(*row));
    edited(QStringLiteral("Insert mark %1").arg(*row));
}

// Deletes every mark from the lowest to the highest selected row, so selecting rows 1 and 4
// deletes rows 1 through 4. With no selection, it deletes only the current row.
void PlaylistTab::deleteMarks() {
    if (marks_->isReset() || model_.PlayListMark.marks.empty()) return;
    int top = -1, bottom = -1;
    for (const QModelIndex& index : sgPlayListMark_->selectionModel()->selectedRows()) {
        top = top < 0 ? index.row() : std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    if (top < 0) top = bottom = markRow();
    if (top < 0) return;
    const auto deletion = navelo::deleteMarks(model_, static_cast<std::size_t>(top), static_cast<std::size_t>(bottom));
    if (!deletion) return;
    // The row to select afterwards comes from the deletion result, falling back to row 0.
    showMarks(deletion->selectRow ? static_cast<int>(*deletion->selectRow) : 0);
    edited("Delete " + rangeText("mark", top, bottom));
}

// ---- Chapter files ----

namespace {

// Maps the chapter format option's index: 1 gives Frame, 2 gives Time, and 0, any other index or
// an unset option give PTS.
ChapterFormat chapterFormatOf(const std::function<int()>& option) {
    const int item = option ? option() : 0;
    return item == 1 ? ChapterFormat::Frame : item == 2 ? ChapterFormat::Time : ChapterFormat::PTS;
}

// "Text|*.txt" as a file dialog filter.
QString dialogFilter(std::string_view filter) {
    // Only the first bar splits the text; a filter without a bar is used as it is.
    const auto bar = filter.find('|');
    if (bar == std::string_view::npos) return q(filter);
    return q(filter.substr(0, bar)) + " (" + q(filter.substr(bar + 1)) + ")";
}

}  // namespace

// Opens a chapter file and imports it into the marks. The folder tried first is workDir_, then
// folder_. dialogStartFolder may replace it with the folder remembered under kChapterFiles, and
// the proposed file name follows the PlayList name and chapter format. An empty path means the
// dialog was cancelled.
void PlaylistTab::loadChapterClick() {
    if (!hasPlayItems()) return;
    const QString work = workDir_ ? workDir_() : QString();
    const QString folder = !work.isEmpty() ? work : q(folder_ ? folder_() : std::string());
    const QString proposed = q(proposedChapterFileName(currentName().toStdString(), chapterFormatOf(chapterFormat_)));
    const QString start = dialogStartFolder(this, kChapterFiles, folder);
    const QString path = QFileDialog::getOpenFileName(this, q(kOpenChapterDialogTitle), QDir(start).filePath(proposed),
                                                      dialogFilter(kChapterFileFilter));
    if (path.isEmpty()) return;
    rememberDialogFolder(this, kChapterFiles, path);
    importChapters(path);
    sgPlayListMark_->setFocus();
}

// Saves the marks as a chapter file. The dialog starts in the remembered chapter folder or
// workDir_, and a name typed without a suffix gets ".txt" from the dialog.
void PlaylistTab::saveChapterClick() {
    if (!hasPlayItems()) return;
    const QString work = workDir_ ? workDir_() : QString();
    const QString proposed = q(proposedChapterFileName(currentName().toStdString(), chapterFormatOf(chapterFormat_)));
    QFileDialog dialog(this, q(kSaveChapterDialogTitle), dialogStartFolder(this, kChapterFiles, work), dialogFilter(kChapterFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    rememberDialogFolder(this, kChapterFiles, dialog.selectedFiles().front());
    exportChapters(dialog.selectedFiles().front());
    sgPlayListMark_->setFocus();
}

// On failure the reason is logged and false returned. A file with zero chapters counts as success
// but redraws nothing and records no edit. Otherwise the mark grid is refilled, keeping the
// current row or row 0.
bool PlaylistTab::importChapters(const QString& path) {
    if (!hasPlayItems()) return false;
    const auto imported = importChapterFile(model_, fs::path(path.toStdString()), chapterFormatOf(chapterFormat_), log_);
    if (!imported) {
        log_.erlog(imported.error().message);
        return false;
    }
    if (imported->chapters == 0) return true;
    showMarks(std::max(markRow(), 0));
    edited(QStringLiteral("Import chapters from %1").arg(QFileInfo(path).fileName()));
    return true;
}

// Writing chapters leaves model_ unchanged, so success is only logged and not reported as an edit.
bool PlaylistTab::exportChapters(const QString& path) {
    if (!hasPlayItems()) return false;
    const Status written = exportChapterFile(fs::path(path.toStdString()), model_, chapterFormatOf(chapterFormat_));
    if (!written) {
        log_.erlog(written.error().message);
        return false;
    }
    logWrittenFile(log_, path);
    return true;
}

// ---- STN ----

std::optional<StreamRef> PlaylistTab::selectedStream() const {
    // Empty when no PlayItem is selected, the stream grid is reset, or it has no current row. The
    // kind comes from the selected STN column.
    const int playItem = currentRow(sgPLitem_);
    const int row = currentRow(sgStreamEntry_);
    if (!selectedPlayItem() || streamEntries_->isReset() || row < 0) return std::nullopt;
    return StreamRef{static_cast<std::size_t>(playItem), selectedKind(), static_cast<std::size_t>(row)};
}

// Refills the STN count grid for the selected PlayItem under Filling, so its click handler does
// not run mid-fill. It puts the current cell on row 0 of the selected kind's column and runs
// sgSTNClick once explicitly. A selectRow above 0 and inside the refilled stream grid is then
// selected and shown the same way; other values leave the stream selection to sgSTNClick.
void PlaylistTab::showStn(int selectRow) {
    const TPlayItem* item = selectedPlayItem();
    if (!item) return;
    const int column = static_cast<int>(selectedKind());
    {
        const Filling filling(filling_);
        fillGrid(stnCounts_, sgSTN_, stnGrid(item->STN_table));
        sgSTN_->setCurrentIndex(stnCounts_->index(0, column));
    }
    sgSTNClick();
    if (selectRow > 0 && !streamEntries_->isReset() && selectRow < streamEntries_->rowCount()) {
        {
            const Filling filling(filling_);
            sgStreamEntry_->selectRow(selectRow);
        }
        sgStreamEntryClick();
    }
}

// Redraws the STN grids keeping the current stream row, then reports the change; unchanged streams
// cost nothing.
void PlaylistTab::streamEdited(bool changed) {
    if (!changed) return;
    showStn(currentRow(sgStreamEntry_));
    edited(QStringLiteral("Change stream %1 of PlayItem %2").arg(currentRow(sgStreamEntry_)).arg(currentRow(sgPLitem_)));
}

// Inserts after the current stream row, or without a position when the stream grid is reset or has
// no row. The PlayItem's grid row is redrawn because it is built from the PlayItem that now holds
// the new stream.
void PlaylistTab::insertStream() {
    if (!selectedPlayItem()) return;
    const int playItem = currentRow(sgPLitem_);
    const int row = currentRow(sgStreamEntry_);
    const std::optional<std::size_t> selected =
        streamEntries_->isReset() || row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
    const auto added = navelo::insertStream(model_, static_cast<std::size_t>(playItem), selectedKind(), selected);
    if (!added) return;
    playItems_->setRow(playItem, playItemRow(static_cast<std::size_t>(playItem), model_.PlayList.PlayItems[static_cast<std::size_t>(playItem)]));
    showStn(static_cast<int>(*added));
    edited(QStringLiteral("Insert stream %1 in PlayItem %2").arg(*added).arg(playItem));
}

// After deletion, the row to select comes from the result, falling back to 0.
void PlaylistTab::deleteStream() {
    const auto ref = selectedStream();
    if (!ref) return;
    const auto deletion = navelo::deleteStream(model_, *ref);
    if (!deletion) return;
    showStn(deletion->selectRow ? static_cast<int>(*deletion->selectRow) : 0);
    edited(QStringLiteral("Delete stream of PlayItem %1").arg(currentRow(sgPLitem_)));
}

// ---- SubPaths ----

void PlaylistTab::showSubPathEditor() {
    const TSubPath* path = selectedSubPath();
    enableEditors();
    if (!path) return;
    const auto view = showSubPath(model_, static_cast<std::size_t>(currentRow(sgSubPath_)));
    if (!view) return;
    selectIndex(cbSubPathType_, view->typeIndex);
    if (!view->typeHint.empty()) cbSubPathType_->setToolTip(q(view->typeHint));
    selectIndex(cbSPrepeat_, view->repeatIndex);
    cbSPrepeat_->setEnabled(view->repeatEnabled);
}

// Inserts after the current SubPath row, or without a position when the grid is reset or has no
// row; the inserted row is selected afterwards.
void PlaylistTab::insertSubPath() {
    if (!hasPlayItems()) return;
    const int row = currentRow(sgSubPath_);
    const std::optional<std::size_t> selected =
        subPaths_->isReset() || row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row));
    const auto added = navelo::insertSubPath(model_, selected);
    if (!added) return;
    showSubPaths(static_cast<int>(*added));
    edited(QStringLiteral("Insert SubPath %1").arg(*added));
}

// The deleted row's number goes into the edit text; selection moves to the result's row or 0.
void PlaylistTab::deleteSubPath() {
    const TSubPath* path = selectedSubPath();
    if (!path) return;
    const int row = currentRow(sgSubPath_);
    const auto deletion = navelo::deleteSubPath(model_, static_cast<std::size_t>(row));
    if (!deletion) return;
    showSubPaths(deletion->selectRow ? static_cast<int>(*deletion->selectRow) : 0);
    edited(QStringLiteral("Delete SubPath %1").arg(row));
}

// ---- In-place editing ----

void PlaylistTab::playItemCellTyped(int row, int column, const QString& text) {
    if (row < 0 || row >= static_cast<int>(model_.PlayList.PlayItems.size())) return;
    const YesNoAnswer ask = [this](InTimeQuestion question) {
        const QString message = q(inTimeQuestionText(question));
        if (answer_) return answer_(message);
        return QMessageBox::question(this, "Confirm", message, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    const auto edit = editPlayItemCell(model_, static_cast<std::size_t>(row), column, text.toStdString(), ask);
    const auto index = static_cast<std::size_t>(row);
    playItems_->setRow(row, playItemRow(index, model_.PlayList.PlayItems[index]));
    if (!edit) {
        QMessageBox::critical(this, "Navelo", q(edit.error().message));
        return;
    }
    if (edit->subPlayItemsMoved && selectedSubPath()) {
        const int subRow = currentRow(sgSubPlayItem_);
        fillGrid(subPlayItems_, sgSubPlayItem_, subPlayItemGrid(*selectedSubPath()));
        {
            const Filling filling(filling_);
            // Keeps the SubPlayItem row inside the refilled grid: row 5 with 3 rows becomes 2, and
            // -1 becomes 0.
            sgSubPlayItem_->selectRow(std::clamp(subRow, 0, subPlayItems_->rowCount() - 1));
        }
        sgSubPlayItemClick();
    }
    if (edit->marksMoved) showMarks(markRow());
    if (edit->changed) edited(QStringLiteral("Change PlayItem %1").arg(row));
}

// Applies text typed into a SubPlayItem cell of the selected SubPath. The row is always redrawn
// from the model, and the clip entries shown below are refreshed when the edit changed them.
void PlaylistTab::subPlayItemCellTyped(int row, int column, const QString& text) {
    const TSubPath* path = selectedSubPath();
    if (!path || row < 0 || row >= static_cast<int>(path->SubPlayItems.size())) return;
    const auto subPath = static_cast<std::size_t>(currentRow(sgSubPath_));
    const auto edit = editSubPlayItemCell(model_, subPath, static_cast<std::size_t>(row), column, text.toStdString());
    subPlayItems_->setRow(row, subPlayItemRow(static_cast<std::size_t>(row),
                                              model_.PlayList.SubPaths[subPath].SubPlayItems[static_cast<std::size_t>(row)]));
    if (edit.clipEntriesChanged) sgSubPlayItemClick();
    if (edit.changed) edited(QStringLiteral("Change SubPlayItem %1 of SubPath %2").arg(row).arg(subPath));
}

// Only the PlayItem and SubPlayItem grids have an edit mode; any other grid reports off.
bool PlaylistTab::editMode(const QTableView* grid) const {
    if (grid == sgPLitem_) return cellModel(playItems_)->editable;
    if (grid == sgSubPlayItem_) return cellModel(subPlayItems_)->editable;
    return false;
}

// Turns cell editing on or off for one of the two editable grids. On switches to cell selection
// and moves the current cell to column 1, since column 0 is never editable. Off switches back to
// whole-row selection and reselects the current row. Filling keeps both reselections from running
// click handlers.
void PlaylistTab::setEditMode(QTableView* grid, bool on) {
    CellEditModel* model = grid == sgPLitem_ ? cellModel(playItems_) : grid == sgSubPlayItem_ ? cellModel(subPlayItems_) : nullptr;
    if (!model) return;
    model->editable = on;
    if (on) {
        // The selection shrinks to its leftmost editable column, keeping its row.
        const int row = currentRow(grid);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        if (row >= 0) {
            const Filling filling(filling_);
            grid->setCurrentIndex(model->index(row, 1));
        }
    } else {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        const int row = currentRow(grid);
        if (row >= 0) {
            const Filling filling(filling_);
            grid->selectRow(row);
        }
    }
}

// The grid takes focus first; pickEditMode returns the chosen mode, or nothing when the menu is
// dismissed.
void PlaylistTab::gridMenu(QTableView* grid, const QPoint& at) {
    grid->setFocus();
    if (const auto mode = pickEditMode(this, grid, at, editMode(grid))) setEditMode(grid, *mode);
}

// Consumes only Insert and Delete key presses on the mark, stream and SubPath grids, running their
// insert or delete function. Every other event and grid goes to the base class.
bool PlaylistTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Insert && key != Qt::Key_Delete) return QWidget::eventFilter(watched, event);
    const bool insert = key == Qt::Key_Insert;
    if (watched == sgPlayListMark_) insert ? insertMark() : deleteMarks();
    else if (watched == sgStreamEntry_) insert ? insertStream() : deleteStream();
    else if (watched == sgSubPath_) insert ? insertSubPath() : deleteSubPath();
    else return QWidget::eventFilter(watched, event);
    return true;
}

}  // namespace navelo::ui
