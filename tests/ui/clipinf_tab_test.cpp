// The CLIPINF tab driven as a user would: read a clip, save its streams,
// cancel a long save, and arrive from the PlayList tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <chrono>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "clip/clip_file.h"
#include "core/field_reader.h"
#include "support/byte_builder.h"
#include "ui/clipinf_tab.h"
#include "ui/extension_data_dialog.h"
#include "ui/log_view.h"
#include "ui/menu_tab.h"
#include "ui/menu_display_options.h"
#include "ui/main_window.h"
#include "ui/options_tab.h"
#include "ui/playlist_tab.h"
#include "ui/status_panels.h"
#include "support/output_pipe.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

// Tests that leave the files alone read this shared sample directly. Tests that change files work
// on a copy made by `SampleWindow(true)`.
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

// One main window per test, opened on the sample or on a private copy of it. Its settings file and
// output folder live in the `TempDir`, so tests share no state through either.
struct SampleWindow {
    TempDir dir;
    fs::path bdmv;
    std::unique_ptr<MainWindow> w;

    // With `copy` set, the whole `BDMV` tree is copied into the temporary folder and `bdmv` points
    // there, so a test may grow, cut or delete files without touching the sample.
    explicit SampleWindow(bool copy = false) {
        bdmv = kSample;
        if (copy) {
            fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
            bdmv = dir / "BDMV";
        }
    }
    // Must run before any helper that uses `w`. The INI file under `dir` keeps settings from
    // leaking between tests. Setting the work folder to `dir/out` makes every saved stream land
    // where the test can look for it.
    void open() {
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(bdmv.string() + "/")},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
        // The menu clip, the one with pictures, sound and a menu, is the one these tests look at.
        w->clipinfTab()->selectClip("00006");
        w->optionsTab()->eWorkDir()->setText(QString::fromStdString((dir / "out").string()));
    }
    template <typename T>
    T* find(const char* name) const {
        T* widget = w->findChild<T*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Reads the model's display text for one cell, since `data()` with no role asks for
    // `Qt::DisplayRole`.
    QString cell(const char* grid, int row, int column) const {
        auto* g = find<QTableView>(grid);
        return g->model()->data(g->model()->index(row, column)).toString();
    }
    int rows(const char* grid) const { return find<QTableView>(grid)->model()->rowCount(); }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }
    // Gathers the log as one string per text block, for the first `lineCount()` blocks of the log
    // view's document.
    QStringList logLines() const {
        QStringList out;
        for (int i = 0; i < w->logView()->lineCount(); ++i) out << w->logView()->document()->findBlockByNumber(i).text();
        return out;
    }
    // Selects one row of the stream grid and presses Save PES, which starts a save of that row's
    // stream.
    void savePid(int row) {
        auto* grid = find<QTableView>("sgCI");
        grid->selectRow(row);
        QTest::mouseClick(find<QPushButton>("bSavePES"), Qt::LeftButton);
    }
    // Polls for up to 30 seconds while the event loop keeps running. Returns true once the long
    // operation has ended, so a save that hangs fails the test instead of blocking it.
    bool waitForOperation() {
        return QTest::qWaitFor([this] { return !w->longOperationRunning(); }, 30000);
    }
};

// Acts in the ExtensionData editor once it is shown modally, then closes it with OK.
void whenEditorOpens(std::function<void(ui::ExtensionDataDialog&)> inside) {
    // A zero-delay timer fires only once the event loop turns. Here that is inside the modal
    // dialog's own loop, after it is shown. So this must be called before the click that opens the
    // editor. `accept()` lets that click return.
    QTimer::singleShot(0, [inside] {
        auto* d = qobject_cast<ui::ExtensionDataDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        inside(*d);
        d->accept();
    });
}

// length 24, one entry (1, 2, start 0x18, length 4), data 41 42 00 43.
std::vector<std::uint8_t> oneEntryExd() {
    // Byte count: 4+4+(3+1)+(2+2)+(4+4)+4 = 28. That is the size the tab reports after loading
    // this file and the size of the tail compared after saving.
    return ByteBuilder().u32(24).u32(0x18).zeros(3).u8(1).u16(1).u16(2).u32(0x18).u32(4).raw({0x41, 0x42, 0x00, 0x43});
}

