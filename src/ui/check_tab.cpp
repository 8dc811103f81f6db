/*
 * Shows disc-check findings in a table the user can sort and narrow by severity and by text. The
 * findings live in findings_, and setFindings turns each one into a row of a standard item model.
 * A FindingFilter proxy sits between that model and the table view. Each row's severity cell keeps
 * the finding's index, so a double click maps the proxy row back to the model and emits that
 * finding. The button only emits checkRequested; the owner runs the check, calls setRunning around
 * it and passes the result to setFindings.
 */
#include "ui/check_tab.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace navelo::ui {
namespace {

// Gives the order of the cells appended for each row in setFindings and of the header labels;
// ColumnCount sets the model's width.
enum Column { ColSeverity, ColFile, ColWhere, ColMessage, ColRule, ColumnCount };
// The row's index into the findings, kept on the severity cell.
constexpr int kFindingRole = Qt::UserRole + 1;
// Sorting by severity puts errors first, not in alphabetical order.
constexpr int kSeverityRankRole = Qt::UserRole + 2;


// Filters on the severity chosen and on a text found in any column.
class FindingFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Takes a Severity value as an int, or -1 for all; invalidateFilter makes the proxy run
    // filterAcceptsRow again over every row.
    void setSeverity(int severity) {
        severity_ = severity;
        invalidateFilter();
    }

protected:
    // A row shows only if its rank matches the chosen severity and the base class also accepts it.
    // The base class tests the fixed filter text against every column, since the key column is -1.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (severity_ >= 0) {
            const auto rank = sourceModel()->index(row, ColSeverity, parent).data(kSeverityRankRole).toInt();
            if (rank != severity_) return false;
        }
        return QSortFilterProxyModel::filterAcceptsRow(row, parent);
    }

private:
    int severity_ = -1;  // all
};

}  // namespace

CheckTab::CheckTab(QWidget* parent) : QWidget(parent) {
    setObjectName("tsCheck");
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    bCheck_ = new QPushButton("Check disc");
    bCheck_->setObjectName("bCheckDisc");
    bCheck_->setToolTip("Check the whole disc for broken references and bad files (F7)");
    cbStreams_ = new QCheckBox("Stream files too");
    cbStreams_->setObjectName("cbCheckStreams");
    cbStreams_->setToolTip("Read every stream file once: PIDs against the clip, sync bytes, continuity, IG menus");
    cbSeverity_ = new QComboBox;
    cbSeverity_->setObjectName("cbCheckSeverity");
    cbSeverity_->setToolTip("Show the findings of this severity only");
    cbSeverity_->addItems({"All", "Errors", "Warnings", "Info"});
    edFilter_ = new QLineEdit;
    edFilter_->setObjectName("edCheckFilter");
    edFilter_->setToolTip("Show the findings whose text holds this");
    edFilter_->setPlaceholderText("Filter");
    edFilter_->setClearButtonEnabled(true);
    summary_ = new QLabel;
    summary_->setObjectName("lbCheckSummary");
    row->addWidget(bCheck_);
    row->addWidget(cbStreams_);
    row->addSpacing(16);
    row->addWidget(new QLabel("Show"));
    row->addWidget(cbSeverity_);
    row->addWidget(edFilter_, 1);
    row->addWidget(summary_);
    v->addLayout(row);

    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels({"Severity", "File", "Where", "Message", "Rule"});
    auto* filter = new FindingFilter(this);
    proxy_ = filter;
    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Every column sorts on the rank role; the severity cell holds the enum value there, and the
    // other cells hold their own text.
    proxy_->setSortRole(kSeverityRankRole);
    table_ = new QTableView;
    table_->setObjectName("sgFindings");
    table_->setModel(proxy_);
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setSectionResizeMode(ColMessage, QHeaderView::Stretch);
    table_->setToolTip("Double-click a finding to open its place");
    v->addWidget(table_, 1);

    connect(bCheck_, &QPushButton::clicked, this, &CheckTab::checkRequested);
    // The index minus one maps All to -1 and the rest to Severity values, so the items must follow
    // the enum's order: Warnings, at index 2, keeps rows whose rank is 1.
    connect(cbSeverity_, &QComboBox::currentIndexChanged, this, [filter](int index) { filter->setSeverity(index - 1); });
    connect(edFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->setFilterFixedString(text);
    });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The view's index is a proxy row, which differs from the model row once the table is
        // sorted or filtered.
        const QModelIndex source = proxy_->mapToSource(index);
        const int at = model_->index(source.row(), ColSeverity).data(kFindingRole).toInt();
        // The bounds check skips an index outside findings_ instead of reading past its end.
        if (at >= 0 && at < static_cast<int>(findings_.size())) emit findingActivated(findings_[static_cast<std::size_t>(at)]);
    });
}

void CheckTab::setFindings(Findings findings) {
    findings_ = std::move(findings);
    model_->removeRows(0, model_->rowCount());
    // Sorting is off while rows are added, so the proxy does not sort again after each append.
    table_->setSortingEnabled(false);
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        const Finding& f = findings_[i];
        QList<QStandardItem*> cells;
        auto* severity = new QStandardItem(q(severityName(f.severity)));
        severity->setData(static_cast<int>(i), kFindingRole);
        severity->setData(static_cast<int>(f.severity), kSeverityRankRole);
        if (f.severity == Severity::Error) severity->setForeground(QColor(192, 0, 0));
        else if (f.severity == Severity::Warning) severity->setForeground(QColor(176, 112, 0));
        cells << severity << new QStandardItem(q(f.file)) << new QStandardItem(q(f.where))
              << new QStandardItem(q(f.message)) << new QStandardItem(q(f.rule));
        // Other columns sort by their text; the rank role of each is its text too.
        for (int c = 1; c < ColumnCount; ++c) cells[c]->setData(cells[c]->text(), kSeverityRankRole);
        model_->appendRow(cells);
    }
    table_->setSortingEnabled(true);
    // Column -1 drops any column sort and shows the rows in the order findings_ holds them.
    table_->sortByColumn(-1, Qt::AscendingOrder);  // rule order, as found
    table_->resizeColumnToContents(ColSeverity);
    table_->resizeColumnToContents(ColFile);
    table_->resizeColumnToContents(ColWhere);
    table_->resizeColumnToContents(ColRule);
    summary_->setText(q(findingSummary(findings_)));
}

// The severity choice and the filter text are kept, so they still apply to the next findings.
void CheckTab::clearFindings() {
    findings_.clear();
    model_->removeRows(0, model_->rowCount());
    summary_->clear();
}

// Only the button is disabled; the other controls stay usable during a check.
void CheckTab::setRunning(bool running) { bCheck_->setEnabled(!running); }

bool CheckTab::streamsWanted() const { return cbStreams_->isChecked(); }

}  // namespace navelo::ui
