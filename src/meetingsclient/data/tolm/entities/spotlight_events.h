/*
 * Defines the push events about the spotlight: a change of its users, a change of its
 * configuration, and its end. They are plain records on top of `PushRecord`, and the `fields`
 * table after each pairs keys with members and sets a separate printed order.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/tolm/entities/push_record.h"

namespace halvane {

/// `userId` and `userIds` were put into the spotlight, or `userId` was taken out of it.
struct HandleSpotLightUserResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> actionUserId;
  std::optional<std::string> userId;
  // Its key is "user_ids", unlike the camel-case keys around it. It can be present together with
  // `userId` or without it, as neither depends on the other here.
  std::optional<std::vector<std::string>> userIds;

  bool operator==(const HandleSpotLightUserResponse&) const = default;
};

// The message time is second in this table but third in print, after `actionUserId`.
template <>
inline constexpr auto fields<HandleSpotLightUserResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"module", &HandleSpotLightUserResponse::module},
        Field{"actionUserId", &HandleSpotLightUserResponse::actionUserId},
        Field{"userId", &HandleSpotLightUserResponse::userId},
        Field{"user_ids", &HandleSpotLightUserResponse::userIds},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId actionUserId messageTime module userId userIds actionId");

struct HandleSpotLightConfigUpdateResponse : PushRecord {
  std::optional<std::string> actionUserId;
  std::optional<std::string> module;
  // Not optional, unlike the other members here: a record that was never given a value equals one
  // that was given false.
  bool restrictSpeakersVideo = false;

  bool operator==(const HandleSpotLightConfigUpdateResponse&) const = default;
};

// The lambda runs at compile time and serves only to give the long type name a local alias.
template <>
inline constexpr auto fields<HandleSpotLightConfigUpdateResponse> = [] {
  using R = HandleSpotLightConfigUpdateResponse;
  return Fields{
      Field{"actionUserId", &R::actionUserId},
      Field{"module", &R::module},
      kConferenceIdField,
      kMessageTimeField,
      Field{"restrictSpeakersVideo", &R::restrictSpeakersVideo},
      kActionIdField,
  }
      .inBraces()
      .printedAs("conferenceId actionUserId messageTime module restrictSpeakersVideo actionId");
}();

struct HandleSpotLightDisabledResponse : PushRecord {
  std::optional<std::string> actionUserId;
  std::optional<std::string> module;

  bool operator==(const HandleSpotLightDisabledResponse&) const = default;
};

// The record's own keys come before the shared ones, yet the conference id is printed first.
template <>
inline constexpr auto fields<HandleSpotLightDisabledResponse> =
    Fields{
        Field{"actionUserId", &HandleSpotLightDisabledResponse::actionUserId},
        Field{"module", &HandleSpotLightDisabledResponse::module},
        kConferenceIdField,
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId actionUserId messageTime module actionId");

}  // namespace halvane
