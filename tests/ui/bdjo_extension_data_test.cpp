// The BD&JO tab and the ExtensionData editor, driven through the main window
// as a user would: read BD-J objects, follow an accessible PlayList, open the
// editor from the BDMV and PLAYLIST tabs, and save what it gave back.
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
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "bdjo/bdjo_fixture.h"
#include "core/field_reader.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_fixtures.h"
#include "support/byte_builder.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"
#include "ui/bdjo_tab.h"
#include "ui/bdmv_tab.h"
#include "ui/extension_data_dialog.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::ExtensionDataDialog;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;
namespace fx = navelo::test::bdjo;

namespace {

// length 24, one entry (1, 2, start 0x18, length 4), data 41 42 00 43.
std::vector<std::uint8_t> oneEntryExd() {
    // The block comes to 28 bytes: the 4-byte length field plus the 24 it counts. That matches the
    // "28 bytes" the editor reports. The data starts 0x18 = 24 bytes from the block start, right
    // after the 4+4+3+1 header bytes and the 12-byte entry.
    return ByteBuilder().u32(24).u32(0x18).zeros(3).u8(1).u16(1).u16(2).u32(0x18).u32(4).raw({0x41, 0x42, 0x00, 0x43});
}
// One row of the editor's data view for oneEntryExd: the start offset in hex, the four bytes, then
// three spaces for each of the 28 byte places the row leaves empty, then the bytes as characters.
// The 0x00 shows as a dot.
const QString kOneEntryLine = " 0018 41 42 00 43" + QString(28 * 3, ' ') + " AB.C";

// A disc folder built in a temporary directory, plus a main window opened on it. The field order
// matters: members are destroyed in reverse order, so the window goes before the TempDir removes
// the folder it read.
struct Disc {
    TempDir dir;
    std::string folder;
    std::unique_ptr<MainWindow> w;

