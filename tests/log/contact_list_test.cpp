// The compact list gives back every contact as the plain list has it, paths and
// points and all, and so the same table and statistics to the byte.

#include "log/contact_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "log/log_reader.h"
#include "log/log_stats.h"
#include "log/log_table.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

// Checks ContactList against the plain contact vector of LogContacts, which serves as the
// reference. Records from one reader go into both, paths and then points are computed on each from
// this same home station, and the contacts and the written tables must agree exactly. Two further
// tests use the compact list alone: a long run of numbered contacts that must come back in order,
// and an empty list.
const HomeStation kHome = [] {
  HomeStation home;
  home.locatorText = "JO52AH";
  home.position = {350.0, 52.3};
  return home;
}();

// Uses EXPECT throughout, so one run reports all differing fields of a contact, and the trace adds
// its record number. Doubles are compared exactly, without a tolerance.
void ExpectSame(const LogContact& got, const LogContact& want) {
  SCOPED_TRACE("record " + std::to_string(want.number));
  EXPECT_EQ(got.number, want.number);
  EXPECT_EQ(got.call, want.call);
  EXPECT_EQ(got.qsoDate, want.qsoDate);
  EXPECT_EQ(got.timeOn, want.timeOn);
  EXPECT_EQ(got.band, want.band);
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.grid, want.grid);
  EXPECT_EQ(got.locator, want.locator);
  EXPECT_EQ(got.hasPosition, want.hasPosition);
  EXPECT_EQ(got.onMap, want.onMap);
  EXPECT_EQ(got.target.locator, want.target.locator);
  EXPECT_EQ(got.target.locatorText, want.target.locatorText);
  // Bit for bit: the same computation on the same numbers.
  EXPECT_EQ(got.target.position.longitude, want.target.position.longitude);
  EXPECT_EQ(got.target.position.latitude, want.target.position.latitude);
  EXPECT_EQ(got.path.distanceKm, want.path.distanceKm);
  EXPECT_EQ(got.path.bearingDeg, want.path.bearingDeg);
  EXPECT_EQ(got.longPath.distanceKm, want.longPath.distanceKm);
  EXPECT_EQ(got.longPath.bearingDeg, want.longPath.bearingDeg);
  EXPECT_EQ(got.from.longitude, want.from.longitude);
  EXPECT_EQ(got.claimedPoints, want.claimedPoints);
  EXPECT_EQ(got.duplicate, want.duplicate);
  EXPECT_EQ(got.points, want.points);
  EXPECT_EQ(got.note, want.note);
}

TEST(ContactListTest, GivesBackEveryContactOfTheSampleLogsAsThePlainList) {
  // The samples, and records with long texts and large numbers, whose lengths and
  // numbers take more than one byte each.
  std::string odd = "<CALL:100>" + std::string(100, 'C') + "<GRIDSQUARE:6>JO40AA<EOR>";
  // With the long call before them, these records carry the numbers 2 to 301, which passes 255,
  // the largest value one byte can hold.
  for (int i = 0; i < 300; ++i) odd += "<CALL:1>" + std::string(1, static_cast<char>('A' + i % 26)) + "<EOR>";
  // Three records without a call: two full locators that lie off the map, and a two-letter one
  // that gives no position.
  odd += "<GRIDSQUARE:6>FN31PR<EOR><GRIDSQUARE:2>JO<EOR><GRIDSQUARE:6>QQ99XX<EOR>";
  const std::filesystem::path examples = std::filesystem::path(KORVALINDE_SOURCE_DIR) / "examples";
  for (const std::string& text : {testing::ReadWholeFile(examples / "sample-log.adi"),
                                  testing::ReadWholeFile(examples / "sample-contest.edi"), odd}) {
    LogContacts plain;
    ContactList compact;
    // Both lists take the same record within one callback, so it must not be moved into the first.
    LogReader reader([&](LogRecord record) {
      plain.Take(record);
      compact.Add(ContactFromRecord(record));
    });
    reader.Feed(text);
    reader.Finish();
    ComputePaths(plain.contacts, kHome);
    compact.ComputePaths(kHome);
    ScorePoints(plain.contacts);
    ScorePoints(compact);
    // Guards against an empty pass: if a sample yielded no records, two empty lists would agree on
    // everything.
    ASSERT_GT(plain.contacts.size(), 5u);
    // Must stop the test on a mismatch, because the loop below indexes the plain list by the
    // compact list's iteration.
    ASSERT_EQ(compact.size(), plain.contacts.size());
    std::size_t i = 0;
    for (const LogContact& contact : compact) ExpectSame(contact, plain.contacts[i++]);
    // Iteration has to yield as many contacts as size() reported, not merely matching ones.
    EXPECT_EQ(i, plain.contacts.size());
    for (const TableFormat format : {TableFormat::kText, TableFormat::kCsv, TableFormat::kJson}) {
      std::ostringstream fromPlain;
      std::ostringstream fromCompact;
      WriteTable(fromPlain, format, kHome, plain.contacts, {.points = true});
      WriteTable(fromCompact, format, kHome, compact, {.points = true});
      EXPECT_EQ(fromCompact.str(), fromPlain.str());
    }
  }
}

// Over the list's chunks: a record never lost or cut where one chunk ends.
TEST(ContactListTest, KeepsEveryRecordOfALongLogInOrder) {
  ContactList list;
  LogContact contact;
  contact.note = "no GRIDSQUARE";
  constexpr std::uint64_t kRecords = 300000;
  // One contact is reused for all additions, so the list must keep its own copy of the values. The
  // call's length cycles from 0 to 6, which varies the record size and so where a record meets a
  // chunk's end.
  for (contact.number = 1; contact.number <= kRecords; ++contact.number) {
    contact.call = std::string(contact.number % 7, 'K');
    list.Add(contact);
  }
  std::uint64_t expected = 1;
  for (const LogContact& got : list) {
    // ASSERT ends the test at the first wrong record; after a lost one, each later number would
    // fail as well.
    ASSERT_EQ(got.number, expected);
    ASSERT_EQ(got.call, std::string(expected % 7, 'K'));
    ASSERT_EQ(got.note, "no GRIDSQUARE");
    ++expected;
  }
  // The counter ends one past the last number, 300001, so records missing from the tail are
  // noticed too.
  EXPECT_EQ(expected, kRecords + 1);
  // 2u << 20 is 2,097,152 bytes, about seven per record. A denser encoding could fall below it,
  // and kRecords would then have to grow for the test to still cross chunks.
  EXPECT_GT(list.bytesHeld(), 2u << 20) << "more than one chunk";
}

TEST(ContactListTest, AnEmptyListHasNoContacts) {
  const ContactList list;
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace korvalinde
