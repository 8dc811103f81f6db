// The main window driven as a user would: load, look, save, restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/menu_tab.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"
#include "ui/execute_panel.h"
#include "ui/register_panel.h"
#include <QComboBox>
#include <QSpinBox>
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/menu_display_options.h"
#include "ui/options_tab.h"
#include "ui/option_widgets.h"
#include "ui/status_panels.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

// The title as the window shows it while nothing is edited: without the modified-mark placeholder.
QString shownTitle(const QWidget& w) {
    // Works on a copy. Removing "[*]" gives the caption as it reads while nothing is modified.
    QString title = w.windowTitle();
    return title.remove("[*]");
}

// A window plus a temporary folder holding its default settings file. w is declared after store,
// so the window is destroyed before the folder is removed.
struct Window {
    TempDir store;
    std::unique_ptr<MainWindow> w;

    // With no arguments the window starts on no folder, and with no settings file it uses
    // store/navelo.ini.
    explicit Window(QStringList args = {}, const fs::path& settingsFile = {}) { open(std::move(args), settingsFile); }
    void open(QStringList args, const fs::path& settingsFile = {}) {
        const fs::path file = settingsFile.empty() ? store / "navelo.ini" : settingsFile;
        // make_unique runs before the assignment, so a new window is built while the old one still
        // exists. Only then is the old one destroyed.
        w = std::make_unique<MainWindow>(std::move(args),
                                         std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat));
        // The tests read the log and grids right after this call, so the folder given in args is
        // loaded here. Unlike the hex pane's window, this one is never shown.
        w->startUp();
    }
    // Block i of the log, counting from 0. A number past the end finds an invalid block, whose
    // text is empty.
    QString logLine(int i) const { return w->logView()->document()->findBlockByNumber(i).text(); }
    QStringList logLines() const {
        QStringList out;
        for (int i = 0; i < w->logView()->lineCount(); ++i) out << logLine(i);
        return out;
    }
    QTableView* grid(const char* name) const { return w->findChild<QTableView*>(name); }
    // Uses the model's display text. There is no null check, so the grid name must exist.
    QString cell(const char* grid, int row, int column) const {
        auto* g = this->grid(grid);
        return g->model()->data(g->model()->index(row, column)).toString();
    }
};

QStringList arg(const std::string& s) { return {QString::fromStdString(s)}; }

}  // namespace

TEST(MainWindow, LoadsAFolderGivenOnTheCommandLine) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "MOVIE");
    // The path of index.bdmv, not its folder, is given. The caption still names the folder MOVIE.
    Window win(arg(folder + "index.bdmv"));
    EXPECT_EQ(shownTitle(*win.w), "Navelo v0.27b [MOVIE]");
    EXPECT_EQ(win.logLine(0), "Checking required files and directories...");
    EXPECT_EQ(win.logLine(1), "PLAYLIST folder: OK");
    // "PLAYLIST" blue, " folder: " plain, "OK" bold.
    const QTextBlock block = win.w->logView()->document()->findBlockByNumber(1);
    // A cursor's charFormat is that of the character before it, hence the +1. In "PLAYLIST folder:
    // OK", pos 0 is 'P' (blue), pos 10 is the 'o' of "folder" (plain), and pos 18 is the 'K' of
    // "OK" (bold).
    auto formatAt = [&](int pos) {
        QTextCursor c(block);
        c.setPosition(block.position() + pos + 1);
        return c.charFormat();
    };
    EXPECT_EQ(formatAt(0).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(formatAt(18).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(10).fontWeight(), QFont::Bold);
    EXPECT_EQ(win.w->statusPanels()->panelText(0), " Ready. ");

    EXPECT_EQ(win.cell("sgTitles", 1, 3), "Interactive");
    EXPECT_EQ(win.cell("sgObject", 0, 1), "suspend");
    EXPECT_EQ(win.cell("sgCommands", 0, 4), "Move GPR1, 2");
    EXPECT_EQ(win.cell("sgCommands", 0, 2), "00000001 ");
    EXPECT_TRUE(win.grid("sgTitles")->isEnabled());
    EXPECT_EQ(win.w->findChild<QLabel*>("lTitlenum")->text(), "2 + 2 titles");
    EXPECT_EQ(win.w->findChild<QLabel*>("lObjects")->text(), "2 objects");
}

