/*
 * Builds the PlayList tab and shows one PlayList read from disc: a name list with a Read button,
 * the AppInfoPlayList fields, and three groups (PlayItems with angles and STN, SubPaths,
 * PlayListMarks) in a vertical splitter inside a scroll area. readSelected or holdModel replaces
 * the held model_ and its name; showHeld then refills every grid from model_. Row and column
 * changes flow down a chain of click handlers: PlayItem to STN kind to stream entries, and SubPath
 * to SubPlayItem to clip entries. Selections made from code run inside a Filling scope, so the
 * selection signals are ignored and each caller runs the next handler itself, once.
 */
#include "ui/playlist_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QScrollArea>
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

namespace {

// The splitters never squeeze a group below what still shows a few rows.
constexpr int kMinPlayListHeight = 158;
constexpr int kMinSubPathHeight = 92;
constexpr int kMinPlayListMarkHeight = 95;

// Clears first, so a second call replaces the items instead of adding to them.
void setSpanItems(QComboBox* combo, std::span<const std::string_view> items) {
    combo->clear();
    for (auto item : items) combo->addItem(q(item));
}

// Created disabled, like every editor the helpers below make; enableEditors and the click handlers
// turn them on later.
QToolButton* smallButton(const char* name, const char* caption, const char* hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setEnabled(false);
    return b;
}

// Integer and hexadecimal fields: as wide as their widest value.
QLineEdit* field(const char* name, const char* hint, const char* widest, const char* initial = "") {
    auto* e = new QLineEdit(initial);
    e->setObjectName(name);
    if (hint) e->setToolTip(hint);
    const QFontMetrics fm(e->font());
    // The 12 pixels leave room for the frame and margins. If a digit is 7 pixels wide, "00000"
    // gives 35 + 12 = 47 pixels.
    e->setFixedWidth(fm.horizontalAdvance(QString::fromLatin1(widest)) + 12);
    e->setEnabled(false);
    return e;
}

// Takes a QString name, unlike the other helpers, because the UO bit boxes build their names at
// run time.
QCheckBox* checkBox(const QString& name, const QString& caption, std::string_view hint) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    c->setToolTip(q(hint));
    c->setEnabled(false);
    return c;
}

// Lists show a few characters and open wide enough for their longest item.
QComboBox* list(const char* name, const char* hint, int characters) {
    QComboBox* c = makeCombo(name, hint);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(characters);
    c->setEnabled(false);
    return c;
}

// Column widths from the widest text a column can hold, so that the grids
// keep their shape between PlayLists and no header is cut.
void setColumnWidths(QTableView* grid, std::initializer_list<const char*> widest) {
    const QFontMetrics cells(grid->font());
    const QFontMetrics header(grid->horizontalHeader()->font());
    int column = 0;
    for (const char* text : widest) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // Each column gets the wider of its sample cell text and its header title (plus 4), plus
        // 10 for padding. Only as many columns as there are samples are sized, counted from column
        // 0; the rest keep their default width.
        const int width = std::max(cells.horizontalAdvance(QString::fromLatin1(text)), header.horizontalAdvance(title) + 4) + 10;
        grid->horizontalHeader()->resizeSection(column++, width);
    }
}

}  // namespace

// The widgets are built before connectViews because it reaches each grid's selection model, and
// resetViews comes last so the tab starts empty, disabled and holding a default model.
PlaylistTab::PlaylistTab(Log& log, QWidget* parent) : QWidget(parent), log_(log) {
    setObjectName("tsPLAYLIST");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    layout->addWidget(buildListRow());
    layout->addWidget(buildAppInfoGroup());

    groups_ = new QSplitter(Qt::Vertical);
    groups_->setObjectName("spPlayList");
    // A dragged handle cannot shrink a group to nothing; the group minimum heights still apply.
    groups_->setChildrenCollapsible(false);
    groups_->addWidget(buildPlayListGroup());
    groups_->addWidget(buildSubPathGroup());
    groups_->addWidget(buildPlayListMarkGroup());
    // A window too small for the grids' rows (a small screen, a large scale) scrolls the tab.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("saPlayList");
    scroll->setFrameShape(QFrame::NoFrame);
    // The splitter grows with the scroll area when the window is large, and scrolls only when it
    // is smaller than the groups' minimums.
    scroll->setWidgetResizable(true);
    scroll->setWidget(groups_);
    layout->addWidget(scroll, 1);
    for (QTableView* grid : {sgPLitem_, sgStreamEntry_, sgSubPath_, sgSubPlayItem_, sgPlayListMark_}) keepRowsVisible(grid, 3);
    // Above each minimum, so none is raised: 176 > 158, 92 = 92, 103 > 95.
    setGroupHeights(176, 92, 103);

    connectViews();
    connectEditors();
    resetViews();
}

// One line: the PlayList list with its Read button, and the ExtensionData caption with its Edit button.
QWidget* PlaylistTab::buildListRow() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    cbPlaylist_ = list("cbPlaylist", "PlayList", 6);
    bReadPL_ = new QPushButton("&Read");
    bReadPL_->setObjectName("bReadPL");
    bReadPL_->setToolTip("Read the selected PlayList");
    // Stays disabled until setListEnabled turns the list and the button on together.
    bReadPL_->setEnabled(false);
    row->addWidget(new QLabel("PlayList:"));
    row->addWidget(cbPlaylist_);
    row->addWidget(bReadPL_);
    row->addStretch(1);
    row->addWidget(buildExtensionDataGroup());
    return box;
}

