#include "disc/check/disc_check.h"

#include "disc/check/checked_disc.h"
#include "disc/check/rules.h"

namespace navelo {

Findings checkDisc(const std::string& folder, const CheckOptions& options, const TsPassCallbacks& callbacks) {
    Findings reads;
    const CheckedDisc d = readCheckedDisc(folder, reads);
    Findings out;
    checkFolder(d, out);
    // Without any part of a disc there is nothing more to say.
    if (!d.disc.loaded()) return out;
    out.insert(out.end(), reads.begin(), reads.end());
    checkIndex(d, out);
    checkMovieObjects(d, out);
    checkPlayLists(d, out);
    checkSound(d, out);
    checkBdjos(d, out);
    if (options.streams) checkStreams(d, out, callbacks);
    return out;
}

}  // namespace navelo
