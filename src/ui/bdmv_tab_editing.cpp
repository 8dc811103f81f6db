// The BDMV tab's editors: commands field by field, command lines, movie
// objects, titles, first playback and top menu. Every edit is a core
// operation on the models; this file only wires controls and redraws.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/text.h"
#include "navigation/command_editing.h"
#include "navigation/navigation_rows.h"
#include "navigation/object_title_editing.h"
#include "navigation/program_list.h"
#include "ui/bdmv_tab.h"
#include "ui/qt_text.h"
#include "ui/dialog_folders.h"
#include "ui/edit_history.h"
#include "ui/grid_models.h"
#include "ui/widgets.h"

namespace navelo::ui {

namespace {

// Formats a 32-bit command word as upper-case hex with a width of eight through hexUpper, the form
// the three word fields show.
QString hex8(std::uint32_t v) { return q(hexUpper(v, 8)); }

// Builds one word field. The validator accepts zero to eight hex digits in either case, so the
// text can never hold more than one 32-bit word. The width is nine zeros plus a margin, so all
// eight digits show without scrolling.
QLineEdit* hexField(const char* name, const char* hint) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setToolTip(hint);
    e->setMaxLength(8);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,8}"), e));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance("000000000") + 14);
    return e;
}

// Replaces a combo's items and its selection while its signals are blocked. Slots connected to the
// combo never see the cleared list or the new index, so refilling the sub-group and option lists
// while showing a command cannot start an edit.
template <typename Items>
void fillItems(QComboBox* combo, const Items& items, int selected) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& item : items) combo->addItem(q(item));
    selectIndex(combo, selected);
}

}  // namespace

// Only the group combo gets fixed items here; showCommandInEditor refills the sub-group and option
// lists for each command. Row 0 holds the three hex words and the three command combos, and row 1
// holds the destination and source controls plus the buttons. The stretch on column 7 keeps
// everything packed to the left.
void BdmvTab::buildCommandEditor(QVBoxLayout* layout) {
    heOCH_ = hexField("heOCH", "Opcode");
    heDEH_ = hexField("heDEH", "Destination");
    heSOH_ = hexField("heSOH", "Source");
    cbCmdGrp_ = makeCombo("cbCmdGrp", "Command Group");
    cbCmdSGrp_ = makeCombo("cbCmdSGrp", "Command Sub-Group");
    cbCmd_ = makeCombo("cbCmd", "Command Option");
    setItems(cbCmdGrp_, kCommandGroupItems);
    cbOP1on_ = new QCheckBox;
    cbOP1on_->setObjectName("cbOP1on");
    cbOP1on_->setToolTip("Operand 1 (destination) present");
    cbOP2on_ = new QCheckBox;
    cbOP2on_->setObjectName("cbOP2on");
    cbOP2on_->setToolTip("Operand 2 (source) present");
    cbOP1_ = makeCombo("cbOP1", "Destination Type");
    cbOp2_ = makeCombo("cbOp2", "Source Type");
    setItems(cbOP1_, kOperandTypeItems);
    setItems(cbOp2_, kOperandTypeItems);
    ieOp1_ = new QLineEdit;
    ieOp1_->setObjectName("ieOp1");
    ieOp1_->setToolTip("Destination");
    ieOp1_->setMaxLength(10);
    ieOp2_ = new QLineEdit;
    ieOp2_->setObjectName("ieOp2");
    ieOp2_->setToolTip("Source");
    ieOp2_->setMaxLength(11);
    // Both value fields get the width of eleven zeros, although the destination field takes at
    // most 10 characters and the source field 11.
    for (QLineEdit* e : {ieOp1_, ieOp2_}) e->setFixedWidth(e->fontMetrics().horizontalAdvance("00000000000") + 14);
    bbNCins_ = new QToolButton;
    bbNCins_->setObjectName("bbNCins");
    bbNCins_->setText("+");
    bbNCins_->setToolTip("Insert a line after selected line(s)");
    bbNCdel_ = new QToolButton;
    bbNCdel_->setObjectName("bbNCdel");
    bbNCdel_->setText("-");
    bbNCdel_->setToolTip("Delete the selected line(s)");
    bbSaveCommands_ = new QPushButton("Program list...");
    bbSaveCommands_->setObjectName("bbSaveCommands");
    bbSaveCommands_->setToolTip("Save program list");
    // Disabled until reloadCommands shows an object that has at least one command.
    bbSaveCommands_->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Words"), 0, 0);
    grid->addWidget(heOCH_, 0, 1);
    grid->addWidget(heDEH_, 0, 2);
    grid->addWidget(heSOH_, 0, 3);
    grid->addWidget(cbCmdGrp_, 0, 4);
    grid->addWidget(cbCmdSGrp_, 0, 5);
    grid->addWidget(cbCmd_, 0, 6);
    grid->addWidget(new QLabel("Destination"), 1, 0);
    auto* op1 = new QHBoxLayout;
    op1->addWidget(cbOP1on_);
    op1->addWidget(cbOP1_);
    op1->addWidget(ieOp1_);
    grid->addLayout(op1, 1, 1, 1, 2);
    auto* op2 = new QHBoxLayout;
    op2->addWidget(new QLabel("Source"));
    op2->addWidget(cbOP2on_);
    op2->addWidget(cbOp2_);
    op2->addWidget(ieOp2_);
    grid->addLayout(op2, 1, 3, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbNCins_);
    buttons->addWidget(bbNCdel_);
    buttons->addWidget(bbSaveCommands_);
    grid->addLayout(buttons, 1, 6);
    grid->setColumnStretch(7, 1);
    layout->addLayout(grid);
}

