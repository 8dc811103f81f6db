/*
 * Scales button pictures down by nearest-neighbour sampling and writes them as PNG files into a
 * randomly named temporary folder, storing each path in drawing_ under its map node id. The
 * destructor removes the folder, so the paths in drawing() work only while the object lives.
 */
#include "disc/map/button_thumbnails.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <system_error>

#include "menu/menu_pictures.h"
#include "menu/png_file.h"

namespace navelo {
namespace fs = std::filesystem;

RgbaPicture thumbnail(const RgbaPicture& picture, int maxWidth, int maxHeight) {
    if (picture.empty()) return {};
    // The scale is capped at 1, so pictures never grow: 1920x1080 into 96x54 gives 0.05, and
    // output column x reads source column 20x.
    const double scale = std::min({1.0, static_cast<double>(maxWidth) / picture.width, static_cast<double>(maxHeight) / picture.height});
    const int w = std::max(1, static_cast<int>(picture.width * scale));
    const int h = std::max(1, static_cast<int>(picture.height * scale));
    RgbaPicture out = RgbaPicture::unfilled(w, h);
    for (int y = 0; y < h; ++y) {
        const int sy = std::min(picture.height - 1, static_cast<int>(y / scale));
        for (int x = 0; x < w; ++x) out.at(x, y) = picture.at(std::min(picture.width - 1, static_cast<int>(x / scale)), sy);
    }
    return out;
}

ButtonThumbnails::ButtonThumbnails(const IgMenu& menu, const MenuStream& stream, const ReferenceGraph& graph) {
    std::error_code ec;
    std::random_device random;
    folder_ = fs::temp_directory_path(ec) / fmt::format("Navelo_map_{:08x}", random());
    // create_directories also returns false for a folder that already exists, so a name already
    // taken gives no thumbnails. Clearing folder_ keeps the destructor from removing anything.
    if (ec || !fs::create_directories(folder_, ec)) {
        folder_.clear();
        return;
    }
    MenuPictures pictures(menu);
    // Only buttons of this stream are drawn: clip "00001" with PID 0x1400 selects ids starting
    // with "button:00001:1400:".
    const std::string prefix = fmt::format("button:{}:{:04X}:", stream.clip, stream.pid);
    std::size_t k = 0;
    for (const auto& n : graph.nodes) {
        if (n.kind != MapNodeKind::Button || n.objectId == kNoObjectId || n.id.rfind(prefix, 0) != 0) continue;
        const RgbaPicture small = thumbnail(pictures.picture(n.objectId, n.paletteId));
        if (small.empty()) continue;
        const fs::path file = folder_ / fmt::format("button_{}.png", k++);
        if (writePng(file, small)) drawing_.images[n.id] = file;
    }
}

ButtonThumbnails::~ButtonThumbnails() {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

}  // namespace navelo
