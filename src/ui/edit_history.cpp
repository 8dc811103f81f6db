/*
 * Keeps one state snapshot per document in two maps, current_ and saved_, and turns each record()
 * that changes something into a StateCommand on a QUndoStack. A command holds shared pointers to
 * the states before and after the edit. Undo and redo pass one of them back through put(), which
 * updates current_, calls the window's apply callback and emits stepApplied. saved_ moves only in
 * opened() and saved(), so comparing current() with savedState() shows whether a document differs
 * from its file. A document needs an opened() or a first record() before its edits can become
 * steps.
 */
#include "ui/edit_history.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <concepts>

namespace navelo::ui {

bool sameState(const DocumentState& a, const DocumentState& b) {
    // Different alternatives are never the same; checking the index first also keeps
    // std::get<T>(b) from throwing.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // A state type without == gives false even for identical copies, so record() always
            // makes a step for it and a merge never drops that step as obsolete.
            if constexpr (std::equality_comparable<T>) return x == std::get<T>(b);
            else return false;
        },
        a);
}

QString rangeText(const QString& noun, long long first, long long last) {
    // One row gives "clip 2"; a range appends "s" and joins the ends with an en dash, so ("clip",
    // 0, 4) gives "clips 0–4".
    if (first == last) return QStringLiteral("%1 %2").arg(noun).arg(first);
    return QStringLiteral("%1s %2\u2013%3").arg(noun).arg(first).arg(last);
}

// One step: the document's state before and after it.
class StateCommand : public QUndoCommand {
public:
    StateCommand(EditHistory& history, DocumentKey key, StatePtr before, StatePtr after, const QString& text, bool typing)
        : QUndoCommand(text), history_(history), key_(std::move(key)), before_(std::move(before)), after_(std::move(after)),
          typing_(typing) {}

    void undo() override { history_.put(key_, before_, "Undo: " + text()); }
    void redo() override {
        // The edit itself made the first "redo": the models hold the state already.
        if (pushed_) {
            pushed_ = false;
            return;
        }
        history_.put(key_, after_, "Redo: " + text());
    }
    // QUndoStack only tries to merge commands with the same id other than -1, so typing steps
    // merge only with typing steps.
    int id() const override { return typing_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const StateCommand*>(other);
        if (!next->typing_ || next->key_ != key_ || next->text() != text()) return false;
        after_ = next->after_;
        // Typed and typed back: the step changes nothing and goes.
        if (sameState(*before_, *after_)) setObsolete(true);
        return true;
    }

private:
    EditHistory& history_;
    DocumentKey key_;
    StatePtr before_;
    StatePtr after_;
    bool typing_;
    bool pushed_ = true;
};

EditHistory::EditHistory(Apply apply, QObject* parent) : QObject(parent), apply_(std::move(apply)), stack_(new QUndoStack(this)) {}

EditHistory::~EditHistory() = default;

void EditHistory::clear() {
    stack_->clear();
    current_.clear();
    saved_.clear();
}

void EditHistory::opened(const DocumentKey& key, DocumentState state) {
    auto shared = std::make_shared<const DocumentState>(std::move(state));
    current_[key] = shared;
    saved_[key] = shared;
}

bool EditHistory::record(const DocumentKey& key, DocumentState state, const QString& text, bool typing) {
    auto after = std::make_shared<const DocumentState>(std::move(state));
    const auto it = current_.find(key);
    if (it == current_.end()) {
        // A document not read through the history has no state to go back to.
        current_[key] = after;
        saved_.try_emplace(key, after);
        return false;
    }
    if (sameState(*it->second, *after)) return false;
    StatePtr before = it->second;
    // current_ moves to the new state before the push, because the first redo() is swallowed and
    // would not set it.
    it->second = after;
    stack_->push(new StateCommand(*this, key, std::move(before), std::move(after), text, typing));
    return true;
}

void EditHistory::saved(const DocumentKey& key, DocumentState state) {
    saved_[key] = std::make_shared<const DocumentState>(std::move(state));
}

const DocumentState* EditHistory::current(const DocumentKey& key) const {
    const auto it = current_.find(key);
    return it == current_.end() ? nullptr : it->second.get();
}

const DocumentState* EditHistory::savedState(const DocumentKey& key) const {
    const auto it = saved_.find(key);
    return it == saved_.end() ? nullptr : it->second.get();
}

void EditHistory::put(const DocumentKey& key, const StatePtr& state, const QString& what) {
    // saved_ is left alone, so undoing back to the file's state makes the document unchanged
    // again. current_ is set before apply_ runs, so the callback sees the new state through
    // current().
    current_[key] = state;
    if (apply_) apply_(key, *state);
    emit stepApplied(what);
}

}  // namespace navelo::ui