// Reading is put off until the tab is first shown, so the stream name is still "-" right after
// `open()`.
TEST(ClipinfTab, ShowsTheClipWhenTheTabIsFirstShown) {
    SampleWindow s;
    s.open();
    EXPECT_EQ(s.label("lStreamname"), "-");
    s.w->showTab(ui::Tab::Clipinf);
    EXPECT_TRUE(s.logLines().contains("Reading 00006.clpi"));
    EXPECT_TRUE(s.logLines().contains("4 Program stream(s) found."));
    EXPECT_EQ(s.label("lStreamname"), "00006.m2ts");
    // The size 572,928 is 2984 packets of 192 bytes, matching the packet count checked next.
    EXPECT_EQ(s.label("lStreamsize"), "572,928");
    EXPECT_EQ(s.find<QComboBox>("cbApplitype")->currentText(), "Main TS for a Movie");
    EXPECT_EQ(s.find<QLineEdit>("iePackets")->text(), "2984");
    EXPECT_EQ(s.rows("sgCI"), 4);
    EXPECT_EQ(s.cell("sgCI", 3, 1), "1400");
    EXPECT_EQ(s.cell("sgCI", 0, 1), "1011");
    EXPECT_EQ(s.cell("sgCI", 1, 3), "Stereo, 48 kHz, eng");
    EXPECT_EQ(s.cell("sgEPmap", 0, 4), "00004");
    EXPECT_EQ(s.cell("sgSTCseq", 0, 3), "019BFCC0");
    // `isVisibleTo` judges visibility relative to the tab, so these checks hold even in the
    // offscreen window.
    EXPECT_TRUE(s.find<QWidget>("pSTCseq")->isVisibleTo(s.w->clipinfTab()));
    EXPECT_FALSE(s.find<QWidget>("pFontFiles")->isVisibleTo(s.w->clipinfTab()));
    EXPECT_FALSE(s.find<QTableView>("sgATCdelta")->isEnabled());
    EXPECT_EQ(s.label("lCIExtdat"), "no ExtensionData()");
    EXPECT_TRUE(s.find<QPushButton>("bPlay")->isEnabled());
    EXPECT_TRUE(s.find<QPushButton>("bSavePES")->isEnabled());
    EXPECT_FALSE(s.find<QPushButton>("bLoadToMenu")->isEnabled());
    // A clip read whole may be saved.
    EXPECT_TRUE(s.w->saveButton()->isVisibleTo(s.w.get()));
    EXPECT_TRUE(s.w->saveButton()->isEnabled());
    EXPECT_EQ(s.w->saveButton()->toolTip(), "Save 00006.clpi");

    // Shown again, the tab keeps what it shows and reads nothing more.
    const auto lines = s.logLines().size();
    s.w->showTab(ui::Tab::Bdmv);
    s.w->showTab(ui::Tab::Clipinf);
    EXPECT_EQ(s.logLines().size(), lines);
}

TEST(ClipinfTab, SavePidWritesTheStreamWithProgressAndLog) {
    SampleWindow s;
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    // Row 2 is the PG stream (PID 1200), which the expected `.sup` name below confirms.
    s.savePid(2);
    // During the save the progress bar takes the place of the bottom panels.
    if (s.w->longOperationRunning()) {
        EXPECT_TRUE(s.w->progressBar()->isVisibleTo(s.w.get()));
        EXPECT_TRUE(s.w->cancelButton()->isEnabled());
        EXPECT_FALSE(s.find<QPushButton>("bSavePES")->isEnabled());
    }
    ASSERT_TRUE(s.waitForOperation());
    const fs::path out = s.dir / "out" / "00006_PID1200_PG_eng.sup";
    ASSERT_TRUE(fs::exists(out));
    EXPECT_GT(fs::file_size(out), 100u);
    const QStringList lines = s.logLines();
    EXPECT_TRUE(lines.contains(QString::fromStdString("Saving " + out.string() + " ...")));
    // The PG stream of the sample holds 8 source packets.
    EXPECT_TRUE(lines.contains("8 source packets saved. (00:00:00)"));
    EXPECT_FALSE(s.w->progressBar()->isVisibleTo(s.w.get()));
    EXPECT_FALSE(s.w->cancelButton()->isEnabled());
    EXPECT_TRUE(s.find<QPushButton>("bSavePES")->isEnabled());

    // Save PES ticked: the raw PES form of the video.
    s.w->optionsTab()->cbSavePES()->setChecked(true);
    s.savePid(0);
    ASSERT_TRUE(s.waitForOperation());
    EXPECT_TRUE(fs::exists(s.dir / "out" / "00006_PID1011_AVC_1080p_23.976_16_9.PES.vis"));
}

