/*
 * Builds the menu tab. It holds a header of page fields, sub-tabs for button overlap groups with
 * their buttons and commands, a page view and effects, plus a navigate panel. setMenu takes an
 * IgMenu and lists its compositions. showComposition then makes the pictures and simulation and
 * fills the object, palette and page lists, and cbPageChange fills the page's views. From there a
 * cascade driven by current cells runs refreshPageViews, then sgBOGClick, then sgButtonClick, then
 * showCommands. Edits in header fields, the time-out and command cells write into menu_ and emit
 * modelsEdited only when a stored value really changed. A filling_ flag, saved and restored around
 * programmatic changes, keeps combo signals from re-entering the handlers while lists are rebuilt.
 */
#include "ui/menu_tab.h"
#include "ui/qt_text.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/log.h"
#include "interpreter/player_registers.h"
#include "menu/composition_parser.h"
#include "menu/menu_rows.h"
#include "menu/png_file.h"
#include "navigation/command_codec.h"
#include "ui/command_delegate.h"
#include "ui/menu_display_options.h"
#include "ui/menu_page_view.h"

namespace navelo::ui {
namespace {


// The same text serves as the label beside Load and as the page view's placeholder while no menu
// is loaded.
const char* const kLoadHint = "Select an IG stream on the CLIPINF tab and press -> Menu, or double-click it";

// Enter in a header field moves on, in the order of the fields.
void enterMovesTo(QLineEdit* from, QWidget* to) {
    QObject::connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(Qt::TabFocusReason); });
}

