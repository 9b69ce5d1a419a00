/*
 * Describes the pushes about who belongs to a meeting: members coming, going, being added or
 * removed, and changes to their details. Each record is plain data, and its fields table ties JSON
 * keys to members, with word tables that make numeric codes readable in the text form. One record
 * is decoded in two steps: HandleNewUserCreationResponse keeps its participants as raw JSON, and
 * readParticipants turns them into ParticipantResponse values afterwards. The JSON keys vary in
 * case between records, so a key should not be copied from one table to another.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <halvane/remove_user_response.h>

#include "meetingsclient/data/tolm/entities/push_record.h"
#include "meetingsclient/data/tolm/entities/record_parts.h"
#include "records/json_value.h"

// The events about who is in the meeting.
namespace halvane {

// Named apart from the table below so that code can compare a participant's state with it without
// repeating the number.
inline constexpr std::int32_t kYetToJoin = 0;

// Used for printing only. The state member keeps the number as it came, so a code that has no row
// here can still be stored.
inline constexpr CodeWord kParticipantStates[] = {
    {kYetToJoin, "yet_to_join"}, {1, "joined"}, {2, "left"}, {3, "in_waiting_room"}, {4, "approved"}, {5, "rejected"},
};

/// Someone who belongs to the conference, joined or not.
struct ParticipantResponse {
  std::optional<std::string> aclName;
  /// `UserACL` bits.
  std::optional<std::int32_t> aclValue;
  std::optional<std::string> dName;
  std::optional<std::string> photoUrl;
  // A code from kParticipantStates, such as 3 for in_waiting_room. Absent differs from 0, which is
  // kYetToJoin.
  std::optional<std::int32_t> state;
  std::optional<std::string> userId;
  // A bool here, but text in HandleUserOutResponse::UserDetailsResponse, so the two cannot be
  // assigned to each other.
  bool skipWaitingRoom = false;

  bool operator==(const ParticipantResponse&) const = default;
};

// The keys of this record are lower case throughout, unlike the member names. A specialisation
// like this one must be declared before code that would instantiate the general fields template
// for the type, which is why it follows its struct directly.
template <>
inline constexpr auto fields<ParticipantResponse> =
    Fields{
        Field{"aclname", &ParticipantResponse::aclName},
        Field{"aclvalue", &ParticipantResponse::aclValue},
        Field{"dname", &ParticipantResponse::dName},
        Field{"photourl", &ParticipantResponse::photoUrl},
        Field{"state", &ParticipantResponse::state}.printedBy(wordOf<kParticipantStates>),
        Field{"userid", &ParticipantResponse::userId},
        Field{"skipwaitingroom", &ParticipantResponse::skipWaitingRoom},
    }
        .inBraces();

/// A member joined.
struct HandleUserInResponse : PushRecord {
  std::optional<std::string> userName;
  std::optional<std::string> userId;
  // Kept as text. Nothing here converts it to a MemberType or checks it, so an unknown word
  // reaches the reader of the record.
  std::optional<std::string> memberType;
  std::optional<std::string> memberConnectionMode;
  // Absent when the event says nothing of the medium, which is not the same as a present record
  // that reports it off.
  std::optional<MemberAudioResponse> audio;
  std::optional<MemberVideoResponse> video;
  std::optional<CoHostsDetailsResponse> coHostsDetails;
  std::optional<std::int64_t> firstJoinedTime;
  std::optional<std::int64_t> joinedTime;

  bool operator==(const HandleUserInResponse&) const = default;
};

// The key is cohostsDetails with a small h, while the member is coHostsDetails. Renaming a member
// is free, but changing a key changes what is read from the server's JSON.
template <>
inline constexpr auto fields<HandleUserInResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"userName", &HandleUserInResponse::userName},
        Field{"userId", &HandleUserInResponse::userId},
        Field{"memberType", &HandleUserInResponse::memberType},
        Field{"memberConnectionMode", &HandleUserInResponse::memberConnectionMode},
        Field{"audio", &HandleUserInResponse::audio},
        Field{"video", &HandleUserInResponse::video},
        Field{"cohostsDetails", &HandleUserInResponse::coHostsDetails},
        Field{"firstJoinedTime", &HandleUserInResponse::firstJoinedTime},
        Field{"joinedTime", &HandleUserInResponse::joinedTime},
        kActionIdField,
    }
        .inBraces();

// Has a name of its own so that code can tell a removal by this reason from other ways of leaving.
inline constexpr std::int32_t kUserKickedOut = 5;

// Codes belong to their own table. 3, 4 and 7 have the same words as in kConferenceEndReasons, but
// api_triggered is 2 here and 0 there, so an endReason must be read with the table of its own
// event.
inline constexpr CodeWord kUserOutReasons[] = {
    {2, "api_triggered"},       {3, "user_rejoined"}, {4, "session_expired"}, {kUserKickedOut, "user_kicked_out"},
    {7, "negotiation_failure"},
};

/// A member left or was taken out, which may have moved the host role.
struct HandleUserOutResponse : PushRecord {
  // Describes either side of a host change. The reader gets the rights as well as the id, and so
  // needs no second event to learn them.
  struct UserDetailsResponse {
    std::optional<std::string> userId;
    /// `UserACL` bits.
    std::optional<std::int32_t> aclValue;
    std::optional<std::string> aclName;
    // Text, not a bool: a reader has to interpret the word, and mere presence does not mean yes.
    std::optional<std::string> skipWaitingRoom;

    bool operator==(const UserDetailsResponse&) const = default;
  };

  std::optional<std::string> userName;
  std::optional<std::string> userId;
  std::optional<std::string> module;
  std::optional<std::string> actionUserId;
  std::optional<std::int32_t> endReason;
  // Both hosts are optional, so a departure that left the host role alone can be expressed by
  // leaving them out. Check each one before use.
  std::optional<UserDetailsResponse> previousHost;
  std::optional<UserDetailsResponse> assignedHost;

  bool operator==(const HandleUserOutResponse&) const = default;
};

// The nested record has the key userid in lower case, while the event around it uses userId. Both
// spellings can occur in one message.
template <>
inline constexpr auto fields<HandleUserOutResponse::UserDetailsResponse> = [] {
  using R = HandleUserOutResponse::UserDetailsResponse;
  return Fields{
      Field{"userid", &R::userId},
      Field{"aclvalue", &R::aclValue},
      Field{"aclname", &R::aclName},
      Field{"skipwaitingroom", &R::skipWaitingRoom},
  }
      .inBraces();
}();

template <>
inline constexpr auto fields<HandleUserOutResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"userName", &HandleUserOutResponse::userName},
        Field{"userId", &HandleUserOutResponse::userId},
        Field{"module", &HandleUserOutResponse::module},
        Field{"actionUserId", &HandleUserOutResponse::actionUserId},
        Field{"endreason", &HandleUserOutResponse::endReason}.printedBy(wordOf<kUserOutReasons>),
        Field{"previousHost", &HandleUserOutResponse::previousHost},
        Field{"assignedHost", &HandleUserOutResponse::assignedHost},
        kActionIdField,
    }
        .inBraces();

/// Participants were added to the conference.
struct HandleNewUserCreationResponse : PushRecord {
  std::optional<std::string> module;
  /// Left unread, so that a bad element does not fail the event. See `readParticipants`.
  std::optional<JsonArray> participants;

  bool operator==(const HandleNewUserCreationResponse&) const = default;
};

// The conference key is written out in lower case instead of using kConferenceIdField, and it
// still fills the inherited member. The text form prints it as conferenceId and moves messageTime
// behind the participants.
template <>
inline constexpr auto fields<HandleNewUserCreationResponse> =
    Fields{
        Field{"conferenceid", &HandleNewUserCreationResponse::conferenceId},
        kMessageTimeField,
        Field{"module", &HandleNewUserCreationResponse::module},
        Field{"participants", &HandleNewUserCreationResponse::participants},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId module participants messageTime actionId");

/// A member's details changed.
struct HandleUpdateUserInfoResponse : PushRecord {
  std::optional<std::string> module;
  // Decoded together with the event, unlike the participants of HandleNewUserCreationResponse, so
  // a malformed participant fails the whole event.
  std::optional<ParticipantResponse> participant;

  bool operator==(const HandleUpdateUserInfoResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleUpdateUserInfoResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"module", &HandleUpdateUserInfoResponse::module},
        Field{"participant", &HandleUpdateUserInfoResponse::participant},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId module participant messageTime actionId");

/// A member became active or silent.
struct HandleSwitchedMemberTypeResponse : PushRecord {
  std::optional<std::string> userId;
  /// The name of a `MemberType` entry, not its wire string.
  std::optional<std::string> memberType;

  bool operator==(const HandleSwitchedMemberTypeResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleSwitchedMemberTypeResponse> =
    Fields{
        kConferenceIdField,
        Field{"userId", &HandleSwitchedMemberTypeResponse::userId},
        Field{"memberType", &HandleSwitchedMemberTypeResponse::memberType},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

// The struct comes from the public header, so only its table stands here. Its five fields are
// spelled out instead of using the shared constants, and its action key is actionid in lower case.
template <>
inline constexpr auto fields<HandleRemoveUserResponse> =
    Fields{
        Field{"conferenceId", &HandleRemoveUserResponse::conferenceId},
        Field{"module", &HandleRemoveUserResponse::module},
        Field{"userIds", &HandleRemoveUserResponse::userIds},
        Field{"messageTime", &HandleRemoveUserResponse::messageTime},
        Field{"actionid", &HandleRemoveUserResponse::actionId},
    }
        .inBraces();

/// Reads a list whose elements are objects, or JSON strings that hold one. Throws `JsonError`.
std::vector<ParticipantResponse> readParticipants(const JsonArray& participants);

}  // namespace halvane