TEST(MainWindow, SaveFollowsTheTabAndTheBackupMode) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "MOVIE");
    const auto original = readFile(folder + "index.bdmv");
    Window win(arg(folder));
    auto* save = win.w->saveButton();
    struct TabCase {
        ui::Tab tab;
        bool visible, enabled;
    };
    // Save is hidden on Options, Status and About, shown but off on Clipinf, Menu and Bdjo, and on
    // for Bdmv. Bdmv comes last, so the clicks below act on the BDMV tab.
    for (const TabCase c : {TabCase{ui::Tab::Clipinf, true, false}, TabCase{ui::Tab::Menu, true, false}, TabCase{ui::Tab::Bdjo, true, false},
                            TabCase{ui::Tab::Options, false, false}, TabCase{ui::Tab::Status, false, false},
                            TabCase{ui::Tab::About, false, false}, TabCase{ui::Tab::Bdmv, true, true}}) {
        win.w->showTab(c.tab);
        EXPECT_EQ(save->isVisibleTo(win.w.get()), c.visible) << static_cast<int>(c.tab);
        EXPECT_EQ(save->isEnabled(), c.enabled) << static_cast<int>(c.tab);
    }

    // Default options: the first save keeps the old file as its backup; unchanged models write the same bytes.
    QTest::mouseClick(save, Qt::LeftButton);
    // The models are unchanged, so the rewritten index.bdmv equals the original. The first save
    // also leaves the original as index.bdmv.backup.
    EXPECT_EQ(readFile(folder + "index.bdmv"), original);
    EXPECT_EQ(readFile(folder + "index.bdmv.backup"), original);
    EXPECT_TRUE(win.logLines().contains("index.bdmv saved."));
    EXPECT_TRUE(win.logLines().contains("MovieObject.bdmv saved."));

    // "Stop if exists" with backups present: both files refuse, and the status bar shows the error.
    win.w->optionsTab()->rgOBackup()->setItemIndex(2);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(win.logLines().count("ERROR: Cannot create backup file."), 2);
    EXPECT_TRUE(win.w->statusPanels()->errorLook());
    EXPECT_EQ(win.w->statusPanels()->panelText(1), " Not saved: index.bdmv, MovieObject.bdmv \u2014 see Status");
}

TEST(MainWindow, FailedCheckAndFormatErrorsShowInTheLog) {
    TempDir dir;
    DiscLayout layout;
    // A MovieObject.bdmv with version "0400" is not read; its command grid stays off.
    layout.movieObject = movieObjectFile({}, {}, "0400");
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    EXPECT_TRUE(win.logLines().contains("ERROR: Format error MovieObject.bdmv"));
    EXPECT_FALSE(win.grid("sgCommands")->isEnabled());
    // The load ends with "Ready.": the error look is gone.
    EXPECT_FALSE(win.w->statusPanels()->errorLook());

    // Without BACKUP the check fails, and Save goes off with it.
    fs::remove_all(fs::path(folder) / "BACKUP");
    win.w->bReadBDMVClick();
    EXPECT_TRUE(win.logLines().contains("Check failed."));
    EXPECT_FALSE(win.w->saveButton()->isEnabled());
    // A folder with nothing of a disc in it ends its log with the failed check.
    for (const char* item : {"PLAYLIST", "CLIPINF", "index.bdmv", "MovieObject.bdmv"}) fs::remove_all(fs::path(folder) / item);
    win.w->bReadBDMVClick();
    EXPECT_EQ(win.logLines().last(), "Check failed.");
    EXPECT_FALSE(win.w->saveButton()->isEnabled());
    EXPECT_FALSE(win.grid("sgTitles")->isEnabled());
}