// Grid clicks, current-row changes and double-clicks only read the model. Changes come only from
// activated, clicked and editingFinished of the editor controls, and each goes through editCommand
// or a core setter before the views are redrawn and a step is emitted.
void BdmvTab::connectEditors() {
    // Commands: user actions only, so showing a command never changes it.
    connect(sgCommands_, &QTableView::clicked, this, [this](const QModelIndex& at) {
        sgCommandsClick();
        emit commandClicked(at.row());
    });
    // Follows the current row for keyboard moves and for selectCommandRow as well, so the editor
    // always shows the row the grid marks as current.
    connect(sgCommands_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCommandInEditor(); });
    connect(sgCommands_, &QTableView::doubleClicked, this, [this] { commandsDoubleClick(); });
    // Resolves the selected object and command to a pointer inside disc_->movieObject through
    // commandAt. A negative selection becomes nullopt. If nothing resolves (no disc, or no object
    // or command selected), the change is dropped and no step is recorded. Otherwise the change
    // runs on the command in place, and afterCommandEdit repaints it, rebuilds the editor and
    // emits the step.
    auto editCommand = [this](auto&& change) {
        NavigationCommand* c = disc_ ? commandAt(disc_->movieObject, selectedObject() < 0 ? std::nullopt : std::optional<std::size_t>(selectedObject()),
                                                 selectedCommand() < 0 ? std::nullopt : std::optional<std::size_t>(selectedCommand()))
                                     : nullptr;
        if (!c) return;
        change(*c);
        afterCommandEdit(selectedCommand());
    };
    // Each command control passes its raw index or checked state to a core operation that rewrites
    // the command. The editor is then rebuilt from the result, so dependent lists such as
    // sub-groups and options follow the new group.
    connect(cbCmdGrp_, &QComboBox::activated, this, [=, this](int i) { editCommand([i](NavigationCommand& c) { chooseGroup(c, static_cast<unsigned>(i)); }); });
    connect(cbCmdSGrp_, &QComboBox::activated, this, [=, this](int i) { editCommand([i](NavigationCommand& c) { chooseSubGroup(c, static_cast<unsigned>(i)); }); });
    connect(cbCmd_, &QComboBox::activated, this, [=, this](int i) { editCommand([i](NavigationCommand& c) { chooseOption(c, static_cast<unsigned>(i)); }); });
    connect(cbOP1on_, &QCheckBox::clicked, this, [=, this](bool on) { editCommand([on](NavigationCommand& c) { switchOperand(c, Operand::Destination, on); }); });
    connect(cbOP2on_, &QCheckBox::clicked, this, [=, this](bool on) { editCommand([on](NavigationCommand& c) { switchOperand(c, Operand::Source, on); }); });
    connect(cbOP1_, &QComboBox::activated, this, [=, this](int i) {
        editCommand([i](NavigationCommand& c) { chooseOperandType(c, Operand::Destination, static_cast<OperandType>(i)); });
    });
    connect(cbOp2_, &QComboBox::activated, this, [=, this](int i) {
        editCommand([i](NavigationCommand& c) { chooseOperandType(c, Operand::Source, static_cast<OperandType>(i)); });
    });
    // The edit is committed only when the user changed the text. Clearing the modified flag means
    // that a second editingFinished for the same text (Enter, then focus leaving) records nothing.
    // The text is parsed by operandValueFromText, and the type comes from the type combo, with an
    // index of -1 on an empty combo clamped to 0.
    auto valueLeft = [=, this](QLineEdit* field, Operand operand, QComboBox* type) {
        connect(field, &QLineEdit::editingFinished, this, [=, this] {
            if (!field->isModified()) return;
            field->setModified(false);
            editCommand([=, this](NavigationCommand& c) {
                enterOperandValue(c, operand, operandValueFromText(field->text().toStdString()), static_cast<OperandType>(std::max(0, type->currentIndex())));
            });
        });
    };
    valueLeft(ieOp1_, Operand::Destination, cbOP1_);
    valueLeft(ieOp2_, Operand::Source, cbOp2_);
    // Uses the same commit rule as the value fields. The hex text goes through readHexLenient, and
    // enterWord then writes the whole opword, destination or source word of the command.
    auto wordLeft = [=, this](QLineEdit* field, CommandWord word) {
        connect(field, &QLineEdit::editingFinished, this, [=, this] {
            if (!field->isModified()) return;
            field->setModified(false);
            editCommand([=, this](NavigationCommand& c) { enterWord(c, word, readHexLenient(field->text().toStdString())); });
        });
    };
    wordLeft(heOCH_, CommandWord::Opword);
    wordLeft(heDEH_, CommandWord::Destination);
    wordLeft(heSOH_, CommandWord::Source);
    // Enter in a word or value field returns to the grid, which stores the field.
    for (QLineEdit* e : {heOCH_, heDEH_, heSOH_, ieOp1_, ieOp2_}) {
        connect(e, &QLineEdit::returnPressed, this, [this] { sgCommands_->setFocus(); });
    }
    connect(bbNCins_, &QToolButton::clicked, this, &BdmvTab::insertCommandLine);
    connect(bbNCdel_, &QToolButton::clicked, this, &BdmvTab::deleteCommandLines);
    connect(bbSaveCommands_, &QPushButton::clicked, this, &BdmvTab::bbSaveCommandsClick);

    // Movie objects.
    connect(sgObject_, &QTableView::clicked, this, [this] { sgObjectClick(); });
    // Stores the combo index as one flag of the selected object. When setObjectFlag returns false,
    // nothing is redrawn and no step is recorded. Otherwise only that object's row is rebuilt,
    // because the flags change no other row. The step names the object by its zero-based index.
    auto flagEdit = [this](QComboBox* combo, ObjectFlag flag) {
        connect(combo, &QComboBox::activated, this, [=, this](int i) {
            const int o = selectedObject();
            if (!disc_ || o < 0 || !setObjectFlag(disc_->movieObject, static_cast<std::size_t>(o), flag, i)) return;
            objects_->setRow(o, objectRow(static_cast<std::size_t>(o), disc_->movieObject.objects.mobjs[static_cast<std::size_t>(o)]));
            emit modelsEdited(QStringLiteral("Change flags of movie object %1").arg(o), false);
        });
    };
    flagEdit(cbResume_, ObjectFlag::Resume);
    flagEdit(cbMenuCall_, ObjectFlag::MenuCall);
    flagEdit(cbTitleSearch_, ObjectFlag::TitleSearch);
    connect(bbObins_, &QToolButton::clicked, this, &BdmvTab::insertObject);
    connect(bbObdel_, &QToolButton::clicked, this, &BdmvTab::deleteObjects);

    // Titles.
    connect(sgTitles_, &QTableView::clicked, this, [this] { sgTitlesClick(); });
    // A double-click opens a BDJO only for a title that is not HDMV. The file is named by the file
    // combo's current text, not by the title's stored name.
    connect(sgTitles_, &QTableView::doubleClicked, this, [this] {
        const int t = selectedTitle();
        if (!disc_ || t < 0 || disc_->index.indexes.Titles[static_cast<std::size_t>(t)].isHdmv()) return;
        emit bdjoRequested(cbTitleFN_->currentText());
    });
    // Uses currentIndexChanged rather than activated, so a title number set from code
    // (sgTitlesClick, insertTitleLine) also refreshes the title editors. refreshAllTitleRows
    // blocks this signal while it refills the list.
    connect(cbTitleNo_, &QComboBox::currentIndexChanged, this, [this] { cbTitleNoChange(); });
    // Each title combo runs a core setter with the zero-based title and the combo index. Only a
    // true result redraws the row and the editors and records a step. The step text counts titles
    // from one: title index 2 is recorded as "Change title 3".
    auto titleEdit = [this](QComboBox* combo, auto&& change) {
        connect(combo, &QComboBox::activated, this, [=, this](int i) {
            const int t = selectedTitle();
            if (!disc_ || t < 0 || !change(disc_->index, static_cast<std::size_t>(t), i)) return;
            refreshTitleRow(t);
            cbTitleNoChange();
            emit modelsEdited(QStringLiteral("Change title %1").arg(t + 1), false);
        });
    };
    titleEdit(cbTitleOT_, [](TINDX& x, std::size_t t, int i) { return setTitleObjectType(x, t, i); });
    titleEdit(cbTitleAT_, [](TINDX& x, std::size_t t, int i) { return setTitleAccessType(x, t, i); });
    titleEdit(cbTitlePBT_, [](TINDX& x, std::size_t t, int i) { return setTitlePlaybackType(x, t, i); });
    // A negative index from an empty combo is rejected before the conversion to size_t, which
    // would otherwise turn -1 into a huge object id.
    titleEdit(cbTitleOID_, [](TINDX& x, std::size_t t, int i) { return i >= 0 && setTitleObjectId(x, t, static_cast<std::size_t>(i)); });
    // The file name comes from the combo's text; the index is ignored.
    titleEdit(cbTitleFN_, [this](TINDX& x, std::size_t t, int) { return setTitleFileName(x, t, cbTitleFN_->currentText().toStdString()); });
    connect(bbTiins_, &QToolButton::clicked, this, &BdmvTab::insertTitleLine);
    connect(bbTidel_, &QToolButton::clicked, this, &BdmvTab::deleteTitleLines);

    // First playback and top menu.
    connect(cbFPBon_, &QCheckBox::clicked, this, [this] { entrySwitched(0); });
    connect(cbTMon_, &QCheckBox::clicked, this, [this] { entrySwitched(1); });
    // Edits of First Playback and Top Menu do not check the setter's result. Once index.bdmv has
    // been read, both entries are always redrawn from the model by showEntries, the labels are
    // refreshed and a step is recorded.
    auto entryEdit = [this](QComboBox* combo, IndexEntry entry, auto&& change) {
        connect(combo, &QComboBox::activated, this, [=, this](int i) {
            if (!disc_ || !disc_->indexRead) return;
            change(disc_->index, entry, i);
            showEntries();
            refreshLabels();
            emit modelsEdited(entry == IndexEntry::FirstPlayback ? "Change First Play" : "Change Top Menu", false);
        });
    };
    // Maps -1 (no current item) to nullopt, so the entry's object is cleared instead of getting a
    // wrapped index.
    auto objectChoice = [](int i) { return i < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(i)); };
    entryEdit(cbFPBtype_, IndexEntry::FirstPlayback, [](TINDX& x, IndexEntry e, int i) { setEntryType(x, e, i); });
    entryEdit(cbTMtype_, IndexEntry::TopMenu, [](TINDX& x, IndexEntry e, int i) { setEntryType(x, e, i); });
    entryEdit(cbFPBTitlePBtype_, IndexEntry::FirstPlayback, [](TINDX& x, IndexEntry, int i) { setFirstPlaybackPlaybackType(x, i); });
    entryEdit(cbFPBObject_, IndexEntry::FirstPlayback, [=, this](TINDX& x, IndexEntry e, int i) { setEntryObject(x, e, objectChoice(i)); });
    entryEdit(cbTMObject_, IndexEntry::TopMenu, [=, this](TINDX& x, IndexEntry e, int i) { setEntryObject(x, e, objectChoice(i)); });
    // Picking an object of an HDMV entry shows that object.
    for (QComboBox* c : {cbFPBObject_, cbTMObject_}) {
        // Qt calls slots in connection order, and these are connected after entryEdit, so the
        // entry already stores the object when selectObject shows it.
        connect(c, &QComboBox::activated, this, [this](int i) {
            if (i >= 0) selectObject(i);
        });
    }

    // The event filter handles the grid keys. addGridActions lists the same operations with the
    // key texts that eventFilter handles.
    for (QTableView* g : {sgCommands_, sgObject_, sgTitles_}) g->installEventFilter(this);
    addGridActions(sgCommands_, {{"Insert command", "Ins", [this] { insertCommandLine(); }},
                                 {"Delete commands", "Del", [this] { deleteCommandLines(); }},
                                 {"Make NOP", "Shift+N", [this] { makeSelectedNop(); }},
                                 {"Select all", "Ctrl+A", [this] { sgCommands_->selectAll(); }}});
    addGridActions(sgObject_, {{"Insert movie object", "Ins", [this] { insertObject(); }},
                               {"Delete movie objects", "Del", [this] { deleteObjects(); }}});
    addGridActions(sgTitles_, {{"Insert title", "Ins", [this] { insertTitleLine(); }},
                               {"Delete titles", "Del", [this] { deleteTitleLines(); }}});
}

