/*
 * Builds and drives the main window: a tab per file kind of the loaded BDMV folder, plus menu,
 * check, options, status, about and map tabs, and a bottom row of Save, Cancel, Find, progress,
 * execute and register panels. The constructor connects the tabs' signals to window slots and
 * hands the tabs callbacks that read the options tab and disc_ when called. bReadBDMVClick
 * replaces disc_ with a fresh load and resets every view. PageControlChange then sets, for the
 * current tab, which bottom controls show and whether Save is enabled, and runs any first read
 * still pending for that tab. The menu simulation works on regs_ and engine_, and afterRun updates
 * the panels after each start, step or cancel, while settings are read once at start-up and
 * written on close.
 */
#include "ui/main_window.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <utility>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "clip/clip_rows.h"
#include "clip/progress_text.h"
#include "disc/cross_reference.h"
#include "disc/folder_check.h"
#include "core/save.h"
#include "ui/bdjo_tab.h"
#include "ui/bdmv_tab.h"
#include "ui/dialog_folders.h"
#include "ui/check_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/execute_panel.h"
#include "ui/register_panel.h"
#include "ui/gui_log_sink.h"
#include "ui/log_view.h"
#include "ui/map_tab.h"
#include "ui/menu_display_options.h"
#include "ui/menu_tab.h"
#include "ui/option_widgets.h"
#include "menu/ig_loader.h"
#include "ui/options_tab.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"
#include "ui/status_panels.h"
#include "ui/wave_player.h"

namespace navelo::ui {

namespace {


const char* kAboutText = R"(<h2>Navelo v0.27b</h2>
<p>Navelo opens the <b>BDMV</b> folder of a Blu-ray movie disc and shows its navigation:
titles, first playback and top menu, movie objects and every HDMV navigation command as
readable text, checked for validity.</p>
<p>Files are written back byte for byte where nothing was changed, and every save can keep
a backup of the previous version.</p>
<p>Tessaly Software</p>)";

// Set with setPlainText, so the indentation of the continuation lines stays as written.
const char* kHistory = R"(0.27b
 - BDMV tab: titles, first playback, top menu, movie objects and their
   commands drawn by validity; every field editable, lines and objects
   inserted and deleted with GoTo targets and title references kept right.
 - The emulated player: Start, Trace and Cancel, the register panel and the
   PSR and GPR dumps.
 - PLAYLIST tab: PlayItems, angles, STN tables, SubPaths, marks and
   user-operation masks, all editable; chapter lists in three formats.
 - Program lists (.lst and .bin).
 - Options and settings kept between runs; Save with three backup policies
   and the copy into BACKUP.
 - CLIPINF tab: clip information in full; Play; Save PID as an elementary
   stream, raw PES or SUP, with progress and Cancel.
 - Sound entries of sound.bdmv: play, export, import, delete and save.
 - BD&JO tab; the ExtensionData editor on every file kind; Find.
 - navelo-cli: load, show, resave, run, export-program, chapters, extract,
   sound, exd, find.)";

}  // namespace

