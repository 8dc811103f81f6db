/*
 * Builds the tabs' Qt controls in one way: grids that are read-only, select whole rows and start
 * disabled, content-sized combo boxes, the edit-mode popup, the ExtensionData caption and button,
 * and the context menu that mirrors a grid's keys. makeGrid sets the row height and tooltip that
 * keepRowsVisible and addGridActions later read, so those two run after it.
 */
#include "ui/widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <QHeaderView>

namespace navelo::ui {

// A null hint leaves the tooltip empty; addGridActions appends to whatever tooltip is there.
QTableView* makeGrid(const char* name, const char* hint, QAbstractItemModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    if (hint) grid->setToolTip(hint);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setAlternatingRowColors(false);
    grid->verticalHeader()->hide();
    // Fixed row heights keep grids of tens of thousands of rows fast.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the font height plus 4 pixels; keepRowsVisible reads this default size, so
    // the two stay in step.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The grid stays disabled until setGridEnabled is called, for example once data has loaded.
    grid->setEnabled(false);
    return grid;
}

QComboBox* makeCombo(const char* name, const char* hint, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    if (hint) combo->setToolTip(hint);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return combo;
}

// Out-of-range indices clear the selection: with 3 items, index 5 or -2 both become -1.
void selectIndex(QComboBox* combo, int index) { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); }

std::optional<bool> pickEditMode(QWidget* parent, QAbstractItemView* grid, const QPoint& at, bool editing) {
    QMenu menu(parent);
    // The group belongs to the menu and is destroyed with it; it is exclusive, so only one of the
    // two actions can be checked.
    auto* group = new QActionGroup(&menu);
    QAction* edit = menu.addAction("Edit mode");
    QAction* readOnly = menu.addAction("Read only");
    for (QAction* a : {edit, readOnly}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    (editing ? edit : readOnly)->setChecked(true);
    // exec blocks until the user picks an action or dismisses the menu; the point is mapped from
    // viewport coordinates to screen coordinates.
    QAction* picked = menu.exec(grid->viewport()->mapToGlobal(at));
    if (picked == edit) return true;
    if (picked == readOnly) return false;
    // A dismissed menu returns a null action, which is reported as no choice.
    return std::nullopt;
}

void setGridEnabled(QTableView* grid, bool enabled) { grid->setEnabled(enabled); }

ExtensionDataRow addExtensionDataRow(QBoxLayout* row, const char* captionName, const char* editName, const char* hint) {
    // The label and button have no parent until the layout adds them below, and that reparents
    // them to the row's widget.
    ExtensionDataRow r{new QLabel, new QPushButton("Edit")};
    r.caption->setObjectName(captionName);
    r.edit->setObjectName(editName);
    r.edit->setToolTip(hint);
    r.edit->setEnabled(false);
    row->addWidget(new QLabel("ExtensionData:"));
    row->addWidget(r.caption);
    row->addWidget(r.edit);
    return r;
}

void addGridActions(QAbstractItemView* grid, const std::vector<GridAction>& actions) {
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    QStringList keys;
    for (const GridAction& a : actions) {
        // The keys stay with the grid's own key handling; the menu shows them in its shortcut column.
        auto* action = new QAction(a.text + "\t" + a.keys, grid);
        // The lambda keeps its own copy of the callback, so the caller's vector may go out of
        // scope.
        QObject::connect(action, &QAction::triggered, grid, [run = a.run] { run(); });
        grid->addAction(action);
        keys << a.keys + ": " + a.text.toLower();
    }
    const QString hint = grid->toolTip();
    // Example: tooltip "Marks" with Ins and Del actions becomes "Marks\nIns: insert mark, Del:
    // delete mark (or right-click)"; each call appends another line.
    grid->setToolTip((hint.isEmpty() ? QString() : hint + "\n") + keys.join(", ") + " (or right-click)");
}

void keepRowsVisible(QTableView* grid, int rows) {
    // A hidden header adds no height.
    const int header = grid->horizontalHeader()->isVisible() ? grid->horizontalHeader()->sizeHint().height() : 0;
    // Example: a 24 px header, 5 rows of 20 px and a 1 px frame give 24 + 100 + 2 = 126 px.
    grid->setMinimumHeight(header + rows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
}

}  // namespace navelo::ui