// makeNop returns the row to select next, or nothing when no change was made; in that case nothing
// is redrawn or recorded. The command count stays the same, so only row r is repainted before the
// selection moves. The step uses zero-based command and object numbers.
void BdmvTab::makeSelectedNop() {
    const int o = selectedObject(), r = selectedCommand();
    if (!disc_ || o < 0 || r < 0) return;
    if (const auto next = makeNop(disc_->movieObject, static_cast<std::size_t>(o), static_cast<std::size_t>(r))) {
        refreshCommandRow(r);
        selectCommandRow(static_cast<int>(*next));
        showCommandInEditor();
        emit modelsEdited(QStringLiteral("Make command %1 of movie object %2 a NOP").arg(r).arg(o), false);
    }
}

// Returns -1 while the command model is reset, that is, when no object or no command is shown.
// Otherwise it prefers the current index and falls back to the first entry of selectedRows, which
// is in selection order and is not necessarily the lowest row.
int BdmvTab::selectedCommand() const {
    if (commands_->isReset()) return -1;
    const auto current = sgCommands_->currentIndex();
    if (current.isValid()) return current.row();
    const auto rows = sgCommands_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Returns the lowest and highest selected rows, so a selection of rows 2 and 5 gives {2, 5} and
// the rows in between are treated as selected. With no selection it uses the current row as a
// one-row range, or {-1, -1} when there is none.
std::pair<int, int> BdmvTab::selectedRange(QTableView* grid) const {
    const auto rows = grid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        const int r = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
        return {r, r};
    }
    int first = rows.first().row(), last = first;
    for (const auto& r : rows) {
        first = std::min(first, r.row());
        last = std::max(last, r.row());
    }
    return {first, last};
}

