#pragma once
// The page canvas on screen: fitted to the view (the default), 1:1 or zoomed
// with the mouse wheel and Ctrl+0 / Ctrl+1 / Ctrl+plus / Ctrl+minus. Clicks and
// moves are handed on in page pixels whatever the scale, and the arrow keys and
// Enter are handed on as the remote control's keys.
#include <QImage>
#include <QScrollArea>

#include "menu/menu_simulation.h"

namespace navelo::ui {

class MenuPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit MenuPageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // The colour around the page (and under it where the page is transparent).
    void setSurround(const QColor& colour);
    // The text shown while there is no page.
    void setPlaceholder(const QString& text);
    const QString& placeholder() const { return placeholder_; }

    bool fitting() const { return fit_; }
    // Shown pixels per page pixel.
    double scale() const;
    void fitToView();
    void setScale(double scale);
    void zoomIn();
    void zoomOut();

    // The widget that shows the page, and where in it the page is shown.
    QWidget* canvas() const;
    QRect pictureRect() const;
    // A position in the canvas widget as page pixels (outside the page too).
    QPoint toPage(QPoint at) const;
    // Scrolls a page position to the top-left corner; a fitted view goes 1:1
    // first, so that there is something to scroll.
    void scrollToPage(QPoint page);

signals:
    void keyPressed(navelo::MenuKey key);
    void mouseAt(QPoint page, bool press);
    void escapePressed();
    void zoomChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    friend class Canvas;
    void relayout();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    Canvas* canvas_;
    QImage image_;
    QColor surround_{0, 0, 128};
    QString placeholder_;
    bool fit_ = true;
    double scale_ = 1.0;
};

// "Show Full Screen": the page alone, scaled to the screen on black, driven by
// the same keys; Esc leaves.
class MenuFullScreen : public QWidget {
    Q_OBJECT
public:
    explicit MenuFullScreen(QWidget* parent = nullptr);
    MenuPageView* view() const { return view_; }

signals:
    void left();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MenuPageView* view_;
};

}  // namespace navelo::ui
