#pragma once
// The Map tab: the disc's references drawn as a graph (the `map` of the
// command line), with zoom, pan, a search box, and a click on a node that
// shows that file or entry on its own tab.
#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

#include "disc/map/reference_graph.h"

class QCheckBox;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSvgRenderer;

namespace navelo::ui {

class MapTab : public QWidget {
    Q_OBJECT
public:
    explicit MapTab(QWidget* parent = nullptr);

    // The BDMV folder the map is drawn for; the map is drawn anew when the
    // tab is shown for another folder than the one drawn last.
    void setFolder(std::function<std::string()> folder) { folder_ = std::move(folder); }
    // Puts the models edited in the window over those read from the folder,
    // so that the map shows the disc as it stands, saved or not.
    void setEditedModels(std::function<void(CheckedDisc&)> overlay) { overlay_ = std::move(overlay); }
    // Something the map shows changed: it is drawn again now if in view, else when next shown.
    void markStale();

    // Reads the disc and draws its map; false (with the reason in the tab's line) when it cannot.
    bool bDrawClick();
    // Selects the first node whose label or id holds the text (any letter case)
    // after the one selected, and centres the view on it; false when none does.
    bool findNext(const QString& text);
    // The node id at a point of the scene, or empty.
    std::string nodeAt(const QPointF& scenePoint) const;
    // The node clicked or found last, or empty.
    const std::string& selectedNode() const { return selected_; }
    const ReferenceGraph& graph() const { return graph_; }
    // Where a node is drawn, in scene coordinates (empty when it is not).
    QRectF nodeRect(const std::string& id) const;

    void zoomBy(double factor);
    void zoomToFit();
    double zoom() const;
    // Picks the node as a click would.
    void activateNode(const std::string& id);

signals:
    // A node was clicked: its kind and id ("playlist:00001", "object:3", ...).
    void nodeActivated(navelo::MapNodeKind kind, const QString& id);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(const std::string& id);

    std::function<std::string()> folder_;
    std::function<void(CheckedDisc&)> overlay_;
    std::string drawnFolder_;
    ReferenceGraph graph_;
    std::string selected_;
    QGraphicsView* view_;
    QGraphicsScene* scene_;
    QSvgRenderer* renderer_;
    QGraphicsRectItem* highlight_ = nullptr;
    QPoint pressedAt_;
    QCheckBox* cbMenus_;
    QLineEdit* eSearch_;
    QLabel* lInfo_;
};

}  // namespace navelo::ui
