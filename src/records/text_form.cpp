/*
 * Prints a type-erased record as `Name(a=1, b=2)` or `{a=1, b=2}`, by calling each visible field's
 * printer on it.
 */
#include "records/text_form.h"

namespace halvane::detail {

std::string printRecord(const void* record, std::string_view name, bool isInBraces, std::span<const FieldPrinter> all) {
  std::string text = isInBraces ? "{" : std::string(name) + "(";
  bool isFirst = true;
  for (const auto& field : all) {
    // Comes before the separator, so a hidden first field leaves no stray comma.
    if (!field.print) continue;
    if (!std::exchange(isFirst, false)) text += field.isOnNewLine ? ",\n\t" : ", ";
    text.append(field.label).append("=").append(field.print(record));
  }
  return text += isInBraces ? '}' : ')';
}

}  // namespace halvane::detail
