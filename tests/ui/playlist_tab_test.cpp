// The PLAYLIST tab driven through the main window: read a PlayList from the
// list, follow the selections, save it, and refuse files that are not PlayLists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <filesystem>

#include "core/field_reader.h"
#include "playlist/playlist_consistency.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_fixtures.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/menu_display_options.h"
#include "ui/options_tab.h"
#include "ui/option_widgets.h"
#include "ui/playlist_tab.h"
#include "ui/status_panels.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;
namespace fx = navelo::test::mpls;

namespace {

// A disc whose 00001.mpls is the rich fixture (three PlayItems, two SubPaths,
// five marks, ExtensionData) and whose 00000.mpls is given by the test.
struct PlayListDisc {
    TempDir dir;
    std::string folder;
    // The rich fixture's bytes, kept to compare saved files against.
    std::vector<std::uint8_t> rich = fx::file(fx::richFile());
    // Declared last, so the window is destroyed before the other members, the temporary folder
    // among them.
    std::unique_ptr<MainWindow> w;

    // By default 00000.mpls is a single zero byte; tests pass other bytes to make it damaged or
    // foreign.
    explicit PlayListDisc(const std::vector<std::uint8_t>& other = {0}) {
        folder = makeDisc(dir / "MOVIE");
        writeFile(playList("00001"), rich);
        writeFile(playList("00000"), other);
        // The window gets the disc folder as its argument list and an INI store inside the
        // temporary folder, so no real user settings are read or written.
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(folder)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        // Every test here calls startUp once the window is built, before using any tab.
        w->startUp();
    }
    fs::path playList(const std::string& name) const { return fs::path(folder) / "PLAYLIST" / (name + ".mpls"); }
    ui::PlaylistTab* tab() const { return w->playlistTab(); }
    template <typename T>
    T* find(const char* name) const {
        // Widgets are found by objectName; EXPECT is used because ASSERT only works in functions
        // returning void, and the missing name is printed with the failure.
        T* widget = w->findChild<T*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QTableView* grid(const char* name) const { return find<QTableView>(name); }
    QStringList row(const char* name, int r) const {
        auto* g = grid(name);
        QStringList cells;
        // Each cell is read through the model's data() at the display role, column by column.
        for (int c = 0; c < g->model()->columnCount(); ++c) cells << g->model()->data(g->model()->index(r, c)).toString();
        return cells;
    }
    int rows(const char* name) const { return grid(name)->model()->rowCount(); }
    // Visibility is judged relative to the tab, which works even though the window is never shown
    // on screen.
    bool shown(const char* name) const { return find<QWidget>(name)->isVisibleTo(tab()); }
    QString text(const char* name) const { return find<QLineEdit>(name)->text(); }
    QString item(const char* name) const { return find<QComboBox>(name)->currentText(); }
    bool checked(const char* name) const { return find<QCheckBox>(name)->isChecked(); }
    QStringList logLines() const {
        QStringList out;
        // The log is a text document with one block per line.
        for (int i = 0; i < w->logView()->lineCount(); ++i) out << w->logView()->document()->findBlockByNumber(i).text();
        return out;
    }
    // Presses Save on the PLAYLIST tab and reads the written file back; the
    // file must be one the writer makes again byte for byte.
    TMPLS saveAndReadBack() {
        w->showTab(ui::Tab::Playlist);
        EXPECT_TRUE(w->saveButton()->isEnabled());
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
        // The file's bytes are taken before reparsing, to compare with what the writer makes from
        // the parsed model.
        const auto bytes = readFile(playList("00001"));
        auto in = FieldReader::open(playList("00001"));
        EXPECT_TRUE(in.ok());
        // After a failed open or parse an empty model is returned; the EXPECT above has already
        // recorded the failure.
        if (!in) return {};
        auto read = readPlayList(*in);
        EXPECT_TRUE(read.ok());
        if (!read) return {};
        // A saved file must parse whole, not as truncated.
        EXPECT_FALSE(read->truncated);
        EXPECT_EQ(expectConsistent(read->model), bytes);
        return read->model;
    }
    void click(const char* button) { QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton); }
    void selectRow(const char* name, int r) {
        auto* g = grid(name);
        // Both the current index and the selection move, so handlers that follow either one see
        // row r.
        g->setCurrentIndex(g->model()->index(r, 0));
        g->selectRow(r);
    }
    // Chooses a PlayList as the user does: pick it in the list, press Read.
    void read(const QString& name) {
        // An ASSERT here returns only from read, not from the test that called it.
        ASSERT_TRUE(tab()->selectPlaylist(name));
        QTest::mouseClick(find<QPushButton>("bReadPL"), Qt::LeftButton);
    }
};

// Builds a QStringList of expected cells from string literals.
QStringList cells(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << t;
    return out;
}

TEST(PlaylistTab, ReadingAPlayListFillsEveryViewAndLogsItsCounts) {
    PlayListDisc disc;
    disc.w->showTab(ui::Tab::Playlist);
    EXPECT_FALSE(disc.w->saveButton()->isEnabled());  // nothing read yet
    // Only log lines added after this count are compared.
    const int before = disc.w->logView()->lineCount();
    disc.read("00001");

    const QStringList log = disc.logLines().mid(before);
    // The counts line is followed by an empty line.
    EXPECT_EQ(log, cells({"Reading 00001.mpls", "3 PlayItem(s), 2 SubPath(s) and 5 PlayListMark(s) found.", ""}));
    // The file name is blue, the counts bold.
    const QTextBlock reading = disc.w->logView()->document()->findBlockByNumber(before);
    QTextCursor at(reading);
    // charFormat reports the character before the cursor, so block start + 9 gives the format of
    // character 8, the first 0 of the file name after "Reading ".
    at.setPosition(reading.position() + 9);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(disc.w->statusPanels()->panelText(0), " Ready. ");

    // AppInfoPlayList: shuffle, count 7, the two mask words and the flags of 0xA000.
    EXPECT_EQ(disc.item("cbAIpbt"), "Shuffle");
    EXPECT_EQ(disc.text("ieAIpbc"), "7");
    EXPECT_EQ(disc.text("heAIUO"), "80000200");
    EXPECT_EQ(disc.text("heAIUO2"), "40000001");
    // The expectations match one box per bit: 0x80000200 has bits 31 and 9 set and bit 30 clear,
    // and 0x40000001 has bit 30 set.
    EXPECT_TRUE(disc.checked("cbUO31"));
    EXPECT_TRUE(disc.checked("cbUO9"));
    EXPECT_FALSE(disc.checked("cbUO30"));
    EXPECT_TRUE(disc.checked("cbUO2_30"));
    EXPECT_TRUE(disc.checked("cbAIRA"));
    EXPECT_FALSE(disc.checked("cbAIAM"));
    EXPECT_TRUE(disc.checked("cbAIBM"));
    EXPECT_EQ(disc.find<QLabel>("lMExtDat")->text(), "1 entry, 28 bytes");

    // The first PlayItem is selected: its three angles, its STN counts and its primary video.
    ASSERT_EQ(disc.rows("sgPLitem"), 3);
    EXPECT_EQ(disc.row("sgPLitem", 1),
              cells({"001", "00002", "M2TS", "00:00:20.000", "00:00:40.000", "00:00:20.000", "3CB805FF", "40000000", "0"}));
    EXPECT_TRUE(disc.grid("sgPLitem")->isEnabled());
    // PlayItem 0 has angles, so the angle grid is shown and its row 2 lists the third angle.
    EXPECT_TRUE(disc.shown("sgPIangles"));
    EXPECT_EQ(disc.row("sgPIangles", 2), cells({"3", "00012", "M2TS", "2"}));
    EXPECT_EQ(disc.row("sgSTN", 0), cells({"1", "2", "2", "1", "1", "2", "1"}));
    EXPECT_EQ(disc.row("sgStreamEntry", 0), cells({"001", "PlayItem", "1011", "", "", "", "AVC, 1080p, 23.976"}));
    // A stream of the PlayItem shows the main PID editor and hides the SubPath number.
    EXPECT_TRUE(disc.shown("heMainPID"));
    EXPECT_EQ(disc.text("heMainPID"), "1011");
    EXPECT_FALSE(disc.shown("ieSubPath"));
    EXPECT_EQ(disc.item("coVideo"), "AVC");

    // The first SubPath with its multi-clip SubPlayItem and three clip entries.
    EXPECT_EQ(disc.row("sgSubPath", 0), cells({"000", "IG menu", "Yes", "1"}));
    EXPECT_EQ(disc.item("cbSubPathType"), "IG menu");
    EXPECT_EQ(disc.find<QComboBox>("cbSPrepeat")->currentIndex(), -1);  // a repeat word of 0x0100 is no item
    EXPECT_EQ(disc.row("sgSubPlayItem", 0)[4], "Yes");
    EXPECT_TRUE(disc.shown("sgAngles"));
    EXPECT_EQ(disc.rows("sgAngles"), 3);

    EXPECT_EQ(disc.rows("sgPlayListMark"), 5);
    EXPECT_EQ(disc.row("sgPlayListMark", 1), cells({"001", "link point", "001", "00:00:20.000", "1011", "45000"}));
    EXPECT_EQ(disc.item("cmPLMtype"), "entry-mark");

    // Save follows the PlayList read; the editors are open for it.
    EXPECT_TRUE(disc.w->saveButton()->isVisibleTo(disc.w.get()));
    EXPECT_TRUE(disc.w->saveButton()->isEnabled());
    // The tooltip names the file Save would write.
    EXPECT_EQ(disc.w->saveButton()->toolTip(), "Save 00001.mpls");
    EXPECT_TRUE(disc.find<QWidget>("cbAIpbt")->isEnabled());
    EXPECT_TRUE(disc.find<QWidget>("bbPLMins")->isEnabled());
}

TEST(PlaylistTab, SelectionsShowTheRecordsThatBelongToThem) {
    PlayListDisc disc;
    disc.read("00001");

    // A PlayItem without angles hides the angle grid and shows its own STN table.
    disc.grid("sgPLitem")->selectRow(1);
    // PlayItem 1 has no angles, and its STN row differs from PlayItem 0's.
    EXPECT_FALSE(disc.shown("sgPIangles"));
    EXPECT_EQ(disc.row("sgSTN", 0), cells({"1", "0", "0", "0", "0", "0", "0"}));

    // Back on PlayItem 0, the "Au" column lists the primary audio streams.
    disc.grid("sgPLitem")->selectRow(0);
    auto* stn = disc.grid("sgSTN");
    // Column 1 of the STN grid is Au; making it current lists the primary audio entries in the
    // stream grid.
    stn->setCurrentIndex(stn->model()->index(0, 1));
    ASSERT_EQ(disc.rows("sgStreamEntry"), 2);
    EXPECT_EQ(disc.row("sgStreamEntry", 1),
              cells({"002", "SubPath", "", "01", "02", "1101", "Dolby Lossless, St.+M-ch., c:48, e:192 kHz, jpn"}));
    // An audio kind swaps the video coding box for the audio one.
    EXPECT_TRUE(disc.shown("coAudio"));
    EXPECT_FALSE(disc.shown("coVideo"));
    EXPECT_EQ(disc.item("coAudio"), "DD");
    disc.grid("sgStreamEntry")->selectRow(1);
    // A SubPath entry hides the main PID and shows the SubPath number and its PID instead.
    EXPECT_FALSE(disc.shown("heMainPID"));
    EXPECT_EQ(disc.text("ieSubPath"), "1");
    EXPECT_EQ(disc.text("heSubPID"), "1101");
    EXPECT_EQ(disc.item("coLang"), "jpn");
    // The PiP column lists the item after the PG items of the shared list.
    stn->setCurrentIndex(stn->model()->index(0, 6));
    EXPECT_EQ(disc.row("sgStreamEntry", 0), cells({"001", "IM PIP", "1202", "000A", "", "", "deu"}));

    // The second SubPath: two SubPlayItems, none with clip entries.
    disc.grid("sgSubPath")->selectRow(1);
    // SubPath 1 holds two SubPlayItems; the second refers to clip 00004.
    EXPECT_EQ(disc.rows("sgSubPlayItem"), 2);
    EXPECT_EQ(disc.row("sgSubPlayItem", 1)[1], "00004");
    EXPECT_EQ(disc.item("cbSubPathType"), "IM Sync");
    EXPECT_FALSE(disc.shown("sgAngles"));

    disc.grid("sgPlayListMark")->selectRow(2);
    // Mark 2's editors show 30 seconds and PlayItem 1.
    EXPECT_EQ(disc.text("iePLMsec"), "30");
    EXPECT_EQ(disc.text("iePLMPI"), "1");

    // A Play PL_PI command of the BDMV tab jumps to the PlayList and its PlayItem.
    disc.w->showTab(ui::Tab::Bdmv);
    // The signal is emitted straight from the test, as the BDMV tab would for a Play PL_PI
    // command, with PlayItem index 2.
    emit disc.w->bdmvTab()->playListRequested("00001", 2);
    EXPECT_EQ(disc.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Playlist));
    // The jump also selects PlayItem 2, whose angle grid now lists clip 00003.
    EXPECT_EQ(disc.grid("sgPLitem")->currentIndex().row(), 2);
    EXPECT_EQ(disc.row("sgPIangles", 0), cells({"1", "00003", "M2TS", "0"}));
}

