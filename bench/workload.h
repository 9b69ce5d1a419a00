#pragma once

#include <vector>

// What the engine and the floors are both given to do.
namespace halvane::bench {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 360;
inline constexpr int kFramesPerSecond = 30;

/// The streams that a media server offers, of which one of each kind carries anything in a call of two.
inline constexpr int kAudioSlots = 3;
inline constexpr int kStageSlots = 3;
inline constexpr int kGridSlots = 8;

/// A member, counted from 0, switches the microphone.
struct StatusChange {
  int member = 0;
  bool muted = false;
};

/// Rounds that mute and unmute half of the members in turn, and then one that mutes them all. Only the last change
/// leaves everybody muted, which is how a view shows that it has come.
inline std::vector<StatusChange> statusChanges(int count, int members) {
  const int half = members / 2;
  std::vector<StatusChange> changes;
  for (int i = 0; i < count - members; ++i) changes.push_back({.member = i % half, .muted = i / half % 2 == 0});
  for (int i = 0; i < members; ++i) changes.push_back({.member = i, .muted = true});
  return changes;
}

}  // namespace halvane::bench
