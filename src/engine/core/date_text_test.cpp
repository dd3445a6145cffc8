/*
 * Checks date texts against literal expected strings, from fixed time points made by At. The cases
 * go from culture patterns through single pattern fields to the stored form, which must survive a
 * round trip and refuse near misses. The last test replaces the local clock, so that the text made
 * from the current time can be foretold.
 */
#include "engine/core/date_text.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

using namespace std::chrono;

// The parts are not checked, so callers must pass a date that exists.
DateText::TimePoint At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DateTextTest, ShortDatesAndTimesFollowTheCulture) {
  struct Case {
    const char* culture;
    DateText::TimePoint when;
    std::string date;
    std::string time;
  };
  // The rows cover both ends of the 12-hour clock, where hour 0 must read 12 AM and hour 12 must
  // read 12 PM, and a name without rules of its own, which falls back to the en-US form.
  const Case cases[] = {
      {"", At(2017, 7, 14, 13, 45, 5), "07/14/2017", "13:45"},
      {"en-US", At(2017, 7, 14, 13, 45, 5), "7/14/2017", "1:45 PM"},
      {"en-US", At(2017, 12, 1, 0, 5, 0), "12/1/2017", "12:05 AM"},
      {"en-US", At(2017, 12, 1, 12, 0, 0), "12/1/2017", "12:00 PM"},
      {"nb-NO", At(2017, 7, 4, 9, 3, 59), "04.07.2017", "09:03"},
      {"xx-XX", At(1999, 1, 2, 23, 59, 59), "1/2/1999", "11:59 PM"},
  };
  for (const Case& c : cases) {
    // Several rows share the rest of the loop body, so a failure message needs the culture to tell
    // them apart.
    SCOPED_TRACE(c.culture);
    const Culture culture =
        std::string(c.culture).empty() ? Culture::Invariant() : Culture::ByName(c.culture);
    EXPECT_EQ(DateText::ShortDate(c.when, culture), c.date);
    EXPECT_EQ(DateText::ShortTime(c.when, culture), c.time);
  }
  // A savegame made on 14 July 2017 at 13:45:05 in the invariant culture joins date, time and
  // the second without separators.
  const auto made = At(2017, 7, 14, 13, 45, 5);
  // Second returns a number, so the 5 is joined without a leading zero: "13:45" and "5" end the
  // text as "13:455".
  EXPECT_EQ(DateText::ShortDate(made, Culture::Invariant()) +
                DateText::ShortTime(made, Culture::Invariant()) +
                std::to_string(DateText::Second(made)),
            "07/14/201713:455");
}

TEST(DateTextTest, PatternsTakeQuotedTextAndEveryField) {
  // The last quote is never closed, which makes the final x plain text; "yy" and the single
  // letters check the short forms beside the padded ones.
  EXPECT_EQ(DateText::Format(At(2005, 3, 9, 7, 8, 6), "yyyy-MM-dd'T'HH:mm:ss yy d/M h:m:s tt 'x"),
            "2005-03-09T07:08:06 05 9/3 7:8:6 AM x");
}

TEST(DateTextTest, TheInvariantFormRoundTripsAndRefusesAnythingElse) {
  const auto when = At(2017, 7, 14, 13, 45, 5);
  EXPECT_EQ(DateText::Invariant(when), "07/14/2017 13:45:05");
  EXPECT_EQ(DateText::ParseInvariant("07/14/2017 13:45:05"), when);
  // 2016 is a leap year, so this day exists; the same day in 2017 is among the refused texts
  // below.
  EXPECT_EQ(DateText::ParseInvariant("02/29/2016 00:00:00"), At(2016, 2, 29, 0, 0, 0));
  // The culture of the screen never changes the stored form.
  Culture::SetCurrent("nb-NO");
  EXPECT_EQ(DateText::Invariant(when), "07/14/2017 13:45:05");
  // The current culture is shared by the whole process, so it is set back for the tests that
  // follow.
  Culture::SetCurrent("en-US");
  // Each text is close to the valid form: a missing digit, a month, day or time out of range, a
  // wrong separator, or a trailing space.
  for (const char* bad :
       {"", "7/14/2017 13:45:05", "07/14/2017 1:45:05", "13/01/2017 00:00:00",
        "00/10/2017 00:00:00", "02/29/2017 10:00:00", "04/31/2017 10:00:00", "07/14/2017 24:00:00",
        "07/14/2017 13:60:00", "07/14/2017 13:45:60", "07/14/2017T13:45:05", "07/14/2017 13:45:05 ",
        "07-14-2017 13:45:05", "07/14/2017 13:45:0x",
        "\xEF\xBC\x90"
        "7/14/2017 13:45"}) {
    EXPECT_FALSE(DateText::ParseInvariant(bad)) << bad;
  }
}

class DateTextClockTest : public testsupport::EngineTest {};

TEST_F(DateTextClockTest, TheLocalClockIsInjectable) {
  Time::SetLocalClock([] { return At(2026, 12, 27, 8, 30, 15); });
  EXPECT_EQ(DateText::Invariant(Time::LocalNow()), "12/27/2026 08:30:15");
  EXPECT_EQ(DateText::ShortDate(Time::LocalNow(), Culture::ByName("nb-NO")), "27.12.2026");
  Time::SetLocalClock(nullptr);
}

}  // namespace
}  // namespace engine