QWidget* PlaylistTab::buildExtensionDataGroup() {
    auto* group = new QWidget;
    group->setObjectName("gbMExtDat");
    auto* h = new QHBoxLayout(group);
    h->setContentsMargins(0, 0, 0, 0);
    // The helper adds a caption label and an Edit button to the row and returns both.
    const auto ext = addExtensionDataRow(h, "lMExtDat", "bMExtDatEdit", "Edit the ExtensionData() of the PlayList");
    lMExtDat_ = ext.caption;
    bMExtDatEdit_ = ext.edit;
    connect(bMExtDatEdit_, &QPushButton::clicked, this, &PlaylistTab::bMExtDatEditClick);
    return group;
}

QGroupBox* PlaylistTab::buildAppInfoGroup() {
    auto* group = new QGroupBox("AppInfoPlayList");
    group->setObjectName("gbAppInfoPlayList");
    auto* v = new QVBoxLayout(group);
    v->setContentsMargins(6, 2, 6, 4);
    v->setSpacing(2);

    auto* row = new QHBoxLayout;
    cbAIpbt_ = list("cbAIpbt", "Playback type", 9);
    setItems(cbAIpbt_, kPlayListPlaybackTypeItems);
    // Index 0 is also where resetViews puts the playback type back.
    cbAIpbt_->setCurrentIndex(0);
    ieAIpbc_ = field("ieAIpbc", "Playback count for random and shuffle play", "00000");
    cbAIRA_ = checkBox("cbAIRA", "random access", "PlayList_random_access_flag");
    cbAIBM_ = checkBox("cbAIBM", "bypass mixer", "lossless_may_bypass_mixer_flag");
    cbAIAM_ = checkBox("cbAIAM", "audio mix", "audio_mix_app_flag");
    // Eight hex digits, one 32-bit mask word.
    heAIUO_ = field("heAIUO", "User Operation Mask Table", "DDDDDDDD");
    heAIUO2_ = field("heAIUO2", "User Operation Mask Table #2", "DDDDDDDD");
    row->addWidget(cbAIpbt_);
    row->addWidget(new QLabel("count"));
    row->addWidget(ieAIpbc_);
    row->addSpacing(6);
    row->addWidget(cbAIRA_);
    row->addWidget(cbAIBM_);
    row->addWidget(cbAIAM_);
    row->addSpacing(6);
    row->addWidget(new QLabel("UO"));
    row->addWidget(heAIUO_);
    row->addWidget(heAIUO2_);
    row->addStretch(1);
    v->addLayout(row);

    // The mask bits in the order of the hex field: bit 31 on the left.
    auto* bits = new QHBoxLayout;
    bits->setSpacing(0);
    auto* caption = new QLabel("UO 31..0");
    caption->setToolTip("User operations forbidden while the PlayList plays");
    bits->addWidget(caption);
    bits->addSpacing(6);
    // Bits run from 31 down to 0 so the boxes read left to right like the hex field, while cbUO_
    // stays indexed by bit number (cbUO_[0] is the rightmost box). A gap follows bits 24, 16 and
    // 8, which splits the 32 boxes into four bytes, with none after bit 0.
    for (int bit = 31; bit >= 0; --bit) {
        cbUO_[static_cast<std::size_t>(bit)] = checkBox(QString("cbUO%1").arg(bit), {}, uoBitHint(bit));
        bits->addWidget(cbUO_[static_cast<std::size_t>(bit)]);
        if (bit % 8 == 0 && bit > 0) bits->addSpacing(6);
    }
    bits->addSpacing(12);
    bits->addWidget(new QLabel("#2 30"));
    bits->addSpacing(4);
    // Of the second mask word only bit 30 has a box.
    cbUO2_30_ = checkBox("cbUO2_30", {}, uoWord2BitHint());
    bits->addWidget(cbUO2_30_);
    bits->addStretch(1);
    v->addLayout(bits);
    return group;
}

QGroupBox* PlaylistTab::buildPlayListGroup() {
    gbPLayList_ = new QGroupBox("PlayList");
    gbPLayList_->setObjectName("gbPLayList");
    gbPLayList_->setMinimumHeight(kMinPlayListHeight);
    auto* h = new QHBoxLayout(gbPLayList_);
    h->setContentsMargins(4, 2, 4, 4);

    // The PlayItem grid uses the cell editing model; the angle grid beside it only shows text.
    playItems_ = new CellEditModel(kPlayItemGridHeader, this);
    sgPLitem_ = makeGrid("sgPLitem", "PlayItems", playItems_);
    sgPLitem_->setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidths(sgPLitem_, {"000", "00000", "M2TS", "00:00:00.000", "00:00:00.000", "00:00:00.000", "DDDDDDDD", "DDDDDDDD", "0"});

    playItemAngles_ = new TextGridModel(kClipRefGridHeader, this);
    sgPIangles_ = makeGrid("sgPIangles", "Angles", playItemAngles_);
    sgPIangles_->setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidths(sgPIangles_, {"0", "00000", "M2TS", "000"});
    // Set after the column widths, because the header length is their sum; the 24 pixels leave
    // room for the frame and a scroll bar.
    sgPIangles_->setFixedWidth(sgPIangles_->horizontalHeader()->length() + 24);

    auto* split = new QSplitter(Qt::Horizontal);
    // Kept so showEvent can share the width between the PlayItems and the STN group once the real
    // width is known.
    playItemSplit_ = split;
    split->setObjectName("spPlayItems");
    split->setChildrenCollapsible(false);
    auto* items = new QWidget;
    auto* ih = new QHBoxLayout(items);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->addWidget(sgPLitem_, 1);
    ih->addWidget(sgPIangles_);
    split->addWidget(items);
    split->addWidget(buildStnGroup());
    h->addWidget(split);
    return gbPLayList_;
}