void BdmvTab::sgCommandsClick() { showCommandInEditor(); }

// With no command to show, every editor control is disabled and the old texts stay, and the grid
// tooltip falls back to the general hint. Otherwise showCommand computes the whole view. The group
// is set with signals blocked, and the sub-group and option lists are rebuilt because their items
// depend on the group. The operand widgets, including the raw destination and source words, are
// enabled only when their operand is present.
void BdmvTab::showCommandInEditor() {
    const auto* program = selectedCommands();
    const int r = selectedCommand();
    const bool have = program && r >= 0 && r < static_cast<int>(program->size());
    for (QWidget* w : std::initializer_list<QWidget*>{heOCH_, cbCmdGrp_, cbCmdSGrp_, cbCmd_, cbOP1on_, cbOP2on_}) w->setEnabled(have);
    if (!have) {
        for (QWidget* w : std::initializer_list<QWidget*>{heDEH_, heSOH_, cbOP1_, cbOp2_, ieOp1_, ieOp2_}) w->setEnabled(false);
        sgCommands_->setToolTip(q(kCommandGridHint));
        return;
    }
    const CommandEditorView v = showCommand((*program)[static_cast<std::size_t>(r)]);
    heOCH_->setText(hex8(v.opword));
    heDEH_->setText(hex8(v.destination));
    heSOH_->setText(hex8(v.source));
    {
        const QSignalBlocker b(cbCmdGrp_);
        selectIndex(cbCmdGrp_, v.groupIndex);
    }
    fillItems(cbCmdSGrp_, v.subGroupItems, v.subGroupIndex);
    fillItems(cbCmd_, v.optionItems, v.optionIndex);
    cbOP1on_->setChecked(v.operand1On);
    cbOP2on_->setChecked(v.operand2On);
    for (QWidget* w : std::initializer_list<QWidget*>{cbOP1_, ieOp1_, heDEH_}) w->setEnabled(v.operand1On);
    for (QWidget* w : std::initializer_list<QWidget*>{cbOp2_, ieOp2_, heSOH_}) w->setEnabled(v.operand2On);
    selectIndex(cbOP1_, static_cast<int>(v.operand1Type));
    selectIndex(cbOp2_, static_cast<int>(v.operand2Type));
    // The values are shown in decimal through QString::number; the hex form of the same words is
    // in heDEH_ and heSOH_.
    ieOp1_->setText(QString::number(v.operand1Value));
    ieOp2_->setText(QString::number(v.operand2Value));
    sgCommands_->setToolTip(q(v.gridHint));
}

