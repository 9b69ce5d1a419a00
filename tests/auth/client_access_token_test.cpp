/*
 * Tests the cache of access tokens: when it gives a stored token, when it refreshes one, and what
 * it keeps or reports when a refresh fails. The fixture's clock moves only by hand, and its
 * recorders note what each refresh sent and which failures were reported.
 */
#include "auth/client_access_token.h"

#include <set>

#include <gmock/gmock.h>

#include "tests/support/captured_logs.h"
#include "tests/support/started.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using auth::ClientAccessTokenResponse;
using testing::ElementsAre;
using Answer = Result<ClientAccessTokenResponse>;

class TokenCacheTest : public testing::Test {
 protected:
  /// Each refresh gives the next of `answers`.
  void grant(auth::TokenGrant granted, std::vector<Answer> answers) {
    cache.set(
        std::move(granted), [this](const auth::AuthException& failure) { failures(failure.what()); },
        [this, answers](auto arguments, auto answer) {
          // Recording comes first, so the first refresh reads answer 0. One refresh more than
          // there are answers makes `at` throw.
          asked(arguments.at(1) + " " + arguments.at(2));
          answer(answers.at(asked.size() - 1));
        });
  }

  static Answer token(std::optional<std::string> text) { return Answer::success({{.clientAccessToken = text}}); }

  TestClock clock;
  Recorder<std::string> asked;
  Recorder<std::string> failures;
  auth::ClientAccessTokenImpl cache;
};

TEST_F(TokenCacheTest, RefreshesATokenThatExpiredOrWasInvalidated) {
  const CapturedLogs logs;
  grant({.userId = "u", .accessToken = "secret1", .expiresIn = 1000, .callKey = "key"},
        {Answer::success({{.clientAccessToken = "secret2", .expiresIn = 5000}}), token("secret3")});
  // With a lifetime of 1000 the token still holds at 999 ms and is refreshed at exactly 1000 ms.
  clock.advance(999ms);
  EXPECT_EQ(cache.get("u"), "secret1");
  clock.advance(1ms);
  EXPECT_EQ(cache.get("u"), "secret2");
  cache.invalidate("u");
  EXPECT_EQ(cache.get("u"), "secret3");
  EXPECT_THAT(asked.all(), ElementsAre("secret1 key", "secret2 key"));
  // All three tokens contain "secret", so this one check covers them all.
  EXPECT_FALSE(logs.contains("secret"));
}

TEST_F(TokenCacheTest, KeepsTheCallKeyAndTheExpiryThatALaterGrantOrAnswerLeavesOut) {
  grant({.userId = "u", .accessToken = "t1", .callKey = "key"}, {});
  EXPECT_TRUE(cache.isAvailable("u"));
  grant({.userId = "u", .accessToken = "t1", .expiresIn = 5000}, {token("t2"), token("t3")});
  // The answer "t2" carries no expiry, so the 5000 of the grant still applies: valid at 4999 ms,
  // gone at 5000 ms.
  cache.forceUpdate("u");
  clock.advance(4999ms);
  EXPECT_EQ(cache.get("u"), "t2");
  clock.advance(1ms);
  EXPECT_FALSE(cache.isAvailable("u"));
  EXPECT_EQ(cache.get("u"), "t3");
  EXPECT_THAT(asked.all(), ElementsAre("t1 key", "t2 key"));
}

TEST_F(TokenCacheTest, AFailedOrEmptyRefreshKeepsTheOldTokens) {
  grant({.userId = "u", .accessToken = "old", .refreshToken = "refresh"},
        {token(std::nullopt), Answer::failure(ClientError{.message = "refused"})});
  // A success without a token counts as a failure. It is thrown to the caller and does not appear
  // among the recorded failures below.
  EXPECT_THROW(cache.forceUpdate("u"), auth::AuthException);
  EXPECT_EQ(cache.get("u"), "old");

  cache.invalidate("u");
  // Only "u" leads to a request, which is refused; the unknown and the missing user fail before
  // anything is asked.
  for (const std::optional<std::string> user : {std::optional("u"), {"stranger"}, {}}) EXPECT_EQ(cache.get(user), "");
  EXPECT_THAT(asked.all(), ElementsAre("refresh ", "refresh "));
  EXPECT_THAT(failures.all(), ElementsAre("refused", "Refresh token is null! Check whether you called set() function.",
                                          "User id is missing!"));
}

TEST_F(TokenCacheTest, AQueuedRefreshSendsTheTokenThatTheOneBeforeItGot) {
  // The arguments come by value because the coroutine still uses them after the delay. Each answer
  // adds a "+", so a token shows how many refreshes led to it.
  const auto slowly = [this](std::vector<std::string> arguments) -> Task<Answer> {
    asked(arguments[1]);
    co_await delay(1s);
    co_return token(arguments[1] + "+");
  };
  cache.set({.userId = "u", .accessToken = "t"}, {.refreshTokenAPI = slowly});
  Started first(cache.update("u"));
  Started second(cache.update("u"));
  clock.advance(2s);
  EXPECT_THAT(asked.all(), ElementsAre("t", "t+"));

  // Readers that found the token unavailable each refresh, though the first refresh serves both.
  cache.invalidate("u");
  Started third(cache.token("u"));
  Started fourth(cache.token("u"));
  clock.advance(2s);
  // A set, because the test does not fix which reader gets which token.
  EXPECT_THAT((std::set{third.get(), fourth.get()}), ElementsAre("t+++", "t++++"));
  EXPECT_THAT(asked.all(), ElementsAre("t", "t+", "t++", "t+++"));
}

}  // namespace
}  // namespace halvane::test
