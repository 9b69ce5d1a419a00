/*
 * Defines the push events that start ringing, stop ringing or decline a call, as plain records
 * without behaviour. Each event extends `PushRecord` and has a `fields` table beside it, which
 * pairs keys with members; `printedAs` then gives a second sequence of names for the printed text.
 * The start and stop events come in two forms: one for everybody, and one that carries a `target`
 * list. The events' own members are all optional, so a value that was not given stays distinct
 * from an empty one.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/tolm/entities/push_record.h"

// The events about ringing invitees. Their `messageTime` orders the ring events of one member.
namespace halvane {

/// One member who is rung.
struct TargetResponse {
  // May be empty, so a reader must check it before using the entry to find a member.
  std::optional<std::string> id;

  bool operator==(const TargetResponse&) const = default;
};

template <>
inline constexpr auto fields<TargetResponse> =
    Fields{
        Field{"id", &TargetResponse::id},
    }
        .inBraces();

/// All invitees but the excluded ones are being rung.
struct StartRingingAllResponse : PushRecord {
  // Only the two start events name the host; the stop and decline events have no such member.
  std::optional<std::string> conferenceHostId;
  std::optional<std::string> module;
  std::optional<std::string> title;
  // Ids as bare strings, such as "u1", whereas `target` in the other events holds objects such as
  // {"id": "u1"}. An absent list and an empty one compare unequal, though both exclude nobody.
  std::optional<std::vector<std::string>> excludedIds;
  std::optional<std::string> connectionType;

  // The inherited part is compared too, so two events that differ only there are unequal.
  bool operator==(const StartRingingAllResponse&) const = default;
};

// The two orders differ: the message time is the fifth entry of the table but the third printed
// name. The key is "excluded_ids", while the printed name is `excludedIds`. A new member needs its
// place in both lists.
template <>
inline constexpr auto fields<StartRingingAllResponse> =
    Fields{
        kConferenceIdField,
        Field{"conferenceHostId", &StartRingingAllResponse::conferenceHostId},
        Field{"module", &StartRingingAllResponse::module},
        Field{"title", &StartRingingAllResponse::title},
        kMessageTimeField,
        Field{"excluded_ids", &StartRingingAllResponse::excludedIds},
        Field{"connectionType", &StartRingingAllResponse::connectionType},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId conferenceHostId messageTime module title excludedIds connectionType actionId");

// Names those to ring instead of those to leave out; otherwise it has the members of
// `StartRingingAllResponse`.
struct StartRingingResponse : PushRecord {
  std::optional<std::string> conferenceHostId;
  std::optional<std::string> module;
  std::optional<std::string> title;
  std::optional<std::vector<TargetResponse>> target;
  std::optional<std::string> connectionType;

  bool operator==(const StartRingingResponse&) const = default;
};

// As above, the message time is fifth in the table and third in print, so the lists can't be
// matched by position.
template <>
inline constexpr auto fields<StartRingingResponse> =
    Fields{
        kConferenceIdField,
        Field{"conferenceHostId", &StartRingingResponse::conferenceHostId},
        Field{"module", &StartRingingResponse::module},
        Field{"title", &StartRingingResponse::title},
        kMessageTimeField,
        Field{"target", &StartRingingResponse::target},
        Field{"connectionType", &StartRingingResponse::connectionType},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId conferenceHostId messageTime module title target connectionType actionId");

// Has no list of exceptions, unlike its start counterpart.
struct StopRingingAllResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> connectionType;

  bool operator==(const StopRingingAllResponse&) const = default;
};

template <>
inline constexpr auto fields<StopRingingAllResponse> =
    Fields{
        kConferenceIdField, Field{"module", &StopRingingAllResponse::module},
        kMessageTimeField,  Field{"connectionType", &StopRingingAllResponse::connectionType},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId messageTime module connectionType actionId");

struct StopRingingResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::vector<TargetResponse>> target;
  std::optional<std::string> connectionType;

  bool operator==(const StopRingingResponse&) const = default;
};

// Module and message time swap places in print: second and third here, third and second there.
template <>
inline constexpr auto fields<StopRingingResponse> =
    Fields{
        kConferenceIdField,
        Field{"module", &StopRingingResponse::module},
        kMessageTimeField,
        Field{"target", &StopRingingResponse::target},
        Field{"connectionType", &StopRingingResponse::connectionType},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId messageTime module target connectionType actionId");

struct DeclineCallResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> title;
  std::optional<std::vector<TargetResponse>> target;
  std::optional<std::string> connectionType;

  bool operator==(const DeclineCallResponse&) const = default;
};

// Here the message time moves from fourth place in the table to second in print.
template <>
inline constexpr auto fields<DeclineCallResponse> =
    Fields{
        kConferenceIdField,
        Field{"module", &DeclineCallResponse::module},
        Field{"title", &DeclineCallResponse::title},
        kMessageTimeField,
        Field{"target", &DeclineCallResponse::target},
        Field{"connectionType", &DeclineCallResponse::connectionType},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId messageTime module title target connectionType actionId");

}  // namespace halvane
