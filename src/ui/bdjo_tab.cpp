/*
 * Shows one BD-J object read-only: the constructor builds the list row, the fixed fields, the key
 * boxes and the grids, then wires Read, the list, the application grid and the PlayList grid.
 * bReadBDJOClick opens BDJO/<name>.bdjo under the folder callback, parses it with readBdjo into
 * model_ and showModel fills every view from it. sgAppManageClick fills the profile, name and
 * parameter grids from the application at the current row of model_, so model_ has to be set
 * before it runs. clearFields empties the views and, with no applications in model_, leaves the
 * side grids reset.
 */
#include "ui/bdjo_tab.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>

#include "bdjo/bdjo_file.h"
#include "bdjo/bdjo_rows.h"
#include "core/field_reader.h"
#include "core/text.h"
#include "ui/grid_models.h"
#include "ui/widgets.h"

namespace navelo::ui {

namespace fs = std::filesystem;

namespace {


// The object is shown, not edited: fields and boxes show values and take no input.
QLineEdit* shownField(const char* name, const char* hint, int characters) {
    // Created without a parent; the layout it is added to gives it one.
    auto* e = new QLineEdit;
    e->setObjectName(name);
    if (hint) e->setToolTip(hint);
    e->setReadOnly(true);
    const QFontMetrics fm(e->font());
    // The width fits that many zeros plus a 12-pixel margin; 0 sets no fixed width, so the field
    // stretches with its layout.
    if (characters > 0) e->setFixedWidth(fm.horizontalAdvance(QString(characters, '0')) + 12);
    return e;
}

QCheckBox* shownBox(std::string_view name, std::string_view caption) {
    auto* c = new QCheckBox(q(caption));
    c->setObjectName(q(name));
    // Mouse clicks pass through and the box takes no focus, so only code can tick it.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

QGroupBox* group(const char* name, const char* title) {
    auto* g = new QGroupBox(title);
    g->setObjectName(name);
    return g;
}

template <std::size_t N>
QTableView* grid(const char* name, const char* hint, TextGridModel*& model, const std::array<std::string_view, N>& header,
                 QObject* owner) {
    // The model is stored through the reference, so the member pointer is set here; owner keeps
    // the model alive.
    model = new TextGridModel(header, owner);
    QTableView* g = makeGrid(name, hint, model);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// A grid with rows is filled and enabled; one without rows is reset and disabled.
void fill(TextGridModel* model, QTableView* view, const GridText& text) {
    model->setRows(text.rows);
    setGridEnabled(view, !text.rows.empty());
    if (!text.rows.empty()) view->resizeColumnsToContents();
}

void reset(TextGridModel* model, QTableView* view) {
    model->reset();
    setGridEnabled(view, false);
    view->resizeColumnsToContents();  // the headers' widths: an empty grid keeps a narrow number column
}

}  // namespace

// Every widget is built before any connect, because the connections use the member pointers the
// build functions set.
BdjoTab::BdjoTab(Log& log, QWidget* parent) : QWidget(parent), log_(log) {
    setObjectName("tsBDJO");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(buildListRow());

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildTerminalInfo());
    left->addWidget(buildKeyInterest());
    left->addWidget(buildFileAccess());
    left->addStretch(1);
    top->addLayout(left);
    top->addWidget(buildAppCacheInfo(), 1);
    top->addWidget(buildAccessiblePlayLists());
    v->addLayout(top);
    v->addWidget(buildApplications(), 1);

    connect(bReadBDJO_, &QPushButton::clicked, this, &BdjoTab::bReadBDJOClick);
    // Only a choice the user makes reads the object; selecting from code does not.
    connect(cbBDJO_, &QComboBox::activated, this, [this] {
        if (autoRead_ && autoRead_()) bReadBDJOClick();
    });
    // Moving to another application row refills the three side grids from model_.
    connect(sgAppManage_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { sgAppManageClick(); });
    connect(sgAccPLs_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& at) { sgAccPLsDblClick(at.row(), at.column()); });
    // Starts with an empty model and every grid reset and disabled.
    resetViews();
}

QWidget* BdjoTab::buildListRow() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    cbBDJO_ = makeCombo("cbBDJO", "BD-J objects");
    cbBDJO_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Keeps the list at least six characters wide however short the names are.
    cbBDJO_->setMinimumContentsLength(6);
    bReadBDJO_ = new QPushButton("Read");
    bReadBDJO_->setObjectName("bReadBDJO");
    bReadBDJO_->setToolTip("Read the selected BD-J object");
    row->addWidget(new QLabel("BD-J object:"));
    row->addWidget(cbBDJO_);
    row->addWidget(bReadBDJO_);
    row->addStretch(1);
    return box;
}

