#pragma once

#include <string_view>

#include "standin/conference/conference.h"
#include "standin/http.h"

namespace halvane::standin {

inline constexpr std::string_view kApiRoot = "/_tolmrtc/v2/";

/// Checks a REST call's credentials and permissions, carries it out and gives its answer.
Response serveRest(Conference& conference, const Request& request);

}  // namespace halvane::standin