// The settings store is owned here and may be null; regRead and regWrite then do nothing. The sink
// and log_ are built before any tab because every tab constructor takes *log_.
MainWindow::MainWindow(QStringList arguments, std::unique_ptr<QSettings> settings, QWidget* parent)
    : QMainWindow(parent), arguments_(std::move(arguments)), settings_(std::move(settings)) {
    setObjectName("TfMain");
    new DialogFolders(settings_.get(), this);
    logView_ = new LogView;
    connect(logView_, &LogView::fileLinkActivated, this, &MainWindow::openMentionedFile);
    panels_ = new StatusPanels(statusBar());
    // The sink writes into logView_ and the status panels, so both must exist before log_ is
    // built.
    sink_ = std::make_unique<GuiLogSink>(logView_, panels_);
    log_ = std::make_unique<Log>(*sink_);

    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(4, 4, 4, 2);
    pages_ = new QTabWidget;
    pages_->setObjectName("PageControl");
    // The selected tab reads dark blue under an amber strip; the others grey-blue.
    pages_->setStyleSheet(
        "QTabBar::tab { color: rgb(102,102,153); padding: 4px 12px; }"
        "QTabBar::tab:selected { color: rgb(0,0,136); border-top: 3px solid rgb(255,187,0); }");

    // optionsTab_ is created ahead of its page because buildMenuTab, called before the Options
    // page is added, connects to its signals.
    bdmvTab_ = new BdmvTab(*log_);
    optionsTab_ = new OptionsTab;
    // Page order must match the Tab enum: showTab and every switch cast currentIndex to Tab.
    pages_->addTab(bdmvTab_, "&BDMV");
    playlistTab_ = new PlaylistTab(*log_);
    pages_->addTab(playlistTab_, "&PLAYLIST");
    clipinfTab_ = new ClipinfTab(*log_);
    pages_->addTab(clipinfTab_, "&CLIPINF");
    pages_->addTab(buildMenuTab(), "&Menu");
    bdjoTab_ = new BdjoTab(*log_);
    pages_->addTab(bdjoTab_, "BD&JO");
    buildCheckTab();
    pages_->addTab(optionsTab_, "&Options");
    pages_->addTab(buildStatusTab(), "S&tatus");
    pages_->addTab(buildAboutTab(), "&About");
    // The disc map, after the fixed tabs; a click on a node shows it on its own tab.
    auto* mapTab = new MapTab;
    mapTab->setObjectName("MapTab");
    // With no disc loaded the map is given an empty folder.
    mapTab->setFolder([this] { return disc_.loaded() ? disc_.folder : std::string(); });
    pages_->addTab(mapTab, "Map");
    mapTab_ = mapTab;
    connect(mapTab, &MapTab::nodeActivated, this, [this](MapNodeKind kind, const QString& id) { showMapNode(kind, id); });
    // The map shows the disc with the edits made since the load, saved or not.
    mapTab->setEditedModels([this](CheckedDisc& d) {
        // The edited index and movie-object models replace the ones the map read only after a BDMV
        // edit; otherwise the map's own read stands.
        if (navigationEdited_ && disc_.indexRead) d.index = disc_.index;
        if (navigationEdited_ && disc_.movieObjectRead) d.movieObject = disc_.movieObject;
        const std::string held = playlistTab_->heldName();
        // Only the PlayList the tab holds is swapped in, and only when the map's disc lists it
        // under that name.
        if (playlistEdited_ && !held.empty()) {
            if (auto it = d.playlists.find(held); it != d.playlists.end()) it->second.model = playlistTab_->model();
        }
    });
    // Each edit sets the flag that setEditedModels checks and marks the map stale.
    connect(bdmvTab_, &BdmvTab::modelsEdited, mapTab, [this, mapTab] {
        navigationEdited_ = true;
        mapTab->markStale();
    });
    connect(playlistTab_, &PlaylistTab::modelsEdited, mapTab, [this, mapTab] {
        playlistEdited_ = true;
        mapTab->markStale();
    });
    // Another PlayList read over the edited one: the map reads that one from the folder again.
    connect(playlistTab_, &PlaylistTab::playListRead, mapTab, [this, mapTab] {
        // With no pending PlayList edit there is nothing to drop; with one, the flag is cleared
        // because the held model is no longer the edited one.
        if (!playlistEdited_) return;
        playlistEdited_ = false;
        mapTab->markStale();
    });
    connectHistory();
    buildHexPane();
    buildMenus();
    v->addWidget(pages_, 1);
    // menuOptions_ was set by buildMenuTab above, so the pairing needs that call to come first.
    optionsTab_->pairWith(menuOptions_);

    auto* bottom = new QHBoxLayout;
    bSave_ = new QPushButton("&Save");
    bSave_->setObjectName("bSave");
    bSave_->setToolTip("Save index.bdmv and MovieObject.bdmv");
    bCancel_ = new QPushButton("Cancel");
    bCancel_->setObjectName("bCancel");
    bCancel_->setToolTip("Stop the running operation or end the stepped run");
    // afterRun, sequenceCancel and the folder load each set Cancel's state, enabling it only while
    // a trace, a button sequence or a long operation can be stopped.
    bCancel_->setEnabled(false);
    bFind_ = new QPushButton("Find");
    bFind_->setObjectName("bFind");
    // Enabled once a disc loads; PageControlChange shows it only on the PLAYLIST and CLIPINF tabs.
    bFind_->setEnabled(false);
    bFind_->setToolTip("Find where this is used");
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("ProgressBar");
    progressBar_->hide();
    bottom->addWidget(bSave_);
    bottom->addWidget(bCancel_);
    bottom->addWidget(bFind_);
    executePanel_ = new ExecutePanel;
    // The panel shows regs_, the registers the menu simulation is given and the Status tab dumps
    // and resets.
    registerPanel_ = new RegisterPanel(regs_);
    bottom->addWidget(progressBar_, 1);
    bottom->addStretch(1);
    bottom->addWidget(executePanel_);
    bottom->addSpacing(12);
    bottom->addWidget(registerPanel_);
    v->addLayout(bottom);
    setCentralWidget(central);

    wavePlayer_ = std::make_unique<WavePlayer>();
    bdmvTab_->soundView()->setPlayer(wavePlayer_.get());
    bdmvTab_->soundView()->setWorkDir([this] { return optionsTab_->workDir(); });
    bdmvTab_->setAutoRead([this] { return optionsTab_->autoRead(); });
    connect(bdmvTab_, &BdmvTab::readRequested, this, &MainWindow::bReadBDMVClick);
    playlistTab_->setAutoRead([this] { return optionsTab_->autoRead(); });
    playlistTab_->setFolder([this] { return disc_.folder; });
    // The guards let the tabs settle unsaved edits before another PlayList or clip replaces the
    // one held; the result decides whether the read goes on.
    playlistTab_->setReadGuard([this](const std::string& held) { return settleUnsavedPlayList(held); });
    clipinfTab_->setReadGuard([this](const std::string& held) { return settleUnsavedClip(held); });
    // Save follows the PlayList held and the name selected.
    auto playListSave = [this] {
        // Only re-runs when PLAYLIST is current, so Save's tooltip and state follow the held
        // PlayList without touching the controls of other tabs.
        if (static_cast<Tab>(pages_->currentIndex()) == Tab::Playlist) PageControlChange();
    };
    connect(playlistTab_, &PlaylistTab::playListRead, this, playListSave);
    // A PlayList the user read is what the tab shows from then on.
    connect(playlistTab_, &PlaylistTab::playListRead, this, [this] { playlistReadPending_ = false; });
    connect(playlistTab_, &PlaylistTab::selectionChanged, this, playListSave);
    connect(playlistTab_, &PlaylistTab::modelsEdited, this, playListSave);
    connect(playlistTab_, &PlaylistTab::clipRequested, this, [this](const QString& name) {
        // The jump reads the clip it lands on; a name the list lacks clears the tab and is reported.
        clipReadPending_ = false;
        showTab(Tab::Clipinf);
        if (clipinfTab_->selectClip(name)) clipinfTab_->bReadCIClick();
        else clipinfTab_->showMissingClip(name);
    });
    clipinfTab_->setAutoRead([this] { return optionsTab_->autoRead(); });
    clipinfTab_->setExtractionOptions(
        [this] { return ExtractionOptions{optionsTab_->savePes(), optionsTab_->saveSup()}; },
        [this] { return optionsTab_->workDir(); });
    connect(clipinfTab_, &ClipinfTab::extractionRequested, this, &MainWindow::runExtraction);
    connect(clipinfTab_, &ClipinfTab::playRequested, this, &MainWindow::playStream);
    connect(clipinfTab_, &ClipinfTab::menuLoadRequested, this, &MainWindow::runMenuLoad);
    // Save follows the clip held.
    connect(clipinfTab_, &ClipinfTab::clipChanged, this, [this] {
        if (static_cast<Tab>(pages_->currentIndex()) == Tab::Clipinf) PageControlChange();
    });
    connect(menuTab_, &MenuTab::loadRequested, this, [this] {
        // An IG stream already chosen on CLIPINF loads at once; otherwise the user is sent there
        // with the instructions in the status bar.
        if (clipinfTab_->canLoadToMenu()) {
            clipinfTab_->loadSelectedToMenu();
            return;
        }
        showTab(Tab::Clipinf);
        log_->slog("Select an IG stream on the CLIPINF tab and press -> Menu, or double-click it", 1);
    });
    // The button commands of the menu change registers: the panel shows them as they are.
    connect(menuTab_, &MenuTab::simulationRan, this, [this] {
        registerPanel_->refresh();
        executePanel_->showLine(engine_.line());
    });
    connect(bdmvTab_, &BdmvTab::buttonPageRequested, this, [this](const NavigationCommand& command) {
        // A button-page command jumps only when a menu is loaded.
        if (!menuTab_->hasMenu()) return;
        showTab(Tab::Menu);
        menuTab_->setButtonPageJump(command);
    });
    // While started, the timer calls showExtractionProgress every 100 ms.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &MainWindow::showExtractionProgress);
    // bCancelClick asks this only when confirmCancel_ is set; anything but Yes keeps the operation
    // running.
    askStop_ = [this] {
        return QMessageBox::question(this, "Navelo", "Are you sure to stop?", QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    playlistTab_->setChapterOptions([this] { return optionsTab_->chapterFormat(); }, [this] { return optionsTab_->workDir(); });
    connect(bdmvTab_, &BdmvTab::playListRequested, this, &MainWindow::showPlayList);
    bdmvTab_->setProgramListOptions([this] { return optionsTab_->programFormat(); }, [this] { return optionsTab_->workDir(); });
    bdjoTab_->setAutoRead([this] { return optionsTab_->autoRead(); });
    bdjoTab_->setFolder([this] { return disc_.folder; });
    connect(bdmvTab_, &BdmvTab::bdjoRequested, this, &MainWindow::showBdjo);
    connect(bdjoTab_, &BdjoTab::playListRequested, this, &MainWindow::showAccessiblePlayList);
    // Like PLAYLIST and CLIPINF, the BD&JO tab reads its first object when first shown.
    connect(bdjoTab_, &BdjoTab::objectRead, this, [this] { bdjoReadPending_ = false; });
    connect(bSave_, &QPushButton::clicked, this, &MainWindow::bSaveClick);
    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::PageControlChange);
    connect(bCancel_, &QPushButton::clicked, this, &MainWindow::bCancelClick);
    connect(bFind_, &QPushButton::clicked, this, &MainWindow::bFindClick);
    connect(executePanel_, &ExecutePanel::startClicked, this, &MainWindow::bStartClick);
    // A line typed into the execute panel sets the engine's next line.
    connect(executePanel_, &ExecutePanel::lineEntered, this, [this](std::int32_t line) { engine_.setLine(line); });
    connect(executePanel_->cbTrace(), &QCheckBox::toggled, this, [this](bool on) { engine_.setTrace(on); });
    // The object combo always follows the shown object; Start follows it only on BDMV, since on
    // Menu it depends on the loaded menu.
    connect(bdmvTab_, &BdmvTab::objectShown, this, [this](int index, bool hasCommands) {
        executePanel_->cbObject()->setCurrentIndex(index);
        if (static_cast<Tab>(pages_->currentIndex()) == Tab::Bdmv) executePanel_->bStart()->setEnabled(hasCommands);
    });
    connect(bdmvTab_, &BdmvTab::commandClicked, this, [this](int row) {
        // With Trace checked, clicking a command row runs from that row through traceStepAt.
        if (executePanel_->cbTrace()->isChecked()) traceStepAt(row);
    });
    // Engine messages go to the log, events are processed so the window keeps responding during a
    // run, and the current line is mirrored in the execute panel.
    EngineCallbacks callbacks;
    callbacks.message = [this](const std::string& text) { log_->slogw(text, 1); };
    callbacks.processEvents = [] { QApplication::processEvents(); };
    // Closing the window ends a run that is still going.
    callbacks.cancelRequested = [this] { return closing_; };
    callbacks.lineChanged = [this](std::int32_t line) { executePanel_->showLine(line); };
    engine_.setCallbacks(std::move(callbacks));

    // The [*] placeholder lets Qt show the modified mark in the title when windowModified is set.
    setWindowTitle(q(navelo::windowTitle()) + "[*]");
    move(172, 203);
    resize(897, 547);
    // 913 - 16 by 585 - 38 is 897 by 547, the same as the resize above.
    setMinimumSize(913 - 16, 585 - 38);
}

MainWindow::~MainWindow() {
    // Set first so the cancel checks of the engine and menu simulation see the window going.
    closing_ = true;
    // The history's stack tells the Edit menu of its last steps while it goes: it goes first.
    delete std::exchange(history_, nullptr);
    // The menu simulation is the engine's menu hooks; the engine goes before the tab.
    menuTab_->setSimulationSources({});
    // A joinable std::thread destroyed unjoined calls std::terminate, so the worker is joined
    // here.
    if (worker_.joinable()) worker_.join();
}

QWidget* MainWindow::buildMenuTab() {
    menuTab_ = new MenuTab(*log_);
    menuOptions_ = menuTab_->displayOptions();
    menuTab_->setDrawSources(
        [this] {
            // Packs a selector's colour as RGBA with alpha always 255, whatever alpha the colour
            // holds.
            auto c = [](ColourSelector* s) {
                const QColor k = s->colour();
                return packRgba(static_cast<std::uint8_t>(k.red()), static_cast<std::uint8_t>(k.green()),
                                static_cast<std::uint8_t>(k.blue()), 255);
            };
            MenuColours m;
            m.background = c(optionsTab_->colBackground());
            m.objectBackground = c(optionsTab_->colObjectBackground());
            m.selectedButton = c(optionsTab_->colSelectedButton());
            m.selectedFrame = c(optionsTab_->colSelectedFrame());
            m.normalButton = c(optionsTab_->colNormalButton());
            m.normalFrame = c(optionsTab_->colNormalFrame());
            m.invalidButton = c(optionsTab_->colInvalidButton());
            m.invalidFrame = c(optionsTab_->colInvalidFrame());
            m.window = c(optionsTab_->colWindow());
            return m;
        },
        [this] { return menuOptions_->cbBackground()->isChecked() ? optionsTab_->backgroundPicture() : QString(); });
    menuTab_->setPreloadSource([this] { return optionsTab_->preLoad(); });
    connect(optionsTab_, &OptionsTab::coloursChanged, menuTab_, &MenuTab::backgroundChanged);
    connect(optionsTab_, &OptionsTab::backgroundPictureChanged, menuTab_, &MenuTab::backgroundChanged);
    connect(menuOptions_->cbBackground(), &QCheckBox::toggled, menuTab_, &MenuTab::backgroundChanged);
    // The simulation is handed regs_ and engine_ themselves, so a button's register changes show
    // in the register panel and the Status dumps.
    menuTab_->setSimulationSources({
        .registers = &regs_,
        .engine = &engine_,
        .playSound = [this](std::size_t entry) {
            // A sound plays only once sound.bdmv was read; soundCount is 0 otherwise.
            if (disc_.soundRead && wavePlayer_) plWav(*wavePlayer_, disc_.sound, entry);
        },
        .soundCount = [this]() -> std::size_t { return disc_.soundRead ? disc_.sound.index.entries.size() : 0; },
        .sequenceCancel = [this](bool on) {
            buttonSequence_ = on;
            // Starting a sequence clears an earlier cancel request, so it is not stopped at once.
            if (on) cancelRequested_ = false;
            // Cancel stays enabled while any of the sequence, a long operation or a trace is on.
            bCancel_->setEnabled(on || longOperation_ || engine_.traceRunning());
        },
        .cancelRequested = [this] { return cancelRequested_.load() || closing_; },
    });
    return menuTab_;
}

QWidget* MainWindow::buildStatusTab() {
    auto* page = new QWidget;
    page->setObjectName("tsStatus");
    auto* v = new QVBoxLayout(page);
    v->addWidget(logView_, 1);
    auto* row = new QHBoxLayout;
    auto* clear = new QPushButton("Clear");
    clear->setObjectName("bClear");
    clear->setToolTip("Empty the log");
    auto* psrs = new QPushButton("PS&Rs");
    psrs->setObjectName("bPSRs");
    psrs->setToolTip("Write the player status registers to the log");
    auto* gprs = new QPushButton("&GPRs");
    gprs->setObjectName("bGPRs");
    gprs->setToolTip("Write the general purpose registers that are not 0 to the log");
    auto* reset = new QPushButton("Re&set Regs");
    reset->setObjectName("bResetRegs");
    reset->setToolTip("Reset all registers");
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(psrs);
    row->addWidget(gprs);
    row->addWidget(reset);
    connect(psrs, &QPushButton::clicked, this, [this] {
        // Dumps go through log_, so they appear in logView_ on this same page.
        for (const auto& line : psrDumpLines(regs_)) log_->log(line);
    });
    connect(gprs, &QPushButton::clicked, this, [this] {
        for (const auto& line : gprDumpLines(regs_)) log_->log(line);
    });
    connect(reset, &QPushButton::clicked, this, &MainWindow::resetRegisters);
    v->addLayout(row);
    // Clear empties the view and resets its line state; logging goes on into it.
    connect(clear, &QPushButton::clicked, logView_, &LogView::clearLog);
    return page;
}

QWidget* MainWindow::buildAboutTab() {
    auto* page = new QWidget;
    page->setObjectName("tsAbout");
    auto* v = new QVBoxLayout(page);
    auto* about = new QTextBrowser;
    about->setObjectName("reAbout");
    about->setHtml(kAboutText);
    about->setAlignment(Qt::AlignCenter);
    auto* history = new QTextBrowser;
    history->setObjectName("reHistory");
    history->setPlainText(kHistory);
    v->addWidget(about, 1);
    v->addWidget(new QLabel("Change history"));
    v->addWidget(history, 1);
    return page;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Let the window appear before a folder is loaded.
    if (!started_) QTimer::singleShot(0, this, &MainWindow::startUp);
}

void MainWindow::startUp() {
    // A second queued call, from the window being shown twice before the first one ran, does
    // nothing.
    if (started_) return;
    started_ = true;
    pages_->setCurrentIndex(static_cast<int>(Tab::Bdmv));
    // Settings are read before the folder field is tested, so a saved folder can be loaded by
    // auto-read below.
    regRead();
    log_->slogR();
    setWindowTitle(q(navelo::windowTitle()) + "[*]");
    // A single argument names the folder to open and takes precedence over the saved folder and
    // auto-read.
    if (arguments_.size() == 1) {
        bdmvTab_->folderField()->setText(q(bdmvFolderFromArgument(arguments_.front().toStdString())));
        bReadBDMVClick();
    } else if (optionsTab_->autoRead() && !bdmvTab_->folderText().isEmpty()) {
        bReadBDMVClick();
    }
    // Runs even without a load, so the bottom controls match the BDMV tab selected above.
    PageControlChange();
}

void MainWindow::bReadBDMVClick() {
    // A pass under way belongs to the folder loaded now: a menu it reads would land on the next one.
    if (refuseSecondOperation()) return;
    // A false result keeps the current disc and its views as they are.
    if (!settleUnsavedEdits()) return;
    log_->setShowDelay(optionsTab_->showDelayMs());
    bdmvTab_->resetViews();
    playlistTab_->resetViews();
    // The CLIPINF tab is detached from disc_ before disc_ is overwritten, and given it again once
    // the new load is in place.
    clipinfTab_->setDisc(nullptr);
    bdjoTab_->resetViews();
    menuTab_->clearMenu();
    checkTab_->clearFindings();
    // A trace still running on the old disc's commands is cancelled against an empty list.
    if (engine_.traceRunning()) engine_.cancelTrace(CommandList{});
    executePanel_->setStepping(false);
    executePanel_->setObjectCount(0);
    bCancel_->setEnabled(false);
    disc_ = loadDisc(bdmvTab_->folderText().toStdString(), *log_);
    // Edit flags belonged to the old disc; the map must not lay those models over the new one.
    navigationEdited_ = playlistEdited_ = false;
    discOpened();
    const bool loaded = disc_.loaded();
    // An incomplete folder is browsed whatever its index.bdmv says: that is what it is read for.
    const bool browsable = disc_.checkPassed ? disc_.indexRead : disc_.incomplete;
    clipinfTab_->setDisc(&disc_);
    playlistTab_->setPlaylists(loaded ? disc_.playlists : std::vector<std::string>{});
    playlistTab_->setListEnabled(browsable);
    clipinfTab_->setClips(loaded ? disc_.clips : std::vector<std::string>{});
    clipinfTab_->setListEnabled(browsable);
    bFind_->setEnabled(loaded);
    // First reads wait until their tab is shown: readPendingSelection performs them when
    // PageControlChange finds that tab current.
    playlistReadPending_ = browsable && !disc_.playlists.empty();
    clipReadPending_ = browsable && !disc_.clips.empty();
    bdjoReadPending_ = loaded && disc_.bdjoFolder && !disc_.bdjoFiles.empty();
    // A folder without BDJO lists none: the names of another disc's objects would not open here.
    bdjoTab_->setBdjoFiles(loaded && disc_.bdjoFolder ? disc_.bdjoFiles : std::vector<std::string>{});
    executePanel_->setEnabled(loaded);
    if (loaded) {
        // Without MovieObject.bdmv read, the object combo gets no entries.
        executePanel_->setObjectCount(disc_.movieObjectRead ? static_cast<int>(disc_.movieObject.objects.mobjs.size()) : 0);
        bdmvTab_->showDisc(&disc_);
        optionsTab_->setBdmvDir(q(disc_.folder));
        rememberFolder(q(disc_.folder));
    } else {
        bdmvTab_->showDisc(nullptr);
    }
    // The title never names a disc whose views are gone.
    setWindowTitle(q(navelo::windowTitle(disc_)) + "[*]");
    PageControlChange();
    // The outcome stays in the status bar (the views wrote their own status while they filled);
    // a folder that failed its check shows the error look, also when part of it is shown.
    if (disc_.checkPassed) {
        log_->slog(loadOutcomeText(disc_), 1);
    } else {
        log_->erslog(loadOutcomeText(disc_));
    }
}

bool MainWindow::indexsave() {
    // A refusal by mayBeSaved counts as not saved in the report.
    if (!mayBeSaved(*log_, kIndexFileName, disc_.indexState)) return false;
    // The folder the disc was loaded from, not whatever the folder field says now.
    const std::string folder = withTrailingSeparator(disc_.folder);
    return saveDiscFile(*log_, optionsTab_->saveOptions(), {folder, kIndexFileName, folder, true}, writeIndex(disc_.index));
}

bool MainWindow::mobjsave() {
    // The folder the disc was loaded from, not whatever the folder field says now.
    const std::string folder = withTrailingSeparator(disc_.folder);
    if (!mayBeSaved(*log_, kMovieObjectFileName, disc_.movieObjectState)) return false;
    return saveDiscFile(*log_, optionsTab_->saveOptions(), {folder, kMovieObjectFileName, folder, true},
                        writeMovieObject(disc_.movieObject));
}

void MainWindow::bSaveClick() {
    // Calls made while Save is disabled do nothing, so the state PageControlChange sets gates
    // every tab.
    if (!bSave_->isEnabled()) return;
    SaveReport report;
    // Each writer clears the error flag first: one still set after a save is its BACKUP copy's.
    auto record = [&](const std::string& name, bool saved) { report.add(name, saved, log_->errorFlag()); };
    switch (static_cast<Tab>(pages_->currentIndex())) {
        case Tab::Bdmv:
            record(kIndexFileName, indexsave());
            record(kMovieObjectFileName, mobjsave());
            // sound.bdmv is written only when the folder passed its check and has one.
            if (disc_.checkPassed && disc_.soundPresent) {
                record(kSoundFileName,
                       bdmvTab_->soundView()->soundsave(optionsTab_->saveOptions(), withTrailingSeparator(disc_.folder)));
            }
            break;
        case Tab::Playlist:
            // The report names the PlayList file from the name selected, with ".mpls" appended.
            record(playlistTab_->currentName().toStdString() + ".mpls",
                   playlistTab_->plsave(optionsTab_->saveOptions(), withTrailingSeparator(disc_.folder)));
            break;
        case Tab::Clipinf: {
            const std::string held = clipinfTab_->heldName();
            // The held clip's name is reported when one was read, since that is the clip clpisave
            // writes.
            record((held.empty() ? clipinfTab_->currentName().toStdString() : held) + ".clpi",
                   clipinfTab_->clpisave(optionsTab_->saveOptions(), withTrailingSeparator(disc_.folder)));
            break;
        }
        default:
            // Other tabs have nothing to save and produce no report.
            return;
    }
    noteSaved(report);
    showSaveOutcome(report);
}

void MainWindow::showSaveOutcome(const SaveReport& report) {
    // After the writers' "Ready.": what was saved stays in view, and anything
    // not saved keeps the error look.
    const std::string text = saveOutcomeText(report);
    if (report.allSaved()) {
        log_->slog(text, 1);
    } else {
        log_->erslog(text);
    }
}

// Performs at most one deferred first read, for the current tab only. Each flag is cleared before
// the read, so a PageControlChange set off by the read's own signals does not read again.
void MainWindow::readPendingSelection() {
    const Tab tab = static_cast<Tab>(pages_->currentIndex());
    if (tab == Tab::Playlist && playlistReadPending_) {
        playlistReadPending_ = false;
        playlistTab_->readSelected();
    } else if (tab == Tab::Clipinf && clipReadPending_ && !clipinfTab_->hasClip()) {
        clipReadPending_ = false;
        clipinfTab_->bReadCIClick();
    } else if (tab == Tab::Bdjo && bdjoReadPending_) {
        bdjoReadPending_ = false;
        bdjoTab_->bReadBDJOClick();
    }
}

// Save, Find and both panels are hidden and Start and Save disabled first; each tab then turns on
// what it uses, so a tab not listed ends with all of them hidden.
void MainWindow::PageControlChange() {
    readPendingSelection();
    executePanel_->bStart()->setEnabled(false);
    bSave_->hide();
    bSave_->setEnabled(false);
    bFind_->hide();
    executePanel_->hide();
    // Shown again because the Menu case hides it.
    executePanel_->cbObject()->show();
    registerPanel_->hide();
    switch (static_cast<Tab>(pages_->currentIndex())) {
        case Tab::Bdmv: {
            bSave_->show();
            bSave_->setToolTip("Save the bdmv files");
            // Save needs a folder that passed its check, a read index.bdmv and navigation data in
            // the tab.
            bSave_->setEnabled(disc_.checkPassed && disc_.indexRead && bdmvTab_->hasNavigationData());
            executePanel_->show();
            registerPanel_->show();
            const auto* program = bdmvTab_->selectedCommands();
            // Start needs a selected object with at least one command.
            executePanel_->bStart()->setEnabled(program && !program->empty());
            break;
        }
        case Tab::Status:
            registerPanel_->show();
            break;
        case Tab::Playlist:
            bSave_->show();
            bSave_->setToolTip(q(savePlayListHint(playlistTab_->currentName().toStdString())));
            bSave_->setEnabled(playlistTab_->hasPlayItems());
            bFind_->show();
            break;
        case Tab::Clipinf: {
            bSave_->show();
            // The clip held is the one Save writes; before a read, the one selected.
            const std::string held = clipinfTab_->heldName();
            bSave_->setToolTip(q(saveClipHint(held.empty() ? clipinfTab_->currentName().toStdString() : held)));
            bSave_->setEnabled(clipinfTab_->canSave());
            bFind_->show();
            break;
        }
        case Tab::Menu:
            executePanel_->cbObject()->hide();  // the run belongs to a button, not a movie object
            // Watching the button commands change PSRs and GPRs is what the simulation is for.
            bSave_->show();
            executePanel_->show();
            registerPanel_->show();
            registerPanel_->refresh();
            executePanel_->bStart()->setEnabled(menuTab_->hasMenu());
            break;
        case Tab::Bdjo:
            bSave_->show();
            break;
        default:
            break;
    }
    // During a long operation the run panels are hidden on every tab, so no run starts alongside
    // it.
    if (longOperation_) {
        executePanel_->hide();
        registerPanel_->hide();
    }
    // An incomplete folder is shown read-only: no file of it is written.
    if (disc_.incomplete) bSave_->setEnabled(false);
}

void MainWindow::showTab(Tab tab) { pages_->setCurrentIndex(static_cast<int>(tab)); }

void MainWindow::resetRegisters() {
    RegisterResetSettings settings;
    // The Options tab supplies the real PSR defaults, country code and region; the panel is
    // refreshed afterwards to show the new values.
    settings.realValues = optionsTab_->initRealPsrs();
    settings.countryCode = optionsTab_->countryCode();
    settings.regionIndex = optionsTab_->region();
    ResetRegs(regs_, settings);
    registerPanel_->refresh();
}

void MainWindow::bStartClick() {
    if (static_cast<Tab>(pages_->currentIndex()) == Tab::Menu) {
        // On Menu the trace flag is passed to the engine and the menu tab runs its own start.
        engine_.setTrace(executePanel_->cbTrace()->isChecked());
        menuTab_->bStartClick();
        return;
    }
    if (static_cast<Tab>(pages_->currentIndex()) != Tab::Bdmv) return;
    const auto* program = bdmvTab_->selectedCommands();
    if (!program || program->empty()) return;
    log_->setShowDelay(optionsTab_->showDelayMs());
    engine_.setTrace(executePanel_->cbTrace()->isChecked());
    // While a trace is running the object combo keeps the object being stepped; otherwise it is
    // set to the selected object.
    if (!(engine_.trace() && engine_.traceRunning())) executePanel_->cbObject()->setCurrentIndex(bdmvTab_->selectedObject());
    afterRun(engine_.start(*program));
}

void MainWindow::traceStepAt(int row) {
    const auto* program = bdmvTab_->selectedCommands();
    // Rows outside the selected object's commands are ignored: with 5 commands, row 5 returns.
    if (!program || row < 0 || row >= static_cast<int>(program->size())) return;
    engine_.setTrace(true);
    engine_.setLine(row);
    executePanel_->showLine(row);
    afterRun(engine_.ExecComm(*program));
}

void MainWindow::bCancelClick() {
    // Cancel goes to the first stoppable activity in order: a button sequence, then a trace, then
    // a long operation.
    if (buttonSequence_) {
        cancelRequested_ = true;
        return;
    }
    if (engine_.traceRunning()) {
        const auto* program = bdmvTab_->selectedCommands();
        afterRun(engine_.cancelTrace(program ? *program : CommandList{}));
        return;
    }
    if (!longOperation_) return;
    if (!confirmCancel_) {
        // With no confirmation asked, the flag is set at once and the running pass stops when it
        // next checks it.
        cancelRequested_ = true;
        return;
    }
    if (!askStop_ || !askStop_()) return;
    cancelRequested_ = true;
    log_->dlog0("");
    log_->slog("Cancelled.", 1);
}

void MainWindow::bFindClick() {
    if (!bFind_->isEnabled() || !disc_.loaded()) return;
    const Tab tab = static_cast<Tab>(pages_->currentIndex());
    if (tab == Tab::Playlist) {
        const std::string name = playlistTab_->currentName().toStdString();
        // An empty selection reports nothing and keeps the current tab.
        if (name.empty()) return;
        logFindResult(findPlayListUses(disc_, name, *log_), *log_);
    } else if (tab == Tab::Clipinf) {
        const std::string name = clipinfTab_->currentName().toStdString();
        if (name.empty()) return;
        // Every PlayList is read into a model of its own: the one held for
        // editing keeps its unsaved changes.
        logFindResult(findClipUses(disc_, name, *log_), *log_);
    } else {
        return;
    }
    // The results are in the log, so the Status tab is shown.
    showTab(Tab::Status);
}

void MainWindow::playStream(const QString& path) {
    // Opens the file with the desktop's default handler; a failure is only logged.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        log_->log("No program is set up to play " + path.toStdString() + ".");
    }
}

