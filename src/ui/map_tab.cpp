/*
 * Shows a map of a disc's files and the references between them in a zoomable graphics view, and
 * turns clicks and searches on it into node selections. bDrawClick asks the folder_ callback for
 * the folder, reads the disc, builds the graph, renders it to SVG and loads that into a shared
 * renderer. nodeRect finds a node by its id as an SVG element and maps it into scene coordinates;
 * nodeAt, select and findNext all rely on it. Clicks on the viewport pass through eventFilter,
 * which picks the smallest node under the pointer and emits nodeActivated. drawnFolder_ holds the
 * folder last drawn, so showing the tab redraws only when the folder changed or markStale cleared
 * it.
 */
#include "ui/map_tab.h"

#include <QCheckBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "disc/map/graph_render.h"

namespace navelo::ui {

namespace {

// One wheel notch zooms by 15%. The + and - buttons use two steps: 1.15 * 1.15 ≈ 1.32.
constexpr double kWheelStep = 1.15;
// For example, a release 3 pixels right of and 1 pixel below the press has a Manhattan length of 4
// and still counts as a click.
constexpr int kClickSlop = 4;  // pixels a press may move and still be a click

// Case-insensitive match against the node's label or its id.
bool holds(const MapNode& n, const QString& text) {
    return QString::fromStdString(n.label).contains(text, Qt::CaseInsensitive) ||
           QString::fromStdString(n.id).contains(text, Qt::CaseInsensitive);
}

}  // namespace

MapTab::MapTab(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* bDraw = new QPushButton("Draw");
    bDraw->setObjectName("bDrawMap");
    bDraw->setToolTip("Draw the map of the disc: its files and the links between them");
    cbMenus_ = new QCheckBox("Menus");
    cbMenus_->setObjectName("cbMapMenus");
    cbMenus_->setToolTip("Read each clip's IG menus and draw their pages and buttons");
    eSearch_ = new QLineEdit;
    eSearch_->setObjectName("eMapSearch");
    eSearch_->setToolTip("Text to find in the names and ids of the map's nodes");
    eSearch_->setPlaceholderText("Find a node");
    eSearch_->setClearButtonEnabled(true);
    auto* bFind = new QPushButton("Find");
    bFind->setObjectName("bMapFind");
    bFind->setToolTip("Show the next node that holds the text (Enter)");
    auto* bIn = new QPushButton("+");
    bIn->setObjectName("bMapZoomIn");
    bIn->setToolTip("Zoom in (mouse wheel)");
    auto* bOut = new QPushButton("-");
    bOut->setObjectName("bMapZoomOut");
    bOut->setToolTip("Zoom out (mouse wheel)");
    auto* bFit = new QPushButton("Fit");
    bFit->setObjectName("bMapFit");
    bFit->setToolTip("Fit the whole map to the view");
    for (auto* b : {bIn, bOut}) b->setFixedWidth(28);
    lInfo_ = new QLabel;
    lInfo_->setObjectName("lMapInfo");
    row->addWidget(bDraw);
    row->addWidget(cbMenus_);
    row->addSpacing(12);
    row->addWidget(eSearch_, 1);
    row->addWidget(bFind);
    row->addSpacing(12);
    row->addWidget(bIn);
    row->addWidget(bOut);
    row->addWidget(bFit);
    row->addWidget(lInfo_, 1);
    v->addLayout(row);

    scene_ = new QGraphicsScene(this);
    renderer_ = new QSvgRenderer(this);
    view_ = new QGraphicsView(scene_);
    view_->setObjectName("gvMap");
    // A drag pans the map, which is why eventFilter tells a click from a drag by kClickSlop.
    view_->setDragMode(QGraphicsView::ScrollHandDrag);
    // Zooming keeps the scene point under the pointer in place.
    view_->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    view_->setBackgroundBrush(Qt::white);
    // Wheel and mouse events on the viewport go to eventFilter before the view handles them.
    view_->viewport()->installEventFilter(this);
    v->addWidget(view_, 1);

    connect(bDraw, &QPushButton::clicked, this, [this] { bDrawClick(); });
    connect(bFind, &QPushButton::clicked, this, [this] { findNext(eSearch_->text()); });
    connect(eSearch_, &QLineEdit::returnPressed, this, [this] { findNext(eSearch_->text()); });
    connect(bIn, &QPushButton::clicked, this, [this] { zoomBy(kWheelStep * kWheelStep); });
    connect(bOut, &QPushButton::clicked, this, [this] { zoomBy(1 / (kWheelStep * kWheelStep)); });
    connect(bFit, &QPushButton::clicked, this, [this] { zoomToFit(); });
}

// Returns whether a map is shown. The scene and graph are emptied first, so a failure leaves an
// empty view in which nodeAt and findNext find nothing. drawnFolder_ is set even when drawing
// fails, so showEvent does not retry the same folder.
bool MapTab::bDrawClick() {
    const std::string folder = folder_ ? folder_() : std::string();
    drawnFolder_ = folder;
    scene_->clear();
    // scene_->clear deletes the items it owns, the highlight rectangle among them, so the pointer
    // must be dropped.
    highlight_ = nullptr;
    selected_.clear();
    graph_ = {};
    if (folder.empty()) {
        lInfo_->setText("No folder");
        return false;
    }
    Findings findings;  // the map draws broken references; the check reports them
    CheckedDisc disc = readCheckedDisc(folder, findings);
    // When set, overlay_ is given the read disc before the graph is built from it.
    if (overlay_) overlay_(disc);
    MapOptions options;
    options.menus = cbMenus_->isChecked();
    graph_ = buildReferenceGraph(disc, options, [&disc](const MenuStream& s) { return loadDiscMenu(disc, s); });
    const auto svg = renderMap(graph_, MapFormat::Svg);
    if (!svg || !renderer_->load(QByteArray::fromStdString(*svg))) {
        // If the SVG was made but the renderer rejects it, a fixed message is shown; otherwise
        // renderMap's own error is shown.
        lInfo_->setText(svg ? QString("The map cannot be shown") : QString::fromStdString(svg.error().message));
        graph_ = {};
        return false;
    }
    auto* item = new QGraphicsSvgItem;
    item->setSharedRenderer(renderer_);
    scene_->addItem(item);
    // The scene rect is the SVG item's bounds, so zoomToFit fits exactly the whole map.
    scene_->setSceneRect(item->boundingRect());
    std::size_t missing = 0;
    // The comparison adds 1 for each Missing node and 0 otherwise.
    for (const auto& n : graph_.nodes) missing += n.kind == MapNodeKind::Missing;
    lInfo_->setText(QString("%1 nodes, %2 references, %3 missing").arg(graph_.nodes.size()).arg(graph_.edges.size()).arg(missing));
    zoomToFit();
    return true;
}

// Returns an empty rect when there is no graph or no SVG element has this id; callers treat that
// as not drawn. For example, a view box of 0,0 2000x1000 with a default size of 1000x500 gives sx
// = sy = 0.5, so an element at (400,200) of size 100x40 maps to (200,100) of size 50x20.
QRectF MapTab::nodeRect(const std::string& id) const {
    const QString element = QString::fromStdString(id);
    if (graph_.nodes.empty() || !renderer_->elementExists(element)) return {};
    const QRectF inSvg = renderer_->transformForElement(element).mapRect(renderer_->boundsOnElement(element));
    // The item draws the view box into its default size.
    const QRectF box = renderer_->viewBoxF();
    const QSizeF size = renderer_->defaultSize();
    if (box.width() <= 0 || box.height() <= 0) return {};
    const double sx = size.width() / box.width(), sy = size.height() / box.height();
    return {(inSvg.x() - box.x()) * sx, (inSvg.y() - box.y()) * sy, inSvg.width() * sx, inSvg.height() * sy};
}

std::string MapTab::nodeAt(const QPointF& p) const {
    // The smallest node that holds the point: a button before the page drawn around it.
    std::string best;
    double bestArea = 0;
    // Each node is measured. On equal areas the first one found stays, and nodes not drawn are
    // skipped.
    for (const auto& n : graph_.nodes) {
        const QRectF r = nodeRect(n.id);
        if (r.isEmpty() || !r.contains(p)) continue;
        const double area = r.width() * r.height();
        if (best.empty() || area < bestArea) {
            best = n.id;
            bestArea = area;
        }
    }
    return best;
}

void MapTab::select(const std::string& id) {
    selected_ = id;
    const QRectF r = nodeRect(id);
    // The highlight is made at the first selection and reused afterwards. A Z value of 1 keeps it
    // above the SVG item.
    if (!highlight_) {
        highlight_ = scene_->addRect(QRectF(), QPen(QColor(255, 140, 0), 3));
        highlight_->setZValue(1);
    }
    highlight_->setRect(r.adjusted(-3, -3, 3, 3));
    if (!r.isEmpty()) view_->centerOn(r.center());
}

// The search starts after the selected node and wraps around: with 5 nodes and index 3 selected,
// it checks 4, 0, 1, 2, 3. With no selection it starts at 0. Nodes that are not drawn are skipped.
bool MapTab::findNext(const QString& text) {
    if (text.isEmpty() || graph_.nodes.empty()) return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < graph_.nodes.size(); ++i) {
        if (graph_.nodes[i].id == selected_) start = i + 1;
    }
    for (std::size_t k = 0; k < graph_.nodes.size(); ++k) {
        const MapNode& n = graph_.nodes[(start + k) % graph_.nodes.size()];
        if (holds(n, text) && !nodeRect(n.id).isEmpty()) {
            select(n.id);
            return true;
        }
    }
    lInfo_->setText("\"" + text + "\" not found");
    return false;
}