void BdmvTab::refreshCommandRow(int row) { commands_->refreshRow(row); }

// Repaints the edited row, rebuilds the editor from the changed command, then records the step
// with zero-based command and object numbers.
void BdmvTab::afterCommandEdit(int row) {
    refreshCommandRow(row);
    showCommandInEditor();
    // The annotation of a forbidden or invalid command is part of the row: repaint it.
    sgCommands_->viewport()->update();
    emit modelsEdited(QStringLiteral("Change command %1 of movie object %2").arg(row).arg(selectedObject()), false);
}

// Rebinds the command model to the object's vector after every insert or delete, because the model
// keeps a pointer to that vector. The requested row is clamped into range: selectRow 7 in an
// object with 5 commands selects row 4. An empty program resets the grid instead. The object's
// row, the Save button, the editor and the objectShown signal are all updated from the result.
void BdmvTab::reloadCommands(int selectRow) {
    const int o = selectedObject();
    if (!disc_ || o < 0) return;
    const Tmobject& obj = disc_->movieObject.objects.mobjs[static_cast<std::size_t>(o)];
    if (obj.navigation_commands.empty()) {
        commands_->reset();
        setGridEnabled(sgCommands_, false);
    } else {
        commands_->setCommands(&obj.navigation_commands);
        setGridEnabled(sgCommands_, true);
        selectCommandRow(std::clamp(selectRow, 0, static_cast<int>(obj.navigation_commands.size()) - 1));
    }
    objects_->setRow(o, objectRow(static_cast<std::size_t>(o), obj));
    bbSaveCommands_->setEnabled(!obj.navigation_commands.empty());
    showCommandInEditor();
    emit objectShown(o, !obj.navigation_commands.empty());
}

// The new line goes after the last row of the selected range. With no selection or an empty grid,
// nullopt lets insertCommand choose the position. edit->selectRow is the row that reloadCommands
// selects, and the step message uses the same number.
void BdmvTab::insertCommandLine() {
    const int o = selectedObject();
    if (!disc_ || o < 0) return;
    const auto [first, last] = selectedRange(sgCommands_);
    (void)first;
    const auto edit = insertCommand(disc_->movieObject, static_cast<std::size_t>(o),
                                    commands_->isReset() || last < 0 ? std::nullopt : std::optional<std::size_t>(last));
    if (!edit) return;
    reloadCommands(static_cast<int>(edit->selectRow));
    emit modelsEdited(QStringLiteral("Insert command %1 in movie object %2").arg(edit->selectRow).arg(o), false);
}