// Characters that are not hex digits are skipped, not rejected, so "1 2x3" reads as 0x123. Beyond
// eight digits, the earliest ones are shifted out of the 32 bits.
std::uint32_t hexDigits(const QString& text) {
    std::uint32_t v = 0;
    for (QChar c : text) {
        const int d = QString(c).toInt(nullptr, 16);
        const bool isHex = c.isDigit() || (c.toUpper() >= QChar('A') && c.toUpper() <= QChar('F'));
        if (isHex) v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

QLineEdit* field(const char* name, const char* hint, bool readOnly, int chars) {
    auto* f = new QLineEdit;
    f->setObjectName(name);
    f->setToolTip(hint);
    f->setReadOnly(readOnly);
    // The width fits chars + 2 zeros plus 12 pixels for the frame, so an 8-digit mask field is
    // sized for ten zeros.
    f->setMaximumWidth(f->fontMetrics().horizontalAdvance(QString(chars + 2, QChar('0'))) + 12);
    return f;
}

QTableWidget* grid(const char* name, const char* hint) {
    auto* g = new QTableWidget;
    g->setObjectName(name);
    g->setToolTip(hint);
    // Grids start read-only. Only the command grid is switched to editing, by setCommandEditMode.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setDefaultSectionSize(43);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

}  // namespace

QImage toImage(const RgbaPicture& picture) {
    // An empty picture still yields a non-null 1x1 image, so callers always get something to turn
    // into a pixmap.
    if (picture.empty()) return QImage(1, 1, QImage::Format_RGBA8888);
    QImage image(picture.bytes(), picture.width, picture.height, picture.width * 4, QImage::Format_RGBA8888);
    // The wrapping QImage only borrows the picture's bytes; copy() gives the result its own
    // pixels, so it outlives the picture.
    return image.copy();
}

MenuTab::MenuTab(Log& log, QWidget* parent) : QWidget(parent), log_(log), objectImage_(std::make_unique<QImage>()) {
    setObjectName("tsMenu");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    // While empty the tab says how a menu gets here, and loads one itself.
    auto* loadRow = new QHBoxLayout;
    bLoad_ = new QPushButton("Load");
    bLoad_->setObjectName("bMenuLoad");
    bLoad_->setToolTip("Load the IG stream selected on the CLIPINF tab");
    lLoadHint_ = new QLabel(kLoadHint);
    lLoadHint_->setObjectName("lMenuLoadHint");
    loadRow->addWidget(bLoad_);
    loadRow->addWidget(lLoadHint_, 1);
    // Without the hint beside it (a menu is loaded) the button keeps its own width.
    loadRow->addStretch();
    v->addLayout(loadRow);
    connect(bLoad_, &QPushButton::clicked, this, &MenuTab::loadRequested);
    buildHeader(this);
    pcMenu_ = new QTabWidget;
    pcMenu_->setObjectName("pcMenu");
    pcMenu_->addTab(buildBogPage(), "BOGs");
    pcMenu_->addTab(buildPageView(), "Page view");
    pcMenu_->addTab(buildEffectsPage(), "Effects");
    v->addWidget(pcMenu_, 1);
    v->addWidget(buildNavigatePanel());
    // clearMenu runs last because it touches the grids, combos and pageView_ that the build steps
    // above create. The tab therefore starts with its views disabled and the load hint shown.
    clearMenu();
}

MenuTab::~MenuTab() = default;

void MenuTab::setDrawSources(std::function<MenuColours()> colours, std::function<QString()> backgroundPicture) {
    colours_ = std::move(colours);
    backgroundPicture_ = std::move(backgroundPicture);
    // This drops the background made from the old sources, so none of it stays in use with the new
    // ones.
    background_.reset();
}

void MenuTab::buildHeader(QWidget* page) {
    gbHeader_ = new QGroupBox;
    gbHeader_->setObjectName("gbMenuHeader");
    auto* g = new QGridLayout(gbHeader_);
    g->setContentsMargins(4, 4, 4, 4);
    lInfo_ = new QLabel("-");
    lInfo_->setObjectName("lInfo");
    lComposition_ = new QLabel("Composition:");
    lComposition_->setObjectName("lComposition");
    cbComposition_ = new QComboBox;
    cbComposition_->setObjectName("cbComposition");
    cbComposition_->setToolTip("Composition");
    cbComposition_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbPage_ = new QComboBox;
    cbPage_->setObjectName("cbPage");
    cbPage_->setToolTip("Page ID");
    heUOP1_ = field("heUOP1", "User Operation Mask 1", false, 8);
    heUOP2_ = field("heUOP2", "User Operation Mask 2", false, 8);
    ieFrameRate_ = field("ieAnimFrameRate", "Animation Frame Rate Code (divider)", false, 3);
    heDefSel_ = field("heDefSelButton", "Default Selected Button", false, 4);
    heDefAct_ = field("heDefActButton", "Default Activated Button", false, 4);
    hePalette_ = field("hePalette", "Palette", false, 2);
    ieInWindows_ = field("ieInWindows", "Number of In effects windows", true, 3);
    ieInEffects_ = field("ieInEffects", "Number of In effects effects", true, 3);
    ieOutWindows_ = field("ieOutWindows", "Number of Out effects windows", true, 3);
    ieOutEffects_ = field("ieOutEffects", "Number of Out effects effects", true, 3);
    ieBOGs_ = field("ieBOGs", "Number of Button Overlap Groups", true, 3);
    teTimeOut_ = field("teUserTimeOut", "User time-out", false, 7);
    // In a Qt input mask 9 requires a digit, so the time-out is typed as one hour digit and two
    // digits each for minutes and seconds.
    teTimeOut_->setInputMask("9:99:99");
    cbObject_ = new QComboBox;
    cbObject_->setObjectName("cbObject");
    cbObject_->setToolTip("Object shown in the object view");
    cbPalette_ = new QComboBox;
    cbPalette_->setObjectName("cbPalette");
    cbPalette_->setToolTip("Palette used to draw the objects");
    cbPaletteOnly_ = new QCheckBox("View palette only");
    cbPaletteOnly_->setObjectName("cbPaletteOnly");
    cbPaletteOnly_->setToolTip("Show the colours of the chosen palette instead of the object");
    bStart_ = new QPushButton("Start");
    bStart_->setObjectName("bMenuStart");
    bStart_->setToolTip("Draw the page with its default selection");

    // c counts grid columns. Each field puts its caption in row 0 and its editor in row 1 of the
    // same column.
    int c = 0;
    g->addWidget(new QLabel("Page:"), 0, c);
    g->addWidget(cbPage_, 1, c++);
    const std::pair<QLineEdit*, const char*> captions[] = {
        {heUOP1_, "UO mask 1"}, {heUOP2_, "UO mask 2"}, {ieFrameRate_, "Frame rate"}, {heDefSel_, "Def. sel."},
        {heDefAct_, "Def. act."}, {hePalette_, "Palette"}, {ieInWindows_, "In win."}, {ieInEffects_, "In eff."},
        {ieOutWindows_, "Out win."}, {ieOutEffects_, "Out eff."}, {ieBOGs_, "BOGs"}};
    for (const auto& [f, text] : captions) {
        auto* caption = new QLabel(text);
        caption->setToolTip(f->toolTip());
        g->addWidget(caption, 0, c);
        g->addWidget(f, 1, c++);
    }
    g->addWidget(new QLabel("Time-out:"), 0, c);
    g->addWidget(teTimeOut_, 1, c++);
    g->addWidget(new QLabel("Object:"), 0, c);
    g->addWidget(cbObject_, 1, c++);
    g->addWidget(new QLabel("Palette:"), 0, c);
    g->addWidget(cbPalette_, 1, c++);
    g->addWidget(cbPaletteOnly_, 0, c);
    g->addWidget(bStart_, 1, c++);
    // The stream's compositions (display sets) beside the information label.
    auto* compositionRow = new QHBoxLayout;
    compositionRow->addWidget(lComposition_);
    compositionRow->addWidget(cbComposition_);
    compositionRow->addSpacing(12);
    compositionRow->addWidget(lInfo_, 1);
    // The composition row spans every field column on row 2. The stretch on the column after them
    // takes the spare width, so the fields keep their own widths.
    g->addLayout(compositionRow, 2, 0, 1, c);
    g->setColumnStretch(c, 1);
    page->layout()->addWidget(gbHeader_);

    // While lists are refilled under filling_, index changes do not run the handlers.
    connect(cbPage_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) cbPageChange();
    });
    connect(cbComposition_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) cbCompositionChange();
    });
    for (QLineEdit* f : {heUOP1_, heUOP2_, ieFrameRate_, heDefSel_, heDefAct_, hePalette_}) {
        connect(f, &QLineEdit::editingFinished, this, [this, f] { storeHeaderField(f); });
    }
    connect(teTimeOut_, &QLineEdit::editingFinished, this, [this] {
        if (!menu_) return;
        // Missing parts read as 0. Hours are not range-checked here beyond what the one-digit mask
        // allows.
        const QStringList parts = teTimeOut_->text().split(':');
        const int h = parts.value(0).trimmed().toInt();
        const int m = parts.value(1).trimmed().toInt();
        const int s = parts.value(2).trimmed().toInt();
        // An out-of-range minute or second is logged and the field is restored from the model,
        // leaving the model untouched.
        if (m > 59 || s > 59) {
            log_.erlog("Invalid time: " + teTimeOut_->text().toStdString());
            teTimeOut_->setText(q(userTimeOutText(menu_->composition.user_time_out_duration)));
            return;
        }
        const std::uint32_t before = menu_->composition.user_time_out_duration;
        // The duration is stored in 90 kHz ticks and masked to 24 bits. For example, "0:00:30"
        // gives 30*90000 = 2,700,000.
        menu_->composition.user_time_out_duration = static_cast<std::uint32_t>((h * 3600 + m * 60 + s) * 90000) & 0xFFFFFFu;
        // Committing the same time again records no edit.
        if (menu_->composition.user_time_out_duration != before) emit modelsEdited("Change user time-out", false);
    });
    // Changing the object, the palette or the palette-only box all redraw the object view the same
    // way.
    auto chosen = [this] {
        if (!filling_) showChosenObject();
    };
    connect(cbObject_, &QComboBox::currentIndexChanged, this, chosen);
    connect(cbPalette_, &QComboBox::currentIndexChanged, this, chosen);
    connect(cbPaletteOnly_, &QCheckBox::toggled, this, chosen);
    connect(bStart_, &QPushButton::clicked, this, &MenuTab::bStartClick);
    enterMovesTo(heUOP1_, heUOP2_);
    enterMovesTo(heUOP2_, ieFrameRate_);
    enterMovesTo(ieFrameRate_, heDefSel_);
    enterMovesTo(heDefSel_, heDefAct_);
    enterMovesTo(heDefAct_, hePalette_);
    enterMovesTo(hePalette_, cbPage_);
    enterMovesTo(teTimeOut_, cbPage_);
    // A click on a count of effect windows or effects opens them on the Effects sub-tab.
    for (QLineEdit* f : {ieInWindows_, ieInEffects_, ieOutWindows_, ieOutEffects_}) f->installEventFilter(this);
}

