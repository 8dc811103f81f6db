#pragma once
// index.bdmv and MovieObject.bdmv as JSON models, and one navigation command
// as its three words, its decoded fields and its text (shared with the IG
// buttons).
#include <cstddef>
#include <optional>

#include "core/json_model.h"

#include "navigation/command_codec.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"

namespace navelo {

JsonModel commandJson(const NavigationCommand& command, CommandContext context);
// The index as read: references as stored. With movieObjectCount, an HDMV
// first playback or top menu naming no loaded object also says so, as the
// window's on/off switch shows it.
JsonModel indexJson(const TINDX& model, std::optional<std::size_t> movieObjectCount);
JsonModel movieObjectJson(const TMOBJ& model);

}  // namespace navelo
