// A live session's contacts from the UDP messages and a followed file, and its
// picture drawn bit by bit against the same picture drawn whole.

#include "log/live_log.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "log/live_map.h"
#include "log/log_reader.h"
#include "log/wsjtx_bytes.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace korvalinde {
namespace {

using testing::DecodeDatagram;
using testing::LoggedAdifDatagram;
using testing::QsoLoggedDatagram;

const std::string kAdif =
    "<adif_ver:5>3.1.0 <programid:6>WSJT-X <EOH>\n<call:5>F5XYZ <gridsquare:4>JN18 <mode:3>FT8 "
    "<qso_date:8>20261225 <time_on:6>103000 <band:3>20m <eor>";

HomeStation Home() {
  HomeStation home;
  home.locatorText = "JO40AA";
  home.position = {8.041666, 50.020833};
  return home;
}

LiveLog Live() {
  LiveLog live;
  live.SetHome(Home());
  return live;
}

std::vector<LogRecord> Records(const std::string& adi) {
  std::string reason;
  return ReadLogText(adi, reason);
}

TEST(LiveLog, OneQsoFromBothMessagesOfWsjtxIsOneContact) {
  LiveLog live = Live();
  const LiveChange first = live.TakeDatagram(QsoLoggedDatagram("F5XYZ", "JN18"));
  ASSERT_EQ(first.newContacts.size(), 1u);
  EXPECT_FALSE(live.TakeDatagram(LoggedAdifDatagram(kAdif)).Any());
  ASSERT_EQ(live.Contacts().size(), 1u);
  const LogContact contact = live.Contacts()[0];
  EXPECT_EQ(contact.call, "F5XYZ");
  EXPECT_EQ(contact.locator, "JN18LL");
  EXPECT_EQ(contact.band, "20m");
  EXPECT_EQ(contact.qsoDate, "20261225");
  EXPECT_EQ(contact.timeOn, "103000");
  EXPECT_GT(contact.path.distanceKm, 0);
  ASSERT_TRUE(live.latest());
  EXPECT_EQ(live.latest()->call, "F5XYZ");
  EXPECT_EQ(live.counts().Total(), 0u);

  // The other order, and the same QSO in the log file WSJT-X writes as well.
  LiveLog other = Live();
  EXPECT_EQ(other.TakeDatagram(LoggedAdifDatagram(kAdif)).newContacts.size(), 1u);
  EXPECT_FALSE(other.TakeDatagram(QsoLoggedDatagram("f5xyz", "JN18")).Any());
  for (const LogRecord& record : Records(kAdif)) EXPECT_FALSE(other.TakeFileRecord(record).Any());
  EXPECT_EQ(other.Contacts().size(), 1u);
}

// --band, --mode, --since and --until choose the worked contacts, from the file and
// over UDP alike; the others are neither shown nor counted as skipped.
TEST(LiveLog, TheSelectionChoosesTheWorkedContacts) {
  const std::string twoMetres = "<call:4>DL1A <gridsquare:4>JO62 <qso_date:8>20261225 <time_on:4>0900 <band:2>2m <eor>";
  LiveLog live = Live();
  live.SetSelection({.band = "2m"});
  EXPECT_FALSE(live.TakeDatagram(QsoLoggedDatagram("F5XYZ", "JN18")).Any());  // on 20 m
  EXPECT_FALSE(live.TakeDatagram(LoggedAdifDatagram(kAdif)).Any());
  for (const LogRecord& record : Records(kAdif)) EXPECT_FALSE(live.TakeFileRecord(record).Any());
  for (const LogRecord& record : Records(twoMetres)) EXPECT_EQ(live.TakeFileRecord(record).newContacts.size(), 1u);
  EXPECT_EQ(live.Contacts().size(), 1u);
  EXPECT_EQ(live.counts().Total(), 0u);
  LiveLog byDate = Live();
  byDate.SetSelection({.since = "20261226"});
  EXPECT_FALSE(byDate.TakeDatagram(QsoLoggedDatagram("F5XYZ", "JN18")).Any());
  byDate.SetSelection({.mode = "ft8", .until = "20261225"});
  EXPECT_EQ(byDate.TakeDatagram(QsoLoggedDatagram("F5XYZ", "JN18")).newContacts.size(), 1u);
}

// The live table is the log tool's table: both paths of each contact, from the file
// and from WSJT-X alike.
TEST(LiveLog, ContactsHaveTheFiguresOfTheLogTool) {
  LiveLog live = Live();
  const std::vector<LogRecord> records = Records("<call:4>DL1A <gridsquare:6>JO62QM <eor>");
  live.TakeFileRecord(records[0]);
  live.TakeDatagram(QsoLoggedDatagram("F5XYZ", "JN18"));
  std::vector<LogContact> wanted = {ContactFromRecord(records[0]), live.Contacts()[1]};
  ComputePaths(wanted, Home());
  const std::vector<LogContact> contacts = live.Contacts();
  ASSERT_EQ(contacts.size(), 2u);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const LogContact& contact = contacts[i];
    EXPECT_EQ(contact.path.distanceKm, wanted[i].path.distanceKm) << i;
    EXPECT_EQ(contact.longPath.distanceKm, wanted[i].longPath.distanceKm) << i;
    EXPECT_EQ(contact.longPath.bearingDeg, wanted[i].longPath.bearingDeg) << i;
    EXPECT_GT(contact.longPath.distanceKm, 20000) << i;
  }
}

