// The Menu tab driven as a user would: load the sample clip's menu from the
// CLIPINF tab, browse its grids and objects, draw its pages, edit a button
// command in place, follow SetButtonPage; refused and cancelled loads; the
// real menus of the corpus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "menu/page_composer.h"
#include "ui/clipinf_tab.h"
#include "ui/status_panels.h"
#include "ui/virtual_key.h"
#include "ui/log_view.h"
#include "ui/main_window.h"
#include "ui/menu_display_options.h"
#include "ui/menu_page_view.h"
#include "ui/execute_panel.h"
#include "ui/option_widgets.h"
#include "ui/register_panel.h"
#include "interpreter/engine.h"
#include <QMouseEvent>
#include <QWheelEvent>
#include <QRadioButton>
#include <functional>
#include <cmath>
#include "ui/menu_tab.h"
#include "ui/options_tab.h"
#include "ui/status_panels.h"
#include "support/test_paths.h"
#include "../clip/ts_builder.h"
#include "../menu/ig_fixture.h"

using namespace navelo;
using namespace navelo::test;
using navelo::ui::MainWindow;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

struct SampleWindow {
    TempDir dir;
    fs::path bdmv = kSample;
    std::unique_ptr<MainWindow> w;

    void copy() {
        fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
        bdmv = dir / "BDMV";
    }
    void open() {
        w = std::make_unique<MainWindow>(QStringList{QString::fromStdString(bdmv.string() + "/")},
                                         std::make_unique<QSettings>(QString::fromStdString((dir / "navelo.ini").string()),
                                                                     QSettings::IniFormat));
        w->startUp();
        // The menu clip, the one with pictures, sound and a menu, is the one these tests look at.
        w->clipinfTab()->selectClip("00006");
    }
    template <typename T>
    T* find(const char* name) const {
        T* widget = w->findChild<T*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QStringList logLines() const {
        QStringList out;
        for (int i = 0; i < w->logView()->lineCount(); ++i) out << w->logView()->document()->findBlockByNumber(i).text();
        return out;
    }
    void clickProgramRow(int row, bool twice = false) {
        auto* grid = find<QTableView>("sgCI");
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    bool waitForOperation() {
        return QTest::qWaitFor([this] { return !w->longOperationRunning(); }, 60000);
    }
    ui::MenuTab* menu() const { return w->menuTab(); }
    QString cell(QTableWidget* g, int row, int column) const {
        auto* item = g->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST(MenuTab, LoadsTheSampleMenuFromTheClipinfTab) {
    SampleWindow s;
    s.open();
    s.w->showTab(ui::Tab::Clipinf);
    auto* load = s.find<QPushButton>("bLoadToMenu");
    EXPECT_EQ(load->toolTip(), "Load to Menu");
    s.clickProgramRow(0);
    EXPECT_FALSE(load->isEnabled());
    s.clickProgramRow(3);
    ASSERT_TRUE(load->isEnabled());
    QTest::mouseClick(load, Qt::LeftButton);
    ASSERT_TRUE(s.waitForOperation());
    EXPECT_EQ(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Menu));
    ASSERT_TRUE(s.menu()->hasMenu());
    const QStringList lines = s.logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("00006.m2ts loaded. (00:00:0"); }))
        << lines.join("\n").toStdString();
    EXPECT_EQ(s.find<QLabel>("lInfo")->text(), "1920x1080 @ 23.976, 2 pages");
    auto* pages = s.find<QComboBox>("cbPage");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(s.find<QComboBox>("cbObject")->count(), 11);
    EXPECT_EQ(s.find<QComboBox>("cbObject")->toolTip(), "11 objects");
    EXPECT_EQ(s.find<QComboBox>("cbPalette")->toolTip(), "2 palettes");

    // The BOG grid, transposed, and the buttons of its first BOG with their commands.
    QTableWidget* bog = s.menu()->bogGrid();
    EXPECT_EQ(s.cell(bog, 0, 0), " id");
    EXPECT_EQ(s.cell(bog, 1, 2), "0001");
    EXPECT_EQ(s.cell(bog, 2, 0), " number of buttons");
    QTableWidget* buttons = s.menu()->buttonGrid();
    ASSERT_EQ(buttons->rowCount(), 1);
    EXPECT_EQ(s.cell(buttons, 0, 3), "840");
    QTableWidget* commands = s.menu()->commandGrid();
    ASSERT_EQ(commands->rowCount(), 2);
    EXPECT_EQ(s.cell(commands, 1, 4), "Jump Title 1");
    // The object view shows the normal picture of the button, 240 × 80.
    EXPECT_EQ(s.menu()->objectViewImage().size(), QSize(240, 80));
    EXPECT_EQ(s.find<QLabel>("lObjectInfo")->text().toStdString(), "Size: 240x80,  Object: 0000,  Palette: 00,  RLE pixel data: 974 (19200)");
}