TEST(MainWindow, AFailedLoadClearsEveryViewOfTheDiscBefore) {
    TempDir dir;
    DiscLayout layout;
    layout.sound = true;
    layout.bdjo = {"00000"};
    IndexLayout index;
    index.titles = {EntryLayout{1, 0, 0, 0, {}}, EntryLayout{1, 0, 1, 1, {}}};
    index.provider = "ACME";
    layout.index = indexFile(index);
    // The first load fills every view that the failed load must clear: caption, labels, provider
    // field, sound list and BDJO combo. The assertions below make sure they were filled.
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    auto label = [&](const char* name) { return win.w->findChild<QLabel*>(name)->text(); };
    auto combo = [&](const char* name) { return win.w->findChild<QComboBox*>(name); };
    ASSERT_EQ(shownTitle(*win.w), "Navelo v0.27b [MOVIE]");
    ASSERT_EQ(label("lTitlenum"), "2 + 2 titles");
    ASSERT_EQ(win.w->findChild<QLineEdit*>("eContent")->text(), "ACME");
    ASSERT_TRUE(win.w->bdmvTab()->soundView()->isVisibleTo(win.w.get()));
    ASSERT_GT(combo("cbBDJO")->count(), 0);

    // A BDMV folder with nothing of a disc in it.
    const fs::path empty = dir / "EMPTY" / "BDMV";
    // A folder holding only an empty BACKUP, so the check fails.
    fs::create_directories(empty / "BACKUP");
    // bReadBDMVClick reads the folder named in this field, not the one loaded before.
    win.w->bdmvTab()->folderField()->setText(QString::fromStdString(empty.string() + "/"));
    win.w->bReadBDMVClick();
    EXPECT_EQ(win.logLines().last(), "Check failed.");
    EXPECT_EQ(shownTitle(*win.w), "Navelo v0.27b");
    EXPECT_FALSE(win.w->disc().loaded());
    for (const char* name : {"lTitlenum", "lObjects", "lIndexExtDat", "lObjExtDat"}) EXPECT_EQ(label(name), "") << name;
    EXPECT_EQ(win.w->findChild<QLineEdit*>("eContent")->text(), "");
    for (const char* grid : {"sgTitles", "sgObject", "sgCommands"}) {
        EXPECT_FALSE(win.grid(grid)->isEnabled()) << grid;
        // A cleared grid keeps one empty row rather than none.
        EXPECT_EQ(win.grid(grid)->model()->rowCount(), 1) << grid;
        EXPECT_EQ(win.cell(grid, 0, 1), "") << grid;
    }
    for (const char* name : {"cbTitleNo", "cbTitleOID", "cbFPBObject", "cbTMObject", "cbFPBFile", "cbTMFile", "cbTitleFN",
                             "cbPlaylist", "cbClipinf", "cbBDJO"}) {
        EXPECT_EQ(combo(name)->count(), 0) << name;
    }
    for (const char* name : {"cbFPBon", "cbTMon"}) EXPECT_FALSE(win.w->findChild<QCheckBox*>(name)->isChecked()) << name;
    EXPECT_FALSE(win.w->bdmvTab()->soundView()->isVisibleTo(win.w.get()));
    EXPECT_EQ(win.w->executePanel()->cbObject()->count(), 0);
    EXPECT_FALSE(win.w->executePanel()->isEnabled());
    // Nothing is left that Save could write under the new folder's path.
    for (const ui::Tab tab : {ui::Tab::Bdmv, ui::Tab::Playlist, ui::Tab::Clipinf}) {
        win.w->showTab(tab);
        EXPECT_FALSE(win.w->saveButton()->isEnabled()) << static_cast<int>(tab);
    }
    win.w->showTab(ui::Tab::Bdmv);
    // Save is off, and clicking it anyway must write nothing into the new folder.
    QTest::mouseClick(win.w->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(empty / "index.bdmv"));
    EXPECT_FALSE(fs::exists(empty / "MovieObject.bdmv"));
    EXPECT_FALSE(fs::exists(empty / "AUXDATA"));
}