QWidget* BdjoTab::buildTerminalInfo() {
    auto* g = group("gbTerminalInfo", "TerminalInfo");
    auto* l = new QGridLayout(g);
    eDefaultFont_ = shownField("eDefaultFont", "default_font_file_name", 6);
    heInitHAVi_ = shownField("heInitHAVi", "initial_HAVi_configuration_id", 2);
    cbMenuCallMask_ = shownBox("cbMenuCallMask", "Menu call mask");
    cbMenuCallMask_->setToolTip("menu_call_mask");
    cbTitleSearchMask_ = shownBox("cbTitleSearchMask", "Title search mask");
    cbTitleSearchMask_->setToolTip("title_search_mask");
    l->addWidget(new QLabel("Default font "), 0, 0);
    l->addWidget(eDefaultFont_, 0, 1);
    l->addWidget(new QLabel("Initial HAVi configuration id"), 1, 0);
    l->addWidget(heInitHAVi_, 1, 1);
    l->addWidget(cbMenuCallMask_, 2, 0, 1, 2);
    l->addWidget(cbTitleSearchMask_, 3, 0, 1, 2);
    return g;
}

QWidget* BdjoTab::buildAppCacheInfo() {
    auto* g = group("gbAppCacheInfo", "AppCacheInfo");
    auto* l = new QVBoxLayout(g);
    sgAppCacheInf_ = grid("sgAppCacheInf", "CacheInfo", appCache_, kAppCacheGridHeader, this);
    l->addWidget(sgAppCacheInf_);
    return g;
}

QWidget* BdjoTab::buildAccessiblePlayLists() {
    auto* g = group("gbAccessiblePlayLists", "TableOfAccessiblePlayLists");
    auto* l = new QVBoxLayout(g);
    cbAccesAll_ = shownBox("cbAccesAll", "Acces to all");
    cbAccesAll_->setToolTip("access_to_all_flag");
    cbAutostartfPL_ = shownBox("cbAutostartfPL", "Autostart first PL");
    cbAutostartfPL_->setToolTip("autostart_first_PlayList_flag");
    sgAccPLs_ = grid("sgAccPLs", "Accessible PlayLists", playLists_, kAccessiblePlayListGridHeader, this);
    l->addWidget(cbAccesAll_);
    l->addWidget(cbAutostartfPL_);
    l->addWidget(sgAccPLs_);
    return g;
}

