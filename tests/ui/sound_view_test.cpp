// The sound group of the BDMV tab driven through the main window: entries
// shown, inserted, deleted, exported, played and saved with the rest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <filesystem>

#include "core/field_reader.h"
#include "sound/sound_file.h"
#include "sound/wav_file.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/sound_view.h"
#include "ui/status_panels.h"
#include "ui/wave_player.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

// Fixture that builds a test disc in a temporary folder, optionally overwrites its sound.bdmv with
// given bytes, then opens and starts a main window on it. The window's settings go to an INI file
// inside that same folder. With sound false the disc is built without a sound file.
struct SoundDisc {
    TempDir dir;
    std::string folder;
    std::unique_ptr<MainWindow> w;

    explicit SoundDisc(bool sound = true, const std::vector<std::uint8_t>& soundBytes = {}) {
        DiscLayout layout;
        layout.sound = sound;
        folder = makeDisc(dir / "MOVIE", layout);
        // This has to come before the window is built and started, so that startUp reads these
        // bytes rather than the ones the disc builder wrote.
        if (!soundBytes.empty()) writeFile(soundPath(), soundBytes);
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(folder)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
    }
    fs::path soundPath() const { return fs::path(folder) / "AUXDATA" / "sound.bdmv"; }
    ui::SoundView* view() const { return w->bdmvTab()->soundView(); }
    QTableView* grid() const { return w->findChild<QTableView*>("sgSounds"); }
    // Reads the display text of a grid cell through the model, so it does not depend on how the
    // view paints it.
    QString cell(int row, int column) const { return grid()->model()->data(grid()->model()->index(row, column)).toString(); }
    int rows() const { return grid()->model()->rowCount(); }
    QPushButton* button(const char* name) const { return w->findChild<QPushButton*>(name); }
    QStringList logLines() const {
        QStringList out;
        // Each line of the log is one block of the log view's text document, read by its block
        // number up to lineCount.
        for (int i = 0; i < w->logView()->lineCount(); ++i) out << w->logView()->document()->findBlockByNumber(i).text();
        return out;
    }
};

// A 48 kHz 16-bit stereo WAV of `frames` frames, little-endian fields written one by one.
fs::path writeStereoWav(const fs::path& path, std::uint32_t frames) {
    std::vector<std::uint8_t> b;
    auto id = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    id("RIFF");
    u32(36 + frames * 4);
    id("WAVE");
    id("fmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(48000);
    u32(192000);
    u16(4);
    u16(16);
    id("data");
    u32(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) u16(i);
    writeFile(path, b);
    return path;
}

}  // namespace

TEST(SoundView, ShowsTheEntriesAndTheSelectedEntrysAddresses) {
    SoundDisc disc;
    // The sound group is shown only when the disc has a sound file; the second disc below, built
    // without one, checks the other case.
    EXPECT_TRUE(disc.view()->isVisibleTo(disc.w.get()));
    ASSERT_EQ(disc.rows(), 2);
    EXPECT_EQ(disc.cell(0, 0), "000");
    EXPECT_EQ(disc.cell(1, 1), "Stereo");
    EXPECT_EQ(disc.cell(1, 2), "48kHz");
    EXPECT_EQ(disc.cell(1, 3), "16");
    // The built entries hold only a few bytes, far less than one second of 48 kHz audio, so the
    // length column shows "0 s".
    EXPECT_EQ(disc.cell(1, 4), "0 s");
    EXPECT_EQ(disc.grid()->model()->headerData(4, Qt::Horizontal).toString(), "length");
    EXPECT_TRUE(disc.grid()->isEnabled());
    EXPECT_TRUE(disc.button("bbSoundPlay")->isEnabled());
    EXPECT_TRUE(disc.button("bbSaveSound")->isEnabled());
    EXPECT_EQ(disc.w->findChild<QLabel*>("lSNDExtDat")->text(), "no ExtensionData()");
    EXPECT_TRUE(disc.button("bEditSndExtDat")->isEnabled());
    EXPECT_TRUE(disc.logLines().contains(" Found 2 sound entries"));

    disc.grid()->setFocus();
    // Down from the first row moves the selection to entry 1, and the status panel then describes
    // that entry.
    QTest::keyClick(disc.grid(), Qt::Key_Down);
    EXPECT_EQ(disc.view()->selectedEntry(), 1);
    // Entry 1 starts at offset 8 and is 6 bytes long, so the total data length is 8 + 6 = 14 (hex
    // 0E).
    EXPECT_EQ(disc.w->statusPanels()->panelText(1),
              " Data start: 00000008 (8)  Length: 00000006 (6)  Total data length: 0000000E(14) ");

    SoundDisc none(false);
    EXPECT_FALSE(none.view()->isVisibleTo(none.w.get()));
}

