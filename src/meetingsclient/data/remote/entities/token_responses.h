#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <halvane/responses.h>

#include "meetingsclient/data/remote/entities/flag_responses.h"

namespace halvane {

struct UserResponse {
  std::optional<std::string> aclName;
  std::optional<std::int32_t> aclValue;
  std::optional<std::string> displayName;
  std::optional<std::string> photoUrl;
  std::optional<std::int32_t> state;
  std::optional<std::string> userId;
  bool skipWaitingRoom = false;

  bool operator==(const UserResponse&) const = default;
};

template <>
inline constexpr auto fields<UserResponse> =
    Fields{
        Field{"aclname", &UserResponse::aclName},
        Field{"aclvalue", &UserResponse::aclValue},
        Field{"dname", &UserResponse::displayName},
        Field{"photourl", &UserResponse::photoUrl},
        Field{"state", &UserResponse::state},
        Field{"userid", &UserResponse::userId},
        Field{"skipwaitingroom", &UserResponse::skipWaitingRoom},
    }
        .inBraces();

struct UserRoleDetailsResponse {
  std::optional<std::string> resourceKey;
  std::optional<std::string> name;
  std::optional<std::string> collectiveName;

  bool operator==(const UserRoleDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<UserRoleDetailsResponse> =
    Fields{
        Field{"resourcekey", &UserRoleDetailsResponse::resourceKey},
        Field{"name", &UserRoleDetailsResponse::name},
        Field{"collectivename", &UserRoleDetailsResponse::collectiveName},
    }
        .inBraces();

struct UserRolesResponse {
  std::optional<UserRoleDetailsResponse> callPrimaryAdmin;
  std::optional<UserRoleDetailsResponse> callSecondaryAdmin;
  std::optional<UserRoleDetailsResponse> callParticipant;

  bool operator==(const UserRolesResponse&) const = default;
};

template <>
inline constexpr auto fields<UserRolesResponse> =
    Fields{
        Field{"CALL_PRIMARY_ADMIN", &UserRolesResponse::callPrimaryAdmin},
        Field{"CALL_SECONDARY_ADMIN", &UserRolesResponse::callSecondaryAdmin},
        Field{"CALL_PARTICIPANT", &UserRolesResponse::callParticipant},
    }
        .inBraces();

template <>
inline constexpr auto fields<ClientStatsResponse> =
    Fields{
        Field{"statsmaxsize", &ClientStatsResponse::statsMaxSize},
        Field{"statsinterval", &ClientStatsResponse::statsInterval},
    }
        .inBraces();

/// The answer that sets up a session. The server crosses the keys of the messaging domain and sub-domain, and only the
/// lower-case key holds the token that counts.
struct ClientTokenResponse {
  std::optional<std::string> unusedAccessToken;
  std::optional<std::string> refreshToken;
  std::optional<std::int64_t> expiresIn;
  std::optional<std::string> chatId;
  std::optional<std::string> confId;
  std::optional<std::string> eventChatId;
  std::optional<std::string> sessionId;
  std::optional<std::string> subDomain;
  std::optional<UserResponse> user;
  std::optional<std::string> wssUrl;
  std::optional<std::string> tolmDomain;
  std::optional<std::string> tolmSubDomain;
  std::optional<std::int64_t> time;
  std::optional<std::int32_t> conferenceACL;
  std::optional<UserRolesResponse> userRoles;
  bool recordingEnabled = false;
  std::optional<GlobalSettingsResponse> globalSettings;
  std::optional<UIPreferenceResponse> uiPreference;
  std::optional<std::int32_t> maxActiveSpeakerCount;
  std::optional<ClientStatsResponse> clientStats;
  std::optional<std::string> clientAccessToken;

  bool operator==(const ClientTokenResponse&) const = default;
};

template <>
inline constexpr auto fields<ClientTokenResponse> =
    Fields{
        Field{"clientAccessToken", &ClientTokenResponse::unusedAccessToken}.hidden(),
        Field{"refreshToken", &ClientTokenResponse::refreshToken}.hidden(),
        Field{"expiresIn", &ClientTokenResponse::expiresIn}.hidden(),
        Field{"chatid", &ClientTokenResponse::chatId},
        Field{"confid", &ClientTokenResponse::confId},
        Field{"eventchatid", &ClientTokenResponse::eventChatId},
        Field{"sessionid", &ClientTokenResponse::sessionId},
        Field{"subdomain", &ClientTokenResponse::subDomain},
        Field{"user", &ClientTokenResponse::user},
        Field{"wssurl", &ClientTokenResponse::wssUrl},
        Field{"tolmsubdomain", &ClientTokenResponse::tolmDomain},
        Field{"tolmdomain", &ClientTokenResponse::tolmSubDomain},
        Field{"time", &ClientTokenResponse::time},
        Field{"conferenceACL", &ClientTokenResponse::conferenceACL},
        Field{"userroles", &ClientTokenResponse::userRoles},
        Field{"recordingenabled", &ClientTokenResponse::recordingEnabled}.onNewLine(),
        Field{"globalsettings", &ClientTokenResponse::globalSettings},
        Field{"uipreference", &ClientTokenResponse::uiPreference},
        Field{"maxactivespeaker", &ClientTokenResponse::maxActiveSpeakerCount},
        Field{"clientstats", &ClientTokenResponse::clientStats},
        Field{"clientaccesstoken", &ClientTokenResponse::clientAccessToken}.presenceOnly(),
    }
        .inBraces()
        .printedAs(
            "chatId confId eventChatId sessionId subDomain user wssUrl tolmDomain tolmSubDomain time conferenceACL "
            "userRoles recordingEnabled maxActiveSpeakerCount clientStats clientAccessToken globalSettings "
            "uiPreference");

struct UpdateClientTokenResponse {
  std::optional<std::string> unusedAccessToken;
  std::optional<std::string> refreshToken;
  std::optional<std::int64_t> expiresIn;
  std::optional<std::int32_t> userAcl;
  std::optional<std::string> clientAccessToken;

  bool operator==(const UpdateClientTokenResponse&) const = default;
};

template <>
inline constexpr auto fields<UpdateClientTokenResponse> =
    Fields{
        Field{"clientAccessToken", &UpdateClientTokenResponse::unusedAccessToken}.hidden(),
        Field{"refreshToken", &UpdateClientTokenResponse::refreshToken}.hidden(),
        Field{"expiresIn", &UpdateClientTokenResponse::expiresIn}.hidden(),
        Field{"useracl", &UpdateClientTokenResponse::userAcl},
        Field{"clientaccesstoken", &UpdateClientTokenResponse::clientAccessToken}.presenceOnly(),
    }
        .inBraces();

}  // namespace halvane