    // Builds the disc, writes three BD-J objects over it, lets `fill` add files, and only then
    // creates and starts the window, so the window sees the finished folder. Settings go to an ini
    // file inside the same temporary directory.
    explicit Disc(DiscLayout layout = {}, std::function<void(const fs::path&)> fill = {}) {
        // Whatever object names the caller's layout held are replaced. Every test sees exactly
        // these three, which is why the combo box counts 3.
        layout.bdjo = {"00000", "00001", "00002"};
        folder = makeDisc(dir / "MOVIE", layout);
        fx::File first;
        // A second application added after the fixture's default one, so 00000 holds two
        // applications and the tab can be tested switching between them.
        fx::Application second;
        second.id = 0x4002;
        second.profiles = {{0x00, 0x02, 2, 0, 0}};
        second.names = {{"fra", "Deux"}, {"deu", "Zwei"}};
        first.applications.push_back(second);
        // 00001 is on the disc, 00009 is not. The double-click test relies on both.
        first.playLists = {"00001", "00009"};
        first.playListWord = static_cast<std::uint16_t>((2 << 5) | 0x10);
        writeFile(bdjo("00000"), fx::bytes(first));
        fx::File bad;
        // The wrong type tag makes 00002 fail to read as a BD-J object. The test uses this for the
        // error path.
        bad.type = "BDJX";
        writeFile(bdjo("00002"), fx::bytes(bad));
        // An all-default object, which holds a single application.
        writeFile(bdjo("00001"), fx::bytes(fx::File{}));
        // Runs before the window exists, so extra files such as a PlayList are present when the
        // window starts up.
        if (fill) fill(folder);
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(folder)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
    }
    fs::path bdjo(const std::string& name) const { return fs::path(folder) / "BDJO" / (name + ".bdjo"); }
    template <typename T>
    T* find(const char* name) const {
        // A missing widget is reported with its object name, and the null pointer is still
        // returned.
        T* widget = w->findChild<T*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Collects the display text of every column in row r, for comparison with cells().
    QStringList row(const char* grid, int r) const {
        auto* g = find<QTableView>(grid);
        QStringList cells;
        for (int c = 0; c < g->model()->columnCount(); ++c) cells << g->model()->data(g->model()->index(r, c)).toString();
        return cells;
    }
    // `back` counts lines from the end of the log: 0 is the last line, 1 the one before it.
    QString lastLog(int back = 0) const {
        const int n = w->logView()->lineCount();
        return w->logView()->document()->findBlockByNumber(n - 1 - back).text();
    }
    // An ASSERT inside a void helper leaves only this helper when it fails. The calling test
    // carries on, with the failure recorded.
    void readBdjo(const QString& name) {
        ASSERT_TRUE(w->bdjoTab()->selectBdjo(name));
        QTest::mouseClick(find<QPushButton>("bReadBDJO"), Qt::LeftButton);
    }
};

// Turns C string literals into a QStringList, so a whole grid row can be compared in one
// EXPECT_EQ.
QStringList cells(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << t;
    return out;
}

// Runs `inside` on the editor once it is open, then closes it with OK or Cancel.
void whenEditorOpens(std::function<void(ExtensionDataDialog&)> inside, bool ok) {
    // The click that opens the editor blocks in the dialog's own event loop. So the work is queued
    // first with a zero timer, and it runs once that loop is spinning and the dialog is the active
    // modal widget.
    QTimer::singleShot(0, [inside, ok] {
        auto* d = qobject_cast<ExtensionDataDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        inside(*d);
        // Accepting hands the edited block back to the caller. Rejecting lets the caller drop it,
        // which the index test checks.
        if (ok) d->accept();
        else d->reject();
    });
}

}  // namespace

TEST(BdjoTab, ReadShowsEveryViewAndFollowsTheApplicationChosen) {
    Disc d;
    auto* list = d.find<QComboBox>("cbBDJO");
    EXPECT_TRUE(list->isEnabled());
    // The three objects that the Disc constructor always writes.
    EXPECT_EQ(list->count(), 3);
    d.readBdjo("00000");
    EXPECT_EQ(d.lastLog(), "Reading 00000.bdjo");
    EXPECT_EQ(d.find<QLineEdit>("eDefaultFont")->text(), "00000");
    EXPECT_EQ(d.find<QLineEdit>("heInitHAVi")->text(), "1");
    EXPECT_TRUE(d.find<QCheckBox>("cbMenuCallMask")->isChecked());
    EXPECT_TRUE(d.find<QCheckBox>("cbAccesAll")->isChecked());
    EXPECT_FALSE(d.find<QCheckBox>("cbAutostartfPL")->isChecked());
    EXPECT_TRUE(d.find<QCheckBox>("cbVK_Play")->isChecked());
    EXPECT_FALSE(d.find<QCheckBox>("cbVK_Stop")->isChecked());
    EXPECT_EQ(d.find<QLineEdit>("eDirectoryPath")->text(), "/dir");
    // The first column here is a 0-based row index. Row 1 holds the second name written to the
    // object's PlayList list.
    EXPECT_EQ(d.row("sgAppCacheInf", 1), cells({"1", "2", "00001", "*.*"}));
    EXPECT_EQ(d.row("sgAccPLs", 1), cells({"1", "00009"}));
    // Two applications: the default one plus the one added in the Disc constructor.
    EXPECT_EQ(d.find<QTableView>("sgAppManage")->model()->rowCount(), 2);
    // The first application's lists at once.
    EXPECT_EQ(d.row("sgProfiles", 0), cells({"1", "0001", "1.0.2"}));
    EXPECT_EQ(d.row("sgNames", 0), cells({"1", "eng", "Demo"}));
    EXPECT_FALSE(d.find<QTableView>("sgParams")->isEnabled());

    auto* apps = d.find<QTableView>("sgAppManage");
    // Making row 1 current switches the profile and name grids to the second application.
    apps->setCurrentIndex(apps->model()->index(1, 0));
    EXPECT_EQ(d.row("sgProfiles", 0), cells({"1", "0002", "2.0.0"}));
    // The names grid numbers its rows from 1, so the second name "Zwei" is row 1, numbered "2".
    EXPECT_EQ(d.row("sgNames", 1), cells({"2", "deu", "Zwei"}));

    // A file that is not a BD-J object: an error, and nothing of the previous object stays.
    d.readBdjo("00002");
    // Only the start of the message is fixed. On failure, the full log line is printed.
    EXPECT_TRUE(d.lastLog().startsWith("ERROR: Invalid format: 00002.bdjo")) << d.lastLog().toStdString();
    EXPECT_EQ(d.find<QLineEdit>("eDefaultFont")->text(), "");
    EXPECT_FALSE(d.find<QTableView>("sgAppManage")->isEnabled());
    EXPECT_FALSE(d.find<QTableView>("sgProfiles")->isEnabled());
    EXPECT_FALSE(d.find<QCheckBox>("cbVK_Play")->isChecked());
    EXPECT_TRUE(d.w->bdjoTab()->model().ApplicationManagementTable.applications.empty());
}

// The tab reads nothing until it is first shown. After that, showing it again reads nothing more.
TEST(BdjoTab, ReadsItsFirstObjectWhenFirstShownAndOnlyThen) {
    Disc d;
    EXPECT_EQ(d.find<QLineEdit>("eDefaultFont")->text(), "") << "nothing is read before the tab is shown";
    d.w->showTab(ui::Tab::Bdjo);
    EXPECT_EQ(d.lastLog(), "Reading 00000.bdjo");
    EXPECT_EQ(d.find<QLineEdit>("eDefaultFont")->text(), "00000");
    const int lines = d.w->logView()->lineCount();
    d.w->showTab(ui::Tab::Bdmv);
    d.w->showTab(ui::Tab::Bdjo);
    EXPECT_EQ(d.w->logView()->lineCount(), lines) << "shown again, the tab reads nothing more";

    // An object the user read first is what the tab keeps showing.
    Disc e;
    // The user's own read comes before the first showing, so that showing must not read 00000 over
    // it.
    e.readBdjo("00001");
    const int before = e.w->logView()->lineCount();
    e.w->showTab(ui::Tab::Bdmv);
    e.w->showTab(ui::Tab::Bdjo);
    EXPECT_EQ(e.w->logView()->lineCount(), before);
    EXPECT_EQ(e.find<QComboBox>("cbBDJO")->currentText(), "00001");
}

TEST(BdjoTab, AccessiblePlayListAndBdjTitleJumps) {
    IndexLayout index;
    // The second title names BD-J object 00001, which the double click further down follows.
    index.titles = {{1, 0, 0, 0, {}}, {2, 0, 2, 0, "00001"}};
    DiscLayout layout;
    layout.index = indexFile(index);
    Disc d(layout);
    d.readBdjo("00000");
    d.w->showTab(ui::Tab::Bdjo);
    // The number column names no PlayList; nor does 00009, which the disc lacks.
    d.w->bdjoTab()->sgAccPLsDblClick(0, 0);
    d.w->bdjoTab()->sgAccPLsDblClick(1, 1);
    EXPECT_EQ(d.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Bdjo));
    // Column 1 of row 0 holds 00001, which opens the PlayList tab with that name selected.
    d.w->bdjoTab()->sgAccPLsDblClick(0, 1);
    EXPECT_EQ(d.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Playlist));
    EXPECT_EQ(d.w->playlistTab()->currentName(), "00001");

    // A BD-J title's double click reads its object on the BD&JO tab.
    d.w->showTab(ui::Tab::Bdmv);
    auto* titles = d.find<QTableView>("sgTitles");
    // Sets the current index and selects the row, then calls the click handler, as a user's click
    // would, before the double click is emitted.
    titles->setCurrentIndex(titles->model()->index(1, 0));
    titles->selectRow(1);
    d.w->bdmvTab()->sgTitlesClick();
    emit titles->doubleClicked(titles->model()->index(1, 0));
    EXPECT_EQ(d.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Bdjo));
    EXPECT_EQ(d.find<QComboBox>("cbBDJO")->currentText(), "00001");
    EXPECT_EQ(d.lastLog(), "Reading 00001.bdjo");
    // 00001 was written as a default object with a single application.
    EXPECT_EQ(d.find<QTableView>("sgAppManage")->model()->rowCount(), 1);
    // Reading an object is not an edit, so there is nothing to save.
    EXPECT_FALSE(d.w->saveButton()->isEnabled());
}

