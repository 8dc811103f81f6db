// A file or entry named somewhere (a command, the map, the log) shown on the
// tab that shows it.
#include <QFileInfo>

#include "disc/file_mentions.h"
#include "ui/bdjo_tab.h"
#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/menu_display_options.h"
#include "ui/options_tab.h"
#include "ui/playlist_tab.h"
#include "ui/log_view.h"
#include "ui/main_window.h"

namespace navelo::ui {

void MainWindow::showPlayList(const QString& name, int playItemRow) {
    // A name the list does not hold shows nothing rather than another PlayList.
    if (!playlistTab_->selectPlaylist(name)) return;
    playlistReadPending_ = false;
    playlistTab_->readSelected();
    showTab(Tab::Playlist);
    if (playItemRow >= 0) playlistTab_->selectPlayItemRow(playItemRow);
}

void MainWindow::showMapNode(MapNodeKind kind, const QString& id) {
    const QStringList part = id.split(':');  // "playlist:00001", "playitem:00001:2", "object:3"
    switch (kind) {
        case MapNodeKind::PlayList: showPlayList(part.value(1), -1); break;
        case MapNodeKind::PlayItem: showPlayList(part.value(1), part.value(2).toInt()); break;
        case MapNodeKind::BdjObject: showBdjo(part.value(1)); break;
        case MapNodeKind::Clip:
            if (!clipinfTab_->selectClip(part.value(1))) break;
            clipReadPending_ = false;
            showTab(Tab::Clipinf);
            clipinfTab_->bReadCIClick();
            break;
        case MapNodeKind::MovieObject:
            bdmvTab_->selectObject(part.value(1).toInt());
            showTab(Tab::Bdmv);
            break;
        case MapNodeKind::FirstPlay:
        case MapNodeKind::TopMenu:
        case MapNodeKind::Title: showTab(Tab::Bdmv); break;
        default: break;  // menus, computed and missing nodes have no tab of their own
    }
}

void MainWindow::showBdjo(const QString& name) {
    showTab(Tab::Bdjo);
    if (bdjoTab_->selectBdjo(name)) bdjoTab_->bReadBDJOClick();
}

void MainWindow::showAccessiblePlayList(const QString& name) {
    // A name the PlayList list does not hold changes nothing.
    if (!playlistTab_->selectPlaylist(name)) return;
    playlistReadPending_ = false;
    showTab(Tab::Playlist);
    if (optionsTab_->autoRead()) playlistTab_->readSelected();
    PageControlChange();
}

void MainWindow::openMentionedFile(const QString& name) {
    if (!disc_.loaded()) return;
    const auto mentions = fileMentions(name.toStdString());
    if (mentions.size() != 1) return;
    const QString stem = QFileInfo(name).completeBaseName();
    switch (mentions.front().kind) {
        case MentionedFile::Index:
        case MentionedFile::MovieObject:
        case MentionedFile::Sound:
            showTab(Tab::Bdmv);
            break;
        case MentionedFile::PlayList:
            showPlayList(stem, -1);
            break;
        case MentionedFile::Clip:
        case MentionedFile::Stream:
            // A name the disc does not list leaves the tab as it is.
            if (!clipinfTab_->selectClip(stem)) return;
            clipReadPending_ = false;
            showTab(Tab::Clipinf);
            clipinfTab_->bReadCIClick();
            break;
        case MentionedFile::Bdjo:
            showBdjo(stem);
            break;
    }
}

}  // namespace navelo::ui