QWidget* MenuTab::buildBogPage() {
    auto* page = new QWidget;
    auto* split = new QSplitter(Qt::Horizontal);
    auto* left = new QWidget;
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    sgBOG_ = grid("sgBOG", "Button Overlap Group");
    sgBOG_->horizontalHeader()->hide();
    sgBOG_->horizontalHeader()->setDefaultSectionSize(32);
    sgBOG_->setFixedHeight(78);
    // Each column is one group. bog() maps column c to group c-1, so column 0 is not a group.
    sgBOG_->setSelectionBehavior(QAbstractItemView::SelectColumns);
    sgButton_ = grid("sgButton", "Buttons (Click to show object, Double click to animate)");
    sgMCommands_ = grid("sgMCommands", "Navigation commands");
    sgMCommands_->setItemDelegate(new CommandDelegate(sgMCommands_));
    sgMCommands_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgMCommands_->setContextMenuPolicy(Qt::CustomContextMenu);
    sgMCommands_->horizontalHeader()->setStretchLastSection(true);
    lv->addWidget(new QLabel("Button Overlap Group"));
    lv->addWidget(sgBOG_);
    lv->addWidget(new QLabel("Buttons (Click to show object, Double click to animate)"));
    lv->addWidget(sgButton_, 1);
    lv->addWidget(sgMCommands_, 1);
    split->addWidget(left);
    auto* right = new QWidget;
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    objectView_ = new QLabel;
    objectView_->setObjectName("imObject");
    objectView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(objectView_);
    scroll->setWidgetResizable(true);
    lObjectInfo_ = new QLabel;
    lObjectInfo_->setObjectName("lObjectInfo");
    rv->addWidget(scroll, 1);
    rv->addWidget(lObjectInfo_);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(split);

    connect(sgBOG_, &QTableWidget::cellClicked, this, [this] { sgBOGClick(); });
    connect(sgButton_, &QTableWidget::cellClicked, this, [this] { sgButtonClick(); });
    connect(sgButton_, &QTableWidget::cellDoubleClicked, this, [this] { sgButtonDblClick(); });
    connectButtonEditing();
    connect(sgMCommands_, &QTableWidget::cellChanged, this, &MenuTab::commandEdited);
    // In edit mode a double-click starts editing a cell instead of following the command.
    connect(sgMCommands_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (!commandEditMode_) commandDoubleClicked(row);
    });
    connect(sgMCommands_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The mode is applied only when pickEditMode returns one.
        if (const auto mode = pickEditMode(this, sgMCommands_, at, commandEditMode_)) setCommandEditMode(*mode);
    });
    return page;
}

