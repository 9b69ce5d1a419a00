#pragma once

#include <array>
#include <concepts>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include <halvane/json_settings.h>

#include "records/fields.h"
#include "records/json_reader.h"
#include "records/json_value.h"
#include "support/text.h"

// JSON for records and for what they hold: texts, Booleans, numbers, enums (by wire string, else by name), optionals,
// vectors, maps with text or integer keys, and raw `JsonValue`, `JsonObject` and `JsonArray`.
namespace halvane {

template <class T>
JsonValue toJson(const T& item, const JsonSettings& settings = OndriJson);

namespace detail {

template <class T>
concept RawJson = std::same_as<T, JsonValue> || std::same_as<T, JsonObject> || std::same_as<T, JsonArray>;

/// How to read one field into a record whose type is erased, so that the loop over the keys is compiled once.
struct FieldReader {
  const FieldOptions* options;
  void (*read)(JsonReader& in, void* record, const FieldOptions& options);
};

void readRecord(JsonReader& in, void* record, std::span<const FieldReader> readers);

template <class T>
void read(JsonReader& in, T& out);

template <class T>
void readField(JsonReader& in, T& out, const FieldOptions& options) {
  constexpr bool kTakesNull = Optional<T> || std::same_as<T, JsonValue>;
  if (!kTakesNull && in.settings().coerceInputValues && !options.isRequired && in.readNull()) return;
  read(in, out);
}

template <class R, std::size_t I>
constexpr FieldReader fieldReader() {
  if constexpr (fieldAt<R, I>.options.key.empty()) {
    return {&fieldAt<R, I>.options, nullptr};
  } else {
    return {&fieldAt<R, I>.options, [](JsonReader& in, void* record, const FieldOptions& options) {
              readField(in, static_cast<R*>(record)->*fieldAt<R, I>.member, options);
            }};
  }
}

template <Record R>
inline constexpr auto fieldReaders =
    withFieldIndices<R>([]<std::size_t... I> { return std::array<FieldReader, sizeof...(I)>{fieldReader<R, I>()...}; });

template <Enum E>
std::string_view jsonNameOf(E entry) {
  if constexpr (WireEnum<E>) {
    return value(entry);
  } else {
    return nameOf(entry);
  }
}

/// Leaves `out`, an `E` or an optional one, as it is if the name is unknown and the settings allow that.
template <Enum E>
void readEnum(JsonReader& in, auto& out) {
  const auto name = in.readText();
  for (const E entry : entries<E>) {
    if (jsonNameOf(entry) == name) return void(out = entry);
  }
  if (!in.settings().coerceInputValues) in.fail("unknown enum entry");
}

template <class K>
K mapKey(JsonReader& in, std::string key) {
  if constexpr (std::integral<K>) {
    const auto number = parseNumber<K>(key);
    if (!number) in.fail("expected an integer as a map's key");
    return *number;
  } else {
    return key;
  }
}

template <class T>
void read(JsonReader& in, T& out) {
  if constexpr (Optional<T>) {
    if (in.readNull()) {
      out.reset();
    } else if constexpr (Enum<typename T::value_type>) {
      readEnum<typename T::value_type>(in, out);
    } else {
      out = typename T::value_type{};
      read(in, *out);
    }
  } else if constexpr (Record<T>) {
    readRecord(in, &out, fieldReaders<T>);
  } else if constexpr (std::same_as<T, JsonValue>) {
    out = in.readRaw();
  } else if constexpr (std::same_as<T, JsonObject>) {
    out.clear();
    in.readObject([&](const std::string& key) { out.insert_or_assign(key, in.readRaw()); });
  } else if constexpr (std::same_as<T, JsonText>) {
    out.text = in.readSpan();
  } else if constexpr (std::same_as<T, JsonArrayText>) {
    JsonArray array;
    read(in, array);
    out.text = writeCompact(array);
  } else if constexpr (std::same_as<T, std::string>) {
    out = in.readText();
  } else if constexpr (std::same_as<T, bool>) {
    out = in.readBoolean();
  } else if constexpr (std::signed_integral<T>) {
    out = static_cast<T>(in.readInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else if constexpr (std::floating_point<T>) {
    out = static_cast<T>(in.readFraction());
  } else if constexpr (Enum<T>) {
    readEnum<T>(in, out);
  } else if constexpr (Map<T>) {
    out = T();
    in.readObject([&](std::string key) {
      auto& mapped = out[mapKey<typename T::key_type>(in, std::move(key))];
      mapped = typename T::mapped_type();
      read(in, mapped);
    });
  } else {
    static_assert(List<T>, "This type has no JSON form. Is its field table included?");
    out.clear();
    in.readArray([&] {
      auto element = typename T::value_type();
      read(in, element);
      out.push_back(std::move(element));
    });
  }
}

template <class R, std::size_t I>
void writeField(JsonObject& out, const R& record, const R& defaults, const JsonSettings& settings) {
  constexpr auto& field = fieldAt<R, I>;
  if constexpr (!field.options.key.empty()) {
    const auto& item = record.*field.member;
    if constexpr (Optional<std::remove_cvref_t<decltype(item)>>) {
      if (!item) return;
    }
    if (!settings.encodeDefaults && !field.options.isRequired && item == defaults.*field.member) return;
    out.insert_or_assign(field.options.key, toJson(item, settings));
  }
}

}  // namespace detail

/// Reads the whole of `text` as a `T`. Throws `JsonError`.
template <class T>
T decode(std::string_view text, const JsonSettings& settings = OndriJson) {
  JsonReader in(text, settings);
  auto result = T();
  detail::read(in, result);
  in.expectEnd();
  return result;
}

/// Like `decode`, from JSON that is already parsed.
template <class T>
T fromJson(const JsonValue& json, const JsonSettings& settings = OndriJson) {
  return decode<T>(writeCompact(json), settings);
}

template <class T>
JsonValue toJson(const T& item, const JsonSettings& settings) {
  using namespace detail;
  if constexpr (Optional<T>) {
    return item ? toJson(*item, settings) : JsonValue();
  } else if constexpr (Record<T>) {
    JsonObject object;
    [[maybe_unused]] const T defaults{};
    withFieldIndices<T>([&]<std::size_t... I> { (writeField<T, I>(object, item, defaults, settings), ...); });
    return object;
  } else if constexpr (RawJson<T> || std::is_arithmetic_v<T>) {
    return item;
  } else if constexpr (std::same_as<T, JsonArrayText>) {
    return parseStrict(item.text);
  } else if constexpr (std::same_as<T, JsonText>) {
    return parseLenient(item.text);
  } else if constexpr (Text<T>) {
    return JsonValue(std::string_view(item));
  } else if constexpr (Enum<T>) {
    return JsonValue(jsonNameOf(item));
  } else if constexpr (Map<T>) {
    JsonObject object;
    for (const auto& [key, mapped] : item) {
      object.insert_or_assign(*primitiveText(toJson(key, settings)), toJson(mapped, settings));
    }
    return object;
  } else {
    static_assert(List<T>, "This type has no JSON form. Is its field table included?");
    JsonArray array;
    for (const auto& element : item) array.push_back(toJson(element, settings));
    return array;
  }
}

/// `item` as JSON text, pretty or compact as the settings say.
template <class T>
std::string encode(const T& item, const JsonSettings& settings = OndriJson) {
  const auto json = toJson(item, settings);
  return settings.prettyPrint ? writePretty(json) : writeCompact(json);
}

}  // namespace halvane
