// Every edit is a step that Undo takes back and Redo makes again, named in
// the Edit menu and the log; a file differs from what it holds on disk
// exactly when the window marks it changed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QUndoStack>
#include <filesystem>
#include <map>
#include <random>

#include "core/field_reader.h"
#include "disc/playlist_reading.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "support/disc_builder.h"
#include "copied_disc_window.h"
#include "support/test_paths.h"
#include "ui/bdmv_tab.h"
#include "ui/edit_history.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
using navelo::ui::UnsavedAnswer;
namespace fs = std::filesystem;

namespace {

struct Window : CopiedDiscWindow {
    using CopiedDiscWindow::CopiedDiscWindow;
    QAction* action(const char* name) const { return w->findChild<QAction*>(name); }
    QUndoStack& stack() { return *w->history().stack(); }
    void undo() { action("actUndo")->trigger(); }
    void redo() { action("actRedo")->trigger(); }
    QString tabCaption(ui::Tab tab) const { return w->pages()->tabText(static_cast<int>(tab)); }
};

fs::path sampleBdmv() { return fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV"; }

TMOBJ readMovieObjectFile(const fs::path& path) {
    FieldReader in(path.filename().string(), readFile(path));
    auto read = readMovieObject(in);
    return read ? read->model : TMOBJ{};
}

TINDX readIndexFile(const fs::path& path) {
    FieldReader in(path.filename().string(), readFile(path));
    auto read = readIndex(in, std::nullopt);
    return read ? read->model : TINDX{};
}

}  // namespace

TEST(EditHistory, TypedKeysMergeIntoOneStepAndTypingBackLeavesNone) {
    std::vector<std::uint32_t> applied;
    ui::EditHistory history([&applied](const ui::DocumentKey&, const ui::DocumentState& s) {
        applied.push_back(std::get<TMPLS>(s).AppInfoPlayList.playback_count);
    });
    const ui::DocumentKey key{ui::DocumentKind::PlayList, "00001"};
    TMPLS m;
    history.opened(key, m);
    auto withCount = [&m](std::uint16_t n) {
        m.AppInfoPlayList.playback_count = n;
        return m;
    };
    EXPECT_FALSE(history.record(key, m, "Change playback count", true)) << "no change, no step";
    history.record(key, withCount(1), "Change playback count", true);
    history.record(key, withCount(12), "Change playback count", true);
    EXPECT_EQ(history.stack()->count(), 1);
    history.record(key, withCount(13), "Insert mark 0");
    history.record(key, withCount(14), "Insert mark 0");
    EXPECT_EQ(history.stack()->count(), 3) << "steps not typed never merge";
    history.stack()->undo();
    history.stack()->undo();
    history.stack()->undo();
    EXPECT_EQ(applied, (std::vector<std::uint32_t>{13, 12, 0}));
    EXPECT_EQ(std::get<TMPLS>(*history.current(key)).AppInfoPlayList.playback_count, 0);

    // A new typed step after undoing everything, typed back to where it began: nothing to undo.
    history.record(key, withCount(5), "Change playback count", true);
    history.record(key, withCount(0), "Change playback count", true);
    EXPECT_EQ(history.stack()->count(), 0);
}

// Each tab's edit is a named step: the Edit menu names it, Undo puts the
// file back and shows it on its tab, the log says so, and Redo does it again.
TEST(UndoRedo, StepsOfEveryFileAreNamedUndoneAndRedone) {
    Window win(sampleBdmv());
    ui::BdmvTab* bdmv = win.w->bdmvTab();
    const LoadedDisc& disc = win.w->disc();
    const TINDX index = disc.index;
    EXPECT_FALSE(win.action("actUndo")->isEnabled());

    bdmv->insertTitleLine();
    const TINDX inserted = disc.index;
    ASSERT_NE(inserted, index);
    EXPECT_TRUE(win.action("actUndo")->text().startsWith("&Undo: Insert title")) << win.action("actUndo")->text().toStdString();
    EXPECT_EQ(win.w->unsavedFiles(), QStringList{"index.bdmv"});
    EXPECT_TRUE(win.w->isWindowModified());
    EXPECT_EQ(win.tabCaption(ui::Tab::Bdmv), "&BDMV *");

    win.w->showTab(ui::Tab::Options);
    win.undo();
    EXPECT_EQ(disc.index, index);
    EXPECT_EQ(win.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Bdmv)) << "the undone edit's tab is shown";
    EXPECT_TRUE(win.w->unsavedFiles().isEmpty());
    EXPECT_FALSE(win.w->isWindowModified());
    EXPECT_EQ(win.tabCaption(ui::Tab::Bdmv), "&BDMV");
    EXPECT_TRUE(win.w->logView()->toPlainText().contains("Undo: Insert title"));
    EXPECT_TRUE(win.action("actRedo")->text().startsWith("&Redo: Insert title"));
    win.redo();
    EXPECT_EQ(disc.index, inserted);

