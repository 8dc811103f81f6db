#pragma once
// Undo and redo for the edits of a loaded disc. Every edit is one command on
// one stack and holds the state of the document it changed, before and after.
// The documents are small models (index and movie objects, one PlayList, one
// clip, sound.bdmv, one IG menu), so a command keeps whole copies, shared
// with its neighbours. The history also knows each document's state as its
// file holds it, so that "changed" means "differs from the file", whatever
// edits and undos led there.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "clip/clip_model.h"
#include "menu/ig_model.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "playlist/playlist_model.h"
#include "sound/sound_file.h"

class QUndoStack;

namespace navelo::ui {

enum class DocumentKind { Navigation, PlayList, Clip, Sound, Menu };

struct DocumentKey {
    DocumentKind kind = DocumentKind::Navigation;
    std::string name;  // the PlayList's or clip's name; empty for the others
    auto operator<=>(const DocumentKey&) const = default;
};

// index.bdmv and MovieObject.bdmv change together: deleting an object renumbers the titles.
struct NavigationState {
    TINDX index;
    TMOBJ movieObject;
    bool operator==(const NavigationState&) const = default;
};

// What the Menu tab edits of the IG menu it shows (in memory only).
struct MenuState {
    TIGSc composition;
    std::vector<TPageButton> pageButtons;
};

using DocumentState = std::variant<NavigationState, TMPLS, TCLPI, TSND, MenuState>;
using StatePtr = std::shared_ptr<const DocumentState>;

// Whether two states are the same; states that cannot be compared never are.
bool sameState(const DocumentState& a, const DocumentState& b);

// The rows a step names: "mark 3", "marks 3–5".
QString rangeText(const QString& noun, long long first, long long last);

class EditHistory : public QObject {
    Q_OBJECT
public:
    // apply: puts a state back into the window (undo and redo).
    using Apply = std::function<void(const DocumentKey&, const DocumentState&)>;
    explicit EditHistory(Apply apply, QObject* parent = nullptr);
    ~EditHistory() override;

    QUndoStack* stack() const { return stack_; }

    // A new disc: no steps, no documents.
    void clear();
    // A document was read from its file: that state is both its current and its saved one.
    void opened(const DocumentKey& key, DocumentState state);
    // After an edit, the document's state now: one step named text ("Delete mark 3").
    // typing: successive steps of the same name on the same document (keys
    // typed into one field) become one step. False when nothing changed.
    bool record(const DocumentKey& key, DocumentState state, const QString& text, bool typing = false);
    // The document's state was written to its file(s).
    void saved(const DocumentKey& key, DocumentState state);

    const DocumentState* current(const DocumentKey& key) const;
    const DocumentState* savedState(const DocumentKey& key) const;
    bool knows(const DocumentKey& key) const { return current_.count(key) != 0; }

signals:
    // An undo or a redo put a state back: "Undo: Delete mark 3".
    void stepApplied(const QString& what);

private:
    friend class StateCommand;
    void put(const DocumentKey& key, const StatePtr& state, const QString& what);

    Apply apply_;
    QUndoStack* stack_;
    std::map<DocumentKey, StatePtr> current_;
    std::map<DocumentKey, StatePtr> saved_;
};

}  // namespace navelo::ui
