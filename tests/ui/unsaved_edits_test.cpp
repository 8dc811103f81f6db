// An edit is never dropped without a question: closing the window or loading
// another folder over unsaved edits asks Save, Discard or Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>

#include "support/disc_builder.h"
#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
using navelo::ui::UnsavedAnswer;
namespace fs = std::filesystem;

namespace {

struct EditedWindow {
    TempDir dir;
    std::string folder;
    std::unique_ptr<MainWindow> w;
    int asked = 0;
    QStringList listed;
    UnsavedAnswer answer = UnsavedAnswer::Cancel;

    // sample: work on a copy of the sample disc (real PlayLists) instead of a built one.
    explicit EditedWindow(bool sample = false) {
        if (sample) {
            fs::copy(fs::path(NAVELO_SAMPLES_DIR) / "DEMO", dir / "DEMO", fs::copy_options::recursive);
            folder = (dir / "DEMO" / "BDMV").string() + "/";
        } else {
            folder = makeDisc(dir / "MOVIE");
        }
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(folder)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->setUnsavedQuestion([this](const QStringList& files) {
            ++asked;
            listed = files;
            return answer;
        });
        w->startUp();
        w->show();
    }
    // Object 0's first command gets a new destination word in the editor.
    void editCommand() {
        ui::BdmvTab* bdmv = w->bdmvTab();
        bdmv->selectObject(0);
        bdmv->selectCommandRow(0);
        auto* destination = w->findChild<QLineEdit*>("heDEH");
        destination->setText("0000007B");
        destination->setModified(true);
        emit destination->editingFinished();
    }
    std::vector<std::uint8_t> movieObjectBytes() const { return readFile(fs::path(folder) / "MovieObject.bdmv"); }
};

}  // namespace

TEST(UnsavedEdits, CloseAsksAndCancelKeepsTheWindowAndItsEdits) {
    EditedWindow e;
    EXPECT_TRUE(e.w->unsavedFiles().isEmpty());
    e.editCommand();
    EXPECT_EQ(e.w->unsavedFiles(), (QStringList{"MovieObject.bdmv"}));
    e.answer = UnsavedAnswer::Cancel;
    EXPECT_FALSE(e.w->close());
    EXPECT_EQ(e.asked, 1);
    EXPECT_EQ(e.listed, e.w->unsavedFiles());
    EXPECT_TRUE(e.w->isVisible());
    EXPECT_EQ(e.w->bdmvTab()->commandRow(0)->cells[2].substr(0, 8), "0000007B");
    e.answer = UnsavedAnswer::Discard;
    const auto before = e.movieObjectBytes();
    EXPECT_TRUE(e.w->close());
    EXPECT_EQ(e.asked, 2);
    EXPECT_EQ(e.movieObjectBytes(), before);  // discarded: the file is as it was
}

TEST(UnsavedEdits, LoadingAnotherFolderAsksAndSaveWritesFirst) {
    EditedWindow e;
    const std::string other = makeDisc(e.dir / "OTHER");
    e.editCommand();
    // Cancel: the edited disc stays.
    e.w->bdmvTab()->folderField()->setText(QString::fromStdString(other));
    e.answer = UnsavedAnswer::Cancel;
    e.w->findChild<QPushButton*>("bReadBDMV")->click();
    EXPECT_TRUE(e.w->windowTitle().contains("[MOVIE]"));
    EXPECT_FALSE(e.w->unsavedFiles().isEmpty());
    // Save: the edited files are written, then the other folder loads.
    const auto before = e.movieObjectBytes();
    e.answer = UnsavedAnswer::Save;
    e.w->findChild<QPushButton*>("bReadBDMV")->click();
    EXPECT_EQ(e.asked, 2);
    EXPECT_NE(e.movieObjectBytes(), before);
    EXPECT_TRUE(e.w->windowTitle().contains("[OTHER]"));
    EXPECT_TRUE(e.w->unsavedFiles().isEmpty());
}

TEST(UnsavedEdits, SavedEditsAskNothing) {
    EditedWindow e;
    e.editCommand();
    e.w->findChild<QPushButton*>("bSave")->click();
    EXPECT_TRUE(e.w->unsavedFiles().isEmpty());
    EXPECT_TRUE(e.w->close());
    EXPECT_EQ(e.asked, 0);
}