    // A PlayList's marks.
    ui::PlaylistTab* tab = win.w->playlistTab();
    ASSERT_TRUE(tab->selectPlaylist("00001"));
    tab->readSelected();
    const TMPLS read = tab->model();
    ASSERT_GE(read.PlayListMark.marks.size(), 1u);
    tab->deleteMarks();
    ASSERT_NE(tab->model(), read);
    EXPECT_TRUE(win.action("actUndo")->text().startsWith("&Undo: Delete mark")) << win.action("actUndo")->text().toStdString();
    EXPECT_EQ(win.tabCaption(ui::Tab::Playlist), "&PLAYLIST *");
    win.undo();
    EXPECT_EQ(tab->model(), read);
    EXPECT_EQ(win.w->unsavedFiles(), QStringList{"index.bdmv"});

    // sound.bdmv: a deleted entry comes back, and the file is listed while it is gone.
    ui::SoundView* sound = bdmv->soundView();
    ASSERT_TRUE(disc.soundRead);
    const TSND sounds = disc.sound;
    sound->deleteSound();
    EXPECT_TRUE(win.w->unsavedFiles().contains("AUXDATA/sound.bdmv"));
    win.undo();
    EXPECT_EQ(disc.sound, sounds);
    EXPECT_FALSE(win.w->unsavedFiles().contains("AUXDATA/sound.bdmv"));
}

// Undo after a save takes the file back to what it was before: it differs from the file now, so it is changed again.
TEST(UndoRedo, UndoAfterASaveMarksTheFileChangedAgain) {
    Window win(sampleBdmv());
    ui::BdmvTab* bdmv = win.w->bdmvTab();
    bdmv->selectObject(0);
    bdmv->insertObject();
    // The object list grew and moved: the command grid shows the new, empty object, not the old list's memory.
    EXPECT_EQ(bdmv->selectedObject(), 1);
    EXPECT_EQ(bdmv->commandRow(0), nullptr);
    win.w->showTab(ui::Tab::Bdmv);
    win.w->saveButton()->click();
    EXPECT_TRUE(win.w->unsavedFiles().isEmpty());
    const TMOBJ saved = win.w->disc().movieObject;
    EXPECT_EQ(readMovieObjectFile(fs::path(win.folder) / "MovieObject.bdmv"), saved);
    win.undo();
    EXPECT_EQ(win.w->unsavedFiles(), QStringList{"MovieObject.bdmv"});
    win.redo();
    EXPECT_TRUE(win.w->unsavedFiles().isEmpty()) << "back to what the file holds";
}

// An edit of a PlayList that is no longer held: Undo reads it back onto the tab.
TEST(UndoRedo, UndoOfAnotherPlayListsEditHoldsThatPlayListAgain) {
    Window win(sampleBdmv());
    ui::PlaylistTab* tab = win.w->playlistTab();
    ASSERT_TRUE(tab->selectPlaylist("00000"));
    tab->readSelected();
    const TMPLS read = tab->model();
    win.w->findChild<QCheckBox*>("cbAIRA")->click();
    ASSERT_NE(tab->model(), read);
    win.answer = UnsavedAnswer::Save;
    ASSERT_TRUE(tab->selectPlaylist("00001"));
    tab->readSelected();
    ASSERT_EQ(tab->heldName(), "00001");
    EXPECT_EQ(win.asked, 1);
    EXPECT_NE(*readPlayListOf(win.folder, "00000", win.w->log()), read) << "Save wrote the PlayList held, not the one selected";

    win.undo();
    EXPECT_EQ(tab->heldName(), "00000");
    EXPECT_EQ(tab->currentName(), "00000");
    EXPECT_EQ(tab->model(), read);
    EXPECT_EQ(win.w->unsavedFiles(), QStringList{"PLAYLIST/00000.mpls"});
}

