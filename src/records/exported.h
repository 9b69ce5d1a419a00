#pragma once

#include <tuple>

#include <halvane/record.h>

#include "records/hash.h"
#include "records/text_form.h"

// Gives the host `toString` and `hashOf` for public records. One source file says, for all the records of its folder:
//   template struct ExportedRecords<PageDetail, HostDetails>;
// The records themselves must be declared `HALVANE_EXPORT`.
namespace halvane {

template <class R>
std::string toString(const R& record) {
  return textOf(record);
}

template <class R>
std::size_t hashOf(const R& record) {
  return hashValue(record);
}

template <class... R>
struct ExportedRecords {
  /// Taking the functions' addresses is what makes the compiler emit them.
  [[gnu::used]] static auto functions() { return std::tuple{&toString<R>..., &hashOf<R>...}; }
};

}  // namespace halvane
