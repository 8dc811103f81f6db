// The "Page view" sub-tab: the view options, the page canvas on screen (fitted,
// 1:1 or zoomed, and full screen), the background, Start and the redraw that a
// view option or a colour asks for.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <utility>

#include "ui/menu_display_options.h"
#include "ui/qt_text.h"
#include "ui/menu_page_view.h"
#include "ui/menu_tab.h"

namespace navelo::ui {

// Builds the sub-tab: options and zoom buttons above a MenuPageView. Keys and mouse on the view go
// to navigate and pageMouse, and any display change leads to redrawPage.
QWidget* MenuTab::buildPageView() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    options_ = new MenuDisplayOptions(nullptr, 5);
    top->addWidget(options_, 1);
    auto* fit = new QPushButton("Fit");
    fit->setObjectName("bPageFit");
    fit->setToolTip("Fit the page to the view (Ctrl+0)");
    auto* actual = new QPushButton("1:1");
    actual->setObjectName("bPageActual");
    actual->setToolTip("The page at its own size (Ctrl+1); the mouse wheel and Ctrl+plus/minus zoom");
    for (auto* b : {fit, actual}) {
        b->setMaximumWidth(48);
        // Without focus, these buttons never take the keyboard from the page view, whose key
        // presses drive the simulation.
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b, 0, Qt::AlignTop);
    }
    v->addLayout(top);
    pageView_ = new MenuPageView;
    v->addWidget(pageView_, 1);
    connect(fit, &QPushButton::clicked, pageView_, &MenuPageView::fitToView);
    connect(actual, &QPushButton::clicked, pageView_, [this] { pageView_->setScale(1.0); });
    connect(pageView_, &MenuPageView::keyPressed, this, &MenuTab::navigate);
    connect(pageView_, &MenuPageView::mouseAt, this, [this](QPoint at, bool press) { pageMouse(at.x(), at.y(), press); });
    // A view option redraws the page as it stands; only Start starts.
    connect(options_, &MenuDisplayOptions::displayChanged, this, &MenuTab::redrawPage);
    connect(options_->cbFullScreen(), &QCheckBox::toggled, this, &MenuTab::fullScreenToggled);
    connect(options_->cbAnimate(), &QCheckBox::toggled, this, [this](bool on) {
        if (!tDrawRep_) return;
        // The animation timer starts only after a Start has drawn a page with a running simulation
        // and a positive interval; unticking always stops it.
        if (on && sim_ && cbPage_->isEnabled() && sim_->animationIntervalMs() > 0 && !canvas_.empty()) tDrawRep_->start();
        else if (!on) tDrawRep_->stop();
    });
    connect(pcMenu_, &QTabWidget::currentChanged, this, [this](int index) {
        // Focus on entering the page view lets arrow keys reach navigate at once.
        if (index == 1) pageView_->setFocus(Qt::OtherFocusReason);
    });
    return page;
}

QScrollArea* MenuTab::pageScroll() const { return pageView_; }

void MenuTab::fullScreenToggled(bool on) {
    if (!on) {
        // The exchange clears fullScreen_ first, so paintCanvas stops sending images to a window
        // that is closing.
        if (MenuFullScreen* f = std::exchange(fullScreen_, nullptr)) {
            f->disconnect(this);  // closed from here: the option stays as it is
            f->close();
            f->deleteLater();
        }
        return;
    }
    // The window opens once there is a page to show (Start opens it then).
    if (fullScreen_ || !menu_ || canvas_.empty()) return;
    fullScreen_ = new MenuFullScreen(this);
    MenuPageView* view = fullScreen_->view();
    connect(view, &MenuPageView::keyPressed, this, &MenuTab::navigate);
    connect(view, &MenuPageView::mouseAt, this, [this](QPoint at, bool press) { pageMouse(at.x(), at.y(), press); });
    connect(fullScreen_, &MenuFullScreen::left, this, [this] {
        // Esc (or closing the window) leaves full screen and unticks the option.
        if (MenuFullScreen* f = std::exchange(fullScreen_, nullptr)) f->deleteLater();
        options_->cbFullScreen()->setChecked(false);
    });
    // The new window starts with the page already shown; later frames reach it through
    // paintCanvas.
    view->setImage(pageView_->image());
    // The window takes the screen itself: the full-screen state alone is a
    // request that only a window manager carries out.
    if (QScreen* shown = screen()) fullScreen_->setGeometry(shown->geometry());
    fullScreen_->showFullScreen();
    view->setFocus(Qt::OtherFocusReason);
}

