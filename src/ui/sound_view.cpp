/*
 * Builds the sound.bdmv group and drives it from a LoadedDisc: a grid of entries, play and save
 * buttons, the ExtensionData() caption with its Edit button, and a red label for a damaged file.
 * sound() yields the model only when the file was read whole, recovered() the SoundRecovery only
 * when it was not, and shownSound() whichever exists. Insert, delete, ExtensionData edits and
 * saving go through sound(); play, export and the status line go through shownSound(). Each edit
 * changes the model, redraws with showEntries, reports on status panel 1 and emits modelsEdited.
 * reset() clears and hides the group at each load, and showRestored binds the same disc again
 * after undo or redo.
 */
#include "ui/sound_view.h"
#include "ui/qt_text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <filesystem>

#include <fmt/format.h>

#include "disc/folder_check.h"
#include "sound/sound_editing.h"
#include "sound/sound_import.h"
#include "sound/sound_rows.h"
#include "sound/wav_file.h"
#include "ui/dialog_folders.h"
#include "ui/extension_data_dialog.h"
#include "ui/grid_models.h"
#include "ui/wave_player.h"
#include "ui/widgets.h"

namespace navelo::ui {

namespace {


// "Wave|*.wav" as a file dialog filter.
QString waveFilter() {
    // The name before the first bar is joined to the pattern after it in parentheses: "Wave|*.wav"
    // gives "Wave (*.wav)".
    const std::string_view f = kWaveFileFilter;
    const auto bar = f.find('|');
    return q(f.substr(0, bar)) + " (" + q(f.substr(bar + 1)) + ")";
}

std::filesystem::path localPath(const QString& file) { return std::filesystem::path(file.toStdString()); }

}  // namespace

SoundView::SoundView(Log& log, QWidget* parent) : QGroupBox("sound.bdmv", parent), log_(log) {
    setObjectName("gbSound");
    // The grid with the ExtensionData() row below it, the buttons beside.
    auto* row = new QHBoxLayout(this);
    auto* v = new QVBoxLayout;
    sounds_ = new TextGridModel(kSoundGridHeader, this);
    sgSounds_ = makeGrid("sgSounds", kSoundGridHint, sounds_);
    sgSounds_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The header and two entries at least.
    sgSounds_->setMinimumHeight(sgSounds_->verticalHeader()->defaultSectionSize() * 3 + 6);
    // The filter catches Ins and Shift+Del on the grid itself; see eventFilter.
    sgSounds_->installEventFilter(this);
    keepRowsVisible(sgSounds_, 3);
    addGridActions(sgSounds_, {{"Insert a WAV file", "Ins", [this] { insertSound(); }},
                               {"Delete sound entry", "Shift+Del", [this] { deleteSound(); }}});
    v->addWidget(sgSounds_, 1);

    auto* buttons = new QVBoxLayout;
    bbSoundPlay_ = new QPushButton("Play sound entry");
    bbSoundPlay_->setObjectName("bbSoundPlay");
    bbSoundPlay_->setToolTip("Play the selected sound entry");
    bbSaveSound_ = new QPushButton("Save sound entry");
    bbSaveSound_->setObjectName("bbSaveSound");
    bbSaveSound_->setToolTip("Save the selected sound entry as a WAV file");
    buttons->addWidget(bbSoundPlay_);
    buttons->addWidget(bbSaveSound_);
    buttons->addStretch(1);

    auto* labels = new QHBoxLayout;
    const auto ext = addExtensionDataRow(labels, "lSNDExtDat", "bEditSndExtDat", "Edit the ExtensionData() of sound.bdmv");
    lSNDExtDat_ = ext.caption;
    bEditSndExtDat_ = ext.edit;
    labels->addStretch(1);
    v->addLayout(labels);
    lSNDRecovered_ = new QLabel;
    lSNDRecovered_->setObjectName("lSNDRecovered");
    // The label stays hidden and empty unless showSound finds a recovery.
    lSNDRecovered_->setStyleSheet("color: red");
    lSNDRecovered_->setToolTip("The entries whose data lie whole inside the damaged sound.bdmv: they play and export; the file is not saved");
    v->addWidget(lSNDRecovered_);
    row->addLayout(v, 1);
    row->addLayout(buttons);

    connect(sgSounds_, &QTableView::clicked, this, &SoundView::sgSoundsClick);
    // Keyboard moves change the current row without a click, so both signals update status panel
    // 1.
    connect(sgSounds_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SoundView::sgSoundsClick);
    connect(bbSoundPlay_, &QPushButton::clicked, this, &SoundView::bbSoundPlayClick);
    connect(bbSaveSound_, &QPushButton::clicked, this, &SoundView::bbSaveSoundClick);
    connect(bEditSndExtDat_, &QPushButton::clicked, this, &SoundView::bEditSndExtDatClick);
    // The group starts hidden, with every control disabled, until showSound binds a disc.
    reset();
}

TSND* SoundView::sound() const { return disc_ && disc_->soundRead ? &disc_->sound : nullptr; }

const SoundRecovery* SoundView::recovered() const {
    // This is null whenever sound() is not, so at most one of the two models is ever in use.
    return disc_ && !disc_->soundRead && disc_->soundRecovered ? &*disc_->soundRecovered : nullptr;
}

const TSND* SoundView::shownSound() const {
    if (const TSND* m = sound()) return m;
    const SoundRecovery* r = recovered();
    return r ? &r->model : nullptr;
}

std::size_t SoundView::entryNumber(int row) const {
    const SoundRecovery* r = recovered();
    const auto i = static_cast<std::size_t>(std::max(row, 0));
    // Recovered rows map to the numbers the file gave them: with numbers {0, 2, 5}, row 2 gives 5.
    // Without a recovery, or past the end of numbers, the row itself is returned, and a negative
    // row counts as 0.
    return r && i < r->numbers.size() ? r->numbers[i] : i;
}

void SoundView::reset() {
    // disc_ is cleared first, so sound(), recovered() and shownSound() all return null until
    // showSound sets it again.
    disc_ = nullptr;
    sounds_->reset();
    setGridEnabled(sgSounds_, false);
    bbSoundPlay_->setEnabled(false);
    bbSaveSound_->setEnabled(false);
    bEditSndExtDat_->setEnabled(false);
    lSNDExtDat_->clear();
    lSNDRecovered_->clear();
    lSNDRecovered_->hide();
    hide();
}

void SoundView::showSound(LoadedDisc* disc) {
    reset();
    // After reset, an early return leaves the group hidden.
    if (!disc || !disc->loaded() || !disc->soundPresent) return;
    disc_ = disc;
    // A file that could not be read is never saved; of a damaged one the recovered entries show.
    lSNDExtDat_->setText(sound() ? q(ExtDatCap(sound()->extension)) : QString());
    bEditSndExtDat_->setEnabled(sound() != nullptr);
    // A damaged file with nothing recovered shows an empty, disabled grid.
    setGridEnabled(sgSounds_, sound() != nullptr || (recovered() && !recovered()->numbers.empty()));
    if (const SoundRecovery* r = recovered()) {
        lSNDRecovered_->setText(q(soundRecoveredText(*r)));
        lSNDRecovered_->show();
    }
    // The first entry is selected, when there is one.
    showEntries(0);
    show();
}

void SoundView::showEntries(int select) {
    const TSND* m = shownSound();
    const bool any = m && !m->index.entries.empty();
    if (any) {
        // A recovery has its own grid rows, built from the recovered entries and their numbers.
        sounds_->setRows(recovered() ? recoveredSoundGrid(*recovered()).rows : soundGrid(*m).rows);
        sgSounds_->resizeColumnsToContents();
    } else {
        sounds_->reset();
    }
    bbSoundPlay_->setEnabled(any);
    bbSaveSound_->setEnabled(any);
    // The clamp keeps the selection in range: deleting the last of three entries calls
    // showEntries(2), and with two left it selects row 1.
    if (any) selectEntry(std::clamp(select, 0, static_cast<int>(m->index.entries.size()) - 1));
}

void SoundView::showRestored() {
    LoadedDisc* disc = disc_;
    // The row must be read before showSound, whose reset empties the grid model.
    const int entry = selectedEntry();
    showSound(disc);
    // If the restored file has no entries, rowCount() - 1 is -1, which selectEntry ignores.
    if (entry >= 0) selectEntry(std::min(entry, sounds_->rowCount() - 1));
}

int SoundView::selectedEntry() const {
    const TSND* m = shownSound();
    if (!m || m->index.entries.empty()) return -1;
    const QModelIndex current = sgSounds_->currentIndex();
    // With no current index, the first entry counts as selected.
    const int row = current.isValid() ? current.row() : 0;
    return std::clamp(row, 0, static_cast<int>(m->index.entries.size()) - 1);
}

void SoundView::selectEntry(int entry) {
    // A reset model has no rows to select, so the call does nothing.
    if (entry < 0 || entry >= sounds_->rowCount() || sounds_->isReset()) return;
    sgSounds_->setCurrentIndex(sounds_->index(entry, 0));
    sgSounds_->selectRow(entry);
}

void SoundView::sgSoundsClick() {
    const TSND* m = shownSound();
    const int e = selectedEntry();
    // An empty text clears panel 1 when nothing is selected.
    log_.slog(m && e >= 0 ? soundEntryStatus(*m, static_cast<std::size_t>(e)) : std::string(), 1);
}

void SoundView::insertSound() {
    // Only a file read whole takes new entries; a damaged file's recovery never does.
    if (!sound()) return;
    const QString work = workDir_ ? workDir_() : QString();
    const QString file = QFileDialog::getOpenFileName(this, kSelectSoundDialogTitle, dialogStartFolder(this, kWaveFiles, work), waveFilter());
    if (file.isEmpty()) return;
    // The folder is remembered only after a file was chosen.
    rememberDialogFolder(this, kWaveFiles, file);
    insertSoundFrom(file);
    sgSounds_->setFocus();
}

bool SoundView::insertSoundFrom(const QString& wavFile) {
    TSND* m = sound();
    if (!m) return false;
    log_.slog(QFileInfo(wavFile).fileName().toStdString(), 1);
    // The new entry follows the selected one; into an empty list it comes first.
    const int selected = selectedEntry();
    // The entry goes after the selected one: with entry 2 selected it goes in at 3, and into an
    // empty list (selected -1) it goes in at 0.
    const std::size_t at = static_cast<std::size_t>(selected + 1);
    // When insertWavFile refuses, the grid and the selection stay as they were.
    if (!insertWavFile(*m, at, localPath(wavFile), log_)) return false;
    showEntries(static_cast<int>(at));
    sgSoundsClick();
    // typing false: a whole, discrete edit rather than a keystroke.
    emit modelsEdited(QStringLiteral("Insert sound entry %1").arg(at), false);
    return true;
}

void SoundView::deleteSound() {
    TSND* m = sound();
    const int e = selectedEntry();
    if (!m || e < 0) return;
    deleteSoundEntry(*m, static_cast<std::size_t>(e));
    // The entry that moved into the deleted place is selected, or the new last one.
    showEntries(e);
    sgSoundsClick();
    emit modelsEdited(QStringLiteral("Delete sound entry %1").arg(e), false);
}

void SoundView::bbSoundPlayClick() {
    const TSND* m = shownSound();
    const int e = selectedEntry();
    if (m && e >= 0 && player_) {
        if (!WavePlayer::audioOutputAvailable()) {
            // Without a word the user would take the silence for an empty entry.
            const std::string line = fmt::format("No audio output: sound entry {:03} cannot be played.", e);
            log_.log(line);
            log_.slog(line, 1);
        } else {
            plWav(*player_, *m, static_cast<std::size_t>(e));
        }
    }
    sgSounds_->setFocus();
}

void SoundView::bbSaveSoundClick() {
    const int e = selectedEntry();
    if (e < 0) return;
    const QString work = workDir_ ? workDir_() : QString();
    QFileDialog dialog(this, kSaveSoundDialogTitle, dialogStartFolder(this, kWaveFiles, work), waveFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("wav");
    // The offered name uses the file's own entry number, so a recovered entry keeps its number in
    // the exported name.
    dialog.selectFile(q(soundExportFileName(entryNumber(e))));
    // A cancelled dialog exports nothing; focus returns to the grid either way.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) exportSound(dialog.selectedFiles().front());
    sgSounds_->setFocus();
}

bool SoundView::exportSound(const QString& wavFile) {
    // Export uses shownSound(), so recovered entries can be exported as well.
    const TSND* m = shownSound();
    const int e = selectedEntry();
    if (!m || e < 0) return false;
    if (!exportWavFile(*m, static_cast<std::size_t>(e), localPath(wavFile), log_)) return false;
    logWrittenFile(log_, wavFile);
    return true;
}

bool SoundView::soundsave(const SaveOptions& options, const std::string& bdmvFolder) {
    // Returns false when no disc is bound or the disc has no sound.bdmv, so nothing is written.
    if (!disc_ || !disc_->soundPresent) return false;
    if (recovered()) {
        // The recovered entries are not the file: writing them would lose the rest of it.
        log_.log(kSoundDamagedNotSaved);
        return false;
    }
    // Writing the model of a file not read whole over it would lose what the reader could not take in.
    if (!mayBeSaved(log_, kSoundFileName, disc_->soundState)) return false;
    // A serialisation failure is logged as an error, and nothing is written.
    const auto bytes = writeSound(*sound());
    if (!bytes) {
        log_.erlog(bytes.error().message);
        return false;
    }
    const std::string folder = withTrailingSeparator(bdmvFolder);
    // The file goes into the AUXDATA folder under the BDMV folder.
    const SaveTarget target{std::filesystem::path(folder) / "AUXDATA", kSoundFileName, folder, false};
    return saveDiscFile(log_, options, target, *bytes);
}

bool SoundView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgSounds_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift, Ctrl and Alt count, so other modifier flags such as keypad do not stop the
        // keys below from matching.
        const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            insertSound();
            return true;
        }
        // Only Shift+Del deletes; Del, or Ctrl+Shift+Del, passes on to the grid.
        if (key->key() == Qt::Key_Delete && mods == Qt::ShiftModifier) {
            deleteSound();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void SoundView::bEditSndExtDatClick() {
    TSND* m = sound();
    if (!m || !bEditSndExtDat_->isEnabled()) return;
    // The dialog edits a copy, so a cancelled edit leaves the model untouched.
    TExtensionData block = m->extension;
    if (!editExtensionData(this, QStringLiteral("sound.bdmv"), block, workDir_ ? workDir_() : QString(), &log_)) return;
    replaceExtensionData(*m, block);
    // The caption is rebuilt from the replaced block.
    lSNDExtDat_->setText(q(ExtDatCap(m->extension)));
    emit modelsEdited("Replace ExtensionData of sound.bdmv", false);
}

}  // namespace navelo::ui