QWidget* MenuTab::buildEffectsPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* radio = new QHBoxLayout;
    rbIn_ = new QRadioButton("InEffects");
    rbIn_->setObjectName("rbInEffects");
    rbIn_->setToolTip("Show the page's InEffects");
    rbOut_ = new QRadioButton("OutEffects");
    rbOut_->setObjectName("rbOutEffects");
    rbOut_->setToolTip("Show the page's OutEffects");
    rbIn_->setChecked(true);
    radio->addWidget(rbIn_);
    radio->addWidget(rbOut_);
    bEffectsPlay_ = new QPushButton("Play");
    bEffectsPlay_->setObjectName("bEffectsPlay");
    bEffectsPlay_->setToolTip("Play the shown effect sequence on the page view");
    radio->addWidget(bEffectsPlay_);
    radio->addStretch(1);
    v->addLayout(radio);
    sgEffWindows_ = grid("sgEffWindows", "Windows");
    sgEffEffects_ = grid("sgEffEffects", "Effects");
    sgEffCompObjects_ = grid("sgEffCompObjects", "Composition Objects");
    for (auto* g : {sgEffWindows_, sgEffEffects_, sgEffCompObjects_}) v->addWidget(g, 1);
    v->addWidget(buildCropGroup());
    // Checking OutEffects unchecks the auto-exclusive InEffects button, so this one connection
    // reacts to both radios.
    connect(rbIn_, &QRadioButton::toggled, this, [this] { rgEffectsClick(); });
    connect(bEffectsPlay_, &QPushButton::clicked, this, &MenuTab::bEffectsPlayClick);
    connect(sgEffEffects_, &QTableWidget::cellClicked, this, [this] { sgEffEffectsClick(); });
    return page;
}

void MenuTab::fillGrid(QTableWidget* g, const GridText& text, bool transposedHeader) {
    // Signals stay blocked while cells are replaced, so setItem never reaches commandEdited as a
    // user edit.
    const QSignalBlocker block(g);
    g->clear();
    const int columns = static_cast<int>(text.header.size());
    const int rows = static_cast<int>(text.rows.size()) + (transposedHeader ? 1 : 0);
    g->setColumnCount(columns);
    // A transposed grid keeps at least three rows even with less text.
    g->setRowCount(std::max(rows, transposedHeader ? 3 : 0));
    QStringList header;
    for (const auto& h : text.header) header << q(h);
    int r0 = 0;
    if (transposedHeader) {
        // When transposed, the header texts become ordinary cells in row 0 and the data starts at
        // row 1.
        for (int c = 0; c < columns; ++c) g->setItem(0, c, new QTableWidgetItem(header[c]));
        r0 = 1;
    } else {
        g->setHorizontalHeaderLabels(header);
    }
    for (int r = 0; r < static_cast<int>(text.rows.size()); ++r) {
        const auto& row = text.rows[static_cast<std::size_t>(r)];
        // Cells beyond the header's column count are dropped.
        for (int c = 0; c < static_cast<int>(row.size()) && c < columns; ++c) {
            g->setItem(r + r0, c, new QTableWidgetItem(q(row[static_cast<std::size_t>(c)])));
        }
    }
    // Every cell reads whole: ids and words are fixed-width texts. A stretched
    // last column keeps the rest of the width: sizing it to its contents would
    // undo the stretch while the grid is shown.
    const bool stretched = g->horizontalHeader()->stretchLastSection();
    for (int c = 0; c < columns - (stretched ? 1 : 0); ++c) g->resizeColumnToContents(c);
}

void MenuTab::setViewsEnabled(bool on) {
    // The casts give the initializer list one element type.
    for (QWidget* w : {static_cast<QWidget*>(gbHeader_), static_cast<QWidget*>(sgBOG_), static_cast<QWidget*>(sgButton_),
                       static_cast<QWidget*>(sgMCommands_), static_cast<QWidget*>(pcMenu_)}) {
        w->setEnabled(on);
    }
}

void MenuTab::clearMenu() {
    // The old flag is restored rather than cleared, so a call made while already filling leaves
    // filling_ on.
    const bool was = filling_;
    filling_ = true;
    clearViews();
    menu_.reset();
    cbComposition_->clear();
    cbComposition_->setToolTip("Composition");
    lComposition_->setText("Composition:");
    lLoadHint_->show();
    pageView_->setPlaceholder(kLoadHint);
    filling_ = was;
}

void MenuTab::clearViews() {
    const bool was = filling_;
    filling_ = true;
    // The simulation refers to the menu and its pictures: it goes first.
    sim_.reset();
    if (pNavigate_) pNavigate_->setEnabled(false);
    // Nothing of the old menu keeps running or showing.
    if (tUserTO_) tUserTO_->stop();
    if (tDrawRep_) tDrawRep_->stop();
    fullScreenToggled(false);
    pictures_.reset();
    states_.clear();
    // An empty canvas_ is how cbCompositionChange tells that no page had been drawn.
    canvas_ = {};
    cbPage_->clear();
    cbObject_->clear();
    cbPalette_->clear();
    for (auto* g : {sgBOG_, sgButton_, sgMCommands_, sgEffWindows_, sgEffEffects_, sgEffCompObjects_}) {
        g->clear();
        g->setRowCount(0);
        g->setColumnCount(0);
    }
    lInfo_->setText("-");
    objectView_->clear();
    lObjectInfo_->clear();
    pageView_->setImage(QImage());
    setViewsEnabled(false);
    filling_ = was;
}