TEST(ClipinfTab, CancelAsksAndRemovesThePartialFile) {
    // A copy is needed because the stream is about to be overwritten with a much longer one.
    SampleWindow s(true);
    // A stream long enough that the save is still running when Cancel is pressed.
    const auto one = readFile(s.bdmv / "STREAM" / "00006.m2ts");
    {
        // 220 copies of 572,928 bytes is about 126 MB. That is long enough that one click's worth
        // of event processing cannot finish the save.
        std::vector<std::uint8_t> big;
        big.reserve(one.size() * 220);
        for (int i = 0; i < 220; ++i) big.insert(big.end(), one.begin(), one.end());
        writeFile(s.bdmv / "STREAM" / "00006.m2ts", big);
    }
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    QStringList asked;
    bool answer = false;
    // Stands in for the confirmation dialog. Each Cancel press appends to `asked` and gets
    // `answer`, so the test controls both the question and the reply.
    s.w->setStopQuestion([&] {
        asked << "asked";
        return answer;
    });
    s.savePid(1);
    ASSERT_TRUE(s.w->longOperationRunning());
    QTest::mouseClick(s.w->cancelButton(), Qt::LeftButton);  // No: the save goes on
    answer = true;
    QTest::mouseClick(s.w->cancelButton(), Qt::LeftButton);  // Yes: it stops
    // Two entries show that each press asked, including the one answered No.
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(s.waitForOperation());
    const QStringList lines = s.logLines();
    EXPECT_TRUE(lines.contains("Saving cancelled.")) << lines.join("\n").toStdString();
    // The audio (PID 1100) output file must be gone after the cancel, not left half-written.
    EXPECT_FALSE(fs::exists(s.dir / "out" / "00006_PID1100_LPCM_Stereo_48_kHz_eng.aus"));
    EXPECT_EQ(s.w->statusPanels()->panelText(1), QString(" Cancelled. "));
}

// Save PID of the audio (PID 1100) from a stream many times the sample's,
// into a pipe: the save gets only as far as the test drains the pipe.
struct PipedSave {
    // A copy, because the constructor replaces the stream with 24 copies of itself.
    SampleWindow s{true};
    fs::path stream;
    fs::path output;
    std::unique_ptr<OutputPipe> pipe;

    PipedSave() {
        stream = s.bdmv / "STREAM" / "00006.m2ts";
        const auto one = readFile(stream);
        std::vector<std::uint8_t> big;
        for (int i = 0; i < 24; ++i) big.insert(big.end(), one.begin(), one.end());
        writeFile(stream, big);
        s.open();
        s.w->showTab(ui::Tab::Clipinf);
        output = s.dir / "out" / "00006_PID1100_LPCM_Stereo_48_kHz_eng.aus";
        // The output pipe sits at the exact path the save will write. The save then advances only
        // as far as `drain()` empties the pipe, which keeps it running while the test looks.
        pipe = std::make_unique<OutputPipe>(output);
    }
    bool runUntil(const std::function<bool()>& done) {
        // Each poll first drains the pipe so the save can make progress, then tests the condition.
        // This gives up after 60 seconds.
        return QTest::qWaitFor([&] {
            pipe->drain();
            return done();
        }, 60000);
    }
    bool finish() {
        // Drains until the save ends, so it is never left blocked on a full pipe.
        return runUntil([this] { return !s.w->longOperationRunning(); });
    }
};