TEST(PlaylistTab, DoubleClicksJumpToTheClipList) {
    PlayListDisc disc;
    disc.read("00001");
    auto* clips = disc.find<QComboBox>("cbClipinf");
    // The current index alone picks the row clipDoubleClick acts on; here PlayItem 1, clip 00002.
    disc.grid("sgPLitem")->setCurrentIndex(disc.grid("sgPLitem")->model()->index(1, 0));
    disc.tab()->clipDoubleClick(disc.grid("sgPLitem"));
    EXPECT_EQ(disc.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Clipinf));
    EXPECT_EQ(clips->currentText(), "00002");
    // A clip the folder does not list leaves the clip list without a selection.
    disc.w->showTab(ui::Tab::Playlist);
    disc.grid("sgSubPath")->setCurrentIndex(disc.grid("sgSubPath")->model()->index(1, 0));
    // Called directly so the SubPlayItem grid follows SubPath 1.
    disc.tab()->sgSubPathClick();
    disc.grid("sgSubPlayItem")->setCurrentIndex(disc.grid("sgSubPlayItem")->model()->index(1, 0));
    disc.tab()->clipDoubleClick(disc.grid("sgSubPlayItem"));
    EXPECT_EQ(disc.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Clipinf));
    // Row 1 of that grid names clip 00004, which the disc folder does not list, so the jump
    // switches tab but selects nothing.
    EXPECT_EQ(clips->currentIndex(), -1);
}

