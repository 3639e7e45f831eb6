// Helpers of the online tests.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "online/http_read.h"

namespace online_test {

// Limits under which a server that hangs costs `patience`, not a minute: the
// connection may take twice that, the whole request ten times that, and a
// body stops at 1 MiB.
online::HttpOptions quick(std::chrono::seconds patience = std::chrono::seconds(1));

// An http:// address on 127.0.0.1 where nobody listens: a port that was
// bound and closed at once.
std::string refused_url(std::string_view path);

}  // namespace online_test