TEST(ClipinfTab, ProgressTimesCountFromTheStartOfTheSave) {
    PipedSave p;
    ASSERT_TRUE(p.pipe->ok());
    // Far from the clock's epoch; the pass starts at the first reading, every later one is 3 s on.
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);
    int readings = 0;
    // The first reading returns `start` and every later one returns `start + 3 s`. An elapsed time
    // counted from the clock's epoch would show about 1000 hours, not 00:00:03.
    p.s.w->setPassClock([&] { return readings++ == 0 ? start : start + std::chrono::seconds(3); });
    p.s.savePid(1);
    ASSERT_TRUE(p.s.w->longOperationRunning());
    QString line;
    // Stops at the first progress text in status panel 1, or when the save ends without showing
    // one. The regex check then fails with the line printed.
    ASSERT_TRUE(p.runUntil([&] {
        line = p.s.w->statusPanels()->panelText(1);
        return line.contains("Packet: ") || !p.s.w->longOperationRunning();
    }));
    // The total 71616 is 24 copies of the sample's 2984 packets.
    EXPECT_TRUE(line.contains(QRegularExpression("Packet: \\d+/71616   Elapsed: 00:00:03   Remaining: \\d\\d:\\d\\d:\\d\\d")))
        << line.toStdString();
    ASSERT_TRUE(p.finish());
}

TEST(ClipinfTab, StreamCutShortEndsTheSaveWithAnError) {
    PipedSave p;
    ASSERT_TRUE(p.pipe->ok());
    p.s.savePid(1);
    ASSERT_TRUE(p.s.w->longOperationRunning());
    // Once the pass is under way, the stream file loses all but ten packets.
    ASSERT_TRUE(p.runUntil([&] { return p.pipe->taken() > 0; }));
    // Ten packets of 192 bytes. The reader then hits the end of the file well before the packet
    // count it started with.
    fs::resize_file(p.stream, 192 * 10);
    ASSERT_TRUE(p.finish());
    const QStringList lines = p.s.logLines();
    const QString prefix = QString::fromStdString("ERROR: Cannot read " + p.stream.string() + " at byte ");
    bool said = false;
    // The byte offset in the message depends on how far the pass got, so only the prefix and the
    // phrase are matched.
    for (const QString& l : lines) said = said || (l.startsWith(prefix) && l.contains("became shorter"));
    EXPECT_TRUE(said) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains(QString::fromStdString("The incomplete file " + p.output.string() + " was removed.")));
    // `symlink_status` tests the directory entry itself without following it, so any entry left at
    // the output path counts.
    EXPECT_FALSE(fs::exists(fs::symlink_status(p.output)));
    // The window carries on: the controls are back.
    EXPECT_FALSE(p.s.w->progressBar()->isVisibleTo(p.s.w.get()));
    EXPECT_FALSE(p.s.w->cancelButton()->isEnabled());
    EXPECT_TRUE(p.s.find<QPushButton>("bSavePES")->isEnabled());
}

TEST(ClipinfTab, JumpFromThePlayListReadsTheClip) {
    SampleWindow s;
    s.open();
    // The signal is emitted directly, without going through the PlayList grid.
    emit s.w->playlistTab()->clipRequested("00006");
    EXPECT_EQ(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Clipinf));
    EXPECT_EQ(s.w->clipinfTab()->currentName(), "00006");
    EXPECT_EQ(s.rows("sgCI"), 4);
    EXPECT_EQ(s.cell("sgCI", 3, 1), "1400");
    // A clip the list lacks selects nothing and reads nothing; the grids of
    // 00006 go, and the miss is said.
    emit s.w->playlistTab()->clipRequested("00077");
    EXPECT_EQ(s.w->clipinfTab()->clipList()->currentIndex(), -1);
    EXPECT_EQ(s.logLines().last(), "ERROR: Missing clip: 00077.clpi");
    EXPECT_TRUE(s.w->statusPanels()->errorLook());
    EXPECT_EQ(s.w->statusPanels()->panelText(1), " Missing clip: 00077.clpi");
    EXPECT_FALSE(s.w->clipinfTab()->hasClip());
    // Each grid is left with one empty, disabled row, not the rows of the clip read before.
    for (const char* grid : {"sgCI", "sgEPmap", "sgSequence", "sgSTCseq"}) {
        EXPECT_EQ(s.rows(grid), 1) << grid;
        EXPECT_EQ(s.cell(grid, 0, 1), "") << grid;
        EXPECT_FALSE(s.find<QTableView>(grid)->isEnabled()) << grid;
    }
    EXPECT_EQ(s.find<QLineEdit>("iePackets")->text(), "");
    EXPECT_EQ(s.label("lStreamname"), "-");
    for (const char* b : {"bPlay", "bSavePES", "bLoadToMenu"}) EXPECT_FALSE(s.find<QPushButton>(b)->isEnabled()) << b;
}

