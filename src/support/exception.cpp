/*
 * Turns a captured exception into text for callers and logs. Both functions rethrow the pointer,
 * since catching it again is the way to learn the type behind it.
 */
#include <boost/core/demangle.hpp>

#include <halvane/exception.h>

namespace halvane {

std::optional<std::string> messageOf(const std::exception_ptr& exception) {
  try {
    // A null pointer skips the rethrow and falls through to the absent result, as does an
    // exception of a foreign type.
    if (exception) std::rethrow_exception(exception);
  } catch (const OndriMeetingsClientException& own) {
    return own.message();
  } catch (const std::exception& other) {
    return other.what();
  } catch (...) {
  }
  return std::nullopt;
}

std::string traceOf(const std::exception_ptr& exception) {
  if (!exception) return "null";
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& known) {
    auto trace = boost::core::demangle(typeid(known).name());
    if (*known.what()) trace.append(": ").append(known.what());
    const auto* own = dynamic_cast<const OndriMeetingsClientException*>(&known);
    // Recurses along the causes, so A caused by B prints A, then "Caused by: " and B on the next
    // line.
    if (own && own->cause()) trace += "\nCaused by: " + traceOf(own->cause());
    return trace;
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace halvane
