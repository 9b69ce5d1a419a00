#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "records/fields.h"
#include "records/json_value.h"

namespace halvane {

/// The text form of a record, or of anything that a record may hold: "null" for an absent value, an enum entry's name,
/// "[a, b]" for a list, "{k=v}" for a map, compact JSON for raw JSON, type and address for a pointer.
/// A type with a `toString()` speaks for itself.
template <class T>
std::string textOf(const T& item);

/// Whether a secret is there: present, and not empty.
template <class T>
bool isPresent(const T& item) {
  if constexpr (detail::Optional<T>) {
    return item && isPresent(*item);
  } else if constexpr (requires { item.empty(); }) {
    return !item.empty();
  } else {
    return true;
  }
}

namespace detail {

/// How to print one field of a record whose type is erased.
struct FieldPrinter {
  std::string_view label;
  bool isOnNewLine = false;
  /// Null for a hidden field.
  std::string (*print)(const void* record) = nullptr;
};

std::string printRecord(const void* record, std::string_view name, bool isInBraces, std::span<const FieldPrinter> all);

template <class T>
constexpr auto nameOfType() {
  return lastNameIn(__PRETTY_FUNCTION__);
}

template <class R, std::size_t I>
constexpr FieldPrinter fieldPrinter() {
  constexpr auto& field = fieldAt<R, I>;
  FieldPrinter printer{field.options.label, field.options.isOnNewLine};
  if (printer.label.empty()) printer.label = nameOfConstant<field.member>();
  if constexpr (!field.options.isHidden) {
    printer.print = [](const void* record) {
      const auto& item = static_cast<const R*>(record)->*fieldAt<R, I>.member;
      if constexpr (fieldAt<R, I>.printer != nullptr) {
        return fieldAt<R, I>.printer(item);
      } else if constexpr (fieldAt<R, I>.options.isPresenceOnly) {
        return textOf(isPresent(item));
      } else {
        return textOf(item);
      }
    };
  }
  return printer;
}

template <std::size_t N>
constexpr std::array<FieldPrinter, N> inPrintOrder(std::array<FieldPrinter, N> declared, std::string_view labels) {
  if (labels.empty()) return declared;
  std::array<FieldPrinter, N> ordered{};
  for (std::size_t count = 0; !labels.empty();) {
    const auto label = labels.substr(0, labels.find(' '));
    labels.remove_prefix(std::min(labels.size(), label.size() + 1));
    if (label.empty()) continue;
    std::size_t found = 0;
    while (declared.at(found).label != label) ++found;  // Not a constant expression if no field has the label.
    ordered.at(count++) = declared[found];
  }
  return ordered;
}

template <Record R>
inline constexpr auto fieldPrinters = withFieldIndices<R>([]<std::size_t... I> {
  return inPrintOrder<sizeof...(I)>({fieldPrinter<R, I>()...}, fields<R>.options.printOrder);
});

std::string joined(const auto& items, std::string_view brackets, const auto& print) {
  std::string text(1, brackets.front());
  std::string_view separator;
  for (const auto& item : items) text.append(std::exchange(separator, ", ")).append(print(item));
  return text += brackets.back();
}

}  // namespace detail

template <class T>
std::string textOf(const T& item) {
  using namespace detail;
  if constexpr (requires { item.toString(); }) {
    return item.toString();
  } else if constexpr (Optional<T> || Pointer<T>) {
    if (!item) return "null";
    if constexpr (Optional<T>) {
      return textOf(*item);
    } else {
      return fmt::format("{}@{}", nameOfType<typename T::element_type>(), fmt::ptr(item.get()));
    }
  } else if constexpr (Record<T>) {
    constexpr auto& options = fields<T>.options;
    constexpr auto name = options.name.empty() ? nameOfType<T>() : options.name;
    return printRecord(&item, name, options.isInBraces, fieldPrinters<T>);
  } else if constexpr (std::same_as<T, JsonValue> || std::same_as<T, JsonObject> || std::same_as<T, JsonArray>) {
    return writeCompact(item);
  } else if constexpr (Text<T>) {
    return std::string(item);
  } else if constexpr (Enum<T>) {
    return std::string(nameOf(item));
  } else if constexpr (std::floating_point<T>) {
    return writeCompact(item);
  } else if constexpr (std::integral<T>) {
    return fmt::format("{}", item);
  } else if constexpr (Map<T>) {
    return joined(item, "{}", [](const auto& entry) { return textOf(entry.first) + "=" + textOf(entry.second); });
  } else {
    static_assert(List<T>, "This type has no text form. Is its field table included?");
    return joined(item, "[]", [](const typename T::value_type& element) { return textOf(element); });
  }
}

}  // namespace halvane