TEST(PlaylistTab, SaveWritesTheSameBytesAndKeepsTheBackup) {
    PlayListDisc disc;
    disc.read("00001");
    disc.w->showTab(ui::Tab::Playlist);
    const int before = disc.w->logView()->lineCount();
    QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
    // Saving an unchanged PlayList writes the same bytes, and the backup holds the file as it was
    // before the save.
    EXPECT_EQ(readFile(disc.playList("00001")), disc.rich);
    EXPECT_EQ(readFile(disc.playList("00001").string() + ".backup"), disc.rich);
    EXPECT_EQ(disc.logLines().mid(before), cells({"Saving 00001.mpls", "00001.mpls saved."}));
    EXPECT_EQ(disc.w->statusPanels()->panelText(1), " Saved 00001.mpls ");
    EXPECT_EQ(disc.w->statusPanels()->panelText(0), " Ready. ");

    // "Stop if exists" with the backup present: the file stays as it is.
    disc.w->optionsTab()->rgOBackup()->setItemIndex(2);
    QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(disc.logLines().last(), "ERROR: Cannot create backup file.");
    EXPECT_TRUE(disc.w->statusPanels()->errorLook());
}

TEST(PlaylistTab, AModelTheWriterRefusesIsNotWritten) {
    // A PlayList length two bytes short of its content reads, but cannot be written.
    auto bytes = fx::file(fx::File{});
    ByteBuilder patched;
    patched.raw(bytes);
    // The 32-bit PlayList length is read big-endian from the four bytes at kPlayListAt.
    const std::uint32_t length = (bytes[fx::kPlayListAt] << 24) | (bytes[fx::kPlayListAt + 1] << 16) |
                                 (bytes[fx::kPlayListAt + 2] << 8) | bytes[fx::kPlayListAt + 3];
    patched.patch32(fx::kPlayListAt, length - 2);
    PlayListDisc disc(patched);
    disc.read("00000");
    // The tab holds PlayItems, so Save is open and the refusal comes from the writer.
    ASSERT_TRUE(disc.tab()->hasPlayItems());
    disc.w->showTab(ui::Tab::Playlist);
    QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(disc.logLines().last().startsWith("ERROR: PlayList not written: the PlayList length")) << disc.logLines().last().toStdString();
    // Saving is logged before the writer refuses.
    EXPECT_EQ(disc.logLines().at(disc.logLines().size() - 2), "Saving 00000.mpls");
    // Neither the file nor a backup is touched when the writer refuses.
    EXPECT_EQ(readFile(disc.playList("00000")), patched.bytes());
    EXPECT_FALSE(fs::exists(disc.playList("00000").string() + ".backup"));
}