QGroupBox* PlaylistTab::buildStnGroup() {
    auto* group = new QGroupBox("STN");
    group->setObjectName("gbSTN");
    auto* v = new QVBoxLayout(group);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(3);

    stnCounts_ = new TextGridModel(kSTNGridHeader, this);
    sgSTN_ = makeGrid("sgSTN", "Stream kinds: click one to list its streams", stnCounts_);
    // The counts grid has one row and one column per stream kind, so single cells are selected and
    // a change of current column picks the kind.
    sgSTN_->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgSTN_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSTN_->horizontalHeader()->setStretchLastSection(false);
    sgSTN_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSTN_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setColumnWidths(sgSTN_, {"000", "000", "000", "000", "000", "000", "000"});
    // Exactly one header plus one row plus the frame on both sides, with both scroll bars off, so
    // the counts row never scrolls.
    sgSTN_->setFixedSize(sgSTN_->horizontalHeader()->length() + 2 * sgSTN_->frameWidth(),
                         sgSTN_->horizontalHeader()->sizeHint().height() + sgSTN_->verticalHeader()->defaultSectionSize() +
                             2 * sgSTN_->frameWidth());

    coEntryType_ = list("coEntryType", "Stream entry type", 7);
    setSpanItems(coEntryType_, streamEntryTypeItems());
    // The main PID starts as "0000"; the other entry fields start empty.
    heMainPID_ = field("heMainPID", "PID of mainClip", "DDDD", "0000");
    ieSubPath_ = field("ieSubPath", "SubPath id", "000");
    ieSubClip_ = field("ieSubClip", "subClip entry id", "000");
    heSubPID_ = field("heSubPID", "PID of subClip", "DDDD");
    bbInsSTN_ = smallButton("bbInsSTN", "+", "Insert stream");
    bbDelSTN_ = smallButton("bbDelSTN", "-", "Delete stream");
    coVideo_ = list("coVideo", "Video coding type", 6);
    setSpanItems(coVideo_, videoCodingItems());
    coResol_ = list("coResol", "Video format", 5);
    setSpanItems(coResol_, videoFormatItems());
    coFrmRate_ = list("coFrmRate", "Frame rate", 6);
    setSpanItems(coFrmRate_, frameRateItems());
    coAudio_ = list("coAudio", "Audio coding type", 8);
    setSpanItems(coAudio_, audioCodingItems());
    coAuType_ = list("coAuType", "Audio presentation type", 8);
    setSpanItems(coAuType_, audioPresentationItems());
    coFreq_ = list("coFreq", "Sampling frequency", 7);
    setSpanItems(coFreq_, samplingFrequencyItems());
    coLang_ = list("coLang", "Language", 3);
    setSpanItems(coLang_, languageCodes());

    auto* head = new QHBoxLayout;
    head->addWidget(sgSTN_);
    auto* editors = new QGridLayout;
    editors->setHorizontalSpacing(3);
    editors->setVerticalSpacing(2);
    auto* entry = new QHBoxLayout;
    entry->setSpacing(3);
    for (QWidget* w : std::initializer_list<QWidget*>{coEntryType_, heMainPID_, ieSubPath_, ieSubClip_, heSubPID_}) entry->addWidget(w);
    entry->addStretch(1);
    entry->addWidget(bbInsSTN_);
    entry->addWidget(bbDelSTN_);
    auto* attributes = new QHBoxLayout;
    attributes->setSpacing(3);
    for (QWidget* w : std::initializer_list<QWidget*>{coVideo_, coResol_, coFrmRate_, coAudio_, coAuType_, coFreq_, coLang_}) {
        attributes->addWidget(w);
    }
    attributes->addStretch(1);
    editors->addLayout(entry, 0, 0);
    editors->addLayout(attributes, 1, 0);
    // The rows keep their height while the lists of another kind are hidden.
    const int rowHeight = coEntryType_->sizeHint().height();
    editors->setRowMinimumHeight(0, rowHeight);
    editors->setRowMinimumHeight(1, rowHeight);
    head->addLayout(editors, 1);
    v->addLayout(head);

    streamEntries_ = new TextGridModel(kStreamEntryGridHeader, this);
    sgStreamEntry_ = makeGrid("sgStreamEntry", "Streams of the selected kind", streamEntries_);
    sgStreamEntry_->setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidths(sgStreamEntry_, {"000", "PlayItem", "DDDD", "0000", "00", "DDDD"});
    v->addWidget(sgStreamEntry_, 1);
    return group;
}

