#pragma once

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

namespace halvane::test {

/// Long enough for a loaded machine under a sanitizer. Only a failing test waits this long.
inline constexpr std::chrono::seconds kPatience{30};

/// Waits until `condition` holds: `ASSERT_TRUE(eventually([&] { return ...; }))`.
[[nodiscard]] testing::AssertionResult eventually(const std::function<bool()>& condition);

/// Waits until no executor has work left. Work that waits for a socket, a timer or the media engine does not count.
void settle();

}  // namespace halvane::test
