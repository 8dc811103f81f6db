#pragma once
// The "sound.bdmv" group of the BDMV tab: the sound entries of the disc's
// AUXDATA/sound.bdmv with play, export, insert (Ins) and delete (Shift+Del),
// and the file's ExtensionData() caption. Shown only when the disc has the file.
// A damaged file shows the entries recovered from it, marked so, to play and
// export only: nothing is inserted, deleted or saved.
#include <QGroupBox>
#include <functional>
#include <string>

#include "disc/load_sequence.h"
#include "core/log.h"
#include "core/save.h"

class QLabel;
class QPushButton;
class QTableView;

namespace navelo::ui {

class TextGridModel;
class WavePlayer;

class SoundView : public QGroupBox {
    Q_OBJECT
public:
    explicit SoundView(Log& log, QWidget* parent = nullptr);

    void setPlayer(WavePlayer* player) { player_ = player; }
    // The output folder of the options, where the export dialog starts.
    void setWorkDir(std::function<QString()> workDir) { workDir_ = std::move(workDir); }

    // Hides the group and empties the grid (start of a load).
    void reset();
    // Shows the sound file of a finished load; hidden when the disc has none.
    void showSound(LoadedDisc* disc);

    // The selected entry (its place in the grid), or -1 without entries.
    int selectedEntry() const;
    void selectEntry(int entry);
    // A click in the grid: the selected entry's addresses on status panel 1.
    void sgSoundsClick();
    // Ins: asks for a WAV file and inserts it after the selected entry.
    void insertSound();
    // The insert once the file is chosen; false when it was refused.
    bool insertSoundFrom(const QString& wavFile);
    // Shift+Del: deletes the selected entry.
    void deleteSound();
    // "Play sound entry".
    void bbSoundPlayClick();
    // "Save sound entry": asks for the file, then exportSound.
    void bbSaveSoundClick();
    bool exportSound(const QString& wavFile);
    // "Edit" of the ExtensionData(): the editor dialog on a copy of the block.
    void bEditSndExtDatClick();

    // Save on the BDMV tab: writes sound.bdmv with the backup policy when the
    // group is shown and the file was read. True when it was written.
    bool soundsave(const SaveOptions& options, const std::string& bdmvFolder);

    // sound.bdmv was put back (undo, redo): the entries show again, the selected one staying.
    void showRestored();

signals:
    // An entry inserted or deleted, or the ExtensionData replaced: what ("Delete sound entry 3").
    void modelsEdited(const QString& what, bool typing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The model that is edited and saved: only a file read whole.
    TSND* sound() const;
    // The entries shown, played and exported: the file read whole or what was recovered from it.
    const TSND* shownSound() const;
    const SoundRecovery* recovered() const;
    // The number the file gives the entry shown in grid row `row`.
    std::size_t entryNumber(int row) const;
    void showEntries(int select);

    Log& log_;
    LoadedDisc* disc_ = nullptr;
    WavePlayer* player_ = nullptr;
    std::function<QString()> workDir_;

    QTableView* sgSounds_;
    TextGridModel* sounds_;
    QPushButton* bbSoundPlay_;
    QPushButton* bbSaveSound_;
    QLabel* lSNDExtDat_;
    QLabel* lSNDRecovered_;
    QPushButton* bEditSndExtDat_;
};

}  // namespace navelo::ui