TEST(MainWindow, AnIncompleteFolderIsShownReadOnly) {
    TempDir dir;
    const fs::path sample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";
    fs::create_directories(dir / "DEMO" / "BDMV");
    fs::copy(sample, dir / "DEMO" / "BDMV", fs::copy_options::recursive);
    Window win(arg((dir / "DEMO" / "BDMV").string() + "/"));
    ASSERT_TRUE(win.w->disc().checkPassed);
    // The menu of the complete disc, read before the next folder.
    emit win.w->clipinfTab()->menuLoadRequested(QString::fromStdString((dir / "DEMO" / "BDMV" / "STREAM" / "00006.m2ts").string()),
                                                "00006.m2ts", 0x1400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !win.w->longOperationRunning(); }, 30000));
    ASSERT_TRUE(win.w->menuTab()->hasMenu());

    // A rip with its PlayLists, clips and streams but neither navigation file nor BACKUP.
    const fs::path rip = dir / "RIP" / "BDMV";
    fs::create_directories(rip);
    fs::copy(sample, rip, fs::copy_options::recursive);
    // The PlayLists, clips and streams stay; the navigation files and BACKUP go.
    for (const char* item : {"index.bdmv", "MovieObject.bdmv", "BACKUP"}) fs::remove_all(rip / item);
    win.w->bdmvTab()->folderField()->setText(QString::fromStdString(rip.string() + "/"));
    win.w->showTab(ui::Tab::Bdmv);
    win.w->bReadBDMVClick();
    EXPECT_TRUE(win.logLines().contains("Check failed."));
    EXPECT_TRUE(win.w->disc().incomplete);
    EXPECT_EQ(shownTitle(*win.w), "Navelo v0.27b [RIP] (incomplete)");
    EXPECT_TRUE(win.w->statusPanels()->panelText(1).startsWith(QString(" ") + kIncompleteFolderStatus + "; "))
        << win.w->statusPanels()->panelText(1).toStdString();
    // The menu read from the complete disc is dropped along with it.
    EXPECT_FALSE(win.w->menuTab()->hasMenu());
    EXPECT_FALSE(win.grid("sgTitles")->isEnabled());
    EXPECT_EQ(win.w->findChild<QLabel*>("lTitlenum")->text(), "");
    EXPECT_FALSE(win.w->saveButton()->isEnabled());
    // bFind stays usable on the read-only folder.
    EXPECT_TRUE(win.w->findChild<QPushButton*>("bFind")->isEnabled());

    // Its PlayLists and clips are there to browse, and Save stays off for them.
    win.w->showTab(ui::Tab::Playlist);
    EXPECT_TRUE(win.w->findChild<QComboBox*>("cbPlaylist")->isEnabled());
    EXPECT_EQ(win.w->playlistTab()->currentName(), "00000");
    EXPECT_TRUE(win.grid("sgPLitem")->isEnabled());
    EXPECT_FALSE(win.w->saveButton()->isEnabled());
    ASSERT_TRUE(win.w->clipinfTab()->selectClip("00006"));
    win.w->showTab(ui::Tab::Clipinf);
    EXPECT_EQ(win.w->clipinfTab()->currentName(), "00006");
    EXPECT_EQ(win.grid("sgCI")->model()->rowCount(), 4);
    EXPECT_EQ(win.cell("sgCI", 3, 1), "1400");
    EXPECT_FALSE(win.w->saveButton()->isEnabled());

    // A folder that lacks only index.bdmv shows its movie objects; the BDMV tab saves nothing.
    fs::copy(sample / "MovieObject.bdmv", rip / "MovieObject.bdmv");
    fs::create_directories(rip / "BACKUP");
    win.w->showTab(ui::Tab::Bdmv);
    win.w->bReadBDMVClick();
    EXPECT_TRUE(win.w->disc().incomplete);
    EXPECT_TRUE(win.grid("sgObject")->isEnabled());
    EXPECT_EQ(win.grid("sgObject")->model()->rowCount(), static_cast<int>(win.w->disc().movieObject.objects.mobjs.size()));
    EXPECT_NE(win.w->findChild<QLabel*>("lObjects")->text(), "");
    EXPECT_FALSE(win.w->saveButton()->isEnabled());
    QTest::mouseClick(win.w->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(rip / "index.bdmv"));
    EXPECT_FALSE(fs::exists(rip / "MovieObject.bdmv.backup"));
}

TEST(MainWindow, AShortMovieObjectFileShowsOnlyTheObjectsItHolds) {
    TempDir dir;
    DiscLayout layout;
    // Three objects announced; the file ends inside the second one's commands.
    auto cut = movieObjectFile({{0x8000, {{0x50400001, 1, 2}}}, {0, {{0x50400001, 1, 2}, {0x50400001, 3, 4}}}, {0, {}}});
    // Cut to 88 bytes; per the comment above, the file ends inside the second object's commands.
    cut.resize(50 + 16 + 4 + 12 + 6);
    layout.movieObject = cut;
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    // No made-up "discard enable enable 0" rows for what the file never reached.
    EXPECT_EQ(win.grid("sgObject")->model()->rowCount(), 2);
    EXPECT_EQ(win.cell("sgObject", 0, 1), "suspend");
    EXPECT_EQ(win.cell("sgObject", 1, 4), "1");
    EXPECT_EQ(win.w->findChild<QLabel*>("lObjects")->text(), "2 objects");
    bool reported = false;
    for (const QString& line : win.logLines()) reported = reported || line.contains("ends before its last movie object");
    EXPECT_TRUE(reported);
}