TEST(PlaylistTab, AFileThatIsNotAPlayListChangesNoView) {
    fx::File future;
    // With this version the read fails as an invalid format, as the error below shows.
    future.version = "0400";
    PlayListDisc disc(fx::file(future));
    disc.read("00001");
    disc.grid("sgPLitem")->selectRow(1);
    // With "Auto Read" on, choosing an entry in the list reads it.
    auto* list = disc.find<QComboBox>("cbPlaylist");
    const int other = list->findText("00000");
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it as a user pick would.
    list->setCurrentIndex(other);
    emit list->activated(other);
    EXPECT_EQ(disc.logLines().last(), "ERROR: Invalid format: 00000.mpls");
    EXPECT_TRUE(disc.w->statusPanels()->errorLook());
    // The PlayList read before is still held and shown, selection included.
    EXPECT_EQ(disc.tab()->model().PlayList.PlayItems.size(), 3u);
    EXPECT_EQ(disc.rows("sgPLitem"), 3);
    EXPECT_EQ(disc.grid("sgPLitem")->currentIndex().row(), 1);
    EXPECT_EQ(disc.row("sgSTN", 0), cells({"1", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(disc.rows("sgPlayListMark"), 5);
    EXPECT_EQ(disc.text("heAIUO"), "80000200");
}

TEST(PlaylistTab, APlayListNotReadWholeIsNeverSaved) {
    struct Case {
        const char* what;
        bool readTheOtherFirst;  // 00001 read whole before the damaged 00000 is chosen
    };
    // Each case builds its own disc, since the damaged file is chosen after a different history.
    for (const Case c : {Case{"damaged PlayList read first", false}, Case{"after another PlayList", true}}) {
        SCOPED_TRACE(c.what);
        const auto whole = fx::file(fx::richFile());
        // The first half of the rich file, which the reader cannot read whole.
        const std::vector<std::uint8_t> damaged(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
        PlayListDisc disc(damaged);
        if (c.readTheOtherFirst) disc.read("00001");
        disc.read("00000");
        disc.w->showTab(ui::Tab::Playlist);
        // Read first with nothing held before, Save stays disabled; only that case may skip the
        // rest.
        if (!disc.w->saveButton()->isEnabled()) {
            // Nothing held: Save cannot be pressed, so nothing can be written either.
            EXPECT_FALSE(c.readTheOtherFirst);
            continue;
        }
        QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
        // Save is refused: the file and its backup are untouched, and the status shows the error.
        EXPECT_EQ(readFile(disc.playList("00000")), damaged);
        EXPECT_FALSE(fs::exists(disc.playList("00000").string() + ".backup"));
        EXPECT_EQ(disc.logLines().last(), "00000.mpls was not read, so it is not saved.");
        EXPECT_TRUE(disc.w->statusPanels()->errorLook());
        EXPECT_EQ(disc.w->statusPanels()->panelText(1), " Not saved: 00000.mpls \u2014 see Status");
        // Back on the PlayList held, Save writes it again.
        ASSERT_TRUE(disc.tab()->selectPlaylist("00001"));
        QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
        EXPECT_EQ(disc.logLines().last(), "00001.mpls saved.");
    }
}

TEST(PlaylistTab, GroupHeightsAreKeptBetweenRuns) {
    TempDir dir;
    const QString store = QString::fromStdString((dir / "navelo.ini").string());
    {
        MainWindow w({}, std::make_unique<QSettings>(store, QSettings::IniFormat));
        w.startUp();
        // Heights for the PlayList, SubPath and PlayListMark groups, in that order, as the checks
        // below show.
        w.playlistTab()->setGroupHeights(200, 120, 150);
        // Closing the window writes the heights to the store.
        w.close();
    }
    QSettings written(store, QSettings::IniFormat);
    EXPECT_EQ(written.value("PlayListHeight").toInt(), 200);
    EXPECT_EQ(written.value("SubPathHeight").toInt(), 120);
    EXPECT_EQ(written.value("PlayListMarkHeight").toInt(), 150);
    // A new window reading the same file starts with the stored heights.
    MainWindow again({}, std::make_unique<QSettings>(store, QSettings::IniFormat));
    again.startUp();
    EXPECT_EQ(again.playlistTab()->playListHeight(), 200);
    EXPECT_EQ(again.playlistTab()->subPathHeight(), 120);
    EXPECT_EQ(again.playlistTab()->playListMarkHeight(), 150);
}

}  // namespace

TEST(PlaylistTab, AMarkInsertedWithTheButtonIsSavedAndTheFileStaysConsistent) {
    PlayListDisc disc;
    disc.read("00001");
    const TMPLS before = disc.tab()->model();
    // Inserting puts the new mark after the selected row 1, so it becomes row 2 and the later rows
    // are renumbered.
    disc.selectRow("sgPlayListMark", 1);
    disc.click("bbPLMins");
    EXPECT_EQ(disc.rows("sgPlayListMark"), 6);
    // A new mark is an entry-mark on PlayItem 000 at time 0 with PID FFFF.
    EXPECT_EQ(disc.row("sgPlayListMark", 2), cells({"002", "entry-mark", "000", "00:00:00.000", "FFFF", "0"}));
    EXPECT_EQ(disc.row("sgPlayListMark", 3)[0], "003");
    EXPECT_EQ(disc.grid("sgPlayListMark")->currentIndex().row(), 2);
    EXPECT_EQ(disc.text("iePLMPI"), "0");

    // The editor changes the selected mark and its row.
    disc.find<QLineEdit>("iePLMmin")->setText("75");
    // setText does not emit editingFinished, so it is emitted by hand, as leaving the field would.
    emit disc.find<QLineEdit>("iePLMmin")->editingFinished();
    // 75 minutes is held to 59.
    EXPECT_EQ(disc.text("iePLMmin"), "59");
    EXPECT_EQ(disc.row("sgPlayListMark", 2)[3], "00:59:00.000");

    const TMPLS saved = disc.saveAndReadBack();
    ASSERT_EQ(saved.PlayListMark.marks.size(), 6u);
    // Mark times count 45000 per second, so 59 minutes is 59 × 60 × 45000 = 159300000.
    EXPECT_EQ(saved.PlayListMark.marks[2].mark_time_stamp, 59u * 60 * 45000);
    EXPECT_EQ(saved.PlayListMark.marks[2].entry_ES_PID, 0xFFFF);
    // Six marks of 14 bytes each plus 2: 86.
    EXPECT_EQ(saved.PlayListMark.length, 2u + 14 * 6);
    // ExtensionData follows the marks, so its address moves by the added mark's 14 bytes.
    EXPECT_EQ(saved.ExtensionData_start_address, before.ExtensionData_start_address + 14);

    // Del in the grid removes the selected range and selects the row above it.
    disc.selectRow("sgPlayListMark", 2);
    QTest::keyClick(disc.grid("sgPlayListMark"), Qt::Key_Delete);
    EXPECT_EQ(disc.rows("sgPlayListMark"), 5);
    EXPECT_EQ(disc.grid("sgPlayListMark")->currentIndex().row(), 1);
    EXPECT_EQ(disc.saveAndReadBack().PlayListMark.marks.size(), 5u);
}

TEST(PlaylistTab, UserOperationBoxesAndWordsEditTheMaskThatIsSaved) {
    PlayListDisc disc;
    disc.read("00001");
    // Leaving the word field unedited keeps the word read from the file.
    emit disc.find<QLineEdit>("heAIUO2")->editingFinished();
    EXPECT_EQ(disc.tab()->model().AppInfoPlayList.UO_mask_table.word2, 0x40000001u);
    // Ticking bit 0 turns 80000200 into 80000201.
    disc.find<QCheckBox>("cbUO0")->click();
    EXPECT_EQ(disc.text("heAIUO"), "80000201");
    auto* word2 = disc.find<QLineEdit>("heAIUO2");
    word2->setFocus();
    word2->selectAll();
    QTest::keyClicks(word2, "FFFFFFFF");
    EXPECT_TRUE(disc.checked("cbUO2_30"));
    QTest::keyClick(word2, Qt::Key_Return);
    // The applied word keeps only bit 30 of the typed FFFFFFFF; bit 0, set in the file's word, is
    // gone too.
    EXPECT_EQ(disc.text("heAIUO2"), "40000000");
    ASSERT_TRUE(disc.checked("cbAIRA"));
    disc.find<QCheckBox>("cbAIRA")->click();
    disc.find<QComboBox>("cbAIpbt")->setCurrentIndex(1);
    // activated is emitted by hand after setCurrentIndex; index 1 is saved as playback type 2.
    emit disc.find<QComboBox>("cbAIpbt")->activated(1);

    const TMPLS saved = disc.saveAndReadBack();
    // Leaving the field again without typing keeps the word as it is.
    emit word2->editingFinished();
    EXPECT_EQ(disc.tab()->model().AppInfoPlayList.UO_mask_table.word2, 0x40000000u);
    EXPECT_EQ(saved.AppInfoPlayList.UO_mask_table.word1, 0x80000201u);
    EXPECT_EQ(saved.AppInfoPlayList.UO_mask_table.word2, 0x40000000u);
    EXPECT_EQ(saved.AppInfoPlayList.PlayList_playback_type, 2);
    EXPECT_EQ(saved.AppInfoPlayList.PlayList_random_access_flag, 0);
}

TEST(PlaylistTab, StreamsAreInsertedEditedAndDeletedPerKind) {
    PlayListDisc disc;
    disc.read("00001");
    const TMPLS before = disc.tab()->model();
    auto* stn = disc.grid("sgSTN");
    stn->setCurrentIndex(stn->model()->index(0, 1));  // "Au"
    EXPECT_EQ(disc.rows("sgStreamEntry"), 2);
    EXPECT_TRUE(disc.find<QToolButton>("bbInsSTN")->isEnabled());
    // The new entry goes after the selected row 0, the Au count in the STN grid rises to 3, and
    // its main PID starts at 1100.
    disc.click("bbInsSTN");
    EXPECT_EQ(disc.rows("sgStreamEntry"), 3);
    EXPECT_EQ(disc.grid("sgStreamEntry")->currentIndex().row(), 1);
    EXPECT_EQ(stn->model()->data(stn->model()->index(0, 1)).toString().toInt(), 3);
    EXPECT_EQ(disc.text("heMainPID"), "1100");

    // The main PID of the new item, typed and left.
    auto* pid = disc.find<QLineEdit>("heMainPID");
    pid->setFocus();
    pid->selectAll();
    QTest::keyClicks(pid, "1105");
    // Return applies the typed PID to row 1.
    QTest::keyClick(pid, Qt::Key_Return);
    EXPECT_EQ(disc.row("sgStreamEntry", 1)[2], "1105");

    TMPLS saved = disc.saveAndReadBack();
    EXPECT_EQ(saved.PlayList.PlayItems[0].STN_table.number_of_primary_audio_stream_entries, 3);
    ASSERT_EQ(saved.PlayList.PlayItems[0].STN_table.primary_audio.size(), 3u);
    EXPECT_EQ(saved.PlayList.PlayItems[0].STN_table.primary_audio[1].entry.ref_to_stream_PID_of_mainClip, 0x1105);
    // The new entry's language is eng.
    EXPECT_EQ(saved.PlayList.PlayItems[0].STN_table.primary_audio[1].attributes.language_code, "eng");
    // The added audio entry makes the PlayList 16 bytes longer and moves the PlayListMark start by
    // the same 16.
    EXPECT_EQ(saved.PlayList.length, before.PlayList.length + 16);
    EXPECT_EQ(saved.PlayListMark_start_address, before.PlayListMark_start_address + 16);

    QTest::keyClick(disc.grid("sgStreamEntry"), Qt::Key_Delete);
    EXPECT_EQ(disc.rows("sgStreamEntry"), 2);
    // Deleting the selected row 1 leaves row 0 current and the length as read.
    EXPECT_EQ(disc.grid("sgStreamEntry")->currentIndex().row(), 0);
    saved = disc.saveAndReadBack();
    EXPECT_EQ(saved.PlayList.length, before.PlayList.length);
}

TEST(PlaylistTab, ChaptersImportedThroughTheTabBecomeTheSavedMarks) {
    PlayListDisc disc;
    disc.read("00001");
    const fs::path chapters = disc.dir / "chapters.txt";
    // Three CRLF-ended lines: 0, 45000 and 90000.
    writeFile(chapters, std::vector<std::uint8_t>{'0', '\r', '\n', '4', '5', '0', '0', '0', '\r', '\n', '9', '0', '0', '0', '0', '\r', '\n'});
    // Chapter format 0 is used for both the import and the export below.
    disc.w->optionsTab()->rgChapterFormat()->setItemIndex(0);
    const int before = disc.w->logView()->lineCount();
    ASSERT_TRUE(disc.tab()->importChapters(QString::fromStdString(chapters.string())));
    EXPECT_GT(disc.w->logView()->lineCount(), before);
    EXPECT_EQ(disc.rows("sgPlayListMark"), 3);
    EXPECT_EQ(disc.row("sgPlayListMark", 1)[2], "001");

    const TMPLS saved = disc.saveAndReadBack();
    ASSERT_EQ(saved.PlayListMark.marks.size(), 3u);
    EXPECT_EQ(saved.PlayListMark.marks[1].ref_to_PlayItem_id, 1);
    EXPECT_EQ(saved.PlayListMark.marks[1].mark_time_stamp, 900000u);
    // The 45000 between the file's second and third values stays 45000 between the marks' stamps,
    // 900000 and 945000.
    EXPECT_EQ(saved.PlayListMark.marks[2].mark_time_stamp, 945000u);

    // Exported again in the same format: the same lines.
    const fs::path out = disc.dir / "out.txt";
    ASSERT_TRUE(disc.tab()->exportChapters(QString::fromStdString(out.string())));
    // Exporting in format 0 gives back the imported file byte for byte, CRLFs included.
    EXPECT_EQ(readFile(out), readFile(chapters));

    // A file that cannot be read is an error in the log; the marks stay.
    EXPECT_FALSE(disc.tab()->importChapters(QString::fromStdString((disc.dir / "missing.txt").string())));
    EXPECT_TRUE(disc.logLines().last().startsWith("ERROR"));
    EXPECT_EQ(disc.rows("sgPlayListMark"), 3);
}

TEST(PlaylistTab, SubPathsAreInsertedRetypedAndDeleted) {
    PlayListDisc disc;
    disc.read("00001");
    const TMPLS before = disc.tab()->model();
    disc.selectRow("sgSubPath", 0);
    // The new SubPath goes after the selected row 0 and shows the type IG menu.
    disc.click("bbSPins");
    EXPECT_EQ(disc.rows("sgSubPath"), 3);
    EXPECT_EQ(disc.grid("sgSubPath")->currentIndex().row(), 1);
    EXPECT_EQ(disc.item("cbSubPathType"), "IG menu");
    auto* type = disc.find<QComboBox>("cbSubPathType");
    type->setCurrentIndex(2);
    // Index 2 is chosen as a user would, with activated emitted by hand; the repeat box is then
    // enabled.
    emit type->activated(2);
    EXPECT_TRUE(disc.find<QComboBox>("cbSPrepeat")->isEnabled());
    TMPLS saved = disc.saveAndReadBack();
    ASSERT_EQ(saved.PlayList.SubPaths.size(), 3u);
    EXPECT_EQ(saved.PlayList.SubPaths[1].SubPath_type, 2);
    // The added SubPath makes the PlayList 40 bytes longer.
    EXPECT_EQ(saved.PlayList.length, before.PlayList.length + 40);

    QTest::keyClick(disc.grid("sgSubPath"), Qt::Key_Delete);
    EXPECT_EQ(disc.rows("sgSubPath"), 2);
    saved = disc.saveAndReadBack();
    // Deleting it brings the length back to what was read.
    EXPECT_EQ(saved.PlayList.length, before.PlayList.length);
}

TEST(PlaylistTab, CellsAreTypedOverOnlyInEditMode) {
    PlayListDisc disc;
    disc.read("00001");
    auto* items = disc.grid("sgPLitem");
    auto* model = items->model();
    // Column 7 of the PlayItem grid is read-only until edit mode is on.
    EXPECT_FALSE(model->flags(model->index(0, 7)) & Qt::ItemIsEditable);
    disc.tab()->setEditMode(items, true);
    EXPECT_TRUE(disc.tab()->editMode(items));
    ASSERT_TRUE(model->flags(model->index(0, 7)) & Qt::ItemIsEditable);
    model->setData(model->index(0, 7), "FFFFFFFF", Qt::EditRole);
    // Typed FFFFFFFF is stored as 40000000, as in the AppInfo word field.
    EXPECT_EQ(disc.row("sgPLitem", 0)[7], "40000000");

    // An IN-time change asks its questions; Yes to all moves the marks too.
    QStringList asked;
    // Each question asked is recorded and answered yes.
    disc.tab()->setQuestionAnswer([&asked](const QString& question) {
        asked << question;
        return true;
    });
    const std::uint32_t markTime = disc.tab()->model().PlayListMark.marks[1].mark_time_stamp;
    // Moving PlayItem 1's IN time from 00:00:20 to 00:00:21 asks three questions; with every
    // answer yes, mark 1 moves by 45000, one second.
    model->setData(model->index(1, 3), "00:00:21.000", Qt::EditRole);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.value(0), "Do you want to update OUT time?");
    EXPECT_EQ(disc.tab()->model().PlayListMark.marks[1].mark_time_stamp, markTime + 45000);

    auto* sub = disc.grid("sgSubPlayItem");
    disc.tab()->setEditMode(sub, true);
    sub->model()->setData(sub->model()->index(0, 3), "7", Qt::EditRole);
    // 7 typed into column 3 of a SubPlayItem is stored as 1.
    EXPECT_EQ(disc.row("sgSubPlayItem", 0)[3], "1");

    const TMPLS saved = disc.saveAndReadBack();
    EXPECT_EQ(saved.PlayList.PlayItems[0].UO_mask_table.word2, 0x40000000u);
    // 21 seconds at 45000 per second: 945000.
    EXPECT_EQ(saved.PlayList.PlayItems[1].IN_time, 21u * 45000);

    disc.tab()->setEditMode(items, false);
    EXPECT_FALSE(model->flags(model->index(0, 7)) & Qt::ItemIsEditable);
}

int main(int argc, char** argv) {
    // offscreen is set whatever the environment says, so the window never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