QGroupBox* PlaylistTab::buildSubPathGroup() {
    gbSubPath_ = new QGroupBox("SubPath");
    gbSubPath_->setObjectName("gbSubPath");
    gbSubPath_->setMinimumHeight(kMinSubPathHeight);
    auto* h = new QHBoxLayout(gbSubPath_);
    h->setContentsMargins(4, 2, 4, 4);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    subPaths_ = new TextGridModel(kSubPathGridHeader, this);
    sgSubPath_ = makeGrid("sgSubPath", "SubPaths\r\nIns: Insert SubPath\r\nDel: Delete SubPath", subPaths_);
    sgSubPath_->setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidths(sgSubPath_, {"000", "OoM Async", "repeat", "item"});
    // Fixed to its columns' total width, like the angle grids, so the SubPlayItem grid takes the
    // spare width.
    sgSubPath_->setFixedWidth(sgSubPath_->horizontalHeader()->length() + 24);
    left->addWidget(sgSubPath_, 1);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(3);
    cbSubPathType_ = list("cbSubPathType", "SubPath type", 9);
    setSpanItems(cbSubPathType_, subPathTypeItems());
    cbSPrepeat_ = list("cbSPrepeat", "Repeat SubPath", 3);
    setSpanItems(cbSPrepeat_, subPathRepeatItems());
    bbSPins_ = smallButton("bbSPins", "+", "Insert SubPath");
    bbSPdel_ = smallButton("bbSPdel", "-", "Delete SubPath");
    controls->addWidget(cbSubPathType_, 1);
    controls->addWidget(cbSPrepeat_);
    controls->addWidget(bbSPins_);
    controls->addWidget(bbSPdel_);
    left->addLayout(controls);
    h->addLayout(left);

    subPlayItems_ = new CellEditModel(kSubPlayItemGridHeader, this);
    sgSubPlayItem_ = makeGrid("sgSubPlayItem", "SubPlayItems of the selected SubPath", subPlayItems_);
    sgSubPlayItem_->setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidths(sgSubPlayItem_, {"000", "00000", "M2TS", "0", "multi", "000", "00:00:00.000", "00:00:00.000", "000",
                                     "00:00:00.000", "00"});
    h->addWidget(sgSubPlayItem_, 1);

    clipEntries_ = new TextGridModel(kClipRefGridHeader, this);
    sgAngles_ = makeGrid("sgAngles", "Clip entries", clipEntries_);
    sgAngles_->setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnWidths(sgAngles_, {"0", "00000", "M2TS", "000"});
    sgAngles_->setFixedWidth(sgAngles_->horizontalHeader()->length() + 24);
    h->addWidget(sgAngles_);
    return gbSubPath_;
}

QGroupBox* PlaylistTab::buildPlayListMarkGroup() {
    gbPlayListMark_ = new QGroupBox("PlayListMark");
    gbPlayListMark_->setObjectName("gbPlayListMark");
    gbPlayListMark_->setMinimumHeight(kMinPlayListMarkHeight);
    auto* h = new QHBoxLayout(gbPlayListMark_);
    h->setContentsMargins(4, 2, 4, 4);

    marks_ = new TextGridModel(kPlayListMarkGridHeader, this);
    sgPlayListMark_ = makeGrid("sgPlayListMark", "PlayListMarks\r\nIns: Insert mark\r\nDel: Delete marks", marks_);
    // Unlike the other grids, a run of adjacent mark rows can be selected at once.
    sgPlayListMark_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    setColumnWidths(sgPlayListMark_, {"000", "entry-mark", "000", "00:00:00.000", "DDDD"});
    h->addWidget(sgPlayListMark_, 1);

    cmPLMtype_ = list("cmPLMtype", "Mark type", 9);
    setSpanItems(cmPLMtype_, markTypeItems());
    iePLMPI_ = field("iePLMPI", "PlayItem", "00000");
    iePLMhour_ = field("iePLMhour", "Hours", "000", "0");
    iePLMmin_ = field("iePLMmin", "Minutes", "000", "0");
    iePLMsec_ = field("iePLMsec", "Seconds", "000", "0");
    // The same start values that resetViews puts back into the time fields.
    iePLMms_ = field("iePLMms", "Milliseconds", "00000", "999");
    bbPLMins_ = smallButton("bbPLMins", "+", "Insert PlayListMark item");
    bbPLMdel_ = smallButton("bbPLMdel", "-", "Delete PlayListMark item");
    bbLoadChap_ = smallButton("bbLoadChap", "Load...", "Load chapters");
    bbSaveChap_ = smallButton("bbSaveChap", "Save...", "Save chapters");

    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(3);
    editor->setVerticalSpacing(3);
    editor->addWidget(new QLabel("type"), 0, 0);
    // The type list spans the four time fields below it.
    editor->addWidget(cmPLMtype_, 0, 1, 1, 4);
    editor->addWidget(new QLabel("PlayItem"), 0, 5);
    editor->addWidget(iePLMPI_, 0, 6);
    editor->addWidget(new QLabel("time"), 1, 0);
    editor->addWidget(iePLMhour_, 1, 1);
    editor->addWidget(iePLMmin_, 1, 2);
    editor->addWidget(iePLMsec_, 1, 3);
    editor->addWidget(iePLMms_, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    for (QWidget* w : std::initializer_list<QWidget*>{bbPLMins_, bbPLMdel_, bbLoadChap_, bbSaveChap_}) buttons->addWidget(w);
    buttons->addStretch(1);
    editor->addLayout(buttons, 2, 0, 1, 7);
    // An empty stretching row below the buttons keeps the editor at the top of the group.
    editor->setRowStretch(3, 1);
    h->addLayout(editor);
    return gbPlayListMark_;
}

void PlaylistTab::connectViews() {
    // The Read button always reads, whatever the auto read callback says.
    connect(bReadPL_, &QPushButton::clicked, this, &PlaylistTab::readSelected);
    // Once: a jump per double click, however many folders are loaded.
    for (QTableView* g : {sgPLitem_, sgPIangles_, sgSubPlayItem_, sgAngles_}) {
        // Each grid is captured in its lambda so one handler can tell which grid was double
        // clicked.
        connect(g, &QTableView::doubleClicked, this, [this, g] { clipDoubleClick(g); });
    }
    connect(groups_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = groups_->sizes();
        // Records the user's drag so the getters return it; sizes.value gives 0 for any missing
        // group.
        for (int i = 0; i < 3; ++i) groupHeights_[static_cast<std::size_t>(i)] = sizes.value(i);
    });
    // Only a choice the user makes counts as a change; selecting an entry from code does not read it.
    connect(cbPlaylist_, &QComboBox::activated, this, [this] { cbPlaylistChange(); });
    // Connects a grid's row changes to a handler through a member pointer. filling_ is tested when
    // the signal arrives, so rows selected inside a Filling scope do not start the handler and the
    // code that selected them calls it once itself.
    auto onRow = [this](QTableView* grid, void (PlaylistTab::*click)()) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, click] {
            if (!filling_) (this->*click)();
        });
    };
    onRow(sgPLitem_, &PlaylistTab::sgPLitemClick);
    onRow(sgStreamEntry_, &PlaylistTab::sgStreamEntryClick);
    onRow(sgSubPath_, &PlaylistTab::sgSubPathClick);
    onRow(sgSubPlayItem_, &PlaylistTab::sgSubPlayItemClick);
    onRow(sgPlayListMark_, &PlaylistTab::sgPlayListMarkClick);
    // Stream kinds are columns, so the STN grid follows column changes instead of row changes.
    connect(sgSTN_->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        if (!filling_) sgSTNClick();
    });
}