// Options, a temporary menu file and the caption are checked across a close and a new window on
// the same settings file.
TEST(MainWindow, SettingsSurviveARestart) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "MOVIE");
    const fs::path settings = dir / "settings.ini";
    {
        Window win(arg(folder), settings);
        win.w->optionsTab()->rgOBackup()->setItemIndex(1);
        // Off is not the default: the restart must bring it back.
        win.w->optionsTab()->cbOSaveBACKUP()->setChecked(false);
        win.w->move(50, 60);
        // Temporary menu files of the run are removed when the window closes.
        writeFile(QDir::temp().filePath("Navelo_00001.resource.tmp").toStdString(), {1});
        win.w->close();
        EXPECT_FALSE(QFile::exists(QDir::temp().filePath("Navelo_00001.resource.tmp")));
    }
    // Two arguments are ignored: "Auto Read" loads the stored folder.
    Window again(QStringList{"a", "b"}, settings);
    EXPECT_EQ(again.w->optionsTab()->rgOBackup()->itemIndex(), 1);
    EXPECT_FALSE(again.w->optionsTab()->cbOSaveBACKUP()->isChecked());
    EXPECT_EQ(again.w->bdmvTab()->folderText().toStdString(), folder);
    EXPECT_TRUE(again.w->disc().checkPassed);
    EXPECT_EQ(shownTitle(*again.w), "Navelo v0.27b [MOVIE]");
}

TEST(MainWindow, EditsCommandsAndSavesThemConsistently) {
    TempDir dir;
    DiscLayout layout;
    layout.movieObject = movieObjectFile({{0, {{0x50000001, 1, 2}, {0, 0, 0}, {0x20810000, 1, 0}}}});
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    auto* commands = win.grid("sgCommands");
    // Group "Branch" for "Move GPR1, GPR2": the opword keeps its operands, loses its options.
    auto* group = win.w->findChild<QComboBox*>("cbCmdGrp");
    commands->selectRow(0);
    // Emitting activated as a pick from the combo would. Row 0 turns into opword 40000000, shown
    // as an invalid opcode with its operands kept.
    emit group->activated(0);
    EXPECT_EQ(win.cell("sgCommands", 0, 1), "40000000");
    EXPECT_EQ(win.cell("sgCommands", 0, 4), "!NOP GPR1, GPR2  ; Invalid opcode");
    // Insert after line 0: the GoTo that pointed at line 1 now points at line 2.
    QTest::mouseClick(win.w->findChild<QToolButton*>("bbNCins"), Qt::LeftButton);
    EXPECT_EQ(win.cell("sgCommands", 3, 4), "GoTo 2");
    // Column 4 of the object grid is its command count: 3 plus the inserted line.
    EXPECT_EQ(win.cell("sgObject", 0, 4), "4");
    // Delete key on the new line puts it back.
    commands->setFocus();
    commands->selectRow(1);
    QTest::keyClick(commands, Qt::Key_Delete);
    EXPECT_EQ(win.cell("sgCommands", 2, 4), "GoTo 1");
    win.w->optionsTab()->cbOBackup()->setChecked(false);
    QTest::mouseClick(win.w->saveButton(), Qt::LeftButton);
    // What was saved reads back as what is shown.
    Window again(arg(folder));
    EXPECT_EQ(again.cell("sgCommands", 0, 1), "40000000");
    EXPECT_EQ(again.cell("sgObject", 0, 4), "3");
}

TEST(MainWindow, ObjectDeletionReportsBrokenTitleReferences) {
    TempDir dir;
    DiscLayout layout;
    // Three objects; title 1 refers to object 2 and title 2 to object 1.
    layout.movieObject = movieObjectFile({{0, {}}, {0, {}}, {0, {}}});
    IndexLayout index;
    index.titles = {{1, 0, 0, 2, {}}, {1, 0, 0, 1, {}}};
    layout.index = indexFile(index);
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    win.grid("sgObject")->selectRow(1);
    QTest::mouseClick(win.w->findChild<QToolButton*>("bbObdel"), Qt::LeftButton);
    EXPECT_EQ(win.cell("sgTitles", 0, 4), "1");
    EXPECT_EQ(win.cell("sgTitles", 1, 4), "??");
    EXPECT_TRUE(win.logLines().contains("ERROR: Invalid object reference in Title 2"));
    EXPECT_EQ(win.w->statusPanels()->panelText(1), " See Status");
}