void MenuTab::setMenu(IgMenu menu) {
    // The old menu is cleared and released before the new one is installed.
    clearMenu();
    menu_ = std::make_unique<IgMenu>(std::move(menu));
    ++generation_;
    filling_ = true;
    for (const auto& item : compositionListItems(*menu_)) cbComposition_->addItem(q(item));
    const int count = cbComposition_->count();
    cbComposition_->setToolTip(QString("%1 composition%2").arg(count).arg(count == 1 ? "" : "s"));
    lComposition_->setText(QString("Composition (%1):").arg(count));
    // The chosen composition is clamped to the last entry, so 5 with three compositions selects
    // index 2. This happens under filling_, so cbCompositionChange does not run.
    if (count > 0) cbComposition_->setCurrentIndex(static_cast<int>(std::min<std::size_t>(menu_->chosenComposition, count - 1)));
    filling_ = false;
    lLoadHint_->hide();
    pageView_->setPlaceholder("Press Start to draw the page");
    // showComposition shows menu_'s current composition, which chooseComposition changes only on
    // later combo changes.
    showComposition();
}

int MenuTab::currentComposition() const { return menu_ ? cbComposition_->currentIndex() : -1; }

void MenuTab::selectComposition(int index) {
    if (!menu_ || index < 0 || index >= cbComposition_->count()) return;
    if (cbComposition_->currentIndex() == index) return;
    cbComposition_->setCurrentIndex(index);
}

void MenuTab::cbCompositionChange() {
    const int index = cbComposition_->currentIndex();
    // Re-picking the composition already chosen does nothing, and so does index -1 from a cleared
    // combo.
    if (!menu_ || index < 0 || static_cast<std::size_t>(index) == menu_->chosenComposition) return;
    const bool wasDrawn = !canvas_.empty();
    clearViews();
    // Only problems that chooseComposition adds are logged, counted from the size before the call.
    const std::size_t before = menu_->problems.size();
    // If the choice fails, the views stay cleared and nothing is shown.
    if (!chooseComposition(*menu_, static_cast<std::size_t>(index))) return;
    for (std::size_t i = before; i < menu_->problems.size(); ++i) log_.log(menu_->problems[i]);
    // The new composition starts as a load leaves one: no button selected, on its first page.
    if (sources_.registers) {
        sources_.registers->PSR[10] = kNoButton;
        sources_.registers->PSR[11] = 0;
    }
    showComposition();
    // A page was on view: the new composition's first page takes its place, drawn as Start draws it (no command runs).
    if (wasDrawn && page()) {
        ensureBackground();
        // A redraw is done only when a page had been on view and the new composition has a page to
        // show.
        composeWithoutSimulation();
    }
    log_.slog("Composition " + std::to_string(index) + " of " + std::to_string(menu_->compositions.size()) + " shown", 1);
    emit simulationRan();
}

void MenuTab::showComposition() {
    // The pictures are made before the simulation, the reverse of the order clearViews tears them
    // down in.
    pictures_ = std::make_unique<MenuPictures>(*menu_, &log_);
    makeSimulation();
    filling_ = true;
    for (const auto& item : objectListItems(*menu_)) cbObject_->addItem(q(item));
    for (const auto& item : paletteListItems(*menu_)) cbPalette_->addItem(q(item));
    cbObject_->setToolTip(QString::number(menu_->objectCount()) + " objects");
    cbPalette_->setToolTip(QString::number(menu_->paletteCount()) + " palettes");
    // Selecting entry 0 under filling_ keeps showChosenObject from drawing while the lists are
    // still being filled.
    if (cbObject_->count() > 0) cbObject_->setCurrentIndex(0);
    if (cbPalette_->count() > 0) cbPalette_->setCurrentIndex(0);
    for (const auto& item : pageListItems(menu_->composition)) cbPage_->addItem(q(item));
    teTimeOut_->setText(q(userTimeOutText(menu_->composition.user_time_out_duration)));
    lInfo_->setText(q(menuInfoLabel(menu_->composition)));
    filling_ = false;
    setViewsEnabled(true);
    // setViewsEnabled(true) re-enables the header group that holds this combo, so it is disabled
    // again here when the list is empty.
    cbComposition_->setEnabled(cbComposition_->count() > 0);
    if (cbPage_->count() > 0) {
        filling_ = true;
        cbPage_->setCurrentIndex(0);
        filling_ = false;
    }
    // Called directly because the page index was set under filling_. With no pages it returns at
    // once because page() is null.
    cbPageChange();
    // restoring_ keeps an undo restore from announcing a newly shown composition.
    if (!restoring_) emit compositionShown();
}

int MenuTab::currentPage() const { return menu_ ? cbPage_->currentIndex() : -1; }