TEST(SoundView, KeysInsertAndDeleteAndSaveWritesTheFile) {
    SoundDisc disc;
    const auto original = readFile(disc.soundPath());
    // 48000 frames of 4 bytes each (2 channels × 2 bytes) make 192,000 bytes, which is exactly one
    // second at 48 kHz.
    const fs::path wav = writeStereoWav(disc.dir / "tone.wav", 48000);
    disc.view()->selectEntry(0);
    // The new entry goes in after the selected entry 0, so it lands at row 1, and the old entry 1
    // moves to row 2 and is renumbered "002".
    ASSERT_TRUE(disc.view()->insertSoundFrom(QString::fromStdString(wav.string())));
    ASSERT_EQ(disc.rows(), 3);
    EXPECT_EQ(disc.cell(1, 4), "1 s");
    EXPECT_EQ(disc.cell(2, 0), "002");
    EXPECT_EQ(disc.view()->selectedEntry(), 1);
    EXPECT_TRUE(disc.logLines().contains("Sound entry 001 inserted from tone.wav: stereo, 192,000 bytes"));

    // Delete alone does nothing; Shift+Delete removes the selected entry.
    disc.grid()->setFocus();
    disc.view()->selectEntry(0);
    // A plain Delete leaves the rows as they are.
    QTest::keyClick(disc.grid(), Qt::Key_Delete);
    EXPECT_EQ(disc.rows(), 3);
    // Shift with Ctrl added does not delete either; only Shift+Delete with no other modifier
    // removes an entry.
    QTest::keyClick(disc.grid(), Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(disc.rows(), 3);
    QTest::keyClick(disc.grid(), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(disc.rows(), 2);
    // With entry 0 removed, the inserted one-second entry moves up to row 0 and takes the number
    // "000".
    EXPECT_EQ(disc.cell(0, 0), "000");
    EXPECT_EQ(disc.cell(0, 4), "1 s");

    // Save on the BDMV tab writes sound.bdmv with its backup, and what it wrote reads back as shown.
    QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
    // The backup holds the bytes the file had before this save, and they were read at the start of
    // the test.
    EXPECT_EQ(readFile(disc.soundPath().string() + ".backup"), original);
    EXPECT_TRUE(disc.logLines().contains("Saving sound.bdmv"));
    auto in = FieldReader::open(disc.soundPath());
    ASSERT_TRUE(in.ok());
    auto read = readSound(*in);
    ASSERT_TRUE(read.ok());
    // The file just written is parsed again and must equal the model the window holds, entry
    // lengths included.
    EXPECT_EQ(read->model, disc.w->disc().sound);
    EXPECT_EQ(read->model.index.entries[0].sound_data_length, 192000u);

    // The only entry deleted: an empty row, and nothing to play or export.
    SoundDisc one(true, soundFile({8}));
    one.grid()->setFocus();
    QTest::keyClick(one.grid(), Qt::Key_Delete, Qt::ShiftModifier);
    // An empty list still shows one blank row instead of none, and the play and export buttons are
    // disabled.
    EXPECT_EQ(one.rows(), 1);
    EXPECT_EQ(one.cell(0, 0), "");
    EXPECT_FALSE(one.button("bbSoundPlay")->isEnabled());
    EXPECT_FALSE(one.button("bbSaveSound")->isEnabled());
    // With no entry selected, the status panel holds only blank padding.
    EXPECT_EQ(one.w->statusPanels()->panelText(1), "  ");
    QTest::keyClick(one.grid(), Qt::Key_Delete, Qt::ShiftModifier);  // nothing left to delete
    // Into the empty list the new entry comes first.
    ASSERT_TRUE(one.view()->insertSoundFrom(QString::fromStdString(wav.string())));
    EXPECT_EQ(one.cell(0, 4), "1 s");
    EXPECT_TRUE(one.button("bbSoundPlay")->isEnabled());
}

TEST(SoundView, RefusedWavAndExport) {
    SoundDisc disc;
    // A five-byte text file with a .wav name has no RIFF/WAVE header, so the insert is refused and
    // the row count stays 2.
    writeFile(disc.dir / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(disc.view()->insertSoundFrom(QString::fromStdString((disc.dir / "text.wav").string())));
    EXPECT_EQ(disc.rows(), 2);
    EXPECT_TRUE(disc.logLines().contains("ERROR: Wave format error! (Mandatory 48 kHz, 16 bit, PCM)"));
    // The refused insert also switches the status panels to their error appearance.
    EXPECT_TRUE(disc.w->statusPanels()->errorLook());

    disc.view()->selectEntry(1);
    const fs::path out = disc.dir / "sound_001.wav";
    ASSERT_TRUE(disc.view()->exportSound(QString::fromStdString(out.string())));
    // The exported file must be byte for byte what mkWav builds from the model's entry 1.
    EXPECT_EQ(readFile(out), mkWav(disc.w->disc().sound.index.entries[1]));
    // A path whose folders do not exist cannot be written, so the export returns false.
    EXPECT_FALSE(disc.view()->exportSound(QString::fromStdString((disc.dir / "no" / "such" / "x.wav").string())));
}

TEST(SoundView, AFileThatCannotBeReadIsShownEmptyAndNeverSaved) {
    auto bytes = soundFile({8, 6});
    // Cut to 40 bytes while the header needs 46, as the logged error states, so no entry can be
    // read at all.
    bytes.resize(40);
    SoundDisc disc(true, bytes);
    EXPECT_TRUE(disc.logLines().contains("ERROR: sound.bdmv ends inside its header (40 of 46 bytes)"));
    EXPECT_TRUE(disc.view()->isVisibleTo(disc.w.get()));
    // The view stays visible but its grid is disabled, and inserting is refused.
    EXPECT_FALSE(disc.grid()->isEnabled());
    EXPECT_FALSE(disc.view()->insertSoundFrom(QString::fromStdString(writeStereoWav(disc.dir / "t.wav", 10).string())));
    EXPECT_EQ(disc.w->findChild<QLabel*>("lSNDRecovered")->text(), "0 sound entries recovered from a damaged file");
    QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(disc.logLines().contains("sound.bdmv is damaged, so it is not saved: only its recovered entries are shown."));
    // After the refused save the file still holds the truncated bytes, and no .backup file is
    // created.
    EXPECT_EQ(readFile(disc.soundPath()), bytes);
    EXPECT_FALSE(fs::exists(disc.soundPath().string() + ".backup"));
}

TEST(SoundView, ADamagedFileShowsItsRecoveredEntriesToPlayAndExportButNeverSaves) {
    // Three entries; the second one's data said to lie far beyond the file.
    auto bytes = soundFile({8, 6, 4});
    const std::size_t second = 46 + 10 + 2;
    // Four bytes at this offset are set to 0x7F; with these bytes the reader recovers only 2 of
    // the 3 entries, as the log line below expects.
    for (std::size_t i = 0; i < 4; ++i) bytes[second + i] = 0x7F;
    SoundDisc disc(true, bytes);
    EXPECT_TRUE(disc.logLines().contains(" 2 of 3 sound entries recovered from a damaged file"));
    EXPECT_TRUE(disc.view()->isVisibleTo(disc.w.get()));
    EXPECT_TRUE(disc.grid()->isEnabled());
    // Numbered as the file numbers them, marked as recovered.
    ASSERT_EQ(disc.rows(), 2);
    EXPECT_EQ(disc.cell(0, 0), "000");
    // Rows keep the file's own numbers, so after the damaged entry 001 the second row reads "002",
    // not "001".
    EXPECT_EQ(disc.cell(1, 0), "002");
    auto* mark = disc.w->findChild<QLabel*>("lSNDRecovered");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisibleTo(disc.w.get()));
    EXPECT_EQ(mark->text(), "2 of 3 sound entries recovered from a damaged file");
    EXPECT_TRUE(disc.button("bbSoundPlay")->isEnabled());
    EXPECT_TRUE(disc.button("bbSaveSound")->isEnabled());
    // Editing the extension data is disabled for a damaged file, while play and export stay
    // enabled.
    EXPECT_FALSE(disc.button("bEditSndExtDat")->isEnabled());

    // Exported, the recovered entry 002 is what the intact file gives for it.
    const auto intact = [] {
        FieldReader in(kSoundFileName, soundFile({8, 6, 4}));
        return readSound(in)->model;
    }();
    disc.view()->selectEntry(1);
    disc.grid()->setFocus();
    // Only the label is checked here, not the offsets that follow it in the panel text.
    EXPECT_EQ(disc.w->statusPanels()->panelText(1).trimmed().left(11), "Data start:");
    const fs::path out = disc.dir / "sound_002.wav";
    ASSERT_TRUE(disc.view()->exportSound(QString::fromStdString(out.string())));
    // Row 1 holds the file's entry 2, so it is compared with entries[2] of the intact model.
    EXPECT_EQ(readFile(out), mkWav(intact.index.entries[2]));
    QTest::mouseClick(disc.button("bbSoundPlay"), Qt::LeftButton);
    // Stops whatever the click started before the test goes on to delete, insert and save.
    disc.w->wavePlayer().Stop();

    // Insert and Delete do nothing; Save leaves the file and makes no backup.
    QTest::keyClick(disc.grid(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(disc.rows(), 2);
    EXPECT_FALSE(disc.view()->insertSoundFrom(QString::fromStdString(writeStereoWav(disc.dir / "t.wav", 10).string())));
    EXPECT_EQ(disc.rows(), 2);
    QTest::mouseClick(disc.w->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(disc.logLines().contains("sound.bdmv is damaged, so it is not saved: only its recovered entries are shown."));
    // The damaged file is left exactly as it was, and no backup is written beside it.
    EXPECT_EQ(readFile(disc.soundPath()), bytes);
    EXPECT_FALSE(fs::exists(disc.soundPath().string() + ".backup"));

    // An intact file shows no mark.
    SoundDisc whole;
    // The recovered-entries label exists on an intact disc too, but it is hidden there.
    EXPECT_FALSE(whole.w->findChild<QLabel*>("lSNDRecovered")->isVisibleTo(whole.w.get()));
}

TEST(SoundView, PlayingNeverBlocksTheWindow) {
    SoundDisc disc;
    const fs::path wav = writeStereoWav(disc.dir / "tone.wav", 4800);
    // 4800 frames make a tenth of a second, which is enough for an entry to play.
    ASSERT_TRUE(disc.view()->insertSoundFrom(QString::fromStdString(wav.string())));
    ui::WavePlayer& player = disc.w->wavePlayer();
    // With an audio device the sound plays, without one nothing happens; either way the click returns.
    QTest::mouseClick(disc.button("bbSoundPlay"), Qt::LeftButton);
    EXPECT_FALSE(disc.w->statusPanels()->errorLook());
    EXPECT_FALSE(disc.logLines().join("\n").contains("ERROR"));
    // A machine without an audio output says so rather than staying silent.
    EXPECT_EQ(disc.logLines().contains(QString("No audio output: sound entry %1 cannot be played.")
                                           .arg(disc.view()->selectedEntry(), 3, 10, QChar('0'))),
              !ui::WavePlayer::audioOutputAvailable());
    player.Stop();
    EXPECT_EQ(player.state(), ui::WavePlayer::State::Stopped);
    // With the player already stopped, both Stop and Pause return false.
    EXPECT_FALSE(player.Stop());
    EXPECT_FALSE(player.Pause());
    // Not a WAVE image, or an entry that does not exist: nothing to play.
    player.setStream({'R', 'I', 'F', 'F'});
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(player.state(), ui::WavePlayer::State::Stopped);
    // There is no entry 99 in the model, so plWav has nothing to play and returns false.
    EXPECT_FALSE(ui::plWav(player, disc.w->disc().sound, 99));
}

TEST(SoundView, RealDiscsShowPlayAndSaveTheirSoundsUnchanged) {
    NAVELO_REQUIRE_CORPUS();
    for (const char* name : {"chaptertool-conan-bride-disc1", "chaptertool-conan-zero"}) {
        TempDir dir;
        fs::copy(corpusDir() / "discs" / name, dir / name, fs::copy_options::recursive);
        // The shared files may come without write bits; the copy must be writable.
        for (const auto& e : fs::recursive_directory_iterator(dir / name)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
        // The folder is handed to the window with a trailing separator, in the same form that
        // makeDisc returns.
        const std::string folder = (dir / name / "BDMV").string() + "/";
        const fs::path sound = fs::path(folder) / "AUXDATA" / "sound.bdmv";
        const auto original = readFile(sound);
        MainWindow w({QString::fromStdString(folder)},
                     std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()), QSettings::IniFormat));
        w.startUp();
        auto* grid = w.findChild<QTableView*>("sgSounds");
        // Each of these discs has exactly one sound entry, and it is stereo.
        ASSERT_EQ(grid->model()->rowCount(), 1) << name;
        EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1)).toString(), "Stereo") << name;
        QTest::mouseClick(w.findChild<QPushButton*>("bbSoundPlay"), Qt::LeftButton);
        w.wavePlayer().Stop();
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        // Saving an unchanged disc writes the same bytes back, and the .backup beside it also
        // equals the original.
        EXPECT_EQ(readFile(sound), original) << name;
        EXPECT_EQ(readFile(sound.string() + ".backup"), original) << name;
        // The backup sits next to sound.bdmv, not in the disc's BACKUP folder, and that copy must
        // not be touched.
        EXPECT_FALSE(fs::exists(fs::path(folder) / "BACKUP" / "sound.bdmv")) << name;
    }
}

int main(int argc, char** argv) {
    // The platform is set before QApplication is built, because Qt picks its platform plugin when
    // the application is created; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