// Random edits on real discs, in the window as a user makes them: undone to the
// start they give the models read from the files, redone the edited ones, and
// a save at any point writes a file that reads back as the model saved.
TEST(UndoRedo, RandomEditsOnCorpusDiscsUndoAndRedoExactly) {
    NAVELO_REQUIRE_CORPUS();
    std::mt19937 random(20261213);
    int discs = 0;
    for (const fs::path& source : corpusBdmvFolders()) {
        if (!fs::exists(source / "index.bdmv") || !fs::exists(source / "MovieObject.bdmv")) continue;
        if (discs++ == 6) break;
        SCOPED_TRACE(source.string());
        Window win(source);
        const LoadedDisc& disc = win.w->disc();
        if (!disc.checkPassed || !disc.indexRead || !disc.movieObjectRead) continue;
        ui::BdmvTab* bdmv = win.w->bdmvTab();
        ui::PlaylistTab* tab = win.w->playlistTab();
        const TINDX index = disc.index;
        const TMOBJ movieObject = disc.movieObject;
        std::map<std::string, TMPLS> readPlayLists;
        auto pick = [&random](std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random)); };

        for (int step = 0; step < 40; ++step) {
            const int objects = static_cast<int>(disc.movieObject.objects.mobjs.size());
            switch (pick(9)) {
                case 0:
                    if (objects > 0) bdmv->selectObject(pick(static_cast<std::size_t>(objects)));
                    bdmv->insertCommandLine();
                    break;
                case 1:
                    if (objects > 0) bdmv->selectObject(pick(static_cast<std::size_t>(objects)));
                    bdmv->deleteCommandLines();
                    break;
                case 2: bdmv->insertObject(); break;
                case 3: bdmv->insertTitleLine(); break;
                case 4: {
                    // A PlayList read (the one held so far saved, when it changed).
                    const auto& names = disc.playlists;
                    if (names.empty()) break;
                    const std::string name = names[static_cast<std::size_t>(pick(names.size()))];
                    ASSERT_TRUE(tab->selectPlaylist(QString::fromStdString(name)));
                    tab->readSelected();
                    if (tab->heldName() == name) readPlayLists.try_emplace(name, *readPlayListOf(source.string() + "/", name, win.w->log()));
                    break;
                }
                case 5:
                    if (!tab->heldName().empty()) (pick(2) ? tab->insertMark() : tab->deleteMarks());
                    break;
                case 6:
                    if (!tab->heldName().empty()) win.w->findChild<QCheckBox*>("cbAIRA")->click();
                    break;
                case 7:
                    if (!tab->heldName().empty()) (pick(2) ? tab->insertSubPath() : tab->insertStream());
                    break;
                case 8: {
                    // Save on the BDMV tab or the PlayList tab; the files read back as the models.
                    const bool playList = !tab->heldName().empty() && pick(2);
                    win.w->showTab(playList ? ui::Tab::Playlist : ui::Tab::Bdmv);
                    win.w->saveButton()->click();
                    const QStringList unsaved = win.w->unsavedFiles();
                    if (playList) {
                        EXPECT_EQ(*readPlayListOf(win.folder, tab->heldName(), win.w->log()), tab->model());
                        EXPECT_FALSE(unsaved.contains(QString::fromStdString("PLAYLIST/" + tab->heldName() + ".mpls")));
                    } else {
                        EXPECT_EQ(readIndexFile(fs::path(win.folder) / "index.bdmv"), disc.index);
                        EXPECT_EQ(readMovieObjectFile(fs::path(win.folder) / "MovieObject.bdmv"), disc.movieObject);
                        EXPECT_FALSE(unsaved.contains("index.bdmv") || unsaved.contains("MovieObject.bdmv"));
                    }
                    break;
                }
            }
        }
        EXPECT_GT(win.stack().count(), 5) << "the edits were steps";
        const TINDX editedIndex = disc.index;
        const TMOBJ editedMovieObject = disc.movieObject;
        const std::string held = tab->heldName();
        const TMPLS editedPlayList = tab->model();

        while (win.stack().canUndo()) win.undo();
        EXPECT_EQ(disc.index, index);
        EXPECT_EQ(disc.movieObject, movieObject);
        if (!tab->heldName().empty()) {
            EXPECT_EQ(tab->model(), readPlayLists.at(tab->heldName()));
        }

        while (win.stack().canRedo()) win.redo();
        EXPECT_EQ(disc.index, editedIndex);
        EXPECT_EQ(disc.movieObject, editedMovieObject);
        if (!held.empty() && tab->heldName() == held) {
            EXPECT_EQ(tab->model(), editedPlayList);
        }
        win.answer = UnsavedAnswer::Discard;
    }
    EXPECT_GT(discs, 0);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