// Deletes the whole span from first to last, including unselected rows inside a scattered
// selection. Nothing happens when no row is selected or the grid is reset.
void BdmvTab::deleteCommandLines() {
    const int o = selectedObject();
    if (!disc_ || o < 0 || commands_->isReset()) return;
    const auto [first, last] = selectedRange(sgCommands_);
    if (first < 0) return;
    const auto edit = deleteCommands(disc_->movieObject, static_cast<std::size_t>(o), static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    if (!edit) return;
    reloadCommands(static_cast<int>(edit->selectRow));
    emit modelsEdited(QStringLiteral("Delete %1 of movie object %2").arg(rangeText("command", first, last)).arg(o), false);
}

// Follows the target of the command under the cursor, choosing the action by its exact opword.
// Commands with other opwords are ignored.
void BdmvTab::commandsDoubleClick() {
    const auto* program = selectedCommands();
    const int r = selectedCommand();
    if (!program || r < 0 || r >= static_cast<int>(program->size())) return;
    const NavigationCommand& c = (*program)[static_cast<std::size_t>(r)];
    const std::uint32_t d = c.destination;
    // The number is zero-padded to five places by zeroPad and passed on with a PlayItem row, or -1
    // for none.
    auto playList = [this](std::uint32_t number, int playItem) { emit playListRequested(q(zeroPad(number, 5)), playItem); };
    switch (c.opword) {
        case kGotoImmediateOpword:
            // Jumps only to a row that exists in the same program. The editor is refreshed either
            // way.
            if (d < program->size()) selectCommandRow(static_cast<int>(d));
            showCommandInEditor();
            break;
        case 0x21810000:
        case 0x21830000:
            // The destination is taken as a one-based title number: d = 3 selects title row 2.
            // sgTitlesClick may then show that title's movie object, and its first command is
            // selected.
            if (d > 0 && d < 1000 && disc_ && d <= disc_->index.indexes.Titles.size()) {
                sgTitles_->selectRow(static_cast<int>(d) - 1);
                sgTitlesClick();
                selectCommandRow(0);
            }
            break;
        case 0x22000000:
            // A register PlayList number is known when the line before moved an immediate into that register.
            if (r > 0 && (*program)[static_cast<std::size_t>(r - 1)].opword == 0x50400001 &&
                (*program)[static_cast<std::size_t>(r - 1)].destination == d) {
                playList((*program)[static_cast<std::size_t>(r - 1)].source, -1);
            }
            break;
        case 0x22800000:
        case 0x42810000:
        case 0x42820000:
        case 0x42C20000:
            // The destination itself is taken as the PlayList number.
            playList(d, -1);
            break;
        case 0x42C10000:
            // The source word is passed on as the PlayItem row.
            playList(d, static_cast<int>(c.source));
            break;
        case 0x51400003:
        case 0x51800003:
        case 0x51C00003:
            // The whole command is forwarded, so the Menu tab reads the page or button from its
            // operands.
            emit buttonPageRequested(c);
            break;
        default:
            break;
    }
}

// Rebuilds the whole grid when the row count no longer matches the object list (after an insert or
// delete). Otherwise it re-renders only the rows from `from` on, the ones whose numbering or
// contents may have moved. An empty list resets the grid and disables it.
void BdmvTab::refreshObjectRows(int from) {
    if (!disc_) return;
    const auto& mobjs = disc_->movieObject.objects.mobjs;
    if (mobjs.empty()) {
        objects_->reset();
        setGridEnabled(sgObject_, false);
        return;
    }
    if (objects_->isReset() || objects_->rowCount() != static_cast<int>(mobjs.size())) {
        objects_->setRows(objectGrid(disc_->movieObject).rows);
        setGridEnabled(sgObject_, true);
        return;
    }
    for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < mobjs.size(); ++i) objects_->setRow(static_cast<int>(i), objectRow(i, mobjs[i]));
}

// Requires MovieObject.bdmv to have been read. The object goes after the last selected row, or
// where insertMovieObject chooses when nothing is selected. There is now at least one object, so
// the flag combos are enabled.
void BdmvTab::insertObject() {
    if (!disc_ || !disc_->movieObjectRead) return;
    const auto [first, last] = selectedRange(sgObject_);
    (void)first;
    const auto at = insertMovieObject(disc_->movieObject, objects_->isReset() || last < 0 ? std::nullopt : std::optional<std::size_t>(last));
    if (!at) return;
    refreshObjectRows(static_cast<int>(*at));
    for (QWidget* w : std::initializer_list<QWidget*>{cbResume_, cbMenuCall_, cbTitleSearch_}) w->setEnabled(true);
    // The object list may have moved in memory: the command grid takes the selected object afresh.
    selectObject(static_cast<int>(*at));
    refreshLabels();
    emit modelsEdited(QStringLiteral("Insert movie object %1").arg(*at), false);
}

// deleteMovieObjects also receives the index, because titles can refer to the deleted objects. Its
// titleCells give new text for column 4 of the affected title rows. When no object is left, the
// flags and the command grid are disabled. Otherwise the object suggested by the deletion is
// shown.
void BdmvTab::deleteObjects() {
    if (!disc_ || !disc_->movieObjectRead || objects_->isReset()) {
        refreshLabels();
        return;
    }
    const auto [first, last] = selectedRange(sgObject_);
    if (first < 0) return;
    const auto deletion = deleteMovieObjects(disc_->movieObject, disc_->index, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    if (!deletion) return;
    refreshObjectRows(static_cast<int>(deletion->firstRenumberedRow));
    for (const auto& cell : deletion->titleCells) {
        auto row = titleRow(disc_->index.indexes.Titles[cell.title]);
        // Column 4 takes the text reported by the deletion, replacing what titleRow rendered for
        // that cell.
        row[4] = cell.text;
        titles_->setRow(static_cast<int>(cell.title), row);
    }
    if (disc_->movieObject.objects.mobjs.empty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{cbResume_, cbMenuCall_, cbTitleSearch_}) w->setEnabled(false);
        commands_->reset();
        setGridEnabled(sgCommands_, false);
    } else if (deletion->selectRow) {
        selectObject(static_cast<int>(*deletion->selectRow));
    }
    refreshLabels();
    logObjectDeletion(log_, *deletion);
    emit modelsEdited("Delete " + rangeText("movie object", first, last), false);
}

// Out-of-range title numbers, including -1, are ignored.
void BdmvTab::refreshTitleRow(int title) {
    if (!disc_ || title < 0 || title >= static_cast<int>(disc_->index.indexes.Titles.size())) return;
    titles_->setRow(title, titleRow(disc_->index.indexes.Titles[static_cast<std::size_t>(title)]));
}

