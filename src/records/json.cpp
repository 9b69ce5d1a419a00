#include "records/json.h"

#include <algorithm>
#include <vector>

namespace halvane::detail {

void readRecord(JsonReader& in, void* record, std::span<const FieldReader> readers) {
  std::vector<const FieldReader*> missing;
  for (const auto& reader : readers) {
    if (reader.options->isRequired) missing.push_back(&reader);
  }

  in.readObject([&](const std::string& key) {
    const auto reader =
        std::ranges::find_if(readers, [&](auto& each) { return each.read && each.options->key == key; });
    if (reader == readers.end()) return in.skipValue();
    const auto outerKey = in.blame(reader->options->key);
    reader->read(in, record, *reader->options);
    in.blame(outerKey);
    std::erase(missing, &*reader);
  });

  if (!missing.empty()) {
    in.blame(missing.front()->options->key);
    in.fail("missing value");
  }
}

}  // namespace halvane::detail