TEST(ExtensionDataDialog, ShowsTheBlockAndEditsItsCopy) {
    TempDir dir;
    writeFile(dir / "one.exd", oneEntryExd());
    ExtensionDataDialog d;
    // An empty block shows "None", and both save and delete stay disabled.
    d.setBlock("index.bdmv", TExtensionData{});
    EXPECT_EQ(d.windowTitle(), "index.bdmv ExtensionData edit");
    EXPECT_EQ(d.findChild<QLabel*>("lExtDatprop")->text(), "None");
    EXPECT_FALSE(d.findChild<QPushButton*>("bbSaveExtDat")->isEnabled());
    EXPECT_FALSE(d.findChild<QPushButton*>("bbDelExtDat")->isEnabled());

    ASSERT_TRUE(d.loadFrom(QString::fromStdString((dir / "one.exd").string())));
    EXPECT_EQ(d.findChild<QLabel*>("lExtDatprop")->text(), "28 bytes, 1 entry");
    auto* grid = d.findChild<QTableView*>("sgExtDatEntry");
    QStringList row;
    for (int c = 0; c < 5; ++c) row << grid->model()->index(0, c).data().toString();
    // Column order: entry index, ID1, ID2, data start, data length. The numbers are zero-padded
    // hex.
    EXPECT_EQ(row, cells({"000", "0001", "0002", "00000018", "00000004"}));
    EXPECT_EQ(d.dataText(), kOneEntryLine);
    // The offset blue, the characters red.
    const QTextBlock line = d.findChild<QTextEdit*>("reData")->document()->firstBlock();
    QList<QColor> colours;
    // Each run of one colour is one fragment: offset, bytes, characters. So a well-formed line has
    // exactly three.
    for (auto it = line.begin(); !it.atEnd(); ++it) colours << it.fragment().charFormat().foreground().color();
    ASSERT_EQ(colours.size(), 3);
    EXPECT_EQ(colours[0], QColor(0, 0, 255));
    EXPECT_EQ(colours[2], QColor(255, 0, 0));

    // ID1 takes what is typed as hexadecimal; ID2 keeps the cell only.
    grid->model()->setData(grid->model()->index(0, 1), "00ff");
    EXPECT_EQ(d.block().entries[0].ID1, 0x00FF);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "00FF");
    grid->model()->setData(grid->model()->index(0, 2), "7777");
    EXPECT_EQ(d.block().entries[0].ID2, 2);

    // Saved under a name without extension, it comes back the same.
    ASSERT_TRUE(d.saveTo(QString::fromStdString((dir / "copy").string())));
    ExtensionDataDialog again;
    ASSERT_TRUE(again.loadFrom(QString::fromStdString((dir / "copy.exd").string())));
    EXPECT_EQ(again.block(), d.block());

    // A cut .exd changes nothing and says why.
    auto cut = oneEntryExd();
    // 20 bytes is fewer than the 28 the length field announces. The load must fail and leave the
    // current block as it was.
    cut.resize(20);
    writeFile(dir / "cut.exd", cut);
    const TExtensionData before = d.block();
    EXPECT_FALSE(d.loadFrom(QString::fromStdString((dir / "cut.exd").string())));
    EXPECT_EQ(d.block(), before);
    EXPECT_NE(d.problem().indexOf("cut.exd"), -1);

    // Deleting resets the block to a default TExtensionData and clears both the label and the data
    // view.
    d.deleteBlock();
    EXPECT_EQ(d.block(), TExtensionData{});
    EXPECT_EQ(d.findChild<QLabel*>("lExtDatprop")->text(), "None");
    EXPECT_EQ(d.dataText(), "");
}