TEST(MenuTab, ObjectViewDrawingEditingAndJumps) {
    SampleWindow s;
    s.open();
    s.w->runMenuLoad(QString::fromStdString((kSample / "STREAM/00006.m2ts").string()), "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    ui::MenuTab* m = s.menu();
    ASSERT_TRUE(m->hasMenu());

    // Each object in each palette, and the palette alone.
    auto* objects = s.find<QComboBox>("cbObject");
    auto* palettes = s.find<QComboBox>("cbPalette");
    objects->setCurrentIndex(6);
    palettes->setCurrentIndex(1);
    EXPECT_EQ(m->objectViewImage().size(), QSize(600, 150));
    s.find<QCheckBox>("cbPaletteOnly")->setChecked(true);
    EXPECT_EQ(m->objectViewImage().size(), QSize(350, 180));
    EXPECT_EQ(s.find<QLabel>("lObjectInfo")->text().toStdString(), "Palette: 01 (1)");
    s.find<QCheckBox>("cbPaletteOnly")->setChecked(false);

    // Start draws the page: "Play" selected (yellow), "Chapters" normal, on navy.
    QTest::mouseClick(s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    const RgbaPicture& canvas = m->pageCanvas();
    ASSERT_EQ(canvas.width, 1920);
    EXPECT_EQ(canvas.at(5, 5), packRgba(0, 0, 128, 255));
    const auto play = unpackRgba(canvas.at(850, 520));
    EXPECT_GT(play[0], 200);
    EXPECT_GT(play[1], 200);
    EXPECT_LT(play[2], 100);
    // The second page draws too.
    m->selectPage(1);
    QTest::mouseClick(s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    EXPECT_EQ(m->pageCanvas().width, 1920);
    EXPECT_NE(m->pageCanvas().at(850, 520), packRgba(0, 0, 128, 255));

    // SetButtonPage from the "Chapters" button of page 0: page 1, and button 0 in its BOG.
    m->selectPage(0);
    m->bogGrid()->setCurrentCell(0, 2);
    m->sgBOGClick();
    QTableWidget* commands = m->commandGrid();
    ASSERT_EQ(s.cell(commands, 0, 4), "SetButtonPage 0, 1");
    emit commands->cellDoubleClicked(0, 4);
    EXPECT_EQ(m->currentPage(), 1);
    EXPECT_EQ(m->bogGrid()->currentColumn(), 1);
    EXPECT_EQ(s.cell(m->buttonGrid(), m->buttonGrid()->currentRow(), 0).toStdString(), "0000");

    // A command word typed in place changes the command and its line at once.
    m->setCommandEditMode(true);
    ASSERT_EQ(s.cell(commands, 0, 1), "51C00003");
    commands->item(0, 1)->setText("21810000");
    EXPECT_EQ(s.cell(commands, 0, 4).toStdString(), "Jump Title 2147483649");
    EXPECT_EQ(m->menu()->composition.pages[1].BOGs[0].buttons[0].navigation_commands[0].opword, 0x21810000u);
    EXPECT_EQ(m->menu()->pageButtons[1][0].navigation_commands[0].opword, 0x21810000u);
    // An incomplete entry changes nothing.
    commands->item(0, 2)->setText("12 4");
    EXPECT_EQ(m->menu()->composition.pages[1].BOGs[0].buttons[0].navigation_commands[0].destination, 0x80000001u);
}

TEST(MenuTab, NotAnIgsAndCancelledReading) {
    SampleWindow s;
    s.copy();
    // A stream long enough that the reading is still running when Cancel is pressed.
    const auto one = readFile(s.bdmv / "STREAM" / "00006.m2ts");
    {
        std::vector<std::uint8_t> big;
        for (int i = 0; i < 200; ++i) big.insert(big.end(), one.begin(), one.end());
        writeFile(s.bdmv / "STREAM" / "00006.m2ts", big);
    }
    s.open();
    const QString path = QString::fromStdString((s.bdmv / "STREAM/00006.m2ts").string());
    s.w->runMenuLoad(path, "00006.m2ts", 0x1200);
    EXPECT_FALSE(s.w->longOperationRunning());
    EXPECT_TRUE(s.w->statusPanels()->errorLook());
    EXPECT_FALSE(s.menu()->hasMenu());

    s.w->runMenuLoad(path, "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.w->longOperationRunning());
    QTest::mouseClick(s.w->cancelButton(), Qt::LeftButton);  // no question: a reading is not confirmed
    ASSERT_TRUE(s.waitForOperation());
    EXPECT_TRUE(s.logLines().contains("Reading cancelled.")) << s.logLines().join("\n").toStdString();
    EXPECT_FALSE(s.menu()->hasMenu());
    EXPECT_EQ(s.find<QComboBox>("cbPage")->count(), 0);
    EXPECT_NE(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Menu));
}

// The window on one real menu, the smallest of the corpus with objects; every
// corpus menu goes through the same steps in the library's corpus tests.
TEST(MenuTab, RealMenuShowsEveryPageAndObject) {
    NAVELO_REQUIRE_CORPUS();
    const fs::path stream = corpusDir() / "ig/NEKOMONOGATARI/00015.track_5120.m2ts";
    if (!fs::exists(stream)) GTEST_SKIP() << "no " << stream;
    SampleWindow s;
    s.open();
    s.w->runMenuLoad(QString::fromStdString(stream.string()), QString::fromStdString(stream.filename().string()), 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    ui::MenuTab* m = s.menu();
    ASSERT_TRUE(m->hasMenu());
    ASSERT_GE(m->menu()->composition.pages.size(), 1u);
    for (int p = 0; p < static_cast<int>(m->menu()->composition.pages.size()); ++p) {
        m->selectPage(p);
        m->bStartClick();
        EXPECT_FALSE(m->pageCanvas().empty());
        for (auto key : {MenuKey::Down, MenuKey::Right, MenuKey::Up, MenuKey::Left, MenuKey::Select}) m->navigate(key);
        m->tUserTOTimer();
    }
    auto* objects = s.find<QComboBox>("cbObject");
    int shown = 0;
    for (int o = 0; o < objects->count(); ++o) {
        if (!m->menu()->objects[static_cast<std::size_t>(o)].occurred()) continue;
        objects->setCurrentIndex(o);
        EXPECT_EQ(m->objectViewImage().width(), m->menu()->objects[static_cast<std::size_t>(o)].object_width);
        ++shown;
    }
    EXPECT_GE(shown, 1);
}

// A stream of two compositions that differ: the chooser lists both with their
// number, PTS, composition number and state, and choosing one shows its pages,
// objects and drawing; the selection starts afresh on its first page.
TEST(MenuTab, TheCompositionChooserShowsEachComposition) {
    SampleWindow s;
    TsBuilder ts;
    for (const auto& segment : twoCompositionSegments()) ts.pes(0x1400, 0xBD, segment.bytes, segment.pts, segment.pts);
    const fs::path stream = s.dir / "two.m2ts";
    writeFile(stream, ts.bytes);
    s.open();
    s.w->runMenuLoad(QString::fromStdString(stream.string()), "two.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    ui::MenuTab* m = s.menu();
    ASSERT_TRUE(m->hasMenu());
    auto* chooser = s.find<QComboBox>("cbComposition");
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_TRUE(chooser->isEnabled());
    EXPECT_EQ(chooser->itemText(0), "000: PTS 0:00:01,000, number 5, Epoch start");
    EXPECT_EQ(chooser->itemText(1), "001: PTS 0:00:20,000, number 6, Normal case");
    EXPECT_EQ(chooser->toolTip(), "2 compositions");
    EXPECT_EQ(s.find<QLabel>("lComposition")->text(), "Composition (2):");
    EXPECT_EQ(m->currentComposition(), 0);
    auto* pages = s.find<QComboBox>("cbPage");
    auto* objects = s.find<QComboBox>("cbObject");
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(objects->count(), 1);
    EXPECT_EQ(s.find<QLabel>("lInfo")->text(), "1920x1080 @ 23.976, 1 page");
    m->bStartClick();
    // Object 0 is 4 pixels wide at (10, 20): (17, 20) is background.
    const Rgba white = packRgba(255, 255, 255, 255);
    EXPECT_EQ(m->pageCanvas().at(11, 20), white);
    EXPECT_NE(m->pageCanvas().at(17, 20), white);
    s.w->registers().PSR[11] = 3;

    chooser->setCurrentIndex(1);
    EXPECT_EQ(m->menu()->chosenComposition, 1u);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->itemText(0), "7");
    EXPECT_EQ(pages->itemText(1), "8");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(objects->count(), 2);
    EXPECT_EQ(s.find<QLabel>("lInfo")->text(), "1920x1080 @ 23.976, 2 pages");
    EXPECT_EQ(s.w->registers().PSR[10], 0xFFFFu);
    EXPECT_EQ(s.w->registers().PSR[11], 0u);
    // The page on view is the new composition's first page: object 1, 8 pixels wide.
    EXPECT_EQ(m->pageCanvas().at(17, 20), white);
    EXPECT_EQ(s.menu()->objectViewImage().size(), QSize(8, 2));
    // Its page runs under the keys as a loaded one does.
    m->bStartClick();
    EXPECT_EQ(s.w->registers().PSR[10], 1u);
    m->selectPage(1);
    m->bStartClick();
    EXPECT_EQ(m->pageCanvas().at(17, 20), white);

    m->selectComposition(0);
    ASSERT_EQ(pages->count(), 1);
    EXPECT_EQ(objects->count(), 1);
    EXPECT_NE(m->pageCanvas().at(17, 20), white);

    // Chosen while the tab shows, the command grid's "Command line" column still takes the rest of its width.
    s.w->show();
    s.w->showTab(ui::Tab::Menu);
    m->subTabs()->setCurrentIndex(0);
    QApplication::processEvents();
    chooser->setCurrentIndex(1);
    QApplication::processEvents();
    QTableWidget* commands = m->commandGrid();
    ASSERT_EQ(commands->columnCount(), 5);
    EXPECT_EQ(commands->columnViewportPosition(4) + commands->columnWidth(4), commands->viewport()->width());
}

TEST(MenuTab, RemoteControlKeysMouseAndTimers) {
    SampleWindow s;
    s.open();
    s.w->show();
    s.w->runMenuLoad(QString::fromStdString((kSample / "STREAM/00006.m2ts").string()), "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    s.w->showTab(ui::Tab::Menu);
    ui::MenuTab* m = s.menu();
    ASSERT_TRUE(m->simulation());
    auto& regs = s.w->registers();

    QTest::mouseClick(s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    EXPECT_EQ(regs.PSR[10], 0u);
    EXPECT_TRUE(m->userTimeOutTimer()->isActive());
    EXPECT_EQ(m->userTimeOutTimer()->interval(), 1000) << "default activated 0xFFFF keeps the interval";
    // Down to "Chapters", whose SetButtonPage 0, 1 shows page 1 with button 0 selected.
    QTest::mouseClick(s.find<QPushButton>("bNavDown"), Qt::LeftButton);
    EXPECT_EQ(regs.PSR[10], 1u);
    QTest::mouseClick(s.find<QPushButton>("bNavSel"), Qt::LeftButton);
    EXPECT_EQ(regs.PSR[11], 1u);
    EXPECT_EQ(regs.PSR[43], 1u);
    EXPECT_EQ(s.find<QComboBox>("cbPage")->currentIndex(), 1) << "the page list follows SetButtonPage";
    EXPECT_EQ(regs.PSR[10], 0u);

    // The mouse: into the upper neighbour (button 1 at 840, 500) selects it, a press inside activates it.
    s.find<QTabWidget>("pcMenu")->setCurrentIndex(1);
    m->pageMouse(900, 530, false);
    EXPECT_EQ(regs.PSR[10], 1u);
    m->pageMouse(900, 530, true);
    EXPECT_EQ(regs.PSR[4], 2u) << "Jump Title 2 ran";
    const auto selected = unpackRgba(m->pageCanvas().at(900, 530));
    EXPECT_GT(selected[0], 200) << "the button is drawn selected again";

    // Timer ticks on a page without a default activated button change nothing.
    m->tUserTOTimer();
    m->tDrawRepTimer();
    EXPECT_EQ(regs.PSR[10], 1u);

    // Editing "a.act." of the current BOG's first button in the grid's edit mode.
    m->setButtonEditMode(true);
    const int bog = m->bogGrid()->currentColumn() - 1;
    ASSERT_GE(bog, 0);
    m->buttonGrid()->item(0, 2)->setText("y");
    EXPECT_EQ(m->buttonGrid()->item(0, 2)->text(), "Yes");
    const auto& button = m->menu()->composition.pages[1].BOGs[static_cast<std::size_t>(bog)].buttons[0];
    EXPECT_EQ(button.auto_action_flag, 1);
    EXPECT_EQ(m->menu()->pageButtons[1][button.button_id].auto_action_flag, 1);
    m->buttonGrid()->item(0, 1)->setText("12 ");
    EXPECT_EQ(m->buttonGrid()->item(0, 1)->text().toStdString(), fmt::format("{:04X}", button.button_numeric_select_value))
        << "an incomplete value is ignored";

    // The Effects sub-tab of page 0: its in-effect object is not cropped, so the crop fields show 0 and are disabled.
    m->selectPage(0);
    EXPECT_FALSE(s.find<QCheckBox>("cbCrop")->isChecked());
    EXPECT_FALSE(m->cropField(2)->isEnabled());
    EXPECT_EQ(m->cropField(2)->text(), "0");
}

TEST(MenuTab, ButtonGridDoubleClickPlaysTheSequenceAndSimulationLabels) {
    SampleWindow s;
    s.open();
    s.w->runMenuLoad(QString::fromStdString((kSample / "STREAM/00006.m2ts").string()), "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    s.w->showTab(ui::Tab::Menu);
    ui::MenuTab* m = s.menu();
    ASSERT_TRUE(m->simulation());
    QTableWidget* grid = m->buttonGrid();
    ASSERT_GT(grid->rowCount(), 0);
    const TIGbutton& b = m->menu()->composition.pages[0].BOGs[static_cast<std::size_t>(m->bogGrid()->currentColumn() - 1)].buttons[0];
    auto* info = s.find<QLabel>("lObjectInfo");
    auto shownObject = [&] {
        const QString t = info->text();
        const int at = t.indexOf("Object: ");
        return at < 0 ? QString() : t.mid(at + 8, 4);
    };
    const struct {
        int column;
        std::uint16_t after;
    } cases[] = {{14, b.selected_end_object_id_ref}, {13, b.selected_start_object_id_ref}, {18, b.activated_end_object_id_ref}};
    for (const auto& c : cases) {
        grid->setCurrentCell(0, c.column);
        m->sgButtonDblClick();
        EXPECT_FALSE(m->sequencePlaying());
        if (c.after == kNoObjectId) {
            EXPECT_EQ(info->text().toStdString(), "No object assigned") << c.column;
        } else {
            EXPECT_EQ(shownObject().toStdString(), fmt::format("{:04X}", c.after)) << c.column;
        }
    }
    EXPECT_FALSE(s.w->cancelButton()->isEnabled()) << "Cancel is given back after the sequence";

    // The simulation letters the button ids of the page it draws.
    s.find<QCheckBox>("cbButtonId")->setChecked(true);
    QTest::mouseClick(s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    std::vector<std::string> texts;
    for (const PageLabel& l : m->simulation()->labels()) texts.push_back(l.text);
    EXPECT_FALSE(texts.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), fmt::format("{:04X}", b.button_id)), texts.end());
}

TEST(MenuTab, EffectsPlayAndThePreviewScrolledToTheObject) {
    SampleWindow s;
    s.open();
    s.w->show();
    s.w->runMenuLoad(QString::fromStdString((kSample / "STREAM/00006.m2ts").string()), "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    s.w->showTab(ui::Tab::Menu);
    ui::MenuTab* m = s.menu();
    m->selectPage(0);
    m->subTabs()->setCurrentIndex(2);
    const Teffectseq& in = m->menu()->composition.pages[0].in_effects;
    ASSERT_FALSE(in.effects.empty());
    ASSERT_FALSE(in.effects[0].composition_objects.empty());

    QTest::mouseClick(s.find<QPushButton>("bEffectsPlay"), Qt::LeftButton);
    EXPECT_EQ(m->subTabs()->currentIndex(), 1) << "the page view shows the played sequence";
    EXPECT_TRUE(s.w->statusPanels()->panelText(1).trimmed().startsWith(
        QString("Effect: %1  duration: ").arg(in.effects.size() - 1)));

    // A small window makes the page view scroll; the preview brings the object into view.
    s.w->resize(500, 400);
    QApplication::processEvents();
    m->subTabs()->setCurrentIndex(2);
    auto* objects = s.find<QTableWidget>("sgEffCompObjects");
    s.find<QTableWidget>("sgEffEffects")->setCurrentCell(0, 0);
    objects->setCurrentCell(0, 0);
    m->sgEffCompObjectsDblClick();
    EXPECT_EQ(m->subTabs()->currentIndex(), 2) << "back to the Effects sub-tab";
    const CompositionObject& o = in.effects[0].composition_objects[0];
    const auto* h = m->pageScroll()->horizontalScrollBar();
    const auto* v = m->pageScroll()->verticalScrollBar();
    EXPECT_EQ(h->value(), std::min<int>(o.composition_object_horizontal_position, h->maximum()));
    EXPECT_EQ(v->value(), std::min<int>(o.composition_object_vertical_position, v->maximum()));
    EXPECT_GT(h->value() + v->value(), 0) << "the object is not at the top-left corner";
}

TEST(MenuTab, KeyCodesOnStatusPanelOneWhileThePageViewShows) {
    const struct {
        int key;
        int code;
    } codes[] = {{Qt::Key_A, 65}, {Qt::Key_7, 55}, {Qt::Key_Return, 13}, {Qt::Key_Left, 37}, {Qt::Key_Down, 40},
                 {Qt::Key_F1, 112}, {Qt::Key_F12, 123}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32}, {Qt::Key_Delete, 46},
                 {Qt::Key_Eacute, 0}};
    for (const auto& c : codes) EXPECT_EQ(ui::virtualKeyCode(c.key), c.code) << c.key;

    SampleWindow s;
    s.open();
    s.w->show();
    s.w->runMenuLoad(QString::fromStdString((kSample / "STREAM/00006.m2ts").string()), "00006.m2ts", 0x1400);
    ASSERT_TRUE(s.waitForOperation());
    s.w->showTab(ui::Tab::Menu);
    ui::MenuTab* m = s.menu();
    m->subTabs()->setCurrentIndex(1);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s.w.get();
    QTest::keyClick(target, Qt::Key_F5);
    EXPECT_EQ(s.w->statusPanels()->panelText(1).trimmed(), QString("116"));
    m->subTabs()->setCurrentIndex(0);
    QTest::keyClick(target, Qt::Key_A);
    EXPECT_EQ(s.w->statusPanels()->panelText(1).trimmed(), QString("116")) << "only while the page view shows";
}


// The sample menu loaded, the Menu tab shown on a window of the given size.
struct ShownMenu {
    SampleWindow s;
    ui::MenuTab* m = nullptr;
    explicit ShownMenu(QSize size = QSize(1000, 700)) {
        s.open();
        s.w->resize(size);
        s.w->show();
        s.w->runMenuLoad(QString::fromStdString((kSample / "STREAM/00006.m2ts").string()), "00006.m2ts", 0x1400);
        EXPECT_TRUE(s.waitForOperation());
        s.w->showTab(ui::Tab::Menu);
        m = s.menu();
        QApplication::processEvents();
    }
    const TIGbutton& tableButton(std::size_t page, std::size_t id) const { return m->menu()->pageButtons[page][id]; }
    // The centre of a button's selected picture, in page pixels.
    QPoint centre(const TIGbutton& b) const {
        const TIGobject& o = m->menu()->objects[b.selected_start_object_id_ref];
        return {b.button_horizontal_position + o.object_width / 2, b.button_vertical_position + o.object_height / 2};
    }
    // Where a page pixel shows in the page view's canvas widget.
    QPoint onScreen(QPoint page) const {
        const QRect r = m->pageView()->pictureRect();
        const QImage& image = m->pageView()->image();
        return {r.x() + static_cast<int>((page.x() + 0.5) * r.width() / image.width()),
                r.y() + static_cast<int>((page.y() + 0.5) * r.height() / image.height())};
    }
};

TEST(MenuTab, AViewOptionOrColourRedrawsThePageAndRunsNoCommand) {
    ShownMenu t;
    ui::MenuTab* m = t.m;
    auto& regs = t.s.w->registers();
    QTest::mouseClick(t.s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    m->navigate(MenuKey::Down);
    ASSERT_EQ(regs.PSR[10], 1u);
    regs.GPR[7] = 1234;
    t.s.w->executePanel()->cbTrace()->setChecked(true);
    const PlayerRegisters before = regs;
    const TIGbutton& chapters = t.tableButton(0, 1);
    const int x = chapters.button_horizontal_position, y = chapters.button_vertical_position;
    for (const char* name : {"cbButtonFrame", "cbButtonId", "cbObjectId", "cbWindowFrame", "cbInEffect", "cbOutEffect",
                             "cbPlaySound", "cbAnimate"}) {
        auto* box = t.s.find<QCheckBox>(name);
        box->setChecked(!box->isChecked());
        EXPECT_EQ(regs.GPR, before.GPR) << name << ": no command ran";
        EXPECT_EQ(regs.PSR, before.PSR) << name << ": PSR10 and the page stay";
        EXPECT_FALSE(t.s.w->engine().traceRunning()) << name << ": no stepped run began";
        if (std::string(name) == "cbButtonFrame") {
            EXPECT_EQ(m->pageCanvas().at(x, y), packRgba(255, 0, 0, 255)) << "the selected button redrawn with its frame";
        }
    }
    t.s.w->optionsTab()->colSelectedFrame()->setColour(QColor(0, 255, 255));
    EXPECT_EQ(regs.GPR, before.GPR);
    EXPECT_EQ(regs.PSR, before.PSR);
    if (t.s.find<QCheckBox>("cbButtonFrame")->isChecked()) {
        EXPECT_EQ(m->pageCanvas().at(x, y), packRgba(0, 255, 255, 255)) << "the colour is the one chosen";
    }
}

TEST(MenuTab, RegistersAndExecutePanelShowOnTheMenuTabAndFollowTheCommands) {
    ShownMenu t;
    EXPECT_TRUE(t.s.w->registerPanel()->isVisible());
    EXPECT_TRUE(t.s.w->executePanel()->isVisible());
    EXPECT_TRUE(t.s.w->executePanel()->bStart()->isEnabled());
    auto* number = t.s.find<QLineEdit>("iePSRnum");
    auto* value = t.s.find<QLineEdit>("hePSRval");
    t.s.w->registerPanel()->selectRegister(RegisterBank::Psr, 10);
    // Start of the execute panel starts the menu as the tab's own Start does.
    QTest::mouseClick(t.s.w->executePanel()->bStart(), Qt::LeftButton);
    EXPECT_EQ(value->text().toUInt(nullptr, 16), 0u);
    t.m->navigate(MenuKey::Down);
    EXPECT_EQ(value->text().toUInt(nullptr, 16), 1u) << number->text().toStdString();
    t.m->navigate(MenuKey::Select);  // SetButtonPage 0, 1
    t.s.w->registerPanel()->selectRegister(RegisterBank::Psr, 11);
    EXPECT_EQ(value->text().toUInt(nullptr, 16), 1u);
    t.s.w->showTab(ui::Tab::Playlist);
    EXPECT_FALSE(t.s.w->registerPanel()->isVisible());
}

TEST(MenuTab, FitToViewMapsClicksAndMovesToTheRightButtonAtEveryScale) {
    ShownMenu t(QSize(700, 560));
    ui::MenuTab* m = t.m;
    auto& regs = t.s.w->registers();
    m->subTabs()->setCurrentIndex(1);
    QApplication::processEvents();
    ui::MenuPageView* view = m->pageView();
    QTest::mouseClick(t.s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    ASSERT_TRUE(view->fitting()) << "fit-to-view is the default";
    EXPECT_LT(view->scale(), 0.5);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "a fitted page needs no scrolling";
    const TIGbutton& play = t.tableButton(0, 0);
    const TIGbutton& chapters = t.tableButton(0, 1);
    ASSERT_EQ(regs.PSR[10], 0u);

    // At the fitted scale: a move onto "Chapters" selects it, a click on it runs SetButtonPage.
    const QPoint onChapters = t.onScreen(t.centre(chapters));
    const TIGobject& chaptersPicture = m->menu()->objects[chapters.selected_start_object_id_ref];
    const QRect chaptersArea(chapters.button_horizontal_position, chapters.button_vertical_position,
                             chaptersPicture.object_width, chaptersPicture.object_height);
    EXPECT_TRUE(chaptersArea.contains(view->toPage(onChapters)));
    QMouseEvent move(QEvent::MouseMove, onChapters, view->canvas()->mapToGlobal(onChapters), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->canvas(), &move);
    EXPECT_EQ(regs.PSR[10], 1u);
    // A click where the button would be at 1:1 misses it in the fitted view.
    QTest::mouseClick(view->canvas(), Qt::LeftButton, {}, QPoint(chapters.button_horizontal_position + 10, chapters.button_vertical_position + 10));
    EXPECT_EQ(regs.PSR[11], 0u);
    QTest::mouseClick(view->canvas(), Qt::LeftButton, {}, onChapters);
    EXPECT_EQ(regs.PSR[11], 1u) << "the click at the scaled position activated the button";

    // 1:1, zoomed in and out: the mapping stays exact.
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"1:1", [&] { QTest::mouseClick(t.s.find<QPushButton>("bPageActual"), Qt::LeftButton); }},
        {"Ctrl+plus", [&] { QTest::keyClick(view->canvas(), Qt::Key_Plus, Qt::ControlModifier); }},
        {"Ctrl+minus twice", [&] {
             QTest::keyClick(view->canvas(), Qt::Key_Minus, Qt::ControlModifier);
             QTest::keyClick(view->canvas(), Qt::Key_Minus, Qt::ControlModifier);
         }},
        {"Ctrl+0", [&] { QTest::keyClick(view->canvas(), Qt::Key_0, Qt::ControlModifier); }},
    };
    double last = view->scale();
    for (const auto& c : cases) {
        c.act();
        QApplication::processEvents();
        EXPECT_NE(view->scale(), last) << c.name;
        last = view->scale();
        // Shown smaller, one screen pixel covers several page pixels: the click lands
        // on one of them; at 1:1 and larger it is the very pixel.
        const int slack = view->scale() >= 1.0 ? 0 : static_cast<int>(std::ceil(1.0 / view->scale()));
        for (const QPoint page : {t.centre(play), t.centre(chapters), QPoint(0, 0), QPoint(1919, 1079)}) {
            const QPoint back = view->toPage(t.onScreen(page));
            EXPECT_LE(std::abs(back.x() - page.x()), slack) << c.name;
            EXPECT_LE(std::abs(back.y() - page.y()), slack) << c.name;
        }
    }
    EXPECT_TRUE(view->fitting()) << "Ctrl+0 fits again";
    // The mouse wheel zooms.
    const double fitted = view->scale();
    QWheelEvent wheel(QPointF(10, 10), view->canvas()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->canvas(), &wheel);
    EXPECT_GT(view->scale(), fitted);
    EXPECT_FALSE(view->fitting());
}

TEST(MenuTab, ArrowKeysAndEnterDriveThePageView) {
    ShownMenu t;
    ui::MenuTab* m = t.m;
    auto& regs = t.s.w->registers();
    QTest::mouseClick(t.s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    m->subTabs()->setCurrentIndex(1);
    QWidget* canvas = m->pageView()->canvas();
    ASSERT_EQ(regs.PSR[10], 0u);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(regs.PSR[10], 1u);
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(regs.PSR[10], 0u);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_EQ(regs.PSR[11], 1u) << "Enter activates the selected button";
    EXPECT_EQ(t.s.find<QPushButton>("bNavUp")->text(), "&U") << "the buttons keep their Alt shortcuts";
}

TEST(MenuTab, AnEmptyTabSaysHowAMenuIsLoadedAndItsLoadButtonLoadsOne) {
    SampleWindow s;
    s.open();
    s.w->show();
    s.w->showTab(ui::Tab::Menu);
    const QString hint = "Select an IG stream on the CLIPINF tab and press -> Menu, or double-click it";
    EXPECT_EQ(s.find<QLabel>("lMenuLoadHint")->text(), hint);
    EXPECT_TRUE(s.find<QLabel>("lMenuLoadHint")->isVisible());
    auto* load = s.find<QPushButton>("bMenuLoad");
    ASSERT_TRUE(load->isEnabled());
    // Nothing chosen yet: the tab sends the user where the streams are.
    s.w->showTab(ui::Tab::Clipinf);
    s.clickProgramRow(0);
    s.w->showTab(ui::Tab::Menu);
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(s.w->pages()->currentIndex(), static_cast<int>(ui::Tab::Clipinf));
    EXPECT_FALSE(s.menu()->hasMenu());
    // The keyboard chooses the IG stream: "-> Menu" follows it, and so does the tab's Load.
    auto* grid = s.find<QTableView>("sgCI");
    grid->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(s.find<QPushButton>("bLoadToMenu")->isEnabled()) << "the keyboard selection counts";
    s.w->showTab(ui::Tab::Menu);
    QTest::mouseClick(load, Qt::LeftButton);
    ASSERT_TRUE(s.waitForOperation());
    ASSERT_TRUE(s.menu()->hasMenu());
    EXPECT_FALSE(s.find<QLabel>("lMenuLoadHint")->isVisible());
    // The button keeps its own width without the hint beside it, and the page
    // view no longer sends the user to load what is loaded: Start draws it.
    QApplication::processEvents();
    EXPECT_LT(load->width(), s.menu()->width() / 4);
    EXPECT_EQ(s.menu()->pageView()->placeholder(), "Press Start to draw the page");
}

TEST(MenuTab, PreloadFullScreenAndTheWindowFrameColourTakeEffect) {
    ShownMenu t;
    ui::MenuTab* m = t.m;
    auto& regs = t.s.w->registers();
    // Preload: every object of the page decoded when the page is selected.
    t.s.w->optionsTab()->cbPreLoad()->setChecked(true);
    m->selectPage(1);
    const TPage& p1 = m->menu()->composition.pages[1];
    for (const TBOG& g : p1.BOGs) {
        for (const TIGbutton& b : g.buttons) {
            if (b.normal_start_object_id_ref < m->menu()->objectCount()) {
                EXPECT_TRUE(m->pictures()->cached(b.normal_start_object_id_ref, p1.palette_id_ref));
            }
        }
    }
    m->selectPage(0);

    // The window frame colour is the one chosen: the in-effect window framed in it.
    t.s.w->optionsTab()->colWindow()->setColour(QColor(255, 0, 255));
    t.s.find<QCheckBox>("cbWindowFrame")->setChecked(true);
    t.s.find<QCheckBox>("cbInEffect")->setChecked(true);
    QTest::mouseClick(t.s.find<QPushButton>("bMenuStart"), Qt::LeftButton);
    // The frame is drawn while the effect shows and then erased; the simulation's option carries the colour.
    EXPECT_EQ(m->simulation()->options().windowFrame, packRgba(255, 0, 255, 255));

    // Full screen: the page alone, scaled to the screen; keys drive it; Esc leaves.
    t.s.find<QCheckBox>("cbFullScreen")->setChecked(true);
    ASSERT_TRUE(m->fullScreen());
    EXPECT_TRUE(m->fullScreen()->isVisible());
    // It covers the screen of the window by its own geometry, not only by asking
    // a window manager (without one the window would keep its default size).
    EXPECT_TRUE(m->fullScreen()->testAttribute(Qt::WA_Resized));
    EXPECT_EQ(m->fullScreen()->geometry(), m->screen()->geometry());
    ui::MenuPageView* full = m->fullScreen()->view();
    EXPECT_TRUE(full->fitting());
    EXPECT_EQ(full->image().size(), QSize(1920, 1080));
    const std::uint32_t selected = regs.PSR[10];
    QTest::keyClick(full->canvas(), Qt::Key_Down);
    EXPECT_NE(regs.PSR[10], selected) << "the keys drive the full-screen page";
    QTest::keyClick(full->canvas(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(m->fullScreen());
    EXPECT_FALSE(t.s.find<QCheckBox>("cbFullScreen")->isChecked());
}

TEST(MenuTab, HeaderFieldsEnterMovesOnAndCountsOpenTheEffects) {
    ShownMenu t;
    ui::MenuTab* m = t.m;
    const char* const order[] = {"heUOP1", "heUOP2", "ieAnimFrameRate", "heDefSelButton", "heDefActButton", "hePalette"};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        auto* f = t.s.find<QLineEdit>(order[i]);
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return);
        QWidget* next = i + 1 < std::size(order) ? static_cast<QWidget*>(t.s.find<QLineEdit>(order[i + 1]))
                                                  : static_cast<QWidget*>(t.s.find<QComboBox>("cbPage"));
        EXPECT_EQ(QApplication::focusWidget(), next) << order[i];
    }
    QTest::mouseClick(t.s.find<QLineEdit>("ieOutEffects"), Qt::LeftButton);
    EXPECT_EQ(m->subTabs()->currentIndex(), 2);
    EXPECT_TRUE(t.s.find<QRadioButton>("rbOutEffects")->isChecked());
    m->subTabs()->setCurrentIndex(0);
    QTest::mouseClick(t.s.find<QLineEdit>("ieInWindows"), Qt::LeftButton);
    EXPECT_EQ(m->subTabs()->currentIndex(), 2);
    EXPECT_TRUE(t.s.find<QRadioButton>("rbInEffects")->isChecked());

    // Another folder: the Menu views are emptied and disabled.
    t.s.w->bReadBDMVClick();
    EXPECT_FALSE(m->hasMenu());
    EXPECT_FALSE(m->subTabs()->isEnabled());
    EXPECT_FALSE(m->userTimeOutTimer()->isActive());
    EXPECT_TRUE(m->pageView()->image().isNull());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
