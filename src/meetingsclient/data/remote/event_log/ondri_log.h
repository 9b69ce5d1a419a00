/*
 * Defines the log entry that OndriLogger fills in and uploads, together with what turns it into
 * JSON and the time limits of its actions. An action is a category plus the server's time at its
 * start, and the entries that share both tell its course from one phase to the next. The Wire
 * texts and the field table give the names that the server sees, which differ in places from the
 * names in the code. OndriLogger asks timeoutOf whether to start a timer and whether to forget the
 * action's id once it has ended.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/json.h"
#include "runtime/clock.h"

namespace halvane {

/// One event of the log that is uploaded to the conference server: an action of some category reached a phase.
struct OndriLog {
  // The order counts: the Wire texts below are listed without their enumerators, so a category
  // added, moved or removed here needs the same change at the same place there.
  enum class SubCategory {
    START_MEETING,
    JOIN_MEETING,
    DISABLE_VIDEO,
    ENABLE_VIDEO,
    DISABLE_AUDIO,
    ENABLE_AUDIO,
    START_SCREEN_SHARE,
    STOP_SCREEN_SHARE,
    BRING_TO_SPOTLIGHT,
    REMOVE_FROM_SPOTLIGHT,
    CONFIGURE_SPOTLIGHT,
    DISABLE_SPOTLIGHT,
    LEAVE_MEETING,
    END_MEETING,
    RECONNECT,
    SWITCH_LAYOUT,
    IP_VERSION_INFO,
    TOLM_INFO,
    TOLM_CONNECTION,
    VALIDATE,
    SCREEN_SHARE,
    ENABLE_AUDIO_ALL,
    DISABLE_AUDIO_ALL,
    ENABLE_AUDIO_RESTRICTION,
    ASSIGN_AND_LEAVE_MEETING,
    DISABLE_OTHER_AUDIO,
    ENABLE_OTHER_AUDIO,
    /// No category: nothing is recorded for it.
    UNDEFINED,
  };

  // INITIATED opens an action, and the logger counts every other phase as a follow-up to it. Only
  // COMPLETED and FAILED stop its timer through the ordinary path. The logger itself writes
  // TIMEOUT when a timer fires, and INCOMPLETE at the end of the session for a category that was
  // begun and never followed up.
  enum class Message { INITIATED, COMPLETED, FAILED, TIMEOUT, INCOMPLETE, INTERMEDIATE };

  /// The fixed texts for the connection or input that an entry is about. Any other text may stand there too.
  struct AdditionalInfo2 {
    // These are plain strings and not an enum because the entry's field also takes free text. The
    // constant's name and its text can differ, as here, so use the constant and do not spell out
    // its name.
    static constexpr auto DATA_CHANNEL = "DATACHANNEL_UPSTREAM";
    static constexpr auto AUDIO_DOWNSTREAM = "AUDIO_DOWNSTREAM";
    static constexpr auto AUDIO_UPSTREAM = "AUDIO_UPSTREAM";
    static constexpr auto VIDEO_UPSTREAM = "VIDEO_UPSTREAM";
    static constexpr auto VIDEO_DOWNSTREAM = "VIDEO_DOWNSTREAM";
    static constexpr auto SCREEN_SHARE_UPSTREAM = "SS_UPSTREAM";
    static constexpr auto SCREEN_SHARE_DOWNSTREAM = "SS_DOWNSTREAM";
    static constexpr auto AUDIO_INPUT_MUTE = "AUDIO_INPUT_MUTE";
    static constexpr auto AUDIO_INPUT_UNMUTE = "AUDIO_INPUT_UNMUTE";
    static constexpr auto VIDEO_INPUT_MUTE = "VIDEO_INPUT_MUTE";
    static constexpr auto VIDEO_INPUT_UNMUTE = "VIDEO_INPUT_UNMUTE";
  };

  /// The same for the signalling step or the connection's state.
  struct AdditionalInfo3 {
    // Here too a name and its text can differ: ICE_CANDIDATE is sent without the second
    // underscore.
    static constexpr auto OFFER = "OFFER";
    static constexpr auto ANSWER = "ANSWER";
    static constexpr auto ICE_CANDIDATE = "ICECANDIDATE";
    static constexpr auto CONNECTED = "CONNECTED";
    static constexpr auto DISCONNECTED = "DISCONNECTED";
    static constexpr auto FAILED = "FAILED";
    static constexpr auto CLOSED = "CLOSED";
    static constexpr auto ICE_CHECKING = "ICE_CHECKING";
    static constexpr auto ICE_CONNECTED = "ICE_CONNECTED";
    static constexpr auto ICE_DISCONNECTED = "ICE_DISCONNECTED";
    static constexpr auto ICE_FAILED = "ICE_FAILED";
    static constexpr auto ICE_CLOSED = "ICE_CLOSED";
    static constexpr auto FRAMES_RECEIVED = "FRAMES_RECEIVED";
  };

  /// The server's time at which the action began.
  std::int64_t actionId = 0;
  // Part of the action's identity: two categories may begin in the same millisecond and so have
  // equal ids, and the logger therefore keys its timers by id and category together.
  SubCategory subCategory = SubCategory::UNDEFINED;
  std::string sessionId;
  Message message = Message::INITIATED;
  // The server's time at which this entry was recorded, not the action's start. An action with the
  // id 1000 whose COMPLETED entry has 3500 here took 2500 ms.
  std::int64_t createdTime = 0;
  /// The server's code of an error.
  std::optional<std::int32_t> additionalInfo1;
  // Absent when the entry has nothing to add, as in the INCOMPLETE entries that the logger writes
  // with empty details.
  std::optional<std::string> additionalInfo2;
  std::optional<std::string> additionalInfo3;

  // Compares every field, the times included, so two records of the same phase made at different
  // moments are unequal.
  bool operator==(const OndriLog&) const = default;
};

using Category = OndriLog::SubCategory;
using Phase = OndriLog::Message;

// Gives a category its text in the JSON, where the enumerator's own name would often be wrong:
// BRING_TO_SPOTLIGHT is sent as ADD_SPOTLIGHT.
template <>
struct Wire<Category> {
  // One text for each enumerator, in the same order: DISABLE_VIDEO is the third enumerator and so
  // takes the third text, MUTE_VIDEO. The texts are not unique, since DISABLE_AUDIO and
  // DISABLE_OTHER_AUDIO share MUTE_AUDIO, and their two opposites share UNMUTE_AUDIO, so the text
  // alone does not tell which of the two was logged.
  static constexpr std::string_view values[] = {"START",
                                                "JOIN",
                                                "MUTE_VIDEO",
                                                "UNMUTE_VIDEO",
                                                "MUTE_AUDIO",
                                                "UNMUTE_AUDIO",
                                                "START_SCREEN_SHARE",
                                                "STOP_SCREEN_SHARE",
                                                "ADD_SPOTLIGHT",
                                                "REMOVE_SPOTLIGHT",
                                                "UPDATE_SPOTLIGHT",
                                                "DISABLE_SPOTLIGHT",
                                                "LEAVE",
                                                "END",
                                                "RECONNECT",
                                                "LAYOUT_SWITCH",
                                                "IP_VERSION_INFO",
                                                "TOLM_INFO",
                                                "TOLM_CONNECTION",
                                                "VALIDATE",
                                                "SCREEN_SHARE",
                                                "UNMUTE_ALL",
                                                "MUTE_ALL",
                                                "UNMUTE_RESTRICTION",
                                                "ASSIGN_AND_LEAVE",
                                                "MUTE_AUDIO",
                                                "UNMUTE_AUDIO",
                                                "UNDEFINED"};
  static constexpr auto fallback = Category::UNDEFINED;
};

/// How long an action may take before it is recorded as timed out; absent if it may take for ever.
constexpr std::optional<Duration> timeoutOf(Category category) {
  using enum OndriLog::SubCategory;
  // The limit counts from the action's id, that is from its start, and not from the moment at
  // which the timer is set.
  switch (category) {
    case START_MEETING:
    case JOIN_MEETING:
      return 60s;
    case RECONNECT:
      return 16s;
    case LEAVE_MEETING:
    case END_MEETING:
    case ASSIGN_AND_LEAVE_MEETING:
    case TOLM_CONNECTION:
      return 10s;
    // With no limit the logger sets no timer, and it also leaves the action's id in place on
    // COMPLETED or FAILED. A SCREEN_SHARE action therefore keeps one id until removeActionId is
    // called, while the two INFO categories get a new id for each entry.
    case IP_VERSION_INFO:
    case TOLM_INFO:
    case SCREEN_SHARE:
    case UNDEFINED:
      return std::nullopt;
    // Also catches any category added later, which then times out after five seconds unless it
    // gets a case of its own.
    default:
      return 5s;
  }
}

// The keys are the server's names, so a member may be renamed freely but its key may not. The
// three addinfo fields are the ones not marked as required, which matches their optional types.
template <>
inline constexpr auto fields<OndriLog> = Fields{
    Field{"actionid", &OndriLog::actionId}.required(),   Field{"subcategory", &OndriLog::subCategory}.required(),
    Field{"sessionid", &OndriLog::sessionId}.required(), Field{"message", &OndriLog::message}.required(),
    Field{"ctime", &OndriLog::createdTime}.required(),   Field{"addinfo1", &OndriLog::additionalInfo1},
    Field{"addinfo2", &OndriLog::additionalInfo2},       Field{"addinfo3", &OndriLog::additionalInfo3},
};

}  // namespace halvane