TEST(ExtensionDataDialog, IndexBlockDeletedAndSaved) {
    IndexLayout index;
    index.titles = {{1, 0, 0, 0, {}}};
    index.extension = extensionBlock({1, 2, 3, 4});
    DiscLayout layout;
    layout.index = indexFile(index);
    Disc d(layout);
    auto* caption = d.find<QLabel>("lIndexExtDat");
    // The tab's caption puts the entry count first. The editor's label puts the byte count first.
    EXPECT_EQ(caption->text(), "1 entry, 28 bytes");
    auto* edit = d.find<QPushButton>("bEditIndexExtDat");
    ASSERT_TRUE(edit->isEnabled());

    // Cancel drops what was done in the editor.
    whenEditorOpens([](ExtensionDataDialog& e) { e.deleteBlock(); }, false);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(caption->text(), "1 entry, 28 bytes");

    whenEditorOpens(
        [](ExtensionDataDialog& e) {
            EXPECT_EQ(e.windowTitle(), "index.bdmv ExtensionData edit");
            // Bytes 01 to 04 are not printable, so the character column shows four dots.
            EXPECT_EQ(e.dataText(), " 0018 01 02 03 04" + QString(28 * 3, ' ') + " ....");
            e.deleteBlock();
        },
        true);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(caption->text(), "no ExtensionData()");
    // Deleting through OK clears the index's pointer to the block as well as the caption.
    EXPECT_EQ(d.w->disc().index.ExtensionData_start_address, 0u);

    d.w->showTab(ui::Tab::Bdmv);
    QTest::mouseClick(d.w->saveButton(), Qt::LeftButton);
    const auto saved = readFile(fs::path(d.folder) / "index.bdmv");
    // The saved index.bdmv must match, byte for byte, a freshly built index whose title list is
    // the same single title as before.
    EXPECT_EQ(saved, indexFile(IndexLayout{{1, 0, 0, 0, {}}, {1, 0, 1, 1, {}}, {{1, 0, 0, 0, {}}}, {}, {}, -1}));
}