void PlaylistTab::resetViews() {
    // The held PlayList, its name and any failed name are dropped together, so nothing points at a
    // PlayList no longer shown.
    model_ = TMPLS{};
    heldName_.clear();
    failedName_.clear();
    for (TextGridModel* m : {playItems_, playItemAngles_, stnCounts_, streamEntries_, subPaths_, subPlayItems_, clipEntries_, marks_}) {
        m->reset();
    }
    for (QTableView* g : {sgPLitem_, sgPIangles_, sgSTN_, sgStreamEntry_, sgSubPath_, sgSubPlayItem_, sgAngles_, sgPlayListMark_}) {
        setGridEnabled(g, false);
    }
    sgPIangles_->hide();
    sgAngles_->hide();
    hideStreamEditors();
    lMExtDat_->clear();
    bMExtDatEdit_->setEnabled(false);
    // The fields show nothing of a PlayList no longer held; the lists and the
    // mark time return to the values they start with.
    cbAIpbt_->setCurrentIndex(0);
    for (QLineEdit* e : {ieAIpbc_, heAIUO_, heAIUO2_, iePLMPI_}) e->clear();
    for (QCheckBox* c : cbUO_) c->setChecked(false);
    for (QCheckBox* c : {cbUO2_30_, cbAIRA_, cbAIBM_, cbAIAM_}) c->setChecked(false);
    // Index -1 leaves these lists with no item selected.
    for (QComboBox* c : {cbSubPathType_, cbSPrepeat_, cmPLMtype_}) selectIndex(c, -1);
    iePLMhour_->setText("0");
    iePLMmin_->setText("0");
    iePLMsec_->setText("0");
    iePLMms_->setText("999");
    // Both grids that edit in place go back to read-only, which also lets clipDoubleClick jump
    // from them again.
    for (QTableView* g : {sgPLitem_, sgSubPlayItem_}) setEditMode(g, false);
    enableEditors();
}

void PlaylistTab::setPlaylists(const std::vector<std::string>& names) {
    cbPlaylist_->clear();
    for (const auto& name : names) cbPlaylist_->addItem(QString::fromStdString(name));
    // Setting the index from code does not emit activated, so filling the list never reads a
    // PlayList.
    if (!names.empty()) cbPlaylist_->setCurrentIndex(0);
}

void PlaylistTab::setListEnabled(bool enabled) {
    cbPlaylist_->setEnabled(enabled);
    bReadPL_->setEnabled(enabled);
}

QString PlaylistTab::currentName() const { return cbPlaylist_->currentText(); }

bool PlaylistTab::selectPlaylist(const QString& name) {
    // The match is exact and case-sensitive; an absent name returns false and leaves the selection
    // and the held PlayList as they were.
    const int i = cbPlaylist_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return false;
    cbPlaylist_->setCurrentIndex(i);
    return true;
}

