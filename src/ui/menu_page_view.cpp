/*
 * Shows a page image inside a scroll area through an inner Canvas widget, either fitted (aspect
 * ratio kept, centred) or at a fixed scale clamped to a range. relayout sizes the canvas: to the
 * viewport while fitting, and to at least the scaled image otherwise, so the scroll bars have
 * something to scroll. Canvas holds no state of its own; it reads the owner's private fields
 * directly. It hands mouse positions on through toPage, turns wheel notches into zoom steps, and
 * passes keys to handleKey. handleKey turns Ctrl shortcuts into zoom changes and plain arrows,
 * Enter and Escape into signals. MenuFullScreen wraps one such view in a frameless window that
 * closes on Escape and reports the close.
 */
#include "ui/menu_page_view.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace navelo::ui {

namespace {

// setScale keeps the scale between 0.05 and 8. Each zoom step multiplies or divides by 1.25, so
// from 1.0 nine steps in give about 7.45, and the tenth clamps to 8.
constexpr double kMinScale = 0.05;
constexpr double kMaxScale = 8.0;
constexpr double kZoomStep = 1.25;

}  // namespace

class MenuPageView::Canvas : public QWidget {
public:
    // Mouse tracking lets mouseMoveEvent fire with no button held, and strong focus lets the
    // canvas receive the remote-control keys.
    explicit Canvas(MenuPageView* owner) : QWidget(owner), owner_(owner) {
        setObjectName("imPage");
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), owner_->surround_);
        if (owner_->image_.isNull()) {
            // The text colour is picked against the surround's lightness. The default navy
            // (0,0,128) has lightness 64, so it gets white text.
            p.setPen(owner_->surround_.lightness() < 128 ? Qt::white : Qt::black);
            p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, owner_->placeholder_);
            return;
        }
        // A page shown smaller than it is reads better smoothed; larger, its pixels stay sharp.
        p.setRenderHint(QPainter::SmoothPixmapTransform, owner_->scale() < 1.0);
        p.drawImage(owner_->pictureRect(), owner_->image_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        emit owner_->mouseAt(owner_->toPage(e->position().toPoint()), true);
    }
    void mouseMoveEvent(QMouseEvent* e) override { emit owner_->mouseAt(owner_->toPage(e->position().toPoint()), false); }
    void wheelEvent(QWheelEvent* e) override {
        // One wheel notch is 120 eighths of a degree. Smaller high-resolution deltas truncate to 0
        // and are ignored, while a delta of 360 runs three zoom steps.
        const int steps = e->angleDelta().y() / 120;
        if (steps == 0) return;
        for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? owner_->zoomIn() : owner_->zoomOut();
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Keys that handleKey does not use go to the base handler, so they can still reach parent
        // widgets.
        if (!owner_->handleKey(e->key(), e->modifiers())) QWidget::keyPressEvent(e);
    }

private:
    MenuPageView* owner_;
};

// The scroll area must not resize the canvas itself, because relayout decides its size. The focus
// proxy hands focus given to the view on to the canvas.
MenuPageView::MenuPageView(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(this)) {
    setObjectName("sbPage");
    setWidgetResizable(false);
    setWidget(canvas_);
    setFocusProxy(canvas_);
}

QWidget* MenuPageView::canvas() const { return canvas_; }

void MenuPageView::setImage(const QImage& image) {
    // Layout is redone only when the dimensions change, so replacing a frame with another of the
    // same size only repaints.
    const bool newSize = image.size() != image_.size();
    image_ = image;
    if (newSize) relayout();
    canvas_->update();
}

void MenuPageView::setSurround(const QColor& colour) {
    surround_ = colour;
    canvas_->update();
}

void MenuPageView::setPlaceholder(const QString& text) {
    placeholder_ = text;
    canvas_->update();
}

double MenuPageView::scale() const {
    // While fitting, the scale is derived from the fitted rectangle. A 1920-wide image fitted into
    // 960 pixels gives 0.5. With no image the stored scale_ is returned.
    if (!fit_ || image_.isNull()) return scale_;
    const QRect r = pictureRect();
    return static_cast<double>(r.width()) / image_.width();
}

void MenuPageView::fitToView() {
    fit_ = true;
    relayout();
    emit zoomChanged();
}

void MenuPageView::setScale(double s) {
    fit_ = false;
    // Any call leaves fit mode, so the view now scrolls rather than fits.
    scale_ = std::clamp(s, kMinScale, kMaxScale);
    relayout();
    emit zoomChanged();
}

// These zoom from scale() rather than scale_, so zooming out of fit mode starts at the fitted
// scale. For example, fitted at 0.5, zoomIn gives 0.625.
void MenuPageView::zoomIn() { setScale(scale() * kZoomStep); }
void MenuPageView::zoomOut() { setScale(scale() / kZoomStep); }

