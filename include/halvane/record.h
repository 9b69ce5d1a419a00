#pragma once

#include <cstddef>
#include <string>

#include <halvane/export.h>

// What the engine's value records offer beside `==`. Both are defined for the records of the public headers.
namespace halvane {

/// The text form: "Name(field=value, ...)", with "null" for an absent value. It never shows a secret.
template <class Record>
HALVANE_EXPORT std::string toString(const Record& record);

/// A hash that agrees with `==`.
template <class Record>
HALVANE_EXPORT std::size_t hashOf(const Record& record);

}  // namespace halvane