void PlaylistTab::selectPlayItemRow(int row) {
    // A row outside the grid, or an empty grid, is ignored: row 5 of a three-row grid changes
    // nothing.
    if (playItems_->isReset() || row < 0 || row >= playItems_->rowCount()) return;
    {
        const Filling filling(filling_);
        sgPLitem_->selectRow(row);
    }
    // The scroll and the one explicit handler call come after the quiet selection, so the
    // dependent grids are filled exactly once.
    sgPLitem_->scrollTo(playItems_->index(row, 0));
    sgPLitemClick();
}

void PlaylistTab::cbPlaylistChange() {
    // autoRead_ is optional; without it, or when it returns false, a choice only changes the list
    // and the caller reads with the Read button.
    if (autoRead_ && autoRead_()) readSelected();
    emit selectionChanged();
}

void PlaylistTab::readSelected() {
    const std::string name = currentName().toStdString();
    if (name.empty()) return;
    // The guard is asked only when a PlayList is already held and may refuse to let it go.
    if (readGuard_ && !heldName_.empty() && !readGuard_(heldName_)) {
        // The held PlayList stays: so does its name in the list.
        const QSignalBlocker quiet(cbPlaylist_);
        cbPlaylist_->setCurrentText(q(heldName_));
        return;
    }
    // Without a folder callback the read gets an empty folder string.
    const std::string folder = folder_ ? folder_() : std::string();
    // A file that cannot be read, or is not a PlayList, leaves the held PlayList and every view as they were.
    auto read = readPlayListOf(folder, name, log_);
    if (!read) {
        // The failed name is kept and playListRead still fires, so listeners learn of the failure
        // while model_ and heldName_ keep the previous PlayList.
        failedName_ = name;
        emit playListRead();
        return;
    }
    // The read result is moved in; heldName_ and failedName_ change only on this successful path.
    model_ = std::move(*read);
    heldName_ = name;
    failedName_.clear();
    showHeld();
    cbPlaylist_->setFocus();
    emit playListRead();
}

void PlaylistTab::showHeld() {
    // The rows selected before stay selected where the PlayList has them.
    const int playItemRow = currentRow(sgPLitem_);
    const int subPathRow = currentRow(sgSubPath_);
    const int markRow = currentRow(sgPlayListMark_);
    showAppInfo();
    showPlayItems(playItemRow);
    showSubPaths(subPathRow);
    showMarks(markRow);
    lMExtDat_->setText(q(extensionDataCaption(model_)));
    // Enabled here because a PlayList is now held; resetViews disables it again.
    bMExtDatEdit_->setEnabled(true);
}

// Takes a model from the caller and shows it under the given name without reading a file. The list
// text is set with signals blocked, playListRead is emitted only when the name differs from the
// one held, and selectionChanged is emitted every time.
void PlaylistTab::holdModel(const std::string& name, const TMPLS& model) {
    {
        const QSignalBlocker quiet(cbPlaylist_);
        cbPlaylist_->setCurrentText(q(name));
    }
    const bool switched = heldName_ != name;
    model_ = model;
    heldName_ = name;
    failedName_.clear();
    showHeld();
    if (switched) emit playListRead();
    emit selectionChanged();
}

void PlaylistTab::showAppInfo() {
    const TAppInfoPlayList& a = model_.AppInfoPlayList;
    // The list's current index is passed as a fallback for playbackTypeSelection.
    selectIndex(cbAIpbt_, playbackTypeSelection(a.PlayList_playback_type, cbAIpbt_->currentIndex()));
    ieAIpbc_->setText(q(playbackCountText(model_)));
    heAIUO_->setText(q(uoMaskText(a.UO_mask_table.word1)));
    heAIUO2_->setText(q(uoMaskText(a.UO_mask_table.word2)));
    const UOCheckBoxes boxes = uoCheckBoxes(a.UO_mask_table);
    // Box i shows bit i of word 1, matching the bit-indexed cbUO_ array.
    for (std::size_t bit = 0; bit < cbUO_.size(); ++bit) cbUO_[bit]->setChecked(boxes.word1[bit]);
    cbUO2_30_->setChecked(boxes.word2Bit30);
    cbAIRA_->setChecked(appInfoFlag(model_, AppInfoFlag::RandomAccess));
    cbAIAM_->setChecked(appInfoFlag(model_, AppInfoFlag::AudioMix));
    cbAIBM_->setChecked(appInfoFlag(model_, AppInfoFlag::BypassMixer));
    enableEditors();
}

void PlaylistTab::showPlayItems(int selectRow) {
    // A row is selected only when fillGrid reports a filled grid; sgPLitemClick runs either way,
    // so the angle, STN and stream grids always follow the new PlayItems.
    if (fillGrid(playItems_, sgPLitem_, playItemGrid(model_))) {
        const Filling filling(filling_);
        sgPLitem_->selectRow(std::clamp(selectRow, 0, playItems_->rowCount() - 1));
    }
    sgPLitemClick();
}