// The title-number combo is refilled with 1 to N while its signals are blocked, keeping the
// previous index. This refill must not start cbTitleNoChange against a grid that is not rebuilt
// yet. The grid itself is rebuilt fully when the count changed, otherwise from `from` on.
void BdmvTab::refreshAllTitleRows(int from) {
    if (!disc_) return;
    const auto& titles = disc_->index.indexes.Titles;
    {
        const QSignalBlocker block(cbTitleNo_);
        const int keep = cbTitleNo_->currentIndex();
        cbTitleNo_->clear();
        for (std::size_t i = 0; i < titles.size(); ++i) cbTitleNo_->addItem(QString::number(i + 1));
        selectIndex(cbTitleNo_, keep);
    }
    if (titles.empty()) {
        titles_->reset();
        setGridEnabled(sgTitles_, false);
        for (QWidget* w : std::initializer_list<QWidget*>{cbTitleNo_, cbTitleOT_, cbTitleOID_, cbTitleAT_, cbTitlePBT_, cbTitleFN_}) w->setEnabled(false);
        return;
    }
    if (titles_->isReset() || titles_->rowCount() != static_cast<int>(titles.size())) {
        titles_->setRows(titleGrid(disc_->index).rows);
        setGridEnabled(sgTitles_, true);
        return;
    }
    for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < titles.size(); ++i) refreshTitleRow(static_cast<int>(i));
}

// Requires index.bdmv to have been read. Setting the number combo to the new title fires
// cbTitleNoChange through currentIndexChanged, which then enables and fills the object id and file
// combos as that title needs. The object-type combo is enabled only when BDJO files exist. The
// step counts titles from one.
void BdmvTab::insertTitleLine() {
    if (!disc_ || !disc_->indexRead) return;
    const auto [first, last] = selectedRange(sgTitles_);
    (void)first;
    const auto at = insertTitle(disc_->index, titles_->isReset() || last < 0 ? std::nullopt : std::optional<std::size_t>(last));
    if (!at) return;
    refreshAllTitleRows(static_cast<int>(*at));
    for (QWidget* w : std::initializer_list<QWidget*>{cbTitleNo_, cbTitleAT_, cbTitlePBT_}) w->setEnabled(true);
    cbTitleOT_->setEnabled(disc_->bdjoFolder && !disc_->bdjoFiles.empty());
    sgTitles_->selectRow(static_cast<int>(*at));
    cbTitleNo_->setCurrentIndex(static_cast<int>(*at));
    refreshLabels();
    emit modelsEdited(QStringLiteral("Insert title %1").arg(*at + 1), false);
}

// Rows first to last are deleted, and the step text names them from one: rows 0 to 1 are reported
// as titles 1 to 2 through rangeText. The row suggested by the deletion is then selected and shown
// like a click.
void BdmvTab::deleteTitleLines() {
    if (!disc_ || !disc_->indexRead || titles_->isReset()) {
        refreshLabels();
        return;
    }
    const auto [first, last] = selectedRange(sgTitles_);
    if (first < 0) return;
    const auto deletion = deleteTitles(disc_->index, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    if (!deletion) return;
    refreshAllTitleRows(static_cast<int>(deletion->firstRenumberedRow));
    if (deletion->selectRow) {
        sgTitles_->selectRow(static_cast<int>(*deletion->selectRow));
        sgTitlesClick();
    }
    refreshLabels();
    emit modelsEdited("Delete " + rangeText("title", first + 1, last + 1), false);
}

// Uses row 0 when the grid has no current index. cbTitleNoChange is also called directly, because
// setting an unchanged index emits no signal. The title's movie object is shown when objectOfTitle
// finds one. Focus returns to the grid only while the tab is visible.
void BdmvTab::sgTitlesClick() {
    if (!disc_ || titles_->isReset()) return;
    const auto current = sgTitles_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    cbTitleNo_->setCurrentIndex(row);
    cbTitleNoChange();
    if (const auto object = objectOfTitle(disc_->index, disc_->movieObject, static_cast<std::size_t>(row))) {
        selectObject(static_cast<int>(*object));
    }
    if (isVisible()) sgTitles_->setFocus();
}

// When MovieObject.bdmv was not read, showTitle is told there are 0 objects. The file combo is
// matched by text after a Latin-1 to UTF-8 conversion, and a name missing from the list gives
// findText -1, which clears the selection. The final selectRow keeps the grid on the chosen title
// when the change came from the combo.
void BdmvTab::cbTitleNoChange() {
    if (!disc_ || titles_->isReset()) return;
    const int i = cbTitleNo_->currentIndex();
    const std::size_t objects = disc_->movieObjectRead ? disc_->movieObject.objects.mobjs.size() : 0;
    const auto view = i < 0 ? std::nullopt : showTitle(disc_->index, static_cast<std::size_t>(i), objects);
    if (!view) return;
    selectIndex(cbTitleOT_, view->objectTypeIndex);
    selectIndex(cbTitleAT_, view->accessTypeIndex);
    selectIndex(cbTitlePBT_, view->playbackTypeIndex);
    cbTitleOID_->setEnabled(view->objectIdEnabled);
    if (view->objectIdEnabled) selectIndex(cbTitleOID_, view->objectIdIndex);
    cbTitleFN_->setEnabled(view->fileNameEnabled);
    if (view->fileNameEnabled) {
        const auto& t = disc_->index.indexes.Titles[static_cast<std::size_t>(i)];
        cbTitleFN_->setCurrentIndex(cbTitleFN_->findText(q(latin1ToUtf8(t.bdjo_file_name))));
    }
    if (sgTitles_->currentIndex().row() != i) sgTitles_->selectRow(i);
}

// Both entries share one loop through this table; Top Menu has no playback-type combo, so that
// pointer is null. The type combo stays enabled while the entry is on if BDJO files exist or the
// entry's type index is 1. The object and file lists follow the flags computed by showEntry.
void BdmvTab::showEntries() {
    if (!disc_ || !disc_->indexRead) return;
    const std::size_t objects = disc_->movieObjectRead ? disc_->movieObject.objects.mobjs.size() : 0;
    const bool bdjFiles = disc_->bdjoFolder && !disc_->bdjoFiles.empty();
    struct Controls {
        IndexEntry entry;
        QCheckBox* on;
        QComboBox* type;
        QComboBox* playback;
        QComboBox* object;
        QComboBox* file;
    };
    for (const Controls& c : {Controls{IndexEntry::FirstPlayback, cbFPBon_, cbFPBtype_, cbFPBTitlePBtype_, cbFPBObject_, cbFPBFile_},
                              Controls{IndexEntry::TopMenu, cbTMon_, cbTMtype_, nullptr, cbTMObject_, cbTMFile_}}) {
        const EntryEditorView v = showEntry(disc_->index, c.entry, objects);
        c.on->setChecked(v.on);
        selectIndex(c.type, v.typeIndex);
        c.type->setEnabled(v.on && (bdjFiles || v.typeIndex == 1));
        if (c.playback) {
            selectIndex(c.playback, v.playbackTypeIndex);
            c.playback->setEnabled(v.on);
        }
        selectIndex(c.object, v.objectIndex);
        c.object->setEnabled(v.objectListEnabled);
        c.file->setEnabled(v.fileListEnabled);
        if (!v.fileName.empty()) c.file->setCurrentIndex(c.file->findText(q(v.fileName)));
    }
}

// Passes the type and object the combos currently show to switchEntry, so switching an entry on
// starts from them. An empty type combo counts as index 0, and an empty object combo as no object.
void BdmvTab::entrySwitched(int which) {
    if (!disc_ || !disc_->indexRead) return;
    const IndexEntry entry = which == 0 ? IndexEntry::FirstPlayback : IndexEntry::TopMenu;
    QCheckBox* on = which == 0 ? cbFPBon_ : cbTMon_;
    QComboBox* type = which == 0 ? cbFPBtype_ : cbTMtype_;
    QComboBox* object = which == 0 ? cbFPBObject_ : cbTMObject_;
    const int objectIndex = object->currentIndex();
    switchEntry(disc_->index, entry, on->isChecked(), std::max(0, type->currentIndex()),
                objectIndex < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(objectIndex)));
    showEntries();
    refreshLabels();
    emit modelsEdited(which == 0 ? "Change First Play" : "Change Top Menu", false);
}

