// --band, --mode, --since and --until: which contacts they let through.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "log/adif_bands.h"
#include "log/contact_selection.h"

namespace korvalinde {
namespace {

// Hand-made contacts go through ContactSelection here, and typed dates and bands go through
// CompactIsoDate and BandOfText. The first two tests work on contacts built in place, so no log
// text has to be read for them. The other two check what typed text becomes before it can serve as
// a criterion: a compact date or nothing, a band or a message saying why there is none.
LogContact Contact(std::string band, std::string mode, std::string submode, std::string date) {
  LogContact contact;
  contact.band = std::move(band);
  contact.mode = std::move(mode);
  contact.submode = std::move(submode);
  contact.qsoDate = std::move(date);
  return contact;
}

TEST(ContactSelectionTest, BandModeSubmodeAndDates) {
  const LogContact ft4 = Contact("2M", "MFSK", "FT4", "20260103");
  const LogContact ssb = Contact("70cm", "SSB", "", "20260105");
  // Seven digits are no date: this contact passes while no date bound is set and fails as soon as
  // either bound is.
  const LogContact undated = Contact("2m", "SSB", "", "2026013");
  const LogContact impossible = Contact("2m", "SSB", "", "20260229");
  struct Case {
    ContactSelection selection;
    bool ft4, ssb, undated;
  };
  // A field left out of a selection is empty and sets no limit. Both bounds include their own day:
  // 20260103 to 20260105 lets through the contacts of the 3rd and of the 5th. A mode is compared
  // with mode and submode alike, so "ft4" and "MFSK" both find the first contact.
  const Case cases[] = {
      {{}, true, true, true},
      {{.band = "2m"}, true, false, true},
      {{.band = " 70CM "}, false, true, false},
      {{.mode = "ft4"}, true, false, false},
      {{.mode = "MFSK"}, true, false, false},
      {{.mode = "ssb"}, false, true, true},
      {{.since = "20260104"}, false, true, false},
      {{.until = "20260103"}, true, false, false},
      {{.since = "20260103", .until = "20260105"}, true, true, false},
      {{.band = "2m", .mode = "SSB"}, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.selection.Selects(ft4), c.ft4) << c.selection.band << c.selection.mode << c.selection.since;
    EXPECT_EQ(c.selection.Selects(ssb), c.ssb) << c.selection.band << c.selection.mode << c.selection.since;
    EXPECT_EQ(c.selection.Selects(undated), c.undated) << c.selection.band << c.selection.mode;
    // 29 February 2026 is no day, though it sorts between the bounds as a text.
    const bool bounded = !c.selection.since.empty() || !c.selection.until.empty();
    EXPECT_EQ(c.selection.Selects(impossible), c.undated && !bounded) << c.selection.since;
  }
}

// An EDI line's mixed modes (codes 3 and 4) are shown as "SSB/CW" and "CW/SSB".
TEST(ContactSelectionTest, AMixedModeContactIsOneOfEitherMode) {
  const LogContact mixed = Contact("2m", "SSB/CW", "", "20260103");
  for (const char* mode : {"SSB", "cw", "SSB/CW"}) EXPECT_TRUE(ContactSelection{.mode = mode}.Selects(mixed)) << mode;
  // "S", "SSB/" and "/CW" are parts of the text but no whole mode, so a plain substring search
  // would fail here.
  for (const char* mode : {"FM", "SSB/", "/CW", "S", "CW/SSB"}) {
    EXPECT_FALSE(ContactSelection{.mode = mode}.Selects(mixed)) << mode;
  }
}

TEST(ContactSelectionTest, IsoDatesOnly) {
  for (const char* good : {"2026-01-03", "2024-02-29", "2000-02-29", "2026-12-31", "2026-09-30"}) {
    std::string compact = good;
    // The later dash goes first: erasing at 4 first would move the other dash from 7 to 6.
    compact.erase(7, 1).erase(4, 1);
    EXPECT_EQ(CompactIsoDate(good), std::optional<std::string>(compact));
  }
  for (const char* bad : {"2026-1-3", "20260103", "2026-13-01", "2026-01-00", "2026/01/03", "", "abcd-ef-gh",
                          "2026-02-29", "1900-02-29", "2026-02-30", "2024-09-31", "2026-04-31", "2026-01-32"}) {
    EXPECT_FALSE(CompactIsoDate(bad)) << bad;
  }
}

// What --band takes: ADIF's names in any case, a frequency in a band; a bare number
// that could be a band's name too is refused with the two readings.
TEST(ContactSelectionTest, BandsAsTyped) {
  // Each row fills either band or problem and leaves the other empty.
  const struct {
    std::string_view text;
    std::string band, problem;
  } cases[] = {
      {"2m", "2m", ""},
      {" 70CM ", "70cm", ""},
      {"submm", "submm", ""},
      {"2190M", "2190m", ""},
      {"144", "2m", ""},
      {"145.5", "2m", ""},
      {"432 MHz", "70cm", ""},
      {"1,3 GHz", "23cm", ""},
      {"1296", "23cm", ""},
      {"14.2", "20m", ""},
      {"2", "", "\"2\" is unclear: say 2m for that band, or 2 MHz for 160m"},
      {"70", "", "\"70\" is unclear: say 70cm for that band, or 70 MHz for 4m"},
      {"23", "", "\"23\" is unclear: say 23cm for that band"},
      {"3cm", "3cm", ""},
      {"2 metres", "", "\"2 metres\" is no ADIF band (2m, 70cm, 23cm, ...) nor a frequency in one (144, 432 MHz)"},
      {"146", "2m", ""},
      {"149", "", "\"149\" is no ADIF band (2m, 70cm, 23cm, ...) nor a frequency in one (144, 432 MHz)"},
      {"3 GHz", "", "\"3 GHz\" is no ADIF band (2m, 70cm, 23cm, ...) nor a frequency in one (144, 432 MHz)"},
  };
  for (const auto& c : cases) {
    // "144" names no band, so it is read as MHz. "70" could be 70cm or 70 MHz in 4m, and is
    // refused.
    const BandReading reading = BandOfText(c.text);
    EXPECT_EQ(reading.band, c.band) << c.text;
    EXPECT_EQ(reading.problem, c.problem) << c.text;
  }
}

}  // namespace
}  // namespace korvalinde