void MainWindow::afterRun(const RunResult& result) {
    // Cancel stays enabled only while the result says a trace is still running.
    bCancel_->setEnabled(result.traceRunning);
    executePanel_->setStepping(result.showTrace);
    executePanel_->showLine(engine_.line());
    log_->slog(result.showTrace ? kRunningTraceStatus : kRunDoneStatus, 0);
    const bool onBdmv = static_cast<Tab>(pages_->currentIndex()) == Tab::Bdmv;
    // Only a trace shown on BDMV selects the next row and logs it with the registers it uses
    // highlighted in the register panel.
    if (result.showTrace && onBdmv) {
        const int next = static_cast<int>(result.position);
        bdmvTab_->selectCommandRow(next);
        if (const RenderedCommand* row = bdmvTab_->commandRow(next)) {
            log_->slog(traceLineText(result.position, *row), 1);
            const TraceRegisterFocus focus = traceRegisterFocus(*row);
            if (focus.gpr) registerPanel_->selectRegister(RegisterBank::Gpr, *focus.gpr);
            if (focus.psr) registerPanel_->selectRegister(RegisterBank::Psr, *focus.psr);
        }
    }
    // A finished run writes an empty status line.
    if (!result.traceRunning) log_->slog("", 1);
    if (result.reselectLine && onBdmv) bdmvTab_->selectCommandRow(engine_.line());
    registerPanel_->refresh();
}