// When the options report format 1, Binary is listed first and "bin" is the default suffix.
// Changing the filter in the dialog swaps the suffix. The format written follows the filter chosen
// at OK, and the chosen folder is remembered for the next program-list dialog.
void BdmvTab::bbSaveCommandsClick() {
    const int o = selectedObject();
    if (!disc_ || o < 0) return;
    const bool binaryFirst = programFormat_ && programFormat_() == 1;
    const QString list = "List (*.lst)", binary = "Binary (*.bin)";
    QString filter = binaryFirst ? binary : list;
    QFileDialog dialog(this, q(kProgramListDialogTitle), dialogStartFolder(this, kProgramLists, workDir_ ? workDir_() : QString()),
                       binaryFirst ? binary + ";;" + list : list + ";;" + binary);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(binaryFirst ? "bin" : "lst");
    dialog.selectFile(q(proposedProgramListName(static_cast<std::size_t>(o))));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) { dialog.setDefaultSuffix(f.contains("bin") ? "bin" : "lst"); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    rememberDialogFolder(this, kProgramLists, dialog.selectedFiles().front());
    saveProgramList(dialog.selectedFiles().front(), dialog.selectedNameFilter() == binary);
    sgCommands_->setFocus();
}

// Writes only the selected object's commands in the chosen format. A failure shows the error's
// message and nothing is logged; success logs the file.
void BdmvTab::saveProgramList(const QString& file, bool binary) {
    const int o = selectedObject();
    if (!disc_ || o < 0) return;
    const auto saved = navelo::saveProgramList(file.toStdString(), disc_->movieObject.objects.mobjs[static_cast<std::size_t>(o)],
                                               binary ? ProgramFormat::Binary : ProgramFormat::List);
    if (!saved) {
        QMessageBox::critical(this, "Navelo", q(saved.error().message));
        return;
    }
    logWrittenFile(log_, file);
}

// Consumes handled keys by returning true, so the grid does not also act on them. Insert and
// Delete work in all three grids, while Ctrl+A and Shift+N work only in the command grid. Every
// other key and event goes on to QWidget.
bool BdmvTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    if (watched == sgCommands_) {
        if (key->key() == Qt::Key_Insert) {
            insertCommandLine();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteCommandLines();
            return true;
        }
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            sgCommands_->selectAll();
            return true;
        }
        if (key->key() == Qt::Key_N && shift) {
            makeSelectedNop();
            return true;
        }
    } else if (watched == sgTitles_) {
        if (key->key() == Qt::Key_Insert) {
            insertTitleLine();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteTitleLines();
            return true;
        }
    } else if (watched == sgObject_) {
        if (key->key() == Qt::Key_Insert) {
            insertObject();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteObjects();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace navelo::ui
