#pragma once
// The main window: eight tabs, the bottom row of buttons, the status bar and
// the run's models. Widgets call the core; they hold no format logic.
#include <QMainWindow>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "clip/progress_text.h"
#include "clip/stream_extraction.h"
#include "disc/check/disc_check.h"
#include "disc/disc_diff.h"
#include "disc/load_sequence.h"
#include "menu/ig_loader.h"
#include "disc/map/reference_graph.h"
#include "core/log.h"
#include "core/save.h"
#include "interpreter/engine.h"
#include "interpreter/player_registers.h"
#include "ui/edit_history.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSettings;
class QTabWidget;
class QTextBrowser;
class QTimer;

namespace navelo {
struct FindingPlace;
}

namespace navelo::ui {

class BdjoTab;
class BdmvTab;
class CheckTab;
class ClipinfTab;
class CompareView;
class ExecutePanel;
class RegisterPanel;
class GuiLogSink;
class HexPane;
class LogView;
class MapTab;
class MenuDisplayOptions;
class MenuTab;
class OptionsTab;
class PlaylistTab;
class StatusPanels;
class WavePlayer;

// What a user answers when edits would be lost.
enum class UnsavedAnswer { Save, Discard, Cancel };

enum class Tab { Bdmv = 0, Playlist, Clipinf, Menu, Bdjo, Check, Options, Status, About };

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program name; settings: the
    // per-user store (tests hand in an isolated one).
    MainWindow(QStringList arguments, std::unique_ptr<QSettings> settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    Log& log() { return *log_; }
    const LoadedDisc& disc() const { return disc_; }
    BdmvTab* bdmvTab() const { return bdmvTab_; }
    ClipinfTab* clipinfTab() const { return clipinfTab_; }
    PlaylistTab* playlistTab() const { return playlistTab_; }
    BdjoTab* bdjoTab() const { return bdjoTab_; }
    MenuTab* menuTab() const { return menuTab_; }
    OptionsTab* optionsTab() const { return optionsTab_; }
    StatusPanels* statusPanels() const { return panels_; }
    LogView* logView() const { return logView_; }
    QTabWidget* pages() const { return pages_; }
    QPushButton* saveButton() const { return bSave_; }
    QPushButton* cancelButton() const { return bCancel_; }
    ExecutePanel* executePanel() const { return executePanel_; }
    RegisterPanel* registerPanel() const { return registerPanel_; }
    // The bytes behind the selected row (View > Hex pane), and its toggle.
    HexPane* hexPane() const { return hexPane_; }
    QAction* hexPaneAction() const { return hexAction_; }
    PlayerRegisters& registers() { return regs_; }
    Engine& engine() { return engine_; }
    QProgressBar* progressBar() const { return progressBar_; }
    // True from PrBarOn to PrBarOff.
    bool longOperationRunning() const { return longOperation_; }
    // Logged, and shown in status panel 0, when a long operation or a disc
    // load is asked for while one runs.
    static constexpr const char* kOperationRunningMessage = "Another operation is running; wait for it or press Cancel.";
    // The clock of the progress line's Elapsed and Remaining; tests hand in their own.
    void setPassClock(PassTimer::Clock clock) { passTimer_.setClock(std::move(clock)); }
    // The "Are you sure to stop?" question; tests answer it themselves.
    void setStopQuestion(std::function<bool()> ask) { askStop_ = std::move(ask); }
    // The files with edits not yet saved ("index.bdmv", "PLAYLIST/00001.mpls"):
    // those whose model differs from what the file holds.
    QStringList unsavedFiles() const;
    // Every edit of the loaded disc as a step to undo and redo.
    EditHistory& history() { return *history_; }
    // Replaces the Save / Discard / Cancel question (tests).
    void setUnsavedQuestion(std::function<UnsavedAnswer(const QStringList&)> ask) { askUnsaved_ = std::move(ask); }
    // The one wave player of the run: sound entries and button sounds (plWav).
    WavePlayer& wavePlayer() { return *wavePlayer_; }

    // The start-up sequence; runs once when the window is first shown.
    void startUp();
    void bReadBDMVClick();
    void bSaveClick();
    void PageControlChange();
    void showTab(Tab tab);
    void bStartClick();
    void bCancelClick();
    // Find: where the PlayList or clip selected on the tab shown is used.
    void bFindClick();
    void resetRegisters();

    // The long-operation display: the progress bar in place of the bottom
    // panels, and Cancel enabled.
    void PrBarOn();
    void PrBarOff();
    // Save PID: the pass runs on a worker thread while the window shows its
    // progress; the log lines are written here, on the window's thread.
    void runExtraction(const std::vector<ExtractionRequest>& requests);
    // "-> Menu": the IG stream of the PID is read on a worker thread like an
    // extraction; the Menu tab shows it afterwards. name: the stream file as listed.
    void runMenuLoad(const QString& path, const QString& name, int pid);
    // "Check disc": the check of the loaded folder runs on the worker thread
    // and its findings fill the Check tab.
    void runDiscCheck();
    // File > Compare with…: the files on disk of the loaded folder against
    // another BDMV folder, on the worker thread; the review shows as a tree.
    void compareWith();
    // The question for the other folder; tests answer it themselves.
    void setCompareFolderQuestion(std::function<QString()> ask) { askCompareFolder_ = std::move(ask); }
    CompareView* compareView() const { return compareView_; }
    // Reads the BDMV folder of path (the folder, its parent or a file inside it).
    void openFolder(const QString& path);
    // The folders loaded last, newest first (at most ten).
    QStringList recentFolders() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildStatusTab();
    QWidget* buildAboutTab();
    QWidget* buildMenuTab();
    void regRead();
    void regWrite();
    void removeTemporaryFiles();
    bool indexsave();
    bool mobjsave();
    // The status bar after Save: the files saved, and those not saved.
    void showSaveOutcome(const SaveReport& report);
    // A command names a PlayList: show it, and the PlayItem when a row is given.
    void showPlayList(const QString& name, int playItemRow);
    // A double-clicked BD-J title or accessible PlayList: show it on its tab.
    void showBdjo(const QString& name);
    // A node clicked on the Map tab, on the tab that shows its file or entry.
    void showMapNode(MapNodeKind kind, const QString& id);
    void showAccessiblePlayList(const QString& name);
    // A file name clicked in the log ("00001.mpls"): that file on its tab.
    void openMentionedFile(const QString& name);
    // Shows where a run stopped: status, the next command in trace mode, the registers.
    void afterRun(const RunResult& result);
    void traceStepAt(int row);
    // Runs a pass on the worker thread with the shared progress and cancel
    // state; `finished` is called on the window's thread when it ends.
    void startPass(std::function<void(const TsPassCallbacks&)> work, void (MainWindow::*finished)());
    void showExtractionProgress();
    // True, with a word to the user, while a long operation or a button sequence runs.
    bool refuseSecondOperation();
    void extractionFinished();
    void menuLoadFinished();
    void discCheckFinished();
    // A finding double-clicked on the Check tab: its file on its tab, its row selected.
    void openFindingPlace(const Finding& finding);
    // A place of a finding or of a comparison entry: its file on its tab, its row selected.
    void openPlace(const FindingPlace& place);
    void compareFinished();
    void buildCheckTab();
    void buildMenus();
    // The hex pane and what makes it follow the selection (main_window_hex_pane.cpp).
    void buildHexPane();
    void queueHexPaneRefresh();
    void refreshHexPane();
    void noteSaved(const SaveReport& report);
    void connectHistory();
    void buildUndoActions(QMenu* edit);
    // Undo and redo: the state goes back into the disc or the tab that holds it, and that tab is shown.
    void applyState(const DocumentKey& key, const DocumentState& state);
    // The window title's modified mark and the tab captions' " *".
    void refreshModified();
    DocumentKey menuKey() const;
    // A folder was loaded: the history starts afresh from its files.
    void discOpened();
    // The same question for the clip held, before another read replaces it.
    bool settleUnsavedClip(const std::string& held);
    // The question about one file held on a tab ("PLAYLIST/00001.mpls"), and its save (savedName as the report names it).
    bool settleUnsavedHeld(const std::string& file, const std::string& savedName, const std::function<bool()>& save);
    UnsavedAnswer askAboutUnsaved(const QStringList& files);
    // Before edits would be replaced: nothing to lose, or the user saved or
    // discarded them (true); Cancel, or a save that failed (false).
    bool settleUnsavedEdits();
    // Save All: every file with unsaved edits; true when none is left.
    bool saveAllChanged();
    // The same for the PlayList held, before another read replaces it.
    bool settleUnsavedPlayList(const std::string& held);
    void openFolderDialog();
    void rememberFolder(const QString& folder);
    void fillRecentMenu();
    void playStream(const QString& path);
    // After a load, the PlayList and clip tabs read their selected entry when first shown.
    void readPendingSelection();

    QStringList arguments_;
    std::unique_ptr<QSettings> settings_;
    bool started_ = false;

    QTabWidget* pages_;
    BdmvTab* bdmvTab_;
    ClipinfTab* clipinfTab_;
    PlaylistTab* playlistTab_;
    BdjoTab* bdjoTab_;
    CheckTab* checkTab_;
    QAction* checkAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    OptionsTab* optionsTab_;
    MenuDisplayOptions* menuOptions_;
    MenuTab* menuTab_;
    LogView* logView_;
    StatusPanels* panels_;
    std::unique_ptr<GuiLogSink> sink_;
    std::unique_ptr<Log> log_;

    QPushButton* bSave_;
    QPushButton* bCancel_;
    QPushButton* bFind_;
    QProgressBar* progressBar_;
    ExecutePanel* executePanel_;
    RegisterPanel* registerPanel_;
    HexPane* hexPane_ = nullptr;
    QAction* hexAction_ = nullptr;
    bool hexRefreshQueued_ = false;
    bool closing_ = false;

    std::unique_ptr<WavePlayer> wavePlayer_;

    PlayerRegisters regs_;
    Engine engine_{regs_};

    LoadedDisc disc_;
    bool playlistReadPending_ = false;
    bool clipReadPending_ = false;
    bool bdjoReadPending_ = false;
    // Edits made since the load that the map draws over the files.
    bool navigationEdited_ = false;
    bool playlistEdited_ = false;

    // The long operation under way.
    bool longOperation_ = false;
    bool confirmCancel_ = false;  // set by the first extraction, for the rest of the run
    std::atomic<bool> cancelRequested_{false};
    bool buttonSequence_ = false;  // a repeating button sequence of the Menu tab plays
    std::atomic<std::uint64_t> progressDone_{0};
    std::atomic<std::uint64_t> progressTotal_{0};
    std::unique_ptr<Extraction> extraction_;
    // The menu load under way and its result, handed over when the pass ends.
    struct MenuLoad {
        std::filesystem::path path;
        std::string name;
        std::uint16_t pid = 0;
        std::optional<Expected<IgLoadResult>> result;
    };
    std::unique_ptr<MenuLoad> menuLoad_;
    // The disc check under way and its findings, handed over when it ends.
    struct DiscCheck {
        std::string folder;
        CheckOptions options;
        Findings findings;
    };
    std::unique_ptr<DiscCheck> discCheck_;
    // The comparison under way: the loaded folder (a), the other (b), the result.
    struct Comparison {
        std::string a, b;
        DiffResult result;
    };
    std::unique_ptr<Comparison> comparison_;
    CompareView* compareView_ = nullptr;
    std::function<QString()> askCompareFolder_;
    PassTimer passTimer_;  // started with each pass (operationStart)
    int progressScale_ = 100;  // the pass's share of the progress bar
    std::thread worker_;
    QTimer* progressTimer_ = nullptr;
    std::function<bool()> askStop_;
    std::function<UnsavedAnswer(const QStringList&)> askUnsaved_;
    EditHistory* history_ = nullptr;
    bool restoring_ = false;  // an undo or redo is putting a state back
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    MapTab* mapTab_ = nullptr;
};

}  // namespace navelo::ui
