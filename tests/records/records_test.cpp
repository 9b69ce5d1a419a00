/*
 * Pins down how records are read, written, printed and hashed, with `Sample` as the record. The
 * default settings read leniently and leave out defaults when writing, while `KivJson` coerces bad
 * values and writes defaults. The error cases also check that no message repeats the input.
 */
#include <gmock/gmock.h>

#include "records/hash.h"
#include "records/text_form.h"
#include "tests/records/sample.h"

namespace halvane::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// `large` is 2^53 + 1, which a double can't hold, so a detour through floating point would show in
// the round trips.
const Sample kFull{.text = "a\"\n\x01é",
                   .small = 7,
                   .large = 9007199254740993,
                   .flag = true,
                   .mood = Mood::LOUD,
                   .seats = {{"s", "hunter2"}, {""}},
                   .names = {{9, "nine"}, {1, "one"}},
                   .raw = parseStrict(R"({"k":[1.5,null]})"),
                   .ratio = 2};

TEST(JsonTest, ReadsLeniently) {
  // A number read as text keeps its digits, so 1.50 stays "1.50". A bare word that merely begins
  // with null is a text, and so is a quoted null. Half a surrogate pair becomes U+FFFD. A repeated
  // key keeps its first place but takes the last value, so 2 stays ahead of 1 and holds "z".
  const std::pair<std::string_view, Sample> cases[] = {
      {R"({"other":{"a":[1,{}]},"text":null})", {}},
      {R"( {text: hello , small: "12", is_flag: "true"} )", {.text = "hello", .small = 12, .flag = true}},
      {R"({"text":1.50})", {.text = "1.50"}},
      {R"({"text":nullable})", {.text = "nullable"}},
      {R"({"text":"null"})", {.text = "null"}},
      {R"({"text":"\u00e9\ud83d\ude00\ud83d\/"})", {.text = "é😀\uFFFD/"}},
      {R"({"large":-9223372036854775808})", {.large = INT64_MIN}},
      {R"({"names":{"2":"x","1":"y","2":"z"}})", {.names = {{2, "z"}, {1, "y"}}}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(decode<Sample>(text), expected) << text;
}

TEST(JsonTest, AnErrorNamesKeyAndOffsetAndNeverQuotesTheInput) {
  // The first offset, 15, is the length of the input, where the closing quote is missed; offset 12
  // is the brace after the trailing comma. 2147483648 is one more than 32 bits hold. The bytes C0
  // AF are an overlong slash. The deep nesting sits under an unknown key, so skipped values have a
  // depth limit too.
  const std::pair<std::string, std::string_view> cases[] = {
      {R"({"text":"SECRET)", R"(unterminated text for key "text" at offset 15)"},
      {R"({"small":2147483648})", R"(key "small")"},
      {R"({"large":99999999999999999999})", R"(key "large")"},
      {R"({"ratio":1e999})", R"(key "ratio")"},
      {R"({"is_flag":null})", R"(key "is_flag")"},
      {R"({"text":["SECRET"]})", "expected a text"},
      {R"({"mood":"SECRET"})", "unknown enum entry"},
      {R"({"names":{"SECRET":"x"}})", R"(key "names")"},
      {R"({"seats":[{"pwd":"SECRET"}]})", R"(missing value for key "id")"},
      {"{\"text\":\"SECRET\xC0\xAF\"}", "invalid UTF-8"},
      {R"({"SECRET":)" + std::string(100'000, '['), "too deeply nested"},
      {R"({"text":"a",})", "offset 12"},
      {R"({} SECRET)", "expected the end"},
      {"", "offset 0"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_THAT([&] { decode<Sample>(text); },
                testing::ThrowsMessage<JsonError>(testing::AllOf(HasSubstr(expected), Not(HasSubstr("SECRET")))));
  }
  EXPECT_THAT([] { parseStrict("{SECRET:1}"); }, testing::ThrowsMessage<JsonError>(Not(HasSubstr("SECRET"))));
}

TEST(JsonTest, KeepsAValueAsItsTextAndStillChecksIt) {
  // The comma and bracket inside the quoted text must not end the element. Spaces within a value
  // stay, those around it go.
  EXPECT_EQ(decode<std::vector<JsonText>>(R"([ {a: [1, "x,]"]} ,2,"s" , null])"),
            (std::vector<JsonText>{{R"({a: [1, "x,]"]})"}, {"2"}, {R"("s")"}, {"null"}}));
  EXPECT_EQ(encode(std::vector{JsonText{"{a: [1]}"}}, KivJson), R"([{"a":[1]}])");

  const std::string bad[] = {"[{a:}]", "[[1,]]", "[\"\xC0\xAF\"]", "[" + std::string(100'000, '[')};
  for (const auto& text : bad) {
    EXPECT_THROW(decode<std::vector<JsonText>>(text), JsonError);
  }
}

TEST(JsonTest, TheSocketsSettingsCoerceAndWriteDefaults) {
  // Under the default settings a null flag and an unknown enum entry are errors; here such values
  // fall back to the member's default.
  EXPECT_EQ(decode<Sample>(R"({"large":null,"mood":"NEW"})", KivJson), Sample());
  // Empty optionals are still left out.
  EXPECT_EQ(encode(Sample(), KivJson), R"({"large":-1,"is_flag":false,"mood":"CALM","seats":[],"names":{}})");
}

TEST(JsonTest, WritesPrettilyAndReadsItBack) {
  // `id` is written although it is empty, because it is required.
  EXPECT_EQ(encode(Sample{.seats = {{""}}}), R"({
    "seats": [
        {
            "id": ""
        }
    ]
})");
  EXPECT_EQ(encode(std::vector<std::string>()), "[\n]");
  // Writing replaces a byte that isn't UTF-8, whereas reading refuses it.
  EXPECT_EQ(encode(std::string("a\xFF")), "\"a\uFFFD\"");
  EXPECT_EQ(decode<Sample>(encode(kFull)), kFull);
  EXPECT_EQ(fromJson<Sample>(parseStrict(encode(kFull))), kFull);
}

TEST(RecordTest, PrintsAndHashes) {
  // The password shows only as `secret=true`, and the hidden `ratio` not at all.
  EXPECT_EQ(textOf(kFull),
            "{small=7, text=a\"\n\x01é, large=9007199254740993,\n\tflag=true, tone=LOUD, "
            "seats=[Seat(id=s, secret=true), Seat(id=, secret=false)], names={9=nine, 1=one}, raw={\"k\":[1.5,null]}}");
  auto other = kFull;
  EXPECT_EQ(hashValue(other), hashValue(kFull));
  other.seats[1].id = "t";
  EXPECT_NE(hashValue(other), hashValue(kFull));
}

}  // namespace
}  // namespace halvane::test