void MenuTab::selectPage(int p) {
    if (!menu_ || p < 0 || p >= cbPage_->count()) return;
    // Setting the index already current emits no currentIndexChanged, so the page is refreshed
    // directly.
    if (cbPage_->currentIndex() == p) {
        cbPageChange();
    } else {
        cbPage_->setCurrentIndex(p);
    }
}

TPage* MenuTab::page() {
    const int p = currentPage();
    if (!menu_ || p < 0 || p >= static_cast<int>(menu_->composition.pages.size())) return nullptr;
    return &menu_->composition.pages[static_cast<std::size_t>(p)];
}

TBOG* MenuTab::bog() {
    TPage* p = page();
    const int c = sgBOG_->currentColumn() - 1;
    if (!p || c < 0 || c >= static_cast<int>(p->BOGs.size())) return nullptr;
    return &p->BOGs[static_cast<std::size_t>(c)];
}

TIGbutton* MenuTab::button() {
    TBOG* g = bog();
    const int r = sgButton_->currentRow();
    if (!g || r < 0 || r >= static_cast<int>(g->buttons.size())) return nullptr;
    return &g->buttons[static_cast<std::size_t>(r)];
}

void MenuTab::fillHeader(const TPage& p) {
    const auto fields = pageHeaderFields(p);
    QLineEdit* const edits[] = {heUOP1_, heUOP2_, ieFrameRate_, heDefSel_, heDefAct_, hePalette_,
                                ieInWindows_, ieInEffects_, ieOutWindows_, ieOutEffects_, ieBOGs_};
    // The i-th field of pageHeaderFields goes to the i-th edit, so the two orders must match.
    for (std::size_t i = 0; i < fields.size(); ++i) edits[i]->setText(q(fields[i].value));
}

void MenuTab::storeHeaderField(QLineEdit* f) {
    TPage* p = page();
    if (!p || filling_) return;
    // Every field except the frame rate is read as hex. The frame rate uses decimal toInt, so "1A"
    // gives 26 as a default button but 0 as a frame rate.
    const std::uint32_t hex = hexDigits(f->text());
    const auto fields = [](const TPage& x) {
        return std::tuple(x.UO_mask_table[0], x.UO_mask_table[1], x.animation_frame_rate_code, x.default_selected_button_id_ref,
                          x.default_activated_button_id_ref, x.palette_id_ref);
    };
    const auto before = fields(*p);
    if (f == heUOP1_) p->UO_mask_table[0] = hex;
    else if (f == heUOP2_) p->UO_mask_table[1] = hex;
    else if (f == ieFrameRate_) p->animation_frame_rate_code = static_cast<std::uint8_t>(f->text().toInt());
    else if (f == heDefSel_) p->default_selected_button_id_ref = static_cast<std::uint16_t>(hex);
    else if (f == heDefAct_) p->default_activated_button_id_ref = static_cast<std::uint16_t>(hex);
    else if (f == hePalette_) p->palette_id_ref = static_cast<std::uint8_t>(hex);
    // Rewriting the fields from the model shows what was actually stored. For example, "1FF" typed
    // as palette stores and shows 0xFF.
    fillHeader(*p);
    // Comparing the whole tuple catches a change in any of the six fields, whichever edit was
    // committed.
    if (fields(*p) != before) emit modelsEdited(QStringLiteral("Change page %1").arg(currentPage()), false);
    // The button table keeps its copies; the page's own fields changed.
}

void MenuTab::cbPageChange() {
    TPage* p = page();
    if (!p) return;
    // The button states are rebuilt for the new page, and the simulation, if any, follows the same
    // page.
    states_ = setButtonStates(*menu_, static_cast<std::size_t>(currentPage()));
    if (sim_) sim_->selectPage(static_cast<std::size_t>(currentPage()));
    refreshPageViews();
}

void MenuTab::refreshPageViews() {
    TPage* p = page();
    if (!p) return;
    if (pNavigate_) pNavigate_->setEnabled(sim_ != nullptr);
    // The repaint timer runs at the simulation's animation interval.
    if (sim_ && tDrawRep_) tDrawRep_->setInterval(static_cast<int>(sim_->animationIntervalMs()));
    preloadPage();
    fillHeader(*p);
    fillGrid(sgBOG_, navelo::bogGrid(*p), true);
    // setCurrentCell emits no cellClicked, so column 1 (the first group) is selected and the click
    // handler is called by hand.
    sgBOG_->setCurrentCell(0, 1);
    sgBOGClick();
    rgEffectsClick();
}

void MenuTab::sgBOGClick() {
    TBOG* g = bog();
    if (!g) {
        // With no group selected, the button and command grids keep their headers but have no
        // rows.
        fillGrid(sgButton_, navelo::buttonGrid(TBOG{}));
        fillGrid(sgMCommands_, GridText{"sgMCommands", {"No.", "Opcode", "Destinat.", "Source", "Command line"}, {}});
        return;
    }
    fillGrid(sgButton_, navelo::buttonGrid(*g));
    // The first button's normal-state column is selected, because sgButtonClick shows the object
    // of the current column.
    if (!g->buttons.empty()) sgButton_->setCurrentCell(0, kColNormalStart);
    sgButtonClick();
}

