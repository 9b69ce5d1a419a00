#pragma once

namespace halvane {

/// The process-wide `T`, made on first use and never destroyed: a worker may still be using it while the process exits.
/// `Tag` tells several objects of one type apart.
template <class T, class Tag = T>
T& immortal() {
  static T* const object = new T();
  return *object;
}

}  // namespace halvane