QRect MenuPageView::pictureRect() const {
    if (image_.isNull()) return {};
    const int w = image_.width(), h = image_.height();
    if (!fit_) {
        // Each side is at least one pixel, however small the scale.
        return {0, 0, std::max(1, static_cast<int>(std::lround(w * scale_))), std::max(1, static_cast<int>(std::lround(h * scale_)))};
    }
    // Fitted with the aspect ratio kept and centred, in whole pixels.
    const QSize area = canvas_->size();
    // The 64-bit arithmetic keeps products like width times height from overflowing int. Worked
    // example: a 1920x1080 image on an 800x600 canvas gives 800*1080 < 1920*600, so sh =
    // 800*1080/1920 = 450 and sw stays 800. The result is the rectangle (0, 75, 800, 450).
    const long long W = std::max(1, area.width()), H = std::max(1, area.height());
    long long sw = W, sh = H;
    if (W * h < w * H) sh = W * h / w;
    if (w * H < W * h) sw = w * H / h;
    sw = std::max(1LL, sw);
    sh = std::max(1LL, sh);
    return {static_cast<int>((W - sw) / 2), static_cast<int>((H - sh) / 2), static_cast<int>(sw), static_cast<int>(sh)};
}

QPoint MenuPageView::toPage(QPoint at) const {
    const QRect r = pictureRect();
    if (image_.isNull() || r.isEmpty()) return at;
    // The page pixel the drawing shows at canvas pixel X: the one under X's centre,
    // floor((X + 0.5 - left) * w / shown width).
    const auto map = [](int v, int origin, int shown, int size) {
        // Worked example: with a picture 960 wide at x = 100 showing a 1920-wide page, canvas x
        // 100 gives floor(0.5*2) = 1 and canvas x 99 gives -1. Points left of or above the picture
        // therefore come out negative.
        return static_cast<int>(std::floor((v + 0.5 - origin) * size / shown));
    };
    return {map(at.x(), r.x(), r.width(), image_.width()), map(at.y(), r.y(), r.height(), image_.height())};
}

void MenuPageView::scrollToPage(QPoint page) {
    // A fitted view has no scroll range, so it switches to 1:1 first.
    if (fit_) setScale(1.0);
    const double s = scale();
    // Scroll bar values are in shown pixels. Page (200,100) at scale 2 scrolls to (400,200).
    horizontalScrollBar()->setValue(static_cast<int>(page.x() * s));
    verticalScrollBar()->setValue(static_cast<int>(page.y() * s));
}

void MenuPageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

void MenuPageView::relayout() {
    // This is the room available with no scroll bars shown.
    const QSize area = maximumViewportSize();
    if (fit_ || image_.isNull()) {
        canvas_->resize(area);
    } else {
        const QRect r = pictureRect();
        // The canvas is never smaller than the view, so the surround colour fills whatever the
        // picture leaves. This first resize may make scroll bars appear.
        canvas_->resize(std::max(area.width(), r.width()), std::max(area.height(), r.height()));
        // With scroll bars the viewport is smaller than the room they were measured in.
        const QSize inner = viewport()->size();
        canvas_->resize(std::max(inner.width(), r.width()), std::max(inner.height(), r.height()));
    }
    canvas_->update();
}

bool MenuPageView::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // With Ctrl held, only the zoom keys are taken. Ctrl plus an arrow returns false rather than
    // acting as a remote key.
    if (modifiers & Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_0: fitToView(); return true;
            case Qt::Key_1: setScale(1.0); return true;
            case Qt::Key_Plus:
            // Ctrl+= also zooms in, so the unshifted key works on layouts where + shares the =
            // key.
            case Qt::Key_Equal: zoomIn(); return true;
            case Qt::Key_Minus: zoomOut(); return true;
            default: return false;
        }
    }
    switch (key) {
        case Qt::Key_Up: emit keyPressed(MenuKey::Up); return true;
        case Qt::Key_Down: emit keyPressed(MenuKey::Down); return true;
        case Qt::Key_Left: emit keyPressed(MenuKey::Left); return true;
        case Qt::Key_Right: emit keyPressed(MenuKey::Right); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: emit keyPressed(MenuKey::Select); return true;
        case Qt::Key_Escape: emit escapePressed(); return true;
        default: return false;
    }
}

// The Window flag makes this a top-level window even though it has a parent.
MenuFullScreen::MenuFullScreen(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("fFullScreen");
    setWindowTitle("Navelo");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    view_ = new MenuPageView;
    view_->setObjectName("sbFullScreen");
    view_->setFrameShape(QFrame::NoFrame);
    view_->setSurround(Qt::black);
    // The view starts in fit mode, so scroll bars would have nothing to scroll.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(view_);
    // Escape in the view closes this window, which leads to closeEvent.
    connect(view_, &MenuPageView::escapePressed, this, &QWidget::close);
}

void MenuFullScreen::closeEvent(QCloseEvent* event) {
    // left is emitted for every close that reaches this handler: Escape, the window manager, or
    // close().
    QWidget::closeEvent(event);
    emit left();
}

}  // namespace navelo::ui
