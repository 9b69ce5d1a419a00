/*
 * Lists, for the row structs, the member pointers that readRow walks to fill a row, matching them
 * to result columns by position alone. memberFields serves rows that begin with the full set of
 * member columns, entryFields the short tables, and extra columns are appended at the end. A
 * SELECT and the field list of its row must therefore change together: swap two columns of the
 * same type and values land in the wrong field without an error.
 */
#pragma once

#include <concepts>

#include <halvane/member_rows.h>

#include "records/fields.h"

// The rows' field tables. Beside text form and hash they give the order in which columns are read and bound.
namespace halvane {

// The sequence must match what m.* yields in a member query. Columns that a join adds go in more,
// so they come after it.
template <class R, class... More>
constexpr auto memberFields(More... more) {
  return Fields{Field{&R::pkId},
                Field{&R::confId},
                Field{&R::userId},
                Field{&R::name},
                Field{&R::viewType},
                Field{&R::memberType},
                Field{&R::role},
                Field{&R::audioEnabled},
                Field{&R::enableAudioRestricted},
                Field{&R::videoEnabled},
                Field{&R::speaking},
                Field{&R::ringing},
                Field{&R::addedTime},
                Field{&R::audioWeight},
                Field{&R::stagePosition},
                Field{&R::stageStreamId},
                Field{&R::gridStreamId},
                Field{&R::gridPageNumber},
                Field{&R::firstJoinedTime},
                Field{&R::joinedTime},
                Field{&R::pinnedSeq},
                more...};
}

/// The fields of a small table's row, which all start alike.
template <class R, class... T, class... Owner>
constexpr auto entryFields(T Owner::*... more) {
  // Owner is deduced separately per pointer, so a column inherited from a base struct can be mixed
  // with one that the derived row declares.
  return Fields{Field{&R::pkId}, Field{&R::confId}, Field{&R::userId}, Field{more}...};
}

template <>
inline constexpr auto fields<MeetingsMemberEntity> = memberFields<MeetingsMemberEntity>();

template <>
inline constexpr auto fields<GetPinnedMembers> = memberFields<GetPinnedMembers>();

// These rows hold two user ids: in getSpotLightMembersList, m.* fills userId and the trailing
// r.userId fills userId_.
template <class R>
  requires std::derived_from<R, SpotlightJoinColumns> || std::same_as<R, GetSpotLightMembersList>
inline constexpr auto fields<R> = memberFields<R>(Field{&R::userId_});

template <>
inline constexpr auto fields<MeetingsMemberRingLogEntity> = entryFields<MeetingsMemberRingLogEntity>(
    &MeetingsMemberRingLogEntity::ringing, &MeetingsMemberRingLogEntity::messageTime);

template <>
inline constexpr auto fields<SpeakRequestMemberEntity> = entryFields<EntryColumns>(&EntryColumns::addedTime);

template <>
inline constexpr auto fields<SpotLightMemberEntity> = entryFields<EntryColumns>(&EntryColumns::addedTime);

template <>
inline constexpr auto fields<GetSpeakRequestMembersList> =
    entryFields<EntryColumns>(&EntryColumns::addedTime, &GetSpeakRequestMembersList::name);

template <>
inline constexpr auto fields<WaitingRequestMemberEntity> = entryFields<WaitingRequestMemberEntity>(
    &WaitingRequestMemberEntity::requestType, &WaitingRequestMemberEntity::addedTime);

// Follows SELECT r.*, m.name: columns 0 to 2 are the common start, 3 is requestType, 4 is
// addedTime and 5 the joined name.
template <>
inline constexpr auto fields<GetWaitingRequestMembersList> = entryFields<WaitingRequestMemberEntity>(
    &WaitingRequestMemberEntity::requestType, &WaitingRequestMemberEntity::addedTime,
    &GetWaitingRequestMembersList::name);

template <>
inline constexpr auto fields<GetStreamIdsForGrid> = Fields{
    Field{&GetStreamIdsForGrid::userId},
    Field{&GetStreamIdsForGrid::gridStreamId},
};

}  // namespace halvane
