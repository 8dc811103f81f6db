// The edits of the loaded disc as steps: each tab's edit recorded on the
// history, Undo and Redo putting a state back on its tab, and the marks
// that show which files have changes not yet saved.
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QUndoStack>

#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/edit_history.h"
#include "ui/main_window.h"
#include "ui/map_tab.h"
#include "ui/menu_tab.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"

namespace navelo::ui {

namespace {

// Both keys have an empty name, so there is a single navigation document and a single sound
// document for the loaded disc.
const DocumentKey kNavigation{DocumentKind::Navigation, {}};
const DocumentKey kSound{DocumentKind::Sound, {}};

// The captions of the tabs that show files, without a mark.
constexpr std::pair<Tab, const char*> kFileTabs[] = {{Tab::Bdmv, "&BDMV"}, {Tab::Playlist, "&PLAYLIST"}, {Tab::Clipinf, "&CLIPINF"}};

}  // namespace

// The key's name is "generation/composition"; generation 3 and composition 2 give "3/2".
// applyState splits it again to tell whether that menu is still loaded.
DocumentKey MainWindow::menuKey() const {
    return {DocumentKind::Menu, std::to_string(menuTab_->menuGeneration()) + "/" + std::to_string(menuTab_->currentComposition())};
}

void MainWindow::connectHistory() {
    // On undo and redo, the history calls applyState to put the state back.
    history_ = new EditHistory([this](const DocumentKey& key, const DocumentState& state) { applyState(key, state); }, this);
    auto recorded = [this] { refreshModified(); };
    // The index and the movie object are recorded together as one navigation state, taken from the
    // disc's current models.
    connect(bdmvTab_, &BdmvTab::modelsEdited, this, [this, recorded](const QString& what, bool typing) {
        history_->record(kNavigation, NavigationState{disc_.index, disc_.movieObject}, what, typing);
        recorded();
    });
    connect(bdmvTab_->soundView(), &SoundView::modelsEdited, this, [this, recorded](const QString& what, bool typing) {
        history_->record(kSound, disc_.sound, what, typing);
        recorded();
    });
    connect(playlistTab_, &PlaylistTab::modelsEdited, this, [this, recorded](const QString& what, bool typing) {
        const std::string held = playlistTab_->heldName();
        // Without a held PlayList name nothing is recorded, but the marks are still refreshed.
        if (!held.empty()) history_->record({DocumentKind::PlayList, held}, playlistTab_->model(), what, typing);
        recorded();
    });
    // opened takes the PlayList just read as the baseline for its name. restoring_ keeps a state
    // put back by undo or redo from being taken as a fresh read.
    connect(playlistTab_, &PlaylistTab::playListRead, this, [this] {
        const std::string held = playlistTab_->heldName();
        if (!restoring_ && !held.empty()) history_->opened({DocumentKind::PlayList, held}, playlistTab_->model());
        refreshModified();
    });
    connect(clipinfTab_, &ClipinfTab::modelsEdited, this, [this, recorded](const QString& what, bool typing) {
        if (const TCLPI* clip = clipinfTab_->clip()) history_->record({DocumentKind::Clip, clipinfTab_->heldName()}, *clip, what, typing);
        recorded();
    });
    connect(clipinfTab_, &ClipinfTab::clipRead, this, [this] {
        if (const TCLPI* clip = clipinfTab_->clip(); clip && !restoring_) history_->opened({DocumentKind::Clip, clipinfTab_->heldName()}, *clip);
        refreshModified();
    });
    // Menu edits do not refresh the marks, because no menu file is among unsavedFiles.
    connect(menuTab_, &MenuTab::modelsEdited, this, [this](const QString& what, bool typing) {
        history_->record(menuKey(), menuTab_->menuState(), what, typing);
    });
    connect(menuTab_, &MenuTab::compositionShown, this, [this] {
        if (!restoring_) history_->opened(menuKey(), menuTab_->menuState());
    });
    // Each step undone or redone is written to the log and to status panel 1.
    connect(history_, &EditHistory::stepApplied, this, [this](const QString& what) {
        log_->log(what.toStdString());
        log_->slog(what.toStdString(), 1);
    });
}

void MainWindow::buildUndoActions(QMenu* edit) {
    QUndoStack* stack = history_->stack();
    undoAction_ = edit->addAction("&Undo", stack, &QUndoStack::undo);
    undoAction_->setObjectName("actUndo");
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = edit->addAction("&Redo", stack, &QUndoStack::redo);
    redoAction_->setObjectName("actRedo");
    redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The undo and redo actions show the next step's text, as in "&Undo: " plus the step, and are
    // disabled when there is no step. They are set once here for the initial state.
    auto follow = [this, stack] {
        undoAction_->setEnabled(stack->canUndo());
        undoAction_->setText(stack->canUndo() ? "&Undo: " + stack->undoText() : "&Undo");
        redoAction_->setEnabled(stack->canRedo());
        redoAction_->setText(stack->canRedo() ? "&Redo: " + stack->redoText() : "&Redo");
    };
    connect(stack, &QUndoStack::indexChanged, this, follow);
    connect(stack, &QUndoStack::cleanChanged, this, follow);
    follow();
}

// restoring_ stays true for the whole switch, so the read and shown signals emitted while a state
// is put back do not reset baselines.
void MainWindow::applyState(const DocumentKey& key, const DocumentState& state) {
    restoring_ = true;
    switch (key.kind) {
        case DocumentKind::Navigation: {
            const auto& s = std::get<NavigationState>(state);
            // This edit mark lets the map draw the restored models over the files.
            navigationEdited_ = true;
            showTab(Tab::Bdmv);
            bdmvTab_->restoreModels(s.index, s.movieObject);
            break;
        }
        case DocumentKind::Sound:
            disc_.sound = std::get<TSND>(state);
            showTab(Tab::Bdmv);
            bdmvTab_->soundView()->showRestored();
            break;
        case DocumentKind::PlayList:
            // The pending read is cleared so that showing the tab later does not read the file
            // over the restored model.
            playlistReadPending_ = false;
            playlistTab_->holdModel(key.name, std::get<TMPLS>(state));
            playlistEdited_ = true;
            showTab(Tab::Playlist);
            break;
        case DocumentKind::Clip:
            clipReadPending_ = false;
            clipinfTab_->holdModel(key.name, std::get<TCLPI>(state));
            showTab(Tab::Clipinf);
            break;
        case DocumentKind::Menu: {
            // For the name "3/2", slash is 1, the generation is "3" and the composition is 2. When
            // no menu is held or its generation differs, only a log line is written.
            const auto slash = key.name.find('/');
            const bool sameMenu = menuTab_->hasMenu() && key.name.substr(0, slash) == std::to_string(menuTab_->menuGeneration());
            if (!sameMenu) {
                // The menu of that step was replaced by another load: nothing of it is left to change.
                log_->log("The menu of this step is no longer loaded; nothing changed.");
                break;
            }
            menuTab_->selectComposition(std::stoi(key.name.substr(slash + 1)));
            menuTab_->restoreMenuState(std::get<MenuState>(state));
            showTab(Tab::Menu);
            break;
        }
    }
    restoring_ = false;
    // These three steps follow every applied state, including a menu step that changed nothing.
    if (mapTab_) mapTab_->markStale();
    queueHexPaneRefresh();
    refreshModified();
}

// Before connectHistory has run there is no history and nothing to mark. The window's modified
// mark is on while any file is unsaved.
void MainWindow::refreshModified() {
    if (!history_) return;
    const QStringList files = unsavedFiles();
    setWindowModified(!files.isEmpty());
    for (const auto& [tab, caption] : kFileTabs) {
        bool changed = false;
        for (const QString& f : files) {
            // A file name without a slash, or one under AUXDATA/, belongs to the BDMV tab. For
            // example, "PLAYLIST/00001.mpls" marks only the PLAYLIST tab.
            const bool navigation = !f.contains('/') || f.startsWith("AUXDATA/");
            changed = changed || (tab == Tab::Bdmv && navigation) || (tab == Tab::Playlist && f.startsWith("PLAYLIST/")) ||
                      (tab == Tab::Clipinf && f.startsWith("CLIPINF/"));
        }
        pages_->setTabText(static_cast<int>(tab), changed ? QString(caption) + " *" : QString(caption));
    }
}

// Each model is compared with the state the history holds as saved for its key; a key with no
// saved state is never listed. Only the PlayList and clip held on their tabs take part.
QStringList MainWindow::unsavedFiles() const {
    if (!history_) return {};
    // Compared in place: this runs after every edit, and the models are not copied for it.
    std::vector<std::string> files;
    if (const DocumentState* saved = history_->savedState(kNavigation)) {
        const auto& file = std::get<NavigationState>(*saved);
        if (!(disc_.index == file.index)) files.push_back(kIndexFileName);
        if (!(disc_.movieObject == file.movieObject)) files.push_back(kMovieObjectFileName);
    }
    // Sound counts only once the sound file has been read.
    if (const DocumentState* saved = history_->savedState(kSound); saved && disc_.soundRead) {
        if (!(disc_.sound == std::get<TSND>(*saved))) files.push_back(std::string("AUXDATA/") + kSoundFileName);
    }
    const std::string playList = playlistTab_->heldName();
    if (const DocumentState* saved = history_->savedState({DocumentKind::PlayList, playList}); saved && !playList.empty()) {
        if (!(playlistTab_->model() == std::get<TMPLS>(*saved))) files.push_back("PLAYLIST/" + playList + ".mpls");
    }
    const std::string clip = clipinfTab_->heldName();
    if (const DocumentState* saved = history_->savedState({DocumentKind::Clip, clip}); saved && clipinfTab_->clip()) {
        if (!(*clipinfTab_->clip() == std::get<TCLPI>(*saved))) files.push_back("CLIPINF/" + clip + ".clpi");
    }
    QStringList list;
    for (const auto& f : files) list << QString::fromStdString(f);
    return list;
}

// Skipped files keep their old saved state. Because the index and the movie object are saved
// separately, only the part that was written is replaced; the other part keeps its earlier saved
// value, so if the index is written while the movie object is still edited, the movie object stays
// listed.
void MainWindow::noteSaved(const SaveReport& report) {
    for (const auto& [name, outcome] : report.files) {
        if (outcome == SaveReport::Outcome::NotSaved) continue;
        // What was written is what the file now holds.
        if (name == kIndexFileName || name == kMovieObjectFileName) {
            const DocumentState* before = history_->savedState(kNavigation);
            NavigationState saved = before ? std::get<NavigationState>(*before) : NavigationState{disc_.index, disc_.movieObject};
            if (name == kIndexFileName) saved.index = disc_.index;
            else saved.movieObject = disc_.movieObject;
            history_->saved(kNavigation, std::move(saved));
        } else if (name == kSoundFileName) {
            history_->saved(kSound, disc_.sound);
        } else if (name == playlistTab_->heldName() + ".mpls") {
            history_->saved({DocumentKind::PlayList, playlistTab_->heldName()}, playlistTab_->model());
        } else if (clipinfTab_->clip() && name == clipinfTab_->heldName() + ".clpi") {
            history_->saved({DocumentKind::Clip, clipinfTab_->heldName()}, *clipinfTab_->clip());
        }
    }
    refreshModified();
}

// The history starts empty. Baselines are set only for the files the load read; the PlayList and
// clip get theirs when they are read on their tabs.
void MainWindow::discOpened() {
    history_->clear();
    if (disc_.indexRead || disc_.movieObjectRead) history_->opened(kNavigation, NavigationState{disc_.index, disc_.movieObject});
    if (disc_.soundRead) history_->opened(kSound, disc_.sound);
    refreshModified();
}

}  // namespace navelo::ui
