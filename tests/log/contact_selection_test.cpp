// --band, --mode, --since and --until: which contacts they let through.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "log/contact_selection.h"

namespace korvalinde {
namespace {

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
  const LogContact undated = Contact("2m", "SSB", "", "2026013");
  struct Case {
    ContactSelection selection;
    bool ft4, ssb, undated;
  };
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
  }
}

TEST(ContactSelectionTest, IsoDatesOnly) {
  EXPECT_EQ(CompactIsoDate("2026-01-03"), std::optional<std::string>("20260103"));
  for (const char* bad : {"2026-1-3", "20260103", "2026-13-01", "2026-01-00", "2026/01/03", "", "abcd-ef-gh"}) {
    EXPECT_FALSE(CompactIsoDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace korvalinde