TEST(MainWindow, StartRunsTheObjectAndTraceSteps) {
    TempDir dir;
    DiscLayout layout;
    // GPR1 := 5; GPR1 += 2; Jump Title 3.
    layout.movieObject = movieObjectFile({{0, {{0x50400001, 1, 5}, {0x50400003, 1, 2}, {0x21810000, 3, 0}}}});
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    win.w->optionsTab()->findChild<QSpinBox*>("ieActiDelay")->setValue(0);
    auto* panel = win.w->executePanel();
    ASSERT_TRUE(panel->bStart()->isEnabled());
    QTest::mouseClick(panel->bStart(), Qt::LeftButton);
    EXPECT_EQ(win.w->registers().GPR[1], 7u);
    EXPECT_EQ(win.w->registers().PSR[4], 3u);
    EXPECT_EQ(win.w->statusPanels()->panelText(0), " Ready.  ");

    panel->cbTrace()->setChecked(true);
    QTest::mouseClick(panel->bStart(), Qt::LeftButton);
    EXPECT_EQ(win.w->statusPanels()->panelText(0), " Running trace... ");
    EXPECT_TRUE(win.w->statusPanels()->panelText(1).startsWith(" Line 0000 : 50400001 00000001  00000005  : Move GPR1, 5"))
        << win.w->statusPanels()->panelText(1).toStdString();
    EXPECT_TRUE(win.w->cancelButton()->isEnabled());
    QTest::mouseClick(panel->bStart(), Qt::LeftButton);
    EXPECT_EQ(win.w->registers().GPR[1], 5u);
    QTest::mouseClick(win.w->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(win.w->cancelButton()->isEnabled());
    EXPECT_EQ(win.w->statusPanels()->panelText(0), " Ready.  ");
}

TEST(MainWindow, DoubleClickJumpsToTheNamedLineOrTitle) {
    TempDir dir;
    DiscLayout layout;
    layout.movieObject = movieObjectFile({{0, {{0x20810000, 2, 0}, {0x21810000, 2, 0}, {0, 0, 0}}}, {0, {{0, 0, 0}}}});
    IndexLayout index;
    index.titles = {{1, 0, 0, 0, {}}, {1, 0, 0, 1, {}}};
    layout.index = indexFile(index);
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    auto* commands = win.grid("sgCommands");
    commands->selectRow(0);
    win.w->bdmvTab()->commandsDoubleClick();
    EXPECT_EQ(commands->currentIndex().row(), 2);
    // "Jump Title 2" selects title 2 and shows its movie object 1.
    commands->selectRow(1);
    win.w->bdmvTab()->commandsDoubleClick();
    EXPECT_EQ(win.grid("sgTitles")->currentIndex().row(), 1);
    EXPECT_EQ(win.w->bdmvTab()->selectedObject(), 1);
}

TEST(MainWindow, TickingTraceStopsAnEndlessRun) {
    TempDir dir;
    DiscLayout layout;
    // GPR0 += 1; GoTo 0 — runs until the user stops it.
    layout.movieObject = movieObjectFile({{0, {{0x50400003, 0, 1}, {0x20810000, 0, 0}}}});
    const std::string folder = makeDisc(dir / "MOVIE", layout);
    Window win(arg(folder));
    auto* panel = win.w->executePanel();
    // The check box is the context object, so the call is dropped if it is destroyed first.
    QTimer::singleShot(50, panel->cbTrace(), [panel] { panel->cbTrace()->setChecked(true); });
    QTest::mouseClick(panel->bStart(), Qt::LeftButton);
    // The window kept handling events during the run, so the tick arrived and the run returned.
    EXPECT_TRUE(panel->cbTrace()->isChecked());
    EXPECT_GT(win.w->registers().GPR[0], 0u);
    EXPECT_EQ(win.w->statusPanels()->panelText(0), " Running trace... ");
}

TEST(MainWindow, RealDiscsSaveByteIdenticallyWhenNothingWasEdited) {
    NAVELO_REQUIRE_CORPUS();
    for (const char* name : {"bdpl-disc1", "bdj-sdk", "chaptertool-conan-zero"}) {
        TempDir dir;
        const fs::path source = corpusDir() / "discs" / name / "BDMV";
        fs::create_directories(dir / name);
        // recursive_directory_iterator does not visit its root, so the BDMV folder itself gets its
        // write bit on the line after the loop.
        fs::copy(source, dir / name / "BDMV", fs::copy_options::recursive);
        // The shared files may come without write bits; the copy must be writable.
        for (const auto& e : fs::recursive_directory_iterator(dir / name)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(dir / name / "BDMV", fs::perms::owner_write, fs::perm_options::add);
        const std::string folder = (dir / name / "BDMV").string() + "/";
        const auto index = readFile(folder + "index.bdmv");
        const auto objects = readFile(folder + "MovieObject.bdmv");
        Window win(arg(folder));
        ASSERT_TRUE(win.w->saveButton()->isEnabled()) << name;
        // With the BACKUP copy on, the save also rewrites BACKUP/index.bdmv. Both it and
        // index.bdmv.backup must equal the untouched original.
        win.w->optionsTab()->cbOSaveBACKUP()->setChecked(true);
        QTest::mouseClick(win.w->saveButton(), Qt::LeftButton);
        EXPECT_EQ(readFile(folder + "index.bdmv"), index) << name;
        EXPECT_EQ(readFile(folder + "MovieObject.bdmv"), objects) << name;
        EXPECT_EQ(readFile(folder + "BACKUP/index.bdmv"), index) << name;
        EXPECT_EQ(readFile(folder + "index.bdmv.backup"), index) << name;
    }
}

namespace {

// A folder whose file of one kind is damaged, loaded in the window.
struct DamagedDisc {
    // A case label for the trace.
    const char* what;
    const char* file;                      // below the BDMV folder
    std::vector<std::uint8_t> bytes;       // the damaged file
    const char* notSavedLine;              // how the log says it was skipped
    std::vector<std::string> savedFiles;   // the others, saved
};

// Takes its own copy. A larger size pads with zero bytes instead of cutting.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

}  // namespace

TEST(MainWindow, AFileNotReadWholeIsNeverSaved) {
    IndexLayout twoTitles;
    twoTitles.titles = {{1, 0, 0, 0, {}}, {1, 0, 1, 1, {}}};
    const auto objects = movieObjectFile({{0x8000, {{0x50400001, 1, 2}, {0x22000000, 0, 0}}}, {0x4000, {}}});
    // Each case damages one file. The other files are still saved, and the status bar names both
    // groups.
    const DamagedDisc cases[] = {
        // Cut after the header: the window shows "0 + 2 titles" of what it could read.
        {"index.bdmv cut short", "index.bdmv", cut(indexFile(twoTitles), 40),
         "index.bdmv was not read whole, so it is not saved.", {"MovieObject.bdmv", "sound.bdmv"}},
        {"MovieObject.bdmv cut short", "MovieObject.bdmv", cut(objects, objects.size() - 6),
         "MovieObject.bdmv was not read whole, so it is not saved.", {"index.bdmv", "sound.bdmv"}},
        {"MovieObject.bdmv of an unknown version", "MovieObject.bdmv", movieObjectFile({}, {}, "0400"),
         "MovieObject.bdmv was not read, so it is not saved.", {"index.bdmv", "sound.bdmv"}},
        // Damaged sound data: however much of it the reader keeps, it is not all of it.
        {"sound.bdmv cut short", "AUXDATA/sound.bdmv", cut(soundFile({8, 6}), 60), "sound.bdmv is damaged, so it is not saved",
         {"index.bdmv", "MovieObject.bdmv"}},
    };
    for (const DamagedDisc& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        DiscLayout layout;
        layout.sound = true;
        const std::string folder = makeDisc(dir / "MOVIE", layout);
        // The damaged bytes go to both the file and its BACKUP copy.
        writeFile(folder + c.file, c.bytes);
        fs::copy_file(folder + c.file, folder + "BACKUP/" + fs::path(c.file).filename().string());
        Window win(arg(folder));
        ASSERT_TRUE(win.w->saveButton()->isEnabled());
        QTest::mouseClick(win.w->saveButton(), Qt::LeftButton);
        // The damaged file keeps its bytes, and no .backup is made of it.
        EXPECT_EQ(readFile(folder + c.file), c.bytes);
        EXPECT_FALSE(fs::exists(folder + c.file + ".backup"));
        bool said = false;
        for (const QString& line : win.logLines()) said = said || line.startsWith(c.notSavedLine);
        EXPECT_TRUE(said);
        // Builds the expected text. For the first case it is " Saved MovieObject.bdmv, sound.bdmv;
        // not saved: index.bdmv — see Status".
        std::string saved;
        for (const auto& f : c.savedFiles) {
            EXPECT_TRUE(win.logLines().contains(QString::fromStdString(f + " saved.")));
            saved += (saved.empty() ? "Saved " : ", ") + f;
        }
        EXPECT_TRUE(win.w->statusPanels()->errorLook());
        EXPECT_EQ(win.w->statusPanels()->panelText(1).toStdString(),
                  " " + saved + "; not saved: " + fs::path(c.file).filename().string() + " \u2014 see Status");
    }
}

TEST(MainWindow, TheStatusBarShowsTheOutcomeOfEveryLoadAndSave) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "MOVIE");
    Window win(arg(folder));
    auto* panels = win.w->statusPanels();
    EXPECT_EQ(panels->panelText(0), " Ready. ");
    // Counts of the default disc built by makeDisc.
    EXPECT_EQ(panels->panelText(1), " Loaded MOVIE: 2 titles, 2 objects, 2 playlists ");

    QTest::mouseClick(win.w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(panels->panelText(1), " Saved index.bdmv, MovieObject.bdmv ");
    EXPECT_FALSE(panels->errorLook());
    // Saved with the default options: the BACKUP copies are the files just written.
    EXPECT_EQ(readFile(folder + "BACKUP/index.bdmv"), readFile(folder + "index.bdmv"));
    EXPECT_EQ(readFile(folder + "BACKUP/MovieObject.bdmv"), readFile(folder + "MovieObject.bdmv"));
    EXPECT_TRUE(win.logLines().contains("BACKUP/index.bdmv saved."));

    // A copy that differs shows in the checklist and the status bar.
    writeFile(folder + "BACKUP/index.bdmv", {1, 2, 3});
    win.w->bReadBDMVClick();
    // Three junk bytes make the BACKUP copy differ. The next load reports this in the checklist
    // and the status bar.
    EXPECT_TRUE(win.logLines().contains("  BACKUP copies differ: index.bdmv"));
    EXPECT_EQ(panels->panelText(1), " Loaded MOVIE: 2 titles, 2 objects, 2 playlists; 1 BACKUP copy differs \u2014 see Status ");

    IndexLayout twoTitles;
    twoTitles.titles = {{1, 0, 0, 0, {}}, {1, 0, 1, 1, {}}};
    // A cut index.bdmv still loads, but with errors.
    writeFile(folder + "index.bdmv", cut(indexFile(twoTitles), 40));
    win.w->bReadBDMVClick();
    EXPECT_EQ(panels->panelText(1), " Loaded with errors: index.bdmv \u2014 see Status ");

    fs::remove_all(fs::path(folder) / "BACKUP");
    // Without BACKUP and MovieObject.bdmv the folder is incomplete, not failed, because the rest
    // is still part of a disc.
    fs::remove(fs::path(folder) / "MovieObject.bdmv");
    win.w->bReadBDMVClick();
    // What is left is still part of a disc: shown read-only, and said to be incomplete.
    EXPECT_TRUE(panels->errorLook());
    EXPECT_EQ(panels->panelText(1),
              " Incomplete folder: read-only; BACKUP, MovieObject.bdmv missing \u2014 see Status");

    fs::remove_all(fs::path(folder) / "PLAYLIST");
    fs::remove_all(fs::path(folder) / "CLIPINF");
    fs::remove(fs::path(folder) / "index.bdmv");
    // Now nothing of a disc is left. The missing items are listed in this order: folders first,
    // then BACKUP, then the files.
    win.w->bReadBDMVClick();
    EXPECT_TRUE(panels->errorLook());
    EXPECT_EQ(panels->panelText(1),
              " Check failed: PLAYLIST, CLIPINF, BACKUP, index.bdmv, MovieObject.bdmv missing \u2014 see Status");
}

int main(int argc, char** argv) {
    // Set before QApplication exists, so every test window runs offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
