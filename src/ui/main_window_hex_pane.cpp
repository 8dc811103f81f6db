// The hex pane follows the selection: whenever a grid's current row, a tab,
// the focus or a model changes, the pane shows the current tab's selected
// place once the event loop is idle again (many changes, one refresh).
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTimer>

#include "ui/bdjo_tab.h"
#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/hex_pane.h"
#include "ui/main_window.h"
#include "ui/menu_tab.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"

namespace navelo::ui {

// The dock starts hidden. Its own toggle action serves as the menu item, so the check mark follows
// the dock's visibility.
void MainWindow::buildHexPane() {
    hexPane_ = new HexPane(this);
    addDockWidget(Qt::RightDockWidgetArea, hexPane_);
    hexPane_->hide();
    hexAction_ = hexPane_->toggleViewAction();
    hexAction_->setText("&Hex Pane");
    hexAction_->setObjectName("actHexPane");
    hexAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    hexAction_->setToolTip("The bytes behind the selected row");
    // While hidden, the pane ignores refresh requests, so it refreshes on being shown to avoid
    // stale bytes.
    connect(hexPane_, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown) queueHexPaneRefresh();
    });

    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::queueHexPaneRefresh);
    // Only focus moves into a widget inside the tab pages count.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && pages_->isAncestorOf(now)) queueHexPaneRefresh();
    });
    // Only the item views and combo boxes that exist when this runs are connected, so the tabs
    // must already be built.
    const std::array<QWidget*, 5> tabs{bdmvTab_, playlistTab_, clipinfTab_, bdjoTab_, menuTab_};
    for (QWidget* tab : tabs) {
        for (auto* grid : tab->findChildren<QAbstractItemView*>()) {
            // A view without a selection model has no current row to follow.
            if (!grid->selectionModel()) continue;
            connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::queueHexPaneRefresh);
        }
        for (auto* combo : tab->findChildren<QComboBox*>()) {
            connect(combo, &QComboBox::currentIndexChanged, this, &MainWindow::queueHexPaneRefresh);
        }
    }
    connect(bdmvTab_, &BdmvTab::modelsEdited, this, &MainWindow::queueHexPaneRefresh);
    connect(playlistTab_, &PlaylistTab::modelsEdited, this, &MainWindow::queueHexPaneRefresh);
    connect(clipinfTab_, &ClipinfTab::modelsEdited, this, &MainWindow::queueHexPaneRefresh);
    connect(bdmvTab_->soundView(), &SoundView::modelsEdited, this, &MainWindow::queueHexPaneRefresh);
    connect(playlistTab_, &PlaylistTab::playListRead, this, &MainWindow::queueHexPaneRefresh);
    connect(bdjoTab_, &BdjoTab::objectRead, this, &MainWindow::queueHexPaneRefresh);
}

// The flag folds every request made before the event loop turns over into one refresh. For
// example, a tab change, a focus change and a current-row change together give one refreshHexPane
// call. Nothing is queued while the pane is missing or hidden.
void MainWindow::queueHexPaneRefresh() {
    if (hexRefreshQueued_ || !hexPane_ || hexPane_->isHidden()) return;
    hexRefreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        hexRefreshQueued_ = false;
        refreshHexPane();
    });
}

// The current tab decides which place is shown. Tabs without files get a hint instead of bytes.
void MainWindow::refreshHexPane() {
    QWidget* tab = pages_->currentWidget();
    SelectedPlace place;
    if (tab == bdmvTab_) place = bdmvTab_->selectedPlace();
    else if (tab == playlistTab_) place = playlistTab_->selectedPlace();
    else if (tab == clipinfTab_) place = clipinfTab_->selectedPlace();
    else if (tab == bdjoTab_) place = bdjoTab_->selectedPlace();
    else if (tab == menuTab_) place = menuTab_->selectedPlace();
    else {
        hexPane_->showNothing("This tab shows no file: choose the BDMV, PLAYLIST, CLIPINF, BDJO or Menu tab.");
        return;
    }
    // A file tab with nothing read yet gives an empty place.
    if (place.empty()) {
        hexPane_->showNothing("Nothing read on this tab yet: read a file, then select a row to see its bytes.");
        return;
    }
    hexPane_->showPlace(place);
}

}  // namespace navelo::ui