TEST(LiveLog, FileContactsAreForgottenWhenTheFileIsReadAgain) {
  LiveLog live = Live();
  for (const LogRecord& record : Records("<call:4>DL1A <gridsquare:6>JO62QM <eor><call:4>DL2B <eor>")) {
    live.TakeFileRecord(record);
  }
  live.TakeDatagram(QsoLoggedDatagram("F5XYZ", "JN18"));
  // A record without a grid is listed as the log tool lists it, and counted.
  ASSERT_EQ(live.Contacts().size(), 3u);
  EXPECT_EQ(live.Contacts()[1].note, "no GRIDSQUARE");
  EXPECT_EQ(live.Contacts()[2].number, 3u);
  EXPECT_EQ(live.counts()[LiveSkip::kNoUsableGrid], 1u);

  const LiveChange change = live.ForgetFileContacts();
  EXPECT_TRUE(change.redraw);
  ASSERT_EQ(live.Contacts().size(), 1u);
  EXPECT_EQ(live.Contacts()[0].call, "F5XYZ");
  EXPECT_EQ(live.latest()->call, "F5XYZ");
  EXPECT_FALSE(live.ForgetFileContacts().Any());
}

TEST(LiveLog, HeardSquaresOnceEachAndOnlyOnTheMap) {
  LiveLog live = Live();
  EXPECT_EQ(live.TakeDatagram(DecodeDatagram("CQ DL1ABC JO62")).newSquares, std::vector<std::string>{"JO62"});
  EXPECT_FALSE(live.TakeDatagram(DecodeDatagram("F5XYZ DL1ABC JO62")).Any());
  EXPECT_FALSE(live.TakeDatagram(DecodeDatagram("CQ K1ABC FN42")).Any());  // America
  EXPECT_EQ(live.heardSquares().size(), 1u);
  EXPECT_FALSE(live.latest());
  EXPECT_TRUE(live.Contacts().empty());
  EXPECT_EQ(live.counts().Total(), 0u);
}

class Screen {
 public:
  Screen() : host_(Options()), machine_(host_, MachineConfig{VGA}) {}
  Machine& machine() { return machine_; }
  std::vector<std::uint8_t> pixels() { return machine_.video().pixels(); }

 private:
  static HeadlessOptions Options() {
    HeadlessOptions options;
    options.standardOutput = nullptr;
    return options;
  }
  HeadlessHost host_;
  Machine machine_;
};

// Each step drawn on the picture as it stands gives the pixels of the whole
// picture drawn anew; the markers lie under the paths either way.
TEST(LiveMap, DrawnStepByStepAsDrawnWhole) {
  const std::vector<std::vector<std::uint8_t>> steps = {
      DecodeDatagram("CQ DL1ABC JO62"), QsoLoggedDatagram("DL1ABC", "JO62"), DecodeDatagram("CQ F5XYZ JN18"),
      QsoLoggedDatagram("SP5AB", "KO02"), DecodeDatagram("CQ DL7XX JO40"), DecodeDatagram("CQ EA1AA IN53")};
  // With the worked squares shaded too.
  for (const bool squares : {false, true}) {
    LiveLog live = Live();
    Screen stepwise;
    LiveMapPainter painter(stepwise.machine(), std::nullopt, squares);
    painter.DrawAll(live);
    for (const auto& step : steps) {
      painter.DrawChange(live, live.TakeDatagram(step));
      Screen whole;
      LiveMapPainter(whole.machine(), std::nullopt, squares).DrawAll(live);
      ASSERT_EQ(stepwise.pixels(), whole.pixels()) << squares;
    }
  }
  LiveLog live = Live();
  for (const auto& step : steps) live.TakeDatagram(step);
  // A heard square's marker in its colour beside the path to the same square.
  Screen whole;
  Machine& machine = whole.machine();
  LiveMapPainter(machine).DrawAll(live);
  int marker = 0, path = 0;
  for (const std::uint8_t pixel : whole.pixels()) {
    marker += pixel == kHeardColor;
    path += pixel == 15;
  }
  EXPECT_GT(marker, 4 * 4);
  EXPECT_GT(path, 0);
}

}  // namespace
}  // namespace korvalinde
