#pragma once
// The CLIPINF tab: a clip's information file in full, its stream file, and
// the buttons that start from it (play, save a PID, load the menu).
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/field_span.h"
#include "clip/clip_model.h"
#include "clip/stream_extraction.h"
#include "core/error.h"
#include "core/save.h"
#include "disc/load_sequence.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace navelo {
class Log;
}

namespace navelo::ui {

class TextGridModel;

class ClipinfTab : public QWidget {
    Q_OBJECT
public:
    // An IG stream of a readable clip is selected: "-> Menu" can load it (the Menu tab's Load).
    bool canLoadToMenu() const;
    void loadSelectedToMenu() { bLoadToMenuClick(); }
    explicit ClipinfTab(Log& log, QWidget* parent = nullptr);

    void setClips(const std::vector<std::string>& names);
    void setListEnabled(bool enabled);
    // Selects the first entry spelled exactly like name; none (and false) when there is no such entry.
    bool selectClip(const QString& name);
    // The loaded disc: its folder and stream inventory. nullptr before a load.
    void setDisc(const LoadedDisc* disc);
    void setAutoRead(std::function<bool()> autoRead) { autoRead_ = std::move(autoRead); }
    // "Save PES stream" and "Save SUP if PG stream", and the output folder.
    void setExtractionOptions(std::function<ExtractionOptions()> options, std::function<QString()> workDir);
    // Back to the state before any read: every grid reset.
    void resetViews();

    void bReadCIClick();
    // A jump to a clip the list does not hold: the views of the clip shown so far go, and the miss is reported.
    void showMissingClip(const QString& name);
    void bPlayClick();
    // Save PID: every selected row of the ProgramInfo grid, in one pass.
    void bSavePESClick();
    // Save all: every stream of the clip's program, in one pass.
    void bSaveAllClick();
    // "Edit" of the clip's ExtensionData(): changes the held clip; Save writes it.
    void bCIExtDatClick();
    // Save on the CLIPINF tab: writes CLIPINF/<clip>.clpi of the clip held
    // (the one last read, whatever the list now selects) with the backup
    // policy. A clip not read whole is never written.
    bool clpisave(const SaveOptions& options, const std::string& bdmvFolder);
    // A clip is held and was read whole: Save may write it.
    bool canSave() const { return clip_.has_value() && !notSaveable_; }
    // The name of the clip held ("" before a read).
    const std::string& heldName() const { return clipName_; }
    // A long operation elsewhere has ended: Save PID may be pressed again.
    void setSaving(bool saving);

    bool hasClip() const { return clip_.has_value(); }
    const TCLPI* clip() const { return clip_ ? &*clip_ : nullptr; }
    QString currentName() const;
    // The selected row or field as a place in the tab's file (tab_places.cpp).
    SelectedPlace selectedPlace() const;
    QComboBox* clipList() const { return cbClipinf_; }
    // Asked before a read replaces the clip held (its name given); false keeps it.
    void setReadGuard(std::function<bool(const std::string& held)> guard) { readGuard_ = std::move(guard); }
    // Undo and redo: the clip of that name is held with the given model, read
    // from its file first (without a question) when another one is held.
    void holdModel(const std::string& name, const TCLPI& model);

signals:
    // Save PID or Save all was pressed: the window runs the extraction, one file per request.
    void extractionRequested(const std::vector<navelo::ExtractionRequest>& requests);
    // The stream file goes to the desktop's player.
    void playRequested(const QString& path);
    // "-> Menu": the window loads the IG stream of the PID (name: the stream file as listed).
    void menuLoadRequested(const QString& path, const QString& name, int pid);
    // A clip was read (or its block edited): what Save may do has changed.
    void clipChanged();
    // A clip was read from its file (not put back by an undo).
    void clipRead();
    // The clip held was edited (its ExtensionData replaced): the window records the step.
    void modelsEdited(const QString& what, bool typing);

private:
    QTableView* addGrid(QWidget* parent, const char* name, const char* hint, TextGridModel* model);
    void showClip(const TCLPI& clip);
    void showStreamLabels(const std::string& clipName);
    void sgCIClick();
    void sgCIDblClick();
    void bLoadToMenuClick();
    std::optional<ProgramRow> selectedProgramRow() const;
    std::optional<ProgramRow> programRow(int row) const;
    void requestExtraction(const std::vector<ProgramRow>& rows);

    Log& log_;
    const LoadedDisc* disc_ = nullptr;
    std::optional<TCLPI> clip_;
    std::string clipName_;  // the clip the views show
    // Why the clip held may not be written: cut short, or laid out so that its
    // bytes could not be kept in place. Empty for a clip read whole.
    std::optional<Error> notSaveable_;
    bool streamUsable_ = false;
    bool saving_ = false;
    std::function<bool()> autoRead_;
    std::function<bool(const std::string&)> readGuard_;
    std::function<ExtractionOptions()> extractionOptions_;
    std::function<QString()> workDir_;

    QComboBox* cbClipinf_;
    QPushButton* bReadCI_;
    QLabel* lStreamname_;
    QLabel* lStreamsize_;
    QComboBox* cbApplitype_;
    QCheckBox* cbisATCdelta_;
    QLineEdit* ieRecRate_;
    QLineEdit* iePackets_;
    TextGridModel* atcDeltaModel_;
    TextGridModel* fontModel_;
    TextGridModel* sequenceModel_;
    TextGridModel* stcModel_;
    TextGridModel* programModel_;
    TextGridModel* epMapModel_;
    QTableView* sgATCdelta_;
    QTableView* sgFontFiles_;
    QTableView* sgSequence_;
    QTableView* sgSTCseq_;
    QTableView* sgCI_;
    QTableView* sgEPmap_;
    QWidget* pFontFiles_;
    QWidget* pSTCseq_;
    QLabel* lCIExtdat_;
    QPushButton* bCIExtDat_;
    QPushButton* bPlay_;
    QPushButton* bSavePES_;
    QPushButton* bSaveAll_;
    QPushButton* bLoadToMenu_;
};

}  // namespace navelo::ui