void PlaylistTab::showSubPaths(int selectRow) {
    // Without SubPaths every dependent view is cleared, disabled or hidden and both SubPath lists
    // show no item.
    if (!fillGrid(subPaths_, sgSubPath_, subPathGrid(model_))) {
        subPlayItems_->reset();
        setGridEnabled(sgSubPlayItem_, false);
        clipEntries_->reset();
        setGridEnabled(sgAngles_, false);
        sgAngles_->hide();
        selectIndex(cbSubPathType_, -1);
        selectIndex(cbSPrepeat_, -1);
        enableEditors();
        return;
    }
    {
        const Filling filling(filling_);
        sgSubPath_->selectRow(std::clamp(selectRow, 0, subPaths_->rowCount() - 1));
    }
    // The SubPath handler then fills the SubPlayItems and their clip entries.
    sgSubPathClick();
}

void PlaylistTab::showMarks(int selectRow) {
    // Without a PlayListMark block the PlayList holds no marks.
    fillGrid(marks_, sgPlayListMark_, playListMarkGrid(model_));
    // The grid is enabled only when the PlayList has a PlayListMark block, that is, a nonzero
    // start address.
    setGridEnabled(sgPlayListMark_, model_.PlayListMark_start_address != 0);
    if (!marks_->isReset()) {
        const Filling filling(filling_);
        sgPlayListMark_->selectRow(std::clamp(selectRow, 0, marks_->rowCount() - 1));
    }
    enableEditors();
    // Run even when nothing was selected; the handler then returns without touching the editor
    // fields.
    sgPlayListMarkClick();
}

void PlaylistTab::clipDoubleClick(QTableView* grid) {
    // The grids that edit in place jump only while they are read-only.
    if ((grid == sgPLitem_ || grid == sgSubPlayItem_) && editMode(grid)) return;
    // Each grid's clip is found from its own row and the rows of the grids above it: an angle
    // needs the current PlayItem, a SubPlayItem the current SubPath, and a clip entry both the
    // SubPath and the SubPlayItem.
    const int row = currentRow(grid);
    if (row < 0) return;
    const auto r = static_cast<std::size_t>(row);
    std::optional<std::string> name;
    if (grid == sgPLitem_) {
        name = playItemClipName(model_, r);
    } else if (grid == sgPIangles_) {
        if (currentRow(sgPLitem_) >= 0) name = angleClipName(model_, static_cast<std::size_t>(currentRow(sgPLitem_)), r);
    } else if (grid == sgSubPlayItem_) {
        if (currentRow(sgSubPath_) >= 0) name = subPlayItemClipName(model_, static_cast<std::size_t>(currentRow(sgSubPath_)), r);
    } else if (grid == sgAngles_) {
        if (currentRow(sgSubPath_) >= 0 && currentRow(sgSubPlayItem_) >= 0) {
            name = clipEntryClipName(model_, static_cast<std::size_t>(currentRow(sgSubPath_)),
                                     static_cast<std::size_t>(currentRow(sgSubPlayItem_)), r);
        }
    }
    // Nothing is emitted when no clip name is found for the row.
    if (name) emit clipRequested(QString::fromStdString(*name));
}

// Returns the PlayItem of the current row, or null with no PlayList, no row or a row past the end.
// The pointer points into model_ and is only valid until model_ is replaced.
const TPlayItem* PlaylistTab::selectedPlayItem() const {
    const int row = currentRow(sgPLitem_);
    const auto& items = model_.PlayList.PlayItems;
    if (playItems_->isReset() || row < 0 || row >= static_cast<int>(items.size())) return nullptr;
    return &items[static_cast<std::size_t>(row)];
}

const TSubPath* PlaylistTab::selectedSubPath() const {
    const int row = currentRow(sgSubPath_);
    const auto& paths = model_.PlayList.SubPaths;
    if (subPaths_->isReset() || row < 0 || row >= static_cast<int>(paths.size())) return nullptr;
    return &paths[static_cast<std::size_t>(row)];
}

StreamKind PlaylistTab::selectedKind() const {
    // With no current cell the first kind is used; the column is clamped to the kind table, so a
    // column past its end gives the last kind.
    const int column = sgSTN_->currentIndex().isValid() ? sgSTN_->currentIndex().column() : 0;
    return kStreamKinds[static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(kStreamKinds.size()) - 1))];
}

void PlaylistTab::sgPLitemClick() {
    const TPlayItem* item = selectedPlayItem();
    const bool angles = item && showsAngleGrid(*item);
    // The angle grid is filled and shown only for a PlayItem that showsAngleGrid accepts;
    // otherwise it is emptied, disabled and hidden.
    if (angles) fillGrid(playItemAngles_, sgPIangles_, angleGrid(*item));
    else {
        playItemAngles_->reset();
        setGridEnabled(sgPIangles_, false);
    }
    sgPIangles_->setVisible(angles);
    // Without a PlayItem the whole STN side is cleared and its buttons disabled.
    if (!item) {
        stnCounts_->reset();
        setGridEnabled(sgSTN_, false);
        bbInsSTN_->setEnabled(false);
        bbDelSTN_->setEnabled(false);
        streamEntries_->reset();
        setGridEnabled(sgStreamEntry_, false);
        hideStreamEditors();
        return;
    }
    // The stream kind stays selected from one PlayItem to the next.
    const int column = static_cast<int>(selectedKind());
    fillGrid(stnCounts_, sgSTN_, stnGrid(item->STN_table));
    {
        const Filling filling(filling_);
        // Set quietly, then sgSTNClick runs once to fill the streams of that kind.
        sgSTN_->setCurrentIndex(stnCounts_->index(0, column));
    }
    sgSTNClick();
}