TEST(ClipinfTab, AJumpFromAPlayItemReadsTheClipOnceWhateverWasLoadedBefore) {
    SampleWindow s;
    s.open();
    // Each load resets the PlayList views; the jump stays one jump.
    s.w->bReadBDMVClick();
    s.w->bReadBDMVClick();
    s.w->showTab(ui::Tab::Playlist);
    ASSERT_TRUE(s.w->playlistTab()->selectPlaylist("00003"));
    s.w->playlistTab()->readSelected();
    auto* items = s.find<QTableView>("sgPLitem");
    ASSERT_TRUE(items->isEnabled());
    const int before = static_cast<int>(s.logLines().count("Reading 00006.clpi"));
    // The item is made current before the double click is emitted, because `doubleClicked` is
    // emitted directly and not sent as a mouse event.
    items->setCurrentIndex(items->model()->index(0, 0));
    emit items->doubleClicked(items->model()->index(0, 0));
    EXPECT_EQ(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Clipinf));
    EXPECT_EQ(s.logLines().count("Reading 00006.clpi"), before + 1);
}

TEST(ClipinfTab, SeveralSelectedRowsAndSaveAllGoInOnePass) {
    SampleWindow s;
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    auto* grid = s.find<QTableView>("sgCI");
    // Row 2 (PG) is selected, then a Ctrl-click on row 0 (video) adds it. The two streams are
    // saved in one pass.
    grid->selectRow(2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->visualRect(grid->model()->index(0, 1)).center());
    QTest::mouseClick(s.find<QPushButton>("bSavePES"), Qt::LeftButton);
    ASSERT_TRUE(s.waitForOperation());
    const fs::path video = s.dir / "out" / "00006_PID1011_AVC_1080p_23.976_16_9.vis";
    const fs::path pg = s.dir / "out" / "00006_PID1200_PG_eng.sup";
    ASSERT_TRUE(fs::exists(video));
    ASSERT_TRUE(fs::exists(pg));
    // Exactly two files shows that no other row was saved.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir / "out"), fs::directory_iterator{}), 2);
    QStringList lines = s.logLines();
    for (const auto& file : {video, pg}) {
        // When several streams go in one pass, each output's path is logged followed by ":".
        EXPECT_TRUE(lines.contains(QString::fromStdString(file.string() + ":"))) << lines.join("\n").toStdString();
    }
    EXPECT_TRUE(lines.contains("8 source packets saved. (00:00:00)"));
    const auto videoBytes = readFile(video);
    const auto pgBytes = readFile(pg);

    // Save all: the four streams, the two above unchanged.
    s.w->optionsTab()->eWorkDir()->setText(QString::fromStdString((s.dir / "all").string()));
    EXPECT_TRUE(s.find<QPushButton>("bSaveAll")->isEnabled());
    QTest::mouseClick(s.find<QPushButton>("bSaveAll"), Qt::LeftButton);
    ASSERT_TRUE(s.waitForOperation());
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir / "all"), fs::directory_iterator{}), 4);
    EXPECT_TRUE(readFile(s.dir / "all" / video.filename()) == videoBytes);
    EXPECT_TRUE(readFile(s.dir / "all" / pg.filename()) == pgBytes);
    EXPECT_TRUE(s.find<QPushButton>("bSaveAll")->isEnabled());
}