// File > Save All writes every changed file, whichever tab is shown.
TEST(UnsavedEdits, SaveAllWritesEveryChangedFile) {
    EditedWindow e;
    const auto before = e.movieObjectBytes();
    e.editCommand();
    e.w->findChild<QAction*>("actSaveAll")->trigger();
    EXPECT_TRUE(e.w->unsavedFiles().isEmpty());
    EXPECT_NE(e.movieObjectBytes(), before);
    EXPECT_TRUE(e.w->close());
    EXPECT_EQ(e.asked, 0);
}

// Save writes the disc that was loaded, whatever the folder field says since:
// a folder typed but not read never receives the loaded disc's files.
TEST(UnsavedEdits, SaveWritesToTheLoadedFolderNotTheOneTyped) {
    EditedWindow e;
    const std::string other = makeDisc(e.dir / "OTHER");
    const auto otherBefore = readFile(fs::path(other) / "MovieObject.bdmv");
    const auto before = e.movieObjectBytes();
    e.editCommand();
    e.w->bdmvTab()->folderField()->setText(QString::fromStdString(other));
    e.w->findChild<QPushButton*>("bSave")->click();
    EXPECT_EQ(readFile(fs::path(other) / "MovieObject.bdmv"), otherBefore);
    EXPECT_NE(e.movieObjectBytes(), before);
}

// Reading another PlayList over the edited one asks about that PlayList.
TEST(UnsavedEdits, ReadingAnotherPlayListOverAnEditedOneAsks) {
    EditedWindow e(true);
    ui::PlaylistTab* tab = e.w->playlistTab();
    ASSERT_TRUE(tab->selectPlaylist("00000"));
    tab->readSelected();
    ASSERT_EQ(tab->heldName(), "00000");
    e.w->findChild<QCheckBox*>("cbAIRA")->click();
    ASSERT_EQ(e.w->unsavedFiles(), QStringList{"PLAYLIST/00000.mpls"});
    const TMPLS edited = tab->model();

    e.answer = UnsavedAnswer::Cancel;
    ASSERT_TRUE(tab->selectPlaylist("00001"));
    tab->readSelected();
    EXPECT_EQ(e.listed, QStringList{"PLAYLIST/00000.mpls"});
    EXPECT_EQ(tab->heldName(), "00000");
    EXPECT_EQ(tab->currentName(), "00000");
    EXPECT_EQ(tab->model(), edited);

    e.answer = UnsavedAnswer::Discard;
    ASSERT_TRUE(tab->selectPlaylist("00001"));
    tab->readSelected();
    EXPECT_EQ(tab->heldName(), "00001");
    EXPECT_TRUE(e.w->unsavedFiles().isEmpty());
    EXPECT_EQ(e.asked, 2);
}

// Reading another clip over the one held, when that one has changes, asks about it.
TEST(UnsavedEdits, ReadingAnotherClipOverAChangedOneAsks) {
    EditedWindow e(true);
    ui::ClipinfTab* tab = e.w->clipinfTab();
    ASSERT_TRUE(tab->selectClip("00001"));
    tab->bReadCIClick();
    ASSERT_EQ(tab->heldName(), "00001");
    TCLPI changed = *tab->clip();
    changed.ClipInfo.TS_recording_rate += 1;
    tab->holdModel("00001", changed);
    ASSERT_EQ(e.w->unsavedFiles(), QStringList{"CLIPINF/00001.clpi"});

    e.answer = UnsavedAnswer::Cancel;
    ASSERT_TRUE(tab->selectClip("00002"));
    tab->bReadCIClick();
    EXPECT_EQ(e.listed, QStringList{"CLIPINF/00001.clpi"});
    EXPECT_EQ(tab->heldName(), "00001");
    EXPECT_EQ(tab->currentName(), "00001");
    EXPECT_EQ(*tab->clip(), changed);

    e.answer = UnsavedAnswer::Discard;
    ASSERT_TRUE(tab->selectClip("00002"));
    tab->bReadCIClick();
    EXPECT_EQ(tab->heldName(), "00002");
    EXPECT_TRUE(e.w->unsavedFiles().isEmpty());
    EXPECT_EQ(e.asked, 2);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