void MenuTab::sgButtonClick() {
    TIGbutton* b = button();
    TPage* p = page();
    // The object in the clicked column is drawn with the page's own palette.
    if (b && p) ShowButtonPic(objectOfColumn(*b, sgButton_->currentColumn()), p->palette_id_ref);
    showCommands();
}

void MenuTab::showCommands() {
    TIGbutton* b = button();
    fillGrid(sgMCommands_, b ? buttonCommandGrid(*b) : GridText{"sgMCommands", {"No.", "Opcode", "Destinat.", "Source", "Command line"}, {}});
}

void MenuTab::setCommandEditMode(bool on) {
    commandEditMode_ = on;
    sgMCommands_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    sgMCommands_->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void MenuTab::commandEdited(int row, int column) {
    TIGbutton* b = button();
    if (!b || filling_) return;
    // Blocked so that rewriting the row below does not call this handler again.
    const QSignalBlocker block(sgMCommands_);
    if (b->navigation_commands.empty()) {
        // A button without commands cannot take any, so typed text is wiped.
        if (auto* item = sgMCommands_->item(row, column)) item->setText("");
        return;
    }
    if (row < 0 || row >= static_cast<int>(b->navigation_commands.size())) return;
    NavigationCommand& c = b->navigation_commands[static_cast<std::size_t>(row)];
    const NavigationCommand before = c;
    if (column >= 1 && column <= 3) {
        const QString text = sgMCommands_->item(row, column) ? sgMCommands_->item(row, column)->text() : QString();
        // An entry that does not fill the eight digits of its mask changes nothing.
        if (!text.contains(' ') && text.size() == 8) {
            const std::uint32_t word = hexDigits(text);
            (column == 1 ? c.opword : column == 2 ? c.destination : c.source) = word;
        }
    }
    // The page's button table holds its own copy of the button.
    const int p = currentPage();
    if (menu_ && p >= 0 && static_cast<std::size_t>(p) < menu_->pageButtons.size()) {
        // The matching copy is found by button_id and given the same command list.
        if (TIGbutton* copy = menu_->pageButtons[static_cast<std::size_t>(p)].find(b->button_id)) {
            copy->navigation_commands = b->navigation_commands;
        }
    }
    const auto r = renderCommand(c, static_cast<std::size_t>(row), CommandContext::Button);
    // All five cells are rendered again from the command, which also undoes free text typed in
    // columns that are not parsed.
    for (int i = 0; i < 5; ++i) {
        auto* item = sgMCommands_->item(row, i);
        if (!item) sgMCommands_->setItem(row, i, item = new QTableWidgetItem);
        item->setText(q(r.cells[static_cast<std::size_t>(i)]));
    }
    if (!(c == before)) emit modelsEdited(QStringLiteral("Change command %1 of button %2").arg(row).arg(b->button_id), false);
}

MenuState MenuTab::menuState() const {
    if (!menu_) return {};
    // An empty state is returned when no menu is loaded. Otherwise the state holds the composition
    // and the page button tables as values.
    return {menu_->composition, menu_->pageButtons};
}

void MenuTab::restoreMenuState(const MenuState& state) {
    if (!menu_) return;
    const int pageShown = currentPage();
    clearViews();
    menu_->composition = state.composition;
    menu_->pageButtons = state.pageButtons;
    restoring_ = true;
    showComposition();
    restoring_ = false;
    // Page 0 is already what showComposition selects. A later page is clamped to the new count, so
    // page 4 with three pages selects page 2.
    if (pageShown > 0) selectPage(std::min(pageShown, cbPage_->count() - 1));
}

void MenuTab::commandDoubleClicked(int row) {
    TIGbutton* b = button();
    if (!b || row < 0 || row >= static_cast<int>(b->navigation_commands.size())) return;
    setButtonPageJump(b->navigation_commands[static_cast<std::size_t>(row)]);
}

void MenuTab::setButtonPageJump(const NavigationCommand& c) {
    if (!menu_ || !cbPage_->isEnabled()) return;
    // Only these three opwords are followed; any other command does nothing here.
    if (c.opword != 0x51400003 && c.opword != 0x51800003 && c.opword != 0x51C00003) return;
    // Bit 23 marks an immediate destination and bit 22 an immediate source. 0x51400003 has only
    // the source flag, 0x51800003 only the destination flag, and 0x51C00003 has both.
    const bool destinationImmediate = (c.opword & 0x00800000u) != 0;
    const bool sourceImmediate = (c.opword & 0x00400000u) != 0;
    // An immediate source with its top bit set names a page in its low byte. For example,
    // 0x80000002 selects page 2 if that many pages exist.
    if (sourceImmediate && (c.source & 0x80000000u)) {
        const int target = static_cast<int>(c.source & 0xFFu);
        if (target < cbPage_->count()) selectPage(target);
    }
    // The button id is searched for in the groups of whichever page is current, including one just
    // selected above. The match selects its group column (g+1) and its row.
    if (destinationImmediate && (c.destination & 0x80000000u)) {
        const std::uint16_t id = static_cast<std::uint16_t>(c.destination & 0xFFFFu);
        TPage* p = page();
        if (!p) return;
        for (std::size_t g = 0; g < p->BOGs.size(); ++g) {
            const auto& buttons = p->BOGs[g].buttons;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (buttons[i].button_id != id) continue;
                sgBOG_->setCurrentCell(0, static_cast<int>(g) + 1);
                sgBOGClick();
                sgButton_->setCurrentCell(static_cast<int>(i), kColNormalStart);
                sgButtonClick();
                return;
            }
        }
    }
}

