#pragma once
// The Menu tab: the loaded IG menu's pages, header fields, button overlap
// groups, buttons and their commands, the object view and the page drawing.
// Every text and picture comes from the menu library; this class only shows.
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/field_span.h"
#include "core/grid_text.h"

#include "menu/ig_model.h"
#include "menu/menu_pictures.h"
#include "menu/menu_simulation.h"
#include "menu/page_composer.h"
#include "ui/edit_history.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace navelo {
class Engine;
class Log;
struct PlayerRegisters;
}

namespace navelo::ui {

class MenuDisplayOptions;
class MenuFullScreen;
class MenuPageView;

// A picture of the menu library as a QImage (its own copy of the pixels).
QImage toImage(const RgbaPicture& picture);

// What the remote-control simulation needs from the window: the registers and
// engine of the run, and the button sounds of sound.bdmv.
struct MenuSimulationSources {
    PlayerRegisters* registers = nullptr;
    Engine* engine = nullptr;
    std::function<void(std::size_t)> playSound = {};  // plWav of an entry
    std::function<std::size_t()> soundCount = {};     // entries of sound.bdmv (0 without one)
    // A repeating button sequence of the grid: enables "Cancel" (clearing an old
    // request) while true; `cancelRequested` reports the press.
    std::function<void(bool)> sequenceCancel = {};
    std::function<bool()> cancelRequested = {};
};

class MenuTab : public QWidget {
    Q_OBJECT
public:
    MenuTab(Log& log, QWidget* parent = nullptr);
    ~MenuTab() override;

    MenuDisplayOptions* displayOptions() const { return options_; }
    // Where the drawing takes its colours and the background picture ("" for none).
    void setDrawSources(std::function<MenuColours()> colours, std::function<QString()> backgroundPicture);

    // Empties every list and view (a load begins).
    void clearMenu();
    // Shows a loaded menu and selects its first page.
    void setMenu(IgMenu menu);
    // The composition chooser: every composition of the stream; choosing one
    // shows its pages, objects and palettes as a load shows the first.
    int currentComposition() const;
    void selectComposition(int index);
    QComboBox* compositionList() const { return cbComposition_; }
    bool hasMenu() const { return menu_ != nullptr; }
    // Which load the menu shown came from: each setMenu counts one more, so
    // that a step recorded on one menu is never put into another.
    int menuGeneration() const { return generation_; }
    // What the tab's edits change, and putting it back (undo, redo): the
    // views show it again on the page that was selected.
    MenuState menuState() const;
    void restoreMenuState(const MenuState& state);
    const IgMenu* menu() const { return menu_.get(); }
    // The selected row or field as a place in the tab's file (tab_places.cpp).
    SelectedPlace selectedPlace() const;
    MenuPictures* pictures() const { return pictures_.get(); }

    // The page list selection; -1 without a menu.
    int currentPage() const;
    void selectPage(int page);
    // Page change: header fields, button states, BOG grid, effects.
    void cbPageChange();
    // "Start": draws the current page with its default selection.
    void bStartClick();
    // The page as last drawn.
    const RgbaPicture& pageCanvas() const { return canvas_; }
    // The object view: an object in a palette (0xFFFF: none).
    void ShowButtonPic(std::uint16_t object, std::uint16_t palette);
    const QImage& objectViewImage() const;
    // A SetButtonPage command's jump: the page and/or the button it names.
    void setButtonPageJump(const NavigationCommand& command);
    // The grid cells a test or a caller may edit: the command grid's edit mode.
    void setCommandEditMode(bool on);
    // Background or colours changed: the page is drawn again as it stands.
    void backgroundChanged();
    // A view option or colour changed: the page drawn again as it stands, with
    // its selection and button states; no command runs and no register changes.
    // Only Start starts.
    void redrawPage();
    // "Preload all bitmap of the page": read when a page is selected.
    void setPreloadSource(std::function<bool()> preload) { preload_ = std::move(preload); }
    // The full-screen window while "Show Full Screen" is ticked (else null).
    MenuFullScreen* fullScreen() const { return fullScreen_; }

    QTableWidget* bogGrid() const { return sgBOG_; }
    QTableWidget* buttonGrid() const { return sgButton_; }
    QTableWidget* commandGrid() const { return sgMCommands_; }
    QTabWidget* subTabs() const { return pcMenu_; }
    const ButtonStates& buttonStates() const;

    // The simulation runs once the sources are given and a menu is loaded.
    void setSimulationSources(MenuSimulationSources sources);
    MenuSimulation* simulation() const { return sim_.get(); }
    // The navigation keys of pNavigate, the timers and the mouse on the page view.
    void navigate(MenuKey key);
    void tUserTOTimer();
    void tDrawRepTimer();
    void pageMouse(int x, int y, bool press);
    QTimer* userTimeOutTimer() const { return tUserTO_; }
    QTimer* animationTimer() const { return tDrawRep_; }