TEST(ClipinfTab, CancelOfSaveAllRemovesEveryPartialFile) {
    // A copy, grown 220-fold as in the single-stream cancel test, so the save is still running at
    // the first Cancel.
    SampleWindow s(true);
    const auto one = readFile(s.bdmv / "STREAM" / "00006.m2ts");
    {
        std::vector<std::uint8_t> big;
        big.reserve(one.size() * 220);
        for (int i = 0; i < 220; ++i) big.insert(big.end(), one.begin(), one.end());
        writeFile(s.bdmv / "STREAM" / "00006.m2ts", big);
    }
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    // Every stop question answers Yes, so one Cancel press ends the pass.
    s.w->setStopQuestion([] { return true; });
    QTest::mouseClick(s.find<QPushButton>("bSaveAll"), Qt::LeftButton);
    ASSERT_TRUE(s.w->longOperationRunning());
    EXPECT_FALSE(s.find<QPushButton>("bSaveAll")->isEnabled());
    EXPECT_FALSE(s.find<QPushButton>("bSavePES")->isEnabled());
    QTest::mouseClick(s.w->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(s.waitForOperation());
    const QStringList lines = s.logLines();
    EXPECT_EQ(lines.count("Saving cancelled."), 1) << lines.join("\n").toStdString();
    // One removal line for each of the four streams in the pass.
    EXPECT_EQ(lines.filter(QRegularExpression("^The incomplete file .* was removed\\.$")).size(), 4);
    // The output folder may not have been created at all before the cancel, so both an absent
    // folder and an empty one pass.
    EXPECT_TRUE(!fs::exists(s.dir / "out") || fs::is_empty(s.dir / "out"));
    EXPECT_EQ(s.w->statusPanels()->panelText(1), QString(" Cancelled. "));
    EXPECT_TRUE(s.find<QPushButton>("bSaveAll")->isEnabled());
}

TEST(ClipinfTab, ASecondLongOperationIsRefusedWithAWord) {
    SampleWindow s;
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    const QString message = ui::MainWindow::kOperationRunningMessage;
    const QString stream = QString::fromStdString((s.bdmv / "STREAM" / "00006.m2ts").string());
    s.find<QTableView>("sgCI")->selectRow(2);
    // Nothing between the start and the requests below lets the pass report its end.
    s.w->clipinfTab()->bSavePESClick();
    ASSERT_TRUE(s.w->longOperationRunning());
    // The refusal shows both as the last log line and, padded with spaces, in status panel 0.
    emit s.w->clipinfTab()->menuLoadRequested(stream, "00006.m2ts", 0x1400);
    EXPECT_EQ(s.logLines().last(), message);
    EXPECT_EQ(s.w->statusPanels()->panelText(0), " " + message + " ");
    // Another Save PID, and a folder load, get the same answer.
    ExtractionRequest again;
    again.streamFile = s.bdmv / "STREAM" / "00006.m2ts";
    again.clipName = "00006";
    again.row = {"1011", "AVC", ""};
    again.outputFolder = (s.dir / "out").string();
    emit s.w->clipinfTab()->extractionRequested({again});
    // The log count is taken before the folder load, to show the load does not start its file
    // check.
    const auto loads = s.logLines().count("Checking required files and directories...");
    s.w->bReadBDMVClick();
    EXPECT_EQ(s.logLines().count(message), 3);
    EXPECT_EQ(s.logLines().count("Checking required files and directories..."), loads);
    // The earlier disc check still stands; the refused load did not clear it.
    EXPECT_TRUE(s.w->disc().checkPassed);
    ASSERT_TRUE(s.waitForOperation());
    EXPECT_FALSE(s.w->menuTab()->hasMenu());
    // The count stays at 3 after the save ends, so the refused requests were not queued to run
    // later.
    EXPECT_EQ(s.logLines().count(message), 3);
    EXPECT_TRUE(fs::exists(s.dir / "out" / "00006_PID1200_PG_eng.sup"));

    // Once the save is over, the menu loads.
    emit s.w->clipinfTab()->menuLoadRequested(stream, "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    EXPECT_TRUE(s.w->menuTab()->hasMenu());
}

TEST(ClipinfTab, MissingStreamGreysTheLabelsAndDisablesTheActions) {
    SampleWindow s(true);
    // Only the stream is removed. The clip information is still read, but every action that needs
    // the stream is turned off.
    fs::remove(s.bdmv / "STREAM" / "00006.m2ts");
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    EXPECT_EQ(s.label("lStreamname"), "00006.m2ts");
    EXPECT_EQ(s.label("lStreamsize"), "missing file");
    EXPECT_FALSE(s.find<QLabel>("lStreamsize")->isEnabled());
    EXPECT_EQ(s.rows("sgCI"), 4);
    EXPECT_EQ(s.cell("sgCI", 3, 1), "1400");
    for (const char* b : {"bPlay", "bSavePES", "bLoadToMenu"}) EXPECT_FALSE(s.find<QPushButton>(b)->isEnabled()) << b;
}

TEST(ClipinfTab, DamagedClipIsAnErrorAndClearsTheViews) {
    SampleWindow s(true);
    // The later write replaces the copied content with these 8 bytes, so reading 00077 fails as
    // "Invalid format".
    fs::copy_file(s.bdmv / "CLIPINF" / "00006.clpi", s.bdmv / "CLIPINF" / "00077.clpi");
    writeFile(s.bdmv / "CLIPINF" / "00077.clpi", {'H', 'D', 'M', 'V', '0', '4', '0', '0'});
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    // The 00006 rows must be present first, so clearing them below is something that actually
    // happened.
    ASSERT_EQ(s.rows("sgCI"), 4);
    ASSERT_TRUE(s.w->clipinfTab()->selectClip("00077"));
    QTest::mouseClick(s.find<QPushButton>("bReadCI"), Qt::LeftButton);
    EXPECT_TRUE(s.logLines().contains("ERROR: Invalid format: 00077.clpi"));
    EXPECT_TRUE(s.w->statusPanels()->errorLook());
    // The grids of 00006 would pass for those of 00077: they go.
    EXPECT_EQ(s.rows("sgCI"), 1);
    EXPECT_EQ(s.cell("sgCI", 0, 1), "");
    EXPECT_FALSE(s.find<QTableView>("sgCI")->isEnabled());
    EXPECT_FALSE(s.w->clipinfTab()->hasClip());
    EXPECT_EQ(s.label("lStreamname"), "00077.m2ts");
    EXPECT_EQ(s.label("lStreamsize"), "missing file");

    // A listed clip whose file has gone since the load: the same.
    ASSERT_TRUE(s.w->clipinfTab()->selectClip("00006"));
    QTest::mouseClick(s.find<QPushButton>("bReadCI"), Qt::LeftButton);
    ASSERT_EQ(s.rows("sgCI"), 4);
    // The clip is still listed, but its file is gone by the time of the second read.
    fs::remove(s.bdmv / "CLIPINF" / "00006.clpi");
    QTest::mouseClick(s.find<QPushButton>("bReadCI"), Qt::LeftButton);
    EXPECT_TRUE(s.w->statusPanels()->errorLook());
    EXPECT_EQ(s.rows("sgCI"), 1);
    EXPECT_FALSE(s.w->clipinfTab()->hasClip());
    for (const char* b : {"bPlay", "bSavePES", "bLoadToMenu"}) EXPECT_FALSE(s.find<QPushButton>(b)->isEnabled()) << b;
}

TEST(ClipinfTab, FindListsThePlayListsThatUseTheClip) {
    SampleWindow s;
    s.open();
    auto* find = s.find<QPushButton>("bFind");
    EXPECT_TRUE(find->isEnabled());
    // A PlayList held with an edit stays as it is while the search reads every PlayList.
    s.w->showTab(ui::Tab::Playlist);
    ASSERT_TRUE(s.w->playlistTab()->selectPlaylist("00002"));
    s.w->playlistTab()->readSelected();
    // A copy of the held PlayList's model. Comparing it afterwards shows that reading every
    // PlayList for the search left the held one as it was.
    const TMPLS held = s.w->playlistTab()->model();
    s.w->showTab(ui::Tab::Clipinf);
    QTest::mouseClick(find, Qt::LeftButton);
    // The search results go to the log, and the window switches to the Status tab to show them.
    EXPECT_EQ(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Status));
    const QStringList lines = s.logLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 2], "00006.m2ts found in:");
    EXPECT_EQ(lines.back(), "00003.mpls , PlayItem 000");
    EXPECT_EQ(s.w->playlistTab()->currentName(), "00002");
    EXPECT_TRUE(s.w->playlistTab()->model() == held);

    // On the PLAYLIST tab: the commands that play the PlayList, then the BD-J objects that may.
    s.w->showTab(ui::Tab::Playlist);
    // From the PlayList tab, the same button searches for the selected PlayList instead of the
    // clip.
    ASSERT_TRUE(s.w->playlistTab()->selectPlaylist("00000"));
    QTest::mouseClick(find, Qt::LeftButton);
    const QStringList found = s.logLines();
    ASSERT_GE(found.size(), 4);
    EXPECT_EQ(found.mid(found.size() - 4), (QStringList{"PlayList 00000 found in:", "Object 0002, Command line 0002",
                                                        "00000.bdjo , accessible PlayList",
                                                        "00001.bdjo , access to all PlayLists"}));
    EXPECT_EQ(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Status));
}