QWidget* BdjoTab::buildApplications() {
    auto* g = group("gbApplicationManagementTable", "ApplicationManagementTable");
    auto* l = new QHBoxLayout(g);
    sgAppManage_ = grid("sgAppManage", "Applications", applications_, kApplicationGridHeader, this);
    sgProfiles_ = grid("sgProfiles", "Profiles", profiles_, kProfileGridHeader, this);
    sgNames_ = grid("sgNames", "Names", names_, kNameGridHeader, this);
    sgParams_ = grid("sgParams", "Parameters", parameters_, kParameterGridHeader, this);
    l->addWidget(sgAppManage_, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(sgProfiles_);
    side->addWidget(sgNames_);
    side->addWidget(sgParams_);
    l->addLayout(side, 1);
    return g;
}

QWidget* BdjoTab::buildKeyInterest() {
    auto* g = group("gbKeyInterestTable", "KeyInterestTable");
    auto* l = new QGridLayout(g);
    // The boxes are indexed by the table, so the table must have no more entries than keys_ holds.
    for (std::size_t i = 0; i < kKeyInterestBoxes.size(); ++i) {
        keys_[i] = shownBox(kKeyInterestBoxes[i].name, kKeyInterestBoxes[i].caption);
        keys_[i]->setToolTip("Key interest: " + q(kKeyInterestBoxes[i].caption) + " (bit " + QString::number(kKeyInterestBoxes[i].bit) + ")");
        // Four boxes per row: box 5 lands in row 1, column 1.
        l->addWidget(keys_[i], static_cast<int>(i / 4), static_cast<int>(i % 4));
    }
    return g;
}

QWidget* BdjoTab::buildFileAccess() {
    auto* g = group("gbFileAccesInfo", "FileAccesInfo");
    auto* l = new QHBoxLayout(g);
    // 0 characters: no fixed width, and the stretch of 1 lets the path take the rest of the row.
    eDirectoryPath_ = shownField("eDirectoryPath", "Directory paths", 0);
    l->addWidget(new QLabel("Directory Path:"));
    l->addWidget(eDirectoryPath_, 1);
    return g;
}

void BdjoTab::clearFields() {
    for (QLineEdit* e : {eDefaultFont_, heInitHAVi_, eDirectoryPath_}) e->clear();
    for (QCheckBox* c : {cbMenuCallMask_, cbTitleSearchMask_, cbAccesAll_, cbAutostartfPL_}) c->setChecked(false);
    for (QCheckBox* c : keys_) c->setChecked(false);
    reset(appCache_, sgAppCacheInf_);
    reset(playLists_, sgAccPLs_);
    reset(applications_, sgAppManage_);
    // With model_ already emptied by the caller, this finds no applications and leaves the three
    // side grids reset.
    sgAppManageClick();
}

void BdjoTab::resetViews() {
    // The model is emptied first so the clearing below shows no application of the old object.
    model_ = TBDJO{};
    clearFields();
}

void BdjoTab::setBdjoFiles(const std::vector<std::string>& names) {
    cbBDJO_->clear();
    for (const auto& name : names) cbBDJO_->addItem(q(name));
    // Setting the index from code does not emit activated, so the first entry is selected without
    // being read.
    if (!names.empty()) cbBDJO_->setCurrentIndex(0);
    cbBDJO_->setEnabled(!names.empty());
    bReadBDJO_->setEnabled(!names.empty());
}

bool BdjoTab::selectBdjo(const QString& name) {
    // Only an exact, case-sensitive name matches.
    const int i = cbBDJO_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return false;
    cbBDJO_->setCurrentIndex(i);
    return true;
}

void BdjoTab::bReadBDJOClick() {
    const std::string name = cbBDJO_->currentText().toStdString();
    if (name.empty()) return;
    // Sent before the read, so listeners hear of failed reads too.
    emit objectRead();
    log_.dlog0(readingBdjoMessage(name));
    // The lists of the object held so far go at once; a file that fails shows nothing of it.
    model_ = TBDJO{};
    // Without a folder callback the path is relative: BDJO/<name>.bdjo in the working directory.
    const std::string folder = folder_ ? folder_() : std::string();
    // A folder "/disc/BDMV" and the name "00000" give "/disc/BDMV/BDJO/00000.bdjo"; the path join
    // works with or without a final separator.
    auto in = FieldReader::open(fs::path(folder) / "BDJO" / (name + ".bdjo"));
    if (!in) {
        // model_ is already empty, so the views clear to nothing rather than keeping the previous
        // object.
        clearFields();
        log_.erlog(in.error().message);
        return;
    }
    auto read = readBdjo(*in);
    if (!read) {
        clearFields();
        // A parse failure is described by describe(), an open failure by message.
        log_.erlog(read.error().describe());
        return;
    }
    model_ = std::move(*read);
    showModel();
    cbBDJO_->setFocus();
    log_.slogR();
}

void BdjoTab::showModel() {
    const TBDJO& m = model_;
    eDefaultFont_->setText(q(defaultFontText(m)));
    heInitHAVi_->setText(q(initialHaviText(m)));
    cbMenuCallMask_->setChecked(menuCallMaskTicked(m));
    cbTitleSearchMask_->setChecked(titleSearchMaskTicked(m));
    fill(appCache_, sgAppCacheInf_, appCacheGrid(m));
    cbAccesAll_->setChecked(accessToAllTicked(m));
    cbAutostartfPL_->setChecked(autostartFirstPlayListTicked(m));
    fill(playLists_, sgAccPLs_, accessiblePlayListGrid(m));
    fill(applications_, sgAppManage_, applicationGrid(m));
    // Only a grid that received rows gets its first row made current.
    if (!applications_->isReset()) {
        // The selection signal is held back while the first row is made current; sgAppManageClick
        // runs once at the end instead.
        const QSignalBlocker quiet(sgAppManage_->selectionModel());
        sgAppManage_->setCurrentIndex(applications_->index(0, 0));
        sgAppManage_->selectRow(0);
    }
    // Each box shows the bit named by its table entry.
    for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i]->setChecked(keyInterest(m, kKeyInterestBoxes[i]));
    eDirectoryPath_->setText(q(directoryPathText(m)));
    sgAppManageClick();
}

void BdjoTab::sgAppManageClick() {
    // The side grids are reset first, so they stay empty when there are no applications.
    reset(profiles_, sgProfiles_);
    reset(names_, sgNames_);
    reset(parameters_, sgParams_);
    const auto& apps = model_.ApplicationManagementTable.applications;
    if (apps.empty()) return;
    const QModelIndex at = sgAppManage_->currentIndex();
    // A current row that is invalid or past the applications falls back to 0: three applications
    // and row 5 show application 0.
    const std::size_t row = at.isValid() && at.row() < static_cast<int>(apps.size()) ? static_cast<std::size_t>(at.row()) : 0;
    fill(profiles_, sgProfiles_, profileGrid(apps[row]));
    fill(names_, sgNames_, nameGrid(apps[row]));
    fill(parameters_, sgParams_, parameterGrid(apps[row]));
}

void BdjoTab::sgAccPLsDblClick(int row, int column) {
    // The text of the cell is looked up as a PlayList name: the number column finds none.
    if (playLists_->isReset()) return;
    const QString text = playLists_->cell(row, column);
    // An empty cell sends no request.
    if (!text.isEmpty()) emit playListRequested(text);
}

}  // namespace navelo::ui