void MenuTab::preloadPage() {
    // Decoding ahead happens only when the preload callback reports true and a page is selected.
    if (preload_ && preload_() && menu_ && pictures_ && currentPage() >= 0) {
        loadBmps(*menu_, *pictures_, static_cast<std::size_t>(currentPage()));
    }
}

void MenuTab::backgroundChanged() {
    // Dropping the cached background makes ensureBackground rebuild it from the current file and
    // colour.
    background_.reset();
    redrawPage();
}

void MenuTab::redrawPage() {
    // Nothing drawn yet: the next Start draws with the options as they are then.
    if (!menu_ || canvas_.empty() || !page()) return;
    ensureBackground();
    if (sim_) {
        simulationOptions();
        sim_->setBackground(*background_);
        sim_->redraw();
        paintSimulation();
        return;
    }
    composeWithoutSimulation();
}

// Builds the background only when none is cached. After that, colour or picture changes take
// effect only through backgroundChanged. An empty path or an unreadable file gives a background
// made from the colour alone.
void MenuTab::ensureBackground() {
    const MenuColours colours = colours_ ? colours_() : MenuColours{};
    if (!background_) {
        const QString file = backgroundPicture_ ? backgroundPicture_() : QString();
        std::optional<RgbaPicture> picture;
        if (!file.isEmpty()) {
            QImage image(file);
            if (!image.isNull()) {
                image = image.convertToFormat(QImage::Format_RGBA8888);
                RgbaPicture pic(image.width(), image.height());
                for (int y = 0; y < image.height(); ++y) {
                    // Copies width × 4 bytes per row, for example 7680 for a 1920-pixel row, so
                    // any row padding in the QImage is skipped.
                    std::memcpy(&pic.at(0, y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
                }
                picture = std::move(pic);
            }
        }
        background_ = makeBackground(colours.background, picture ? &*picture : nullptr);
    }
}

void MenuTab::bStartClick() {
    TPage* p = page();
    if (!p) return;
    ensureBackground();
    if (sim_) {
        simulationOptions();
        sim_->setBackground(*background_);
        sim_->start();
        // Both timer intervals come from the simulation as it stands after start().
        tUserTO_->setInterval(static_cast<int>(sim_->userTimeOutIntervalMs()));
        if (sim_->userTimeOutIntervalMs() > 0) tUserTO_->start();
        tDrawRep_->setInterval(static_cast<int>(sim_->animationIntervalMs()));
        if (sim_->animationRunning()) tDrawRep_->start();
        else tDrawRep_->stop();
        paintSimulation();
        emit simulationRan();
        // Full screen is opened here because fullScreenToggled refuses to open while no canvas
        // exists.
        if (options_->cbFullScreen()->isChecked()) fullScreenToggled(true);
        return;
    }
    composeWithoutSimulation();
}

// Without a simulation the page is drawn once, with its starting selection and no timers.
void MenuTab::composeWithoutSimulation() {
    const MenuColours colours = colours_ ? colours_() : MenuColours{};
    PageDrawOptions draw;
    draw.colours = colours;
    draw.showButtonId = options_->cbButtonId()->isChecked();
    draw.showObjectId = options_->cbObjectId()->isChecked();
    draw.showButtonFrame = options_->cbButtonFrame()->isChecked();
    const auto pageIndex = static_cast<std::size_t>(currentPage());
    const ComposedPage composed = composePage(*menu_, *pictures_, pageIndex, startSelection(*menu_, pageIndex), *background_, draw);
    canvas_ = composed.canvas;
    paintCanvas(canvas_, composed.labels);
}

void MenuTab::paintCanvas(const RgbaPicture& canvas, const std::vector<PageLabel>& labels) {
    QImage image = toImage(canvas);
    if (!labels.empty()) {
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        for (const auto& l : labels) {
            const auto c = unpackRgba(l.background);
            const QString text = q(l.text);
            // Each label box is as wide as its text's advance plus 2 px and one line of the
            // 11-pixel font high; it is filled with the label's background colour.
            const QRect box(l.x, l.y, painter.fontMetrics().horizontalAdvance(text) + 2, painter.fontMetrics().height());
            painter.fillRect(box, QColor(c[0], c[1], c[2]));
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    // The area around the image takes the menu background colour, read at each paint.
    const auto surround = unpackRgba((colours_ ? colours_() : MenuColours{}).background);
    pageView_->setSurround(QColor(surround[0], surround[1], surround[2]));
    pageView_->setImage(image);
    if (fullScreen_) fullScreen_->view()->setImage(image);
}


}  // namespace navelo::ui