TEST(ClipinfTab, FirstRunFillsMostOfTheScreen) {
    SampleWindow s;
    s.open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // On a 1920-pixel-wide screen, 9/10 is 1728. The width is held only to the smaller of that and
    // the window's minimum width.
    EXPECT_GE(s.w->width(), std::min(s.w->minimumWidth(), area.width() * 9 / 10));
    EXPECT_GE(s.w->height(), area.height() * 8 / 10);
}

}  // namespace

// Uses a copy, since the save rewrites the clip and writes a backup beside it.
TEST(ClipinfTab, SaveWritesTheEditedBlockWithABackup) {
    SampleWindow s(true);
    s.open();
    const fs::path clpi = s.bdmv / "CLIPINF" / "00006.clpi";
    const auto before = readFile(clpi);
    writeFile(s.dir / "one.exd", oneEntryExd());
    s.w->showTab(ui::Tab::Clipinf);
    ASSERT_TRUE(s.w->saveButton()->isEnabled());

    // Set up before the click, because the editor is modal and the click does not return until it
    // closes.
    whenEditorOpens([&](ui::ExtensionDataDialog& e) {
        EXPECT_EQ(e.windowTitle(), "00006.clpi ExtensionData edit");
        ASSERT_TRUE(e.loadFrom(QString::fromStdString((s.dir / "one.exd").string())));
    });
    QTest::mouseClick(s.find<QPushButton>("bCIExtDat"), Qt::LeftButton);
    EXPECT_EQ(s.label("lCIExtdat"), "1 entry, 28 bytes");
    // Loading into the editor changes only what the tab holds; the file is written only by Save.
    EXPECT_EQ(readFile(clpi), before) << "editing alone writes nothing";

    QTest::mouseClick(s.w->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(s.logLines().contains("Saving 00006.clpi"));
    EXPECT_EQ(readFile(fs::path(clpi.string() + ".backup")), before);
    const auto saved = readFile(clpi);
    // The saved bytes are parsed back to check that they form a whole clip equal to what the tab
    // holds.
    FieldReader in("00006.clpi", saved);
    const auto back = readClip(in);
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(back->whole());
    EXPECT_EQ(back->model, *s.w->clipinfTab()->clip());
    // The 28-byte block from `oneEntryExd` ends the saved file.
    EXPECT_EQ(std::vector<std::uint8_t>(saved.end() - 28, saved.end()), oneEntryExd());
    // Up to where the block goes, the file is as it was.
    const std::uint32_t at = back->model.ExtensionData_start_address;
    ASSERT_GE(saved.size(), at);
    // Bytes from 28 up to the start of the ExtensionData block must match the original.
    EXPECT_TRUE(std::equal(before.begin() + 28, before.begin() + at, saved.begin() + 28));
}

TEST(ClipinfTab, AClipNotReadWholeIsNeverSaved) {
    SampleWindow s(true);
    const fs::path clpi = s.bdmv / "CLIPINF" / "00006.clpi";
    auto cut = readFile(clpi);
    // Six bytes cut from the end leave a clip that reads only in part.
    cut.resize(cut.size() - 6);
    writeFile(clpi, cut);
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    ASSERT_TRUE(s.w->clipinfTab()->hasClip()) << "what was there is shown";
    EXPECT_FALSE(s.w->saveButton()->isEnabled());
    // Calling the save directly, bypassing the disabled button, is still refused. It logs why,
    // leaves the file as it is, and writes no backup.
    EXPECT_FALSE(s.w->clipinfTab()->clpisave(SaveOptions{}, s.bdmv.string() + "/"));
    EXPECT_TRUE(s.logLines().contains("00006.clpi was not read, so it is not saved."));
    EXPECT_EQ(readFile(clpi), cut);
    EXPECT_FALSE(fs::exists(fs::path(clpi.string() + ".backup")));
}

int main(int argc, char** argv) {
    // Set before `QApplication` is built, so the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a `QApplication`, which also strips the Qt options from `argc`/`argv` before
    // gtest parses what is left.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
