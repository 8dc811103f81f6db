// What each tab has selected, as a place in its file: the structure path the
// readers give the selected row or field, with the file's bytes. The last
// widget of the tab that had the focus says which of its grids the user is in.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <filesystem>

#include <fmt/format.h>

#include "bdjo/bdjo_spans.h"
#include "clip/clip_spans.h"
#include "core/file_io.h"
#include "menu/menu_spans.h"
#include "navigation/navigation_spans.h"
#include "playlist/playlist_spans.h"
#include "sound/sound_spans.h"
#include "ui/bdjo_tab.h"
#include "ui/bdmv_tab.h"
#include "ui/clipinf_tab.h"
#include "ui/menu_tab.h"
#include "ui/playlist_tab.h"
#include "ui/sound_view.h"

namespace navelo::ui {

namespace {

// True when focus is w itself or lies inside it; null for either gives false.
bool within(const QWidget* focus, const QWidget* w) { return focus && w && (focus == w || w->isAncestorOf(focus)); }

int rowOf(const QAbstractItemView* grid) {
    const QModelIndex i = grid->currentIndex();
    // With no current cell, row 0 is used, so paths fall back to the first row.
    return i.isValid() ? i.row() : 0;
}

std::string stnList(StreamKind kind) {
    switch (kind) {
        case StreamKind::PrimaryVideo: return "primary_video";
        case StreamKind::PrimaryAudio: return "primary_audio";
        case StreamKind::PG_textST:
        // PiP PG/textST entries are counted in the PG_textST list; see the offset in
        // PlaylistTab::selectedPlace.
        case StreamKind::PiP_PG_textST: return "PG_textST";
        case StreamKind::IG: return "IG";
        case StreamKind::SecondaryVideo: return "secondary_video";
        case StreamKind::SecondaryAudio: return "secondary_audio";
    }
    // A kind not listed gives an empty list name.
    return {};
}

}  // namespace

SelectedPlace BdmvTab::selectedPlace() const {
    if (!disc_ || !disc_->loaded()) return {};
    const QWidget* focus = focusWidget();
    // The sound group is checked first, then the movie objects, and the index file last.
    if (gbSound_ && within(focus, gbSound_)) {
        const int entry = gbSound_->selectedEntry();
        // Only a file read whole has a place; recovered entries give none.
        if (!disc_->soundRead || entry < 0) return {};
        // The entry number is the grid row.
        return soundPlace(disc_->sound, fmt::format("SoundIndex/entry[{}]", entry));
    }
    const bool objects = within(focus, pObjects_) || within(focus, sgCommands_) || within(focus, lObjExtDat_);
    if (objects && disc_->movieObjectRead) {
        const int object = selectedObject();
        std::string path = "MovieObjects";
        // The caption and its Edit button point at the ExtensionData. A command cell points at
        // that command, with command 0 when none is selected.
        if (within(focus, lObjExtDat_) || within(focus, bEditObjExtDat_)) path = "ExtensionData";
        else if (object >= 0 && within(focus, sgCommands_)) path = fmt::format("MovieObjects/mobj[{}]/command[{}]", object, std::max(0, selectedCommand()));
        else if (object >= 0) path = fmt::format("MovieObjects/mobj[{}]", object);
        return movieObjectPlace(disc_->movieObject, path);
    }
    // With no index file read, nothing else in the tab has a place.
    if (!disc_->indexRead) return {};
    std::string path = "Indexes";
    if (within(focus, cbFPBon_) || within(focus, cbFPBtype_) || within(focus, cbFPBTitlePBtype_) ||
        within(focus, cbFPBObject_) || within(focus, cbFPBFile_)) {
        path = "Indexes/FirstPlayback";
    } else if (within(focus, cbTMon_) || within(focus, cbTMtype_) || within(focus, cbTMObject_) || within(focus, cbTMFile_)) {
        path = "Indexes/TopMenu";
    } else if (within(focus, eContent_)) {
        path = "AppInfoBDMV";
    } else if (within(focus, bEditIndexExtDat_)) {
        path = "ExtensionData";
    } else if (within(focus, sgTitles_) && sgTitles_->currentIndex().isValid() && selectedTitle() >= 0) {
        // Title paths count from 1: grid row 0 gives Title[1].
        path = fmt::format("Indexes/Title[{}]", rowOf(sgTitles_) + 1);
    } else if (selectedTitle() >= 0) {
        // Outside the grid, the title the tab has selected is used.
        path = fmt::format("Indexes/Title[{}]", selectedTitle() + 1);
    }
    return indexPlace(disc_->index, path);
}

SelectedPlace PlaylistTab::selectedPlace() const {
    // With no playlist held, there is no place.
    if (heldName_.empty()) return {};
    const QWidget* focus = focusWidget();
    // Rows count from 0 here: the PlayItem path uses the grid row as is.
    const int item = rowOf(sgPLitem_);
    std::string path = fmt::format("PlayList/PlayItem[{}]", item);
    if (within(focus, sgSTN_) || within(focus, sgStreamEntry_)) {
        if (auto ref = selectedStream()) {
            std::size_t row = ref->row;
            // PiP PG/textST items follow the PG/textST ones in the same list.
            if (ref->kind == StreamKind::PiP_PG_textST && ref->playItem < model_.PlayList.PlayItems.size()) {
                // Example: with 3 PG_textST entries, PiP row 1 becomes PG_textST[4].
                row += model_.PlayList.PlayItems[ref->playItem].STN_table.number_of_PG_textST_stream_entries;
            }
            path = fmt::format("PlayList/PlayItem[{}]/STN_table/{}[{}]", ref->playItem, stnList(ref->kind), row);
        } else {
            path += "/STN_table";
        }
    } else if (within(focus, sgSubPath_)) {
        path = fmt::format("PlayList/SubPath[{}]", rowOf(sgSubPath_));
    } else if (within(focus, sgSubPlayItem_) || within(focus, sgAngles_)) {
        // Sub play items and angles both sit under the sub-path row that is current.
        path = fmt::format("PlayList/SubPath[{}]/SubPlayItem[{}]", rowOf(sgSubPath_), rowOf(sgSubPlayItem_));
    } else if (within(focus, gbPlayListMark_)) {
        path = fmt::format("PlayListMark/mark[{}]", rowOf(sgPlayListMark_));
    } else if (within(focus, findChild<QGroupBox*>("gbAppInfoPlayList"))) {
        path = "AppInfoPlayList";
    } else if (within(focus, bMExtDatEdit_)) {
        path = "ExtensionData";
    }
    return playListPlace(model_, "PLAYLIST/" + heldName_ + ".mpls", path);
}

SelectedPlace ClipinfTab::selectedPlace() const {
    // With no clip or no clip name, there is no place.
    if (!clip_ || clipName_.empty()) return {};
    const QWidget* focus = focusWidget();
    std::string path = "ClipInfo";
    if (within(focus, sgATCdelta_)) {
        path = fmt::format("ClipInfo/ATC_delta[{}]", rowOf(sgATCdelta_));
    } else if (within(focus, sgSequence_)) {
        path = fmt::format("SequenceInfo/ATC_sequence[{}]", rowOf(sgSequence_));
    } else if (within(focus, sgSTCseq_)) {
        // The grid lists the STC sequences of every ATC sequence in turn.
        int row = rowOf(sgSTCseq_);
        const auto& atcs = clip_->SequenceInfo.ATC_sequences;
        path = "SequenceInfo";
        for (std::size_t a = 0; a < atcs.size(); ++a) {
            if (row < static_cast<int>(atcs[a].STC_sequences.size())) {
                // Example: ATC sequences with 2 and 3 STC sequences, grid row 3: row 3 is not
                // below 2, so 2 is subtracted and row 1 of ATC_sequence[1] is found.
                path = fmt::format("SequenceInfo/ATC_sequence[{}]/STC_sequence[{}]", a, row);
                break;
            }
            // A row past every ATC sequence leaves the path at "SequenceInfo".
            row -= static_cast<int>(atcs[a].STC_sequences.size());
        }
    } else if (within(focus, sgCI_) || (!within(focus, sgEPmap_) && sgCI_->currentIndex().isValid())) {
        // Also where no grid has the focus yet: the stream row is what the tab shows selected.
        // The grid shows the streams of the last program sequence.
        const auto& sequences = clip_->ProgramInfo.program_sequences;
        // With no program sequence, the path is ProgramInfo itself.
        path = sequences.empty() ? std::string("ProgramInfo")
                                 : fmt::format("ProgramInfo/program_sequence[{}]/stream[{}]", sequences.size() - 1, rowOf(sgCI_));
    } else if (within(focus, sgEPmap_)) {
        path = fmt::format("CPI/EP_map[{}]", rowOf(sgEPmap_));
    }
    return clipPlace(*clip_, "CLIPINF/" + clipName_ + ".clpi", path);
}

SelectedPlace BdjoTab::selectedPlace() const {
    // The selected BD-J object's name comes from the combo box.
    const std::string name = cbBDJO_->currentText().toStdString();
    // Returns no place when the name is empty, the model's type indicator is not "BDJO", or there
    // is no folder callback.
    if (name.empty() || model_.type_indicator != "BDJO" || !folder_) return {};
    std::string folder = folder_();
    // Both '/' and '\\' count as a trailing separator, so none is doubled.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    // The place is built from the file's bytes read afresh from disk; a failed read gives no
    // place.
    auto bytes = readWholeFile(std::filesystem::path(folder) / "BDJO" / (name + ".bdjo"));
    if (!bytes) return {};
    const QWidget* focus = focusWidget();
    std::string path = "ApplicationManagementTable";
    if (within(focus, sgAccPLs_)) path = fmt::format("TableOfAccessiblePlayLists/PlayList[{}]", rowOf(sgAccPLs_));
    else if (within(focus, sgAppCacheInf_)) path = fmt::format("AppCacheInfo/entry[{}]", rowOf(sgAppCacheInf_));
    else path = fmt::format("ApplicationManagementTable/application[{}]", rowOf(sgAppManage_));
    return bdjoPlace(std::move(*bytes), "BDJO/" + name + ".bdjo", path);
}

SelectedPlace MenuTab::selectedPlace() const {
    // With no menu loaded, there is no place.
    if (!menu_) return {};
    const QWidget* focus = focusWidget();
    std::string path = "Composition/segment[0]";
    if (within(focus, cbObject_) || within(focus, objectView_)) {
        // A combo box with no current item (index -1) gives index 0.
        path = fmt::format("Object[{}]/fragment[0]", std::max(0, cbObject_->currentIndex()));
    } else if (within(focus, cbPalette_)) {
        path = fmt::format("Palette[{}]", std::max(0, cbPalette_->currentIndex()));
    }
    // The menu has no file path here, so a descriptive label stands in its place.
    return igPlace(*menu_, "IG data of the menu loaded", path);
}

}  // namespace navelo::ui