    void sgBOGClick();
    void sgButtonClick();
    // "Double click to animate": plays the sequence of the selected column, or its sound.
    void sgButtonDblClick();
    bool sequencePlaying() const { return sequencePlaying_; }
    // The Effects sub-tab: the crop fields of the selected composition object and its preview.
    void sgEffCompObjectsClick();
    void sgEffCompObjectsDblClick();
    // "Play": the shown effect sequence on the page view, frame by frame with its timing.
    void bEffectsPlayClick();
    QScrollArea* pageScroll() const;
    MenuPageView* pageView() const { return pageView_; }
    QLineEdit* cropField(int i) const { return neCrop_[static_cast<std::size_t>(i)]; }
    // The button grid's edit mode (right-click menu): "value", "a.act.", "n.repeat", "s.sound", "s.repeat".
    void setButtonEditMode(bool on);
    void buttonCellEdited(int row, int column);

signals:
    // A field, cell or command of the menu was edited (in memory): the window records the step.
    void modelsEdited(const QString& what, bool typing);
    // A composition was shown afresh (a load or the chooser; not an undo): its edits start from here.
    void compositionShown();
    // Button commands may have run (registers changed).
    void simulationRan();
    // The tab's "Load" button: load the IG stream chosen on the CLIPINF tab.
    void loadRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildNavigatePanel();
    QWidget* buildCropGroup();
    void connectButtonEditing();
    void cropFieldLeft(int field);
    Teffectseq* shownEffects();
    void makeSimulation();
    void simulationOptions();
    void ensureBackground();
    void paintCanvas(const RgbaPicture& canvas, const std::vector<PageLabel>& labels);
    void paintSimulation();
    void fullScreenToggled(bool on);
    void composeWithoutSimulation();
    void preloadPage();
    void pageShownBySimulation(std::size_t page);
    void refreshPageViews();
    void buildHeader(QWidget* page);
    QWidget* buildBogPage();
    QWidget* buildPageView();
    QWidget* buildEffectsPage();
    void fillHeader(const TPage& page);
    void storeHeaderField(QLineEdit* field);
    void fillGrid(QTableWidget* grid, const GridText& text, bool transposedHeader = false);
    void showCommands();
    void commandEdited(int row, int column);
    void commandDoubleClicked(int row);
    void rgEffectsClick();
    void sgEffEffectsClick();
    void showChosenObject();
    void showPalette(std::uint16_t palette);
    TPage* page();
    TBOG* bog();
    TIGbutton* button();
    void setViewsEnabled(bool on);
    void clearViews();
    void showComposition();
    void cbCompositionChange();

    Log& log_;
    std::unique_ptr<IgMenu> menu_;
    int generation_ = 0;
    bool restoring_ = false;
    std::unique_ptr<MenuPictures> pictures_;
    ButtonStates states_;
    RgbaPicture canvas_;
    std::optional<RgbaPicture> background_;
    std::function<MenuColours()> colours_;
    std::function<QString()> backgroundPicture_;
    bool filling_ = false;
    bool commandEditMode_ = false;

    QGroupBox* gbHeader_;
    QLabel* lInfo_;
    QLabel* lComposition_;
    QComboBox* cbComposition_;
    QComboBox* cbPage_;
    QLineEdit* heUOP1_;
    QLineEdit* heUOP2_;
    QLineEdit* ieFrameRate_;
    QLineEdit* heDefSel_;
    QLineEdit* heDefAct_;
    QLineEdit* hePalette_;
    QLineEdit* ieInWindows_;
    QLineEdit* ieInEffects_;
    QLineEdit* ieOutWindows_;
    QLineEdit* ieOutEffects_;
    QLineEdit* ieBOGs_;
    QLineEdit* teTimeOut_;
    QComboBox* cbObject_;
    QComboBox* cbPalette_;
    QCheckBox* cbPaletteOnly_;
    QPushButton* bStart_;
    QTabWidget* pcMenu_;
    QTableWidget* sgBOG_;
    QTableWidget* sgButton_;
    QTableWidget* sgMCommands_;
    QLabel* objectView_;
    QLabel* lObjectInfo_;
    MenuPageView* pageView_;
    MenuFullScreen* fullScreen_ = nullptr;
    QPushButton* bLoad_ = nullptr;
    QLabel* lLoadHint_ = nullptr;
    std::function<bool()> preload_;
    MenuDisplayOptions* options_;
    QRadioButton* rbIn_;
    QRadioButton* rbOut_;
    QPushButton* bEffectsPlay_;
    // The page view scrolls here when the canvas is next shown (an effect object's preview).
    std::optional<QPoint> pendingScroll_;
    bool effectsPlaying_ = false;
    QTableWidget* sgEffWindows_;
    QTableWidget* sgEffEffects_;
    QTableWidget* sgEffCompObjects_;
    std::unique_ptr<QImage> objectImage_;

    MenuSimulationSources sources_;
    std::unique_ptr<MenuSimulation> sim_;
    QWidget* pNavigate_ = nullptr;
    QTimer* tUserTO_ = nullptr;
    QTimer* tDrawRep_ = nullptr;
    QCheckBox* cbCrop_ = nullptr;
    bool buttonEditMode_ = false;
    bool sequencePlaying_ = false;
    std::array<QLineEdit*, 4> neCrop_{};
};

}  // namespace navelo::ui