// An id not in the graph is ignored. Otherwise the node is highlighted before its kind and id are
// emitted.
void MapTab::activateNode(const std::string& id) {
    const MapNode* n = graph_.node(id);
    if (!n) return;
    select(id);
    emit nodeActivated(n->kind, QString::fromStdString(id));
}

void MapTab::zoomBy(double factor) { view_->scale(factor, factor); }

void MapTab::zoomToFit() {
    if (scene_->sceneRect().isEmpty()) return;
    view_->resetTransform();
    view_->fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
    // A wide disc fitted whole is too small to read: no less than a third of full size.
    if (zoom() < 1.0 / 3) {
        view_->resetTransform();
        view_->scale(1.0 / 3, 1.0 / 3);
    }
}

// Clearing drawnFolder_ makes the next show redraw. A visible tab redraws at once.
void MapTab::markStale() {
    drawnFolder_.clear();
    if (isVisible()) bDrawClick();
}

double MapTab::zoom() const { return view_->transform().m11(); }

void MapTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const std::string folder = folder_ ? folder_() : std::string();
    // Coming back to the tab does not read the disc again unless the folder changed.
    if (!folder.empty() && folder != drawnFolder_) bDrawClick();
}

bool MapTab::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport's events are handled here. Wheel events are consumed so the view does not
    // also scroll. Presses and releases return false so panning still works.
    if (watched != view_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            zoomBy(wheel->angleDelta().y() > 0 ? kWheelStep : 1 / kWheelStep);
            return true;
        }
        case QEvent::MouseButtonPress:
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            return false;
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if ((at - pressedAt_).manhattanLength() <= kClickSlop) {
                // mapToScene turns viewport pixels into the same scene coordinates that nodeRect
                // returns.
                const std::string id = nodeAt(view_->mapToScene(at));
                if (!id.empty()) activateNode(id);
            }
            return false;
        }
        default: return false;
    }
}

}  // namespace navelo::ui
