// The Check tab driven as a user would: F7 checks the loaded folder on the
// worker thread, the findings sort and filter, a double click opens the place.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "ui/bdmv_tab.h"
#include "ui/check_tab.h"
#include "ui/main_window.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

struct CheckedWindow {
    TempDir dir;
    std::unique_ptr<MainWindow> w;
    ui::CheckTab* tab = nullptr;

    CheckedWindow() {
        DiscLayout layout;
        // Object 0 jumps to object 9, which does not exist.
        layout.movieObject = movieObjectFile({{0, {{0x21800000, 9, 0}}}, {0, {{0x21800000, 0, 0}}}});
        const std::string folder = makeDisc(dir / "MOVIE", layout);
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(folder)},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
        tab = w->findChild<ui::CheckTab*>();
    }
    void check() {
        w->findChild<QAction*>("actCheckDisc")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w->findChild<QPushButton*>("bCheckDisc")->isEnabled(), 20000);
    }
    int rowOf(const std::string& rule) const {
        auto* model = tab->table()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 4).data().toString().toStdString() == rule) return r;
        }
        return -1;
    }
};

}  // namespace

TEST(CheckTab, CheckFindsFiltersAndOpensThePlace) {
    CheckedWindow c;
    ASSERT_NE(c.tab, nullptr);
    c.check();
    EXPECT_EQ(c.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Check));
    const Findings& findings = c.tab->findings();
    ASSERT_FALSE(findings.empty());
    auto* view = c.tab->table();
    EXPECT_EQ(view->model()->rowCount(), static_cast<int>(findings.size()));

    // The filter text looks in every column; the severity box keeps one kind.
    c.w->findChild<QLineEdit*>("edCheckFilter")->setText("object-target-missing");
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "object 0 command 0");
    c.w->findChild<QLineEdit*>("edCheckFilter")->clear();
    c.w->findChild<QComboBox*>("cbCheckSeverity")->setCurrentIndex(1);  // errors
    for (int r = 0; r < view->model()->rowCount(); ++r) EXPECT_EQ(view->model()->index(r, 0).data().toString(), "error");
    c.w->findChild<QComboBox*>("cbCheckSeverity")->setCurrentIndex(0);

    // Sorted by severity, errors come first whatever the rule order.
    view->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "error");

    // A double click on the broken jump opens its object and command.
    const int row = c.rowOf("object-target-missing");
    ASSERT_GE(row, 0);
    emit view->doubleClicked(view->model()->index(row, 3));
    EXPECT_EQ(c.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Bdmv));
    auto* bdmv = c.w->findChild<ui::BdmvTab*>();
    EXPECT_EQ(bdmv->selectedObject(), 0);
    EXPECT_EQ(bdmv->selectedCommand(), 0);
}

TEST(CheckTab, LoadingAnotherFolderClearsTheFindings) {
    CheckedWindow c;
    c.check();
    ASSERT_FALSE(c.tab->findings().empty());
    c.w->findChild<QPushButton*>("bReadBDMV")->click();
    EXPECT_TRUE(c.tab->findings().empty());
    EXPECT_EQ(c.tab->table()->model()->rowCount(), 0);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