void PlaylistTab::sgSTNClick() {
    const TPlayItem* item = selectedPlayItem();
    // The insert and delete buttons follow stnButtons for the selected kind; with no PlayItem the
    // default StnButtons is used.
    const StnButtons buttons = item ? stnButtons(item->STN_table, selectedKind()) : StnButtons{};
    bbInsSTN_->setEnabled(buttons.insert);
    bbDelSTN_->setEnabled(buttons.remove);
    // When the kind has no streams to show, or there is no PlayItem, the stream grid is cleared
    // and the attribute editors hidden.
    if (!item || !fillGrid(streamEntries_, sgStreamEntry_, streamEntryGrid(item->STN_table, selectedKind()))) {
        streamEntries_->reset();
        setGridEnabled(sgStreamEntry_, false);
        hideStreamEditors();
        return;
    }
    {
        const Filling filling(filling_);
        // A new kind always starts at its first stream.
        sgStreamEntry_->selectRow(0);
    }
    sgStreamEntryClick();
}

void PlaylistTab::sgSubPathClick() {
    const TSubPath* path = selectedSubPath();
    // With no current SubPath nothing changes.
    if (!path) return;
    if (fillGrid(subPlayItems_, sgSubPlayItem_, subPlayItemGrid(*path))) {
        const Filling filling(filling_);
        sgSubPlayItem_->selectRow(0);
    }
    showSubPathEditor();
    sgSubPlayItemClick();
}

void PlaylistTab::sgSubPlayItemClick() {
    const TSubPath* path = selectedSubPath();
    const int row = currentRow(sgSubPlayItem_);
    const TSubPlayItem* item = nullptr;
    // The row must be inside the SubPath's own SubPlayItem list, as the grid may be reset or hold
    // fewer rows.
    if (path && !subPlayItems_->isReset() && row >= 0 && row < static_cast<int>(path->SubPlayItems.size())) {
        item = &path->SubPlayItems[static_cast<std::size_t>(row)];
    }
    // Clip entries are shown only when showsClipEntryGrid accepts the SubPlayItem.
    const bool entries = item && showsClipEntryGrid(*item);
    if (entries) fillGrid(clipEntries_, sgAngles_, clipEntryGrid(*item));
    else {
        clipEntries_->reset();
        setGridEnabled(sgAngles_, false);
    }
    sgAngles_->setVisible(entries);
}

void PlaylistTab::sgPlayListMarkClick() {
    const int row = currentRow(sgPlayListMark_);
    const auto& marks = model_.PlayListMark.marks;
    // Out of range, or with no marks, the editor fields keep what they showed before.
    if (marks_->isReset() || row < 0 || row >= static_cast<int>(marks.size())) return;
    const auto view = showMark(model_, static_cast<std::size_t>(row));
    // showMark may decline a mark; the fields are then left unchanged.
    if (!view) return;
    selectIndex(cmPLMtype_, view->typeIndex);
    iePLMPI_->setText(QString::number(view->playItem));
    iePLMhour_->setText(QString::number(view->time.hours));
    iePLMmin_->setText(QString::number(view->time.minutes));
    iePLMsec_->setText(QString::number(view->time.seconds));
    iePLMms_->setText(QString::number(view->time.milliseconds));
}

void PlaylistTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs only on the first show, because only then does the splitter have its real width.
    if (playItemSplitPlaced_) return;
    playItemSplitPlaced_ = true;
    // The PlayItem columns get their full width when the window has room for
    // them beside the STN table; a narrow window gives the STN table its minimum.
    const int total = playItemSplit_->width() - playItemSplit_->handleWidth();
    const int stn = playItemSplit_->widget(1)->minimumSizeHint().width();
    const int items = sgPLitem_->horizontalHeader()->length() + sgPLitem_->verticalScrollBar()->sizeHint().width() +
                      2 * sgPLitem_->frameWidth() + 2;
    // The left side gets the PlayItem grid's full width when the STN group still fits beside it,
    // but never less than a quarter. With 1000 pixels, an STN minimum of 600 and PlayItems of 500:
    // min(500, 400) = 400, max(400, 250) = 400. With 600, 550 and 500: min(500, 50) = 50, then
    // max(50, 150) = 150.
    const int left = std::max(std::min(items, total - stn), total / 4);
    playItemSplit_->setSizes({left, total - left});
}

// The heights kept are the ones set or dragged last, not what a window size
// made of them: they act as shares, and a taller window gives each group its
// part of the extra room.
int PlaylistTab::playListHeight() const { return groupHeights_[0]; }
int PlaylistTab::subPathHeight() const { return groupHeights_[1]; }
int PlaylistTab::playListMarkHeight() const { return groupHeights_[2]; }

// Each height is raised to its group's minimum before it is stored and applied, so a saved height
// of 100 for the PlayList group becomes 158.
void PlaylistTab::setGroupHeights(int playList, int subPath, int playListMark) {
    groupHeights_ = {std::max(playList, kMinPlayListHeight), std::max(subPath, kMinSubPathHeight),
                     std::max(playListMark, kMinPlayListMarkHeight)};
    groups_->setSizes({groupHeights_[0], groupHeights_[1], groupHeights_[2]});
}

// ---- Editing ----

}  // namespace navelo::ui
