// `find`: the Find button of the PLAYLIST and CLIPINF tabs.
#include <cstdio>
#include <string>

#include "cli/cli_sink.h"
#include "cli/verbs.h"
#include "disc/cross_reference.h"

namespace navelo::cli {

int runFind(const std::string& dir, const std::string& playList, const std::string& clip, const CommonOptions& options) {
    LoadedDisc disc;
    {
        NullLogSink none;
        Log quiet(none);
        disc = loadDisc(dir, quiet);
    }
    if (!disc.checkPassed) {
        printError("The folder check failed: " + dir + " is not a complete BDMV folder");
        return 1;
    }
    CliSink sink(stdout, options.markup);
    Log log(sink);
    // --playlist is used when given. main forbids both and rejects neither, so otherwise the clip
    // name is set.
    if (!playList.empty()) {
        const FindResult result = findPlayListUses(disc, playList, log);
        logFindResult(result, log);
        return result.bdjoRejected ? 1 : 0;
    }
    const FindResult result = findClipUses(disc, clip, log);
    logFindResult(result, log);
    return result.playListRejected ? 1 : 0;
}

}  // namespace navelo::cli