TEST(ExtensionDataDialog, MovieObjectBlockLoadedAndSaved) {
    Disc d;
    TempDir exd;
    writeFile(exd / "one.exd", oneEntryExd());
    auto* caption = d.find<QLabel>("lObjExtDat");
    EXPECT_EQ(caption->text(), "no ExtensionData()");
    whenEditorOpens(
        [&](ExtensionDataDialog& e) {
            EXPECT_EQ(e.windowTitle(), "MovieObject.bdmv ExtensionData edit");
            ASSERT_TRUE(e.loadFrom(QString::fromStdString((exd / "one.exd").string())));
        },
        true);
    QTest::mouseClick(d.find<QPushButton>("bEditObjExtDat"), Qt::LeftButton);
    EXPECT_EQ(caption->text(), "1 entry, 28 bytes");
    const TMOBJ& m = d.w->disc().movieObject;
    // The block's start address is set past the objects table, whose length is part of the sum.
    EXPECT_EQ(m.ExtensionData_start_address, m.objects.length + 44);

    d.w->showTab(ui::Tab::Bdmv);
    QTest::mouseClick(d.w->saveButton(), Qt::LeftButton);
    const auto saved = readFile(fs::path(d.folder) / "MovieObject.bdmv");
    FieldReader in("MovieObject.bdmv", saved);
    auto back = readMovieObject(in);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->model, m);
    // The block is written at the very end of the file, byte for byte as loaded.
    EXPECT_EQ(std::vector<std::uint8_t>(saved.end() - 28, saved.end()), oneEntryExd());
}

TEST(ExtensionDataDialog, PlayListBlockReplacedAndSaved) {
    // The rich PlayList is written before the window starts, so the PlayList tab finds it.
    Disc d({}, [](const fs::path& folder) {
        writeFile(folder / "PLAYLIST" / "00001.mpls", mpls::file(mpls::richFile()));
    });
    TempDir exd;
    writeFile(exd / "one.exd", oneEntryExd());
    ASSERT_TRUE(d.w->playlistTab()->selectPlaylist("00001"));
    d.w->playlistTab()->readSelected();
    auto* edit = d.find<QPushButton>("bMExtDatEdit");
    ASSERT_TRUE(edit->isEnabled());
    whenEditorOpens(
        [&](ExtensionDataDialog& e) {
            EXPECT_EQ(e.windowTitle(), "00001.mpls ExtensionData edit");
            ASSERT_TRUE(e.loadFrom(QString::fromStdString((exd / "one.exd").string())));
        },
        true);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(d.find<QLabel>("lMExtDat")->text(), "1 entry, 28 bytes");

    d.w->showTab(ui::Tab::Playlist);
    // Replacing the block marks the PlayList as changed, so saving is possible.
    ASSERT_TRUE(d.w->saveButton()->isEnabled());
    QTest::mouseClick(d.w->saveButton(), Qt::LeftButton);
    mpls::File expected = mpls::richFile();
    expected.extension = oneEntryExd();
    EXPECT_EQ(readFile(fs::path(d.folder) / "PLAYLIST" / "00001.mpls"), mpls::file(expected));
}

// A real disc, read only: its BD-J object on the tab and its index block in the editor.
TEST(BdjoTab, RealDiscObjectAndIndexBlock) {
    NAVELO_REQUIRE_CORPUS();
    TempDir store;
    const fs::path bdmv = corpusDir() / "discs" / "bdj-sdk" / "BDMV";
    // The folder path is passed with a trailing slash.
    MainWindow w(QStringList{QString::fromStdString(bdmv.string() + "/")},
                 std::make_unique<QSettings>(QString::fromStdString((store / "navelo.ini").string()), QSettings::IniFormat));
    w.startUp();
    // Calls the read handler directly. This window is never shown, so no first-show read takes
    // place.
    w.bdjoTab()->bReadBDJOClick();
    auto* apps = w.findChild<QTableView*>("sgAppManage");
    ASSERT_TRUE(apps->isEnabled());
    // Column 12 of the first application row holds the xlet's class name.
    EXPECT_EQ(apps->model()->index(0, 12).data().toString(), "org.homebrew.MyXlet");

    whenEditorOpens(
        [](ExtensionDataDialog& e) {
            EXPECT_EQ(e.findChild<QLabel*>("lExtDatprop")->text(), "406 bytes, 1 entry");
            EXPECT_FALSE(e.dataText().isEmpty());
            e.deleteBlock();
        },
        false);
    QTest::mouseClick(w.findChild<QPushButton*>("bEditIndexExtDat"), Qt::LeftButton);
    EXPECT_EQ(w.findChild<QLabel*>("lIndexExtDat")->text(), "1 entry, 406 bytes");
}

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since the platform plugin is chosen then.
    // The offscreen plugin lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