void MenuTab::rgEffectsClick() {
    TPage* p = page();
    if (!p) return;
    const Teffectseq& s = rbIn_->isChecked() ? p->in_effects : p->out_effects;
    fillGrid(sgEffWindows_, effectWindowsGrid(s));
    fillGrid(sgEffEffects_, effectEffectsGrid(s));
    sgEffWindows_->setEnabled(s.windowsHeld() > 0);
    sgEffEffects_->setEnabled(!s.effects.empty());
    // The first effect is selected so that its composition objects are listed at once.
    if (!s.effects.empty()) sgEffEffects_->setCurrentCell(0, 1);
    sgEffEffectsClick();
}

void MenuTab::sgEffEffectsClick() {
    TPage* p = page();
    if (!p) return;
    const Teffectseq& s = rbIn_->isChecked() ? p->in_effects : p->out_effects;
    const int r = sgEffEffects_->currentRow();
    // A row out of range, including -1, falls back to an empty effect, so the objects grid gets
    // headers only.
    const Teffect empty;
    const Teffect& e = r >= 0 && r < static_cast<int>(s.effects.size()) ? s.effects[static_cast<std::size_t>(r)] : empty;
    fillGrid(sgEffCompObjects_, effectObjectsGrid(e));
    sgEffCompObjects_->setEnabled(!e.composition_objects.empty());
    if (!e.composition_objects.empty()) sgEffCompObjects_->setCurrentCell(0, 1);
    sgEffCompObjectsClick();
}

void MenuTab::showChosenObject() {
    if (!menu_) return;
    // An empty palette list (index -1) is treated as palette 0.
    const auto palette = static_cast<std::uint16_t>(std::max(0, cbPalette_->currentIndex()));
    if (cbPaletteOnly_->isChecked()) {
        showPalette(palette);
        return;
    }
    if (cbObject_->currentIndex() < 0) return;
    ShowButtonPic(static_cast<std::uint16_t>(cbObject_->currentIndex()), palette);
}

void MenuTab::showPalette(std::uint16_t palette) {
    const MenuColours colours = colours_ ? colours_() : MenuColours{};
    *objectImage_ = toImage(paletteSwatches(pictures_->palette(palette), colours.objectBackground));
    objectView_->setPixmap(QPixmap::fromImage(*objectImage_));
    lObjectInfo_->setText(QString("Palette: %1 (%2)").arg(QString("%1").arg(palette, 2, 16, QChar('0')).toUpper()).arg(palette));
}

void MenuTab::ShowButtonPic(std::uint16_t object, std::uint16_t palette) {
    if (!menu_) return;
    if (cbPaletteOnly_->isChecked()) {
        showPalette(palette);
        return;
    }
    // A button with no object shows a single transparent pixel and says so.
    if (object == kNoObjectId) {
        *objectImage_ = QImage(1, 1, QImage::Format_RGBA8888);
        objectImage_->fill(Qt::transparent);
        objectView_->setPixmap(QPixmap::fromImage(*objectImage_));
        lObjectInfo_->setText("No object assigned");
        return;
    }
    // Objects out of range or with a zero size or no data leave the view as it was.
    if (object >= menu_->objectCount()) return;
    const TIGobject& o = menu_->objects[object];
    if (o.object_width == 0 || o.object_height == 0 || o.object_data_length == 0) return;
    {
        const bool was = filling_;
        filling_ = true;
        // The combos are synced under filling_ so that showChosenObject does not draw again. The
        // palette entry is set only if it exists.
        cbObject_->setCurrentIndex(object);
        if (palette < cbPalette_->count()) cbPalette_->setCurrentIndex(palette);
        filling_ = was;
    }
    const MenuColours colours = colours_ ? colours_() : MenuColours{};
    *objectImage_ = toImage(objectOnBackground(pictures_->picture(object, palette), colours.objectBackground));
    objectView_->setPixmap(QPixmap::fromImage(*objectImage_));
    // The last number is width times height, the unpacked pixel count. A 200x80 object shows 16000
    // beside its RLE data length.
    lObjectInfo_->setText(QString("Size: %1x%2,  Object: %3,  Palette: %4,  RLE pixel data: %5 (%6)")
                              .arg(o.object_width)
                              .arg(o.object_height)
                              .arg(QString("%1").arg(object, 4, 16, QChar('0')).toUpper())
                              .arg(QString("%1").arg(palette, 2, 16, QChar('0')).toUpper())
                              .arg(o.object_data_length)
                              .arg(static_cast<qulonglong>(o.object_width) * o.object_height));
}

// The image is always valid, because the constructor creates it and later calls only replace its
// contents.
const QImage& MenuTab::objectViewImage() const { return *objectImage_; }

}  // namespace navelo::ui
