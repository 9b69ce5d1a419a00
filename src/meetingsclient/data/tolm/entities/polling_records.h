#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/fields.h"
#include "records/json_value.h"

namespace halvane {

/// What a polling client registers and authorises itself with.
struct TolmCredentials {
  /// The client access token.
  std::string token;
  std::string authType;
  std::string osCode;
  std::string dName;

  bool operator==(const TolmCredentials&) const = default;
};

template <>
inline constexpr auto fields<TolmCredentials> = Fields{
    Field{&TolmCredentials::token}.presenceOnly(),
    Field{&TolmCredentials::authType},
    Field{&TolmCredentials::osCode},
    Field{&TolmCredentials::dName},
};

/// The envelope of one polled message: a push event or the register record.
struct OndriTolmResponse {
  std::optional<JsonObject> ondriBaseTolmMessage;
  std::optional<std::string> mType;
  std::optional<std::string> prd;
  /// The next poll acknowledges it.
  std::optional<std::int32_t> seq;

  bool operator==(const OndriTolmResponse&) const = default;
};

template <>
inline constexpr auto fields<OndriTolmResponse> = Fields{
    // Unlike an empty secret, an empty message counts as present.
    Field{"msg", &OndriTolmResponse::ondriBaseTolmMessage}.printedBy(
        [](const std::optional<JsonObject>& message) { return std::string(message ? "true" : "false"); }),
    Field{"mtype", &OndriTolmResponse::mType},
    Field{"prd", &OndriTolmResponse::prd},
    Field{"seq", &OndriTolmResponse::seq},
};

/// The messaging session that a registration opened.
struct OndriTolmRegisterMsgResponse {
  std::optional<std::string> emailId;
  std::optional<std::string> nName;
  std::optional<std::string> orgId;
  std::optional<std::string> rsID;
  std::string sId;
  std::optional<std::string> t;
  std::optional<std::string> uId;
  std::optional<std::string> uName;
  /// The key that resumes the session.
  std::optional<std::string> xa;
  std::optional<std::string> juId;

  bool operator==(const OndriTolmRegisterMsgResponse&) const = default;
};

template <>
inline constexpr auto fields<OndriTolmRegisterMsgResponse> =
    Fields{
        Field{"emailid", &OndriTolmRegisterMsgResponse::emailId},
        Field{"nname", &OndriTolmRegisterMsgResponse::nName},
        Field{"orgid", &OndriTolmRegisterMsgResponse::orgId},
        Field{"rsid", &OndriTolmRegisterMsgResponse::rsID},
        Field{"sid", &OndriTolmRegisterMsgResponse::sId}.required(),
        Field{"t", &OndriTolmRegisterMsgResponse::t},
        Field{"uid", &OndriTolmRegisterMsgResponse::uId},
        Field{"uname", &OndriTolmRegisterMsgResponse::uName},
        Field{"xa", &OndriTolmRegisterMsgResponse::xa}.presenceOnly(),
        Field{"juid", &OndriTolmRegisterMsgResponse::juId},
    }
        .inBraces();

}  // namespace halvane
