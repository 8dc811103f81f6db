#pragma once
// Small pictures of a menu's buttons for the map: each button's normal-state
// object in its page's palette, scaled down and written as PNG files into a
// temporary folder that lives as long as this object.
#include <filesystem>

#include "disc/map/graph_render.h"
#include "disc/map/reference_graph.h"
#include "menu/ig_model.h"
#include "menu/picture.h"

namespace navelo {

// At most this size, keeping the aspect ratio; never enlarged.
inline constexpr int kThumbnailWidth = 96;
inline constexpr int kThumbnailHeight = 54;

RgbaPicture thumbnail(const RgbaPicture& picture, int maxWidth = kThumbnailWidth, int maxHeight = kThumbnailHeight);

class ButtonThumbnails {
public:
    // Pictures for the buttons of `graph` that belong to `stream`.
    ButtonThumbnails(const IgMenu& menu, const MenuStream& stream, const ReferenceGraph& graph);
    ~ButtonThumbnails();
    ButtonThumbnails(const ButtonThumbnails&) = delete;
    ButtonThumbnails& operator=(const ButtonThumbnails&) = delete;

    const MapDrawing& drawing() const { return drawing_; }

private:
    std::filesystem::path folder_;
    MapDrawing drawing_;
};

}  // namespace navelo