void MainWindow::regRead() {
    if (!settings_) return;
    const AppSettings s = AppSettings::load(*settings_);
    // When width and height are both saved, they restore the size; otherwise the window takes 90%
    // of the primary screen's available area, never below the minimum, centred. Example: 1920 by
    // 1040 gives 1728 by 936.
    if (s.width && s.height) {
        resize(*s.width, *s.height);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The first run fills most of the screen, so that the grids show what they hold.
        const QRect area = screen->availableGeometry();
        const QSize size(std::max(minimumWidth(), area.width() * 9 / 10), std::max(minimumHeight(), area.height() * 9 / 10));
        resize(size);
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // restoreGeometry below overrides this saved position whenever a Geometry value is present.
    if (s.top && s.left) move(*s.left, *s.top);
    // The saved geometry knows the frame and the screens: a window restored
    // from it neither creeps by its title bar at each start nor ends off every screen.
    const QByteArray geometry = settings_->value("Geometry").toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    // 2 is the maximized state regWrite stores.
    if (s.windowState == 2) setWindowState(windowState() | Qt::WindowMaximized);
    bdmvTab_->folderField()->setText(s.bdmvDir);
    optionsTab_->apply(s);
    bdmvTab_->setObjectPanelHeight(s.objectHeight);
    playlistTab_->setGroupHeights(s.playListHeight, s.subPathHeight, s.playListMarkHeight);
}

void MainWindow::regWrite() {
    if (!settings_) return;
    AppSettings s;
    optionsTab_->collect(s);
    s.windowState = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
    // Position and size are set only when the window is not maximized.
    if (!isMaximized()) {
        s.top = y();
        s.left = x();
        s.width = width();
        s.height = height();
    }
    s.bdmvDir = bdmvTab_->folderText();
    s.objectHeight = bdmvTab_->objectPanelHeight();
    s.playListHeight = playlistTab_->playListHeight();
    s.subPathHeight = playlistTab_->subPathHeight();
    s.playListMarkHeight = playlistTab_->playListMarkHeight();
    s.save(*settings_);
    settings_->setValue("Geometry", saveGeometry());
    // sync flushes the values to storage before the close goes on.
    settings_->sync();
}

void MainWindow::removeTemporaryFiles() {
    QDir temp(QDir::tempPath());
    // Every file named Navelo_* in the temp folder goes, hidden and system ones included.
    for (const QString& name : temp.entryList({"Navelo_*"}, QDir::Files | QDir::Hidden | QDir::System)) temp.remove(name);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // When edits are not settled the close is refused and nothing else happens.
    if (!settleUnsavedEdits()) {
        event->ignore();
        return;
    }
    // Set before the join so the worker and the engine's cancel checks see it.
    closing_ = true;
    if (worker_.joinable()) {
        // The pass sees closing_ within a block and ends; its file is removed.
        worker_.join();
        // Called after the join, once the worker has stopped.
        extractionFinished();
    }
    wavePlayer_->Stop();
    // Settings are written while the window still has its geometry and the tabs their values.
    regWrite();
    disc_ = LoadedDisc{};
    removeTemporaryFiles();
    QMainWindow::closeEvent(event);
}

}  // namespace navelo::ui
