/*
 * Checks the path from a WSJT-X datagram's bytes to what the live map keeps. DecodeWsjtxDatagram
 * turns bytes into a fault or one of several message types, and LiveLog::TakeDatagram turns them
 * into contacts, heard squares or a skip count. HeardStationOf finds the sender and square in a
 * decode's text. A LiveLog keeps its counts and contacts between calls, so exact totals need a new
 * session. The recorded datagrams are read from the fuzzing corpus in the source tree.
 */
#include "log/wsjtx_datagram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "log/decode_text.h"
#include "log/live_log.h"
#include "log/wsjtx_bytes.h"

namespace korvalinde {
namespace {

using testing::DatagramBytes;
using testing::DecodeDatagram;
using testing::LoggedAdifDatagram;
using testing::QsoLoggedDatagram;

// The helper sends the SNR as the 32-bit pattern of -7 and the time offset as the eight bytes of
// the double 0.2, so a lost sign or a wrong byte order shows here.
TEST(WsjtxDatagram, ReadsTheMessagesTheMapTakes) {
  const WsjtxDatagram decode = DecodeWsjtxDatagram(DecodeDatagram("CQ DL1ABC JO62"));
  ASSERT_FALSE(decode.fault);
  const auto& line = std::get<WsjtxDecode>(decode.message);
  EXPECT_EQ(line.message, "CQ DL1ABC JO62");
  EXPECT_EQ(line.snrDb, -7);
  EXPECT_DOUBLE_EQ(line.deltaTimeS, 0.2);
  EXPECT_EQ(line.deltaFrequencyHz, 1234u);

  const WsjtxDatagram qso = DecodeWsjtxDatagram(QsoLoggedDatagram("F5XYZ", "JN18"));
  ASSERT_FALSE(qso.fault);
  const auto& logged = std::get<WsjtxQsoLogged>(qso.message);
  EXPECT_EQ(logged.dxCall, "F5XYZ");
  EXPECT_EQ(logged.dxGrid, "JN18");
  EXPECT_EQ(logged.txFrequencyHz, 14074000u);
  EXPECT_EQ(logged.dateTimeOn.AdifDate(), "20261225");
  EXPECT_EQ(logged.dateTimeOn.AdifTime(), "103000");
  // The time off comes first on the wire and the time on only after the reports. The first is
  // 37860000 ms, or 37860 s after midnight, which is 10:31:00; the second is 37800000 ms,
  // 10:30:00.
  EXPECT_EQ(logged.dateTimeOff.AdifTime(), "103100");

  const WsjtxDatagram adif = DecodeWsjtxDatagram(LoggedAdifDatagram("<call:5>F5XYZ <eor>"));
  ASSERT_FALSE(adif.fault);
  EXPECT_EQ(std::get<WsjtxLoggedAdif>(adif.message).adif, "<call:5>F5XYZ <eor>");
}

// 86399999 ms is 23:59:59.999 and is cut to 235959, not rounded up into the next day. In the
// offset row 3600000 ms is 01:00; taking off 7200 s leaves an hour before midnight, so the date
// must go back as well. A null date is no fault and gives empty strings.
TEST(WsjtxDatagram, DatesAndTimesInEveryFormTheSenderKeeps) {
  struct Case {
    std::int64_t julianDay;
    std::uint32_t ms;
    std::uint8_t timeKind;  // QDateTime: 0 local, 1 UTC, 2 with an offset
    std::int32_t offsetS;
    std::string date, time;
  };
  const Case cases[] = {
      {2451545, 0, 1, 0, "20000101", "000000"},         // UTC
      {2461400, 86399999, 0, 0, "20261225", "235959"},  // local time taken as it is
      {2461400, 3600000, 2, 7200, "20261224", "230000"},  // UTC+2 at 01:00 is the day before
      {2299161, 0, 1, 0, "15821015", "000000"},         // the first Gregorian day
      {INT64_MIN, 0xffffffff, 1, 0, "", ""},            // Qt's null date and time
  };
  for (const Case& c : cases) {
    DatagramBytes d;
    // The datagram ends after the mode, so its one time stands where the time off belongs. The
    // checks read dateTimeOn, and so require that this time serves when no time on follows.
    d.Header(5).Text("X").U64(static_cast<std::uint64_t>(c.julianDay)).U32(c.ms).U8(c.timeKind);
    // Only kind 2 has offset bytes on the wire. Written for another kind, they would be read as
    // the length of the call and shift the fields after it.
    if (c.timeKind == 2) d.U32(static_cast<std::uint32_t>(c.offsetS));
    d.Text("F5XYZ").Text("JN18").U64(7074000).Text("FT8");
    const WsjtxDatagram datagram = DecodeWsjtxDatagram(d.bytes);
    ASSERT_FALSE(datagram.fault) << c.date;
    const auto& qso = std::get<WsjtxQsoLogged>(datagram.message);
    EXPECT_EQ(qso.dateTimeOn.AdifDate(), c.date);
    EXPECT_EQ(qso.dateTimeOn.AdifTime(), c.time);
  }
}

// Every fault the decoder tells, and what a live session counts for each: one
// count per datagram, nothing on the picture.
TEST(WsjtxDatagram, BadDatagramsAreCountedOnceEachAndChangeNothing) {
  // Header returns a reference to the temporary it is called on. The plain auto return type makes
  // the lambda return a copy; a reference would dangle.
  auto header = [](std::uint32_t type) { return DatagramBytes().Header(type); };
  const std::vector<std::uint8_t> decode = DecodeDatagram("CQ DL1ABC JO62");
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    LiveSkip skip;
  };
  // Fewer than four bytes count as a wrong magic. Beyond that, kTruncated means a fixed-width
  // field does not fit, and kLengthPastEnd that a string's length promises more than is left.
  // Cutting four bytes from the good decode takes its two last one-byte fields and "62", so the
  // text claims 14 bytes with 12 left. 0xfffffffe is one below the null mark and so is a length.
  // The last seven rows are complete in form and are counted for what they say.
  const std::vector<Case> cases = {
      {"empty", {}, LiveSkip::kWrongMagic},
      {"three bytes", {0xad, 0xbc, 0xcb}, LiveSkip::kWrongMagic},
      {"wrong magic", DatagramBytes().U32(0xadbccbdb).U32(2).U32(2).bytes, LiveSkip::kWrongMagic},
      {"little-endian magic", DatagramBytes().U32(0xdacbbcad).U32(2).U32(2).bytes, LiveSkip::kWrongMagic},
      {"schema 0", DatagramBytes().Header(2, 0).bytes, LiveSkip::kUnknownSchema},
      {"schema 4", DatagramBytes().Header(2, 4).bytes, LiveSkip::kUnknownSchema},
      {"no type", DatagramBytes().U32(kWsjtxMagic).U32(2).bytes, LiveSkip::kTruncated},
      {"type 16", header(16).Text("X").bytes, LiveSkip::kUnknownType},
      {"type 0xffffffff", header(0xffffffff).bytes, LiveSkip::kUnknownType},
      {"decode cut in its text", std::vector<std::uint8_t>(decode.begin(), decode.end() - 4),
       LiveSkip::kLengthPastEnd},
      {"decode cut in its snr", header(2).Text("X").U8(1).U32(0).U8(0).bytes, LiveSkip::kTruncated},
      {"decode without text", header(2).Text("X").U8(1).U32(0).U32(0).U64(0).U32(0).Text("~").bytes,
       LiveSkip::kTruncated},
      {"string of 4 GB", header(2).U32(0xfffffffe).Text("X").bytes, LiveSkip::kLengthPastEnd},
      {"string one past the end", header(12).Text("X").U32(4).U8('a').U8('b').U8('c').bytes,
       LiveSkip::kLengthPastEnd},
      {"heartbeat without id", header(0).bytes, LiveSkip::kTruncated},
      {"time zone time", header(5).Text("X").U64(2461400).U32(0).U8(3).Text("Europe/Paris").bytes,
       LiveSkip::kUnreadableTime},
      {"qso cut between time on and the fields before it",
       header(5).Text("X").DateTime(2461400, 0).Text("F5XYZ").Text("JN18").U64(0).Text("FT8").Text("-1").bytes,
       LiveSkip::kTruncated},
      {"decode of plain text", DecodeDatagram("TNX 73 GL"), LiveSkip::kNoStandardMessage},
      {"decode of a sign-off", DecodeDatagram("DL1ABC F5XYZ RR73"), LiveSkip::kNoStandardMessage},
      {"decode of a report", DecodeDatagram("DL1ABC F5XYZ -12"), LiveSkip::kNoStandardMessage},
      {"qso without grid", QsoLoggedDatagram("F5XYZ", ""), LiveSkip::kNoUsableGrid},
      {"qso with a field only", QsoLoggedDatagram("F5XYZ", "JN"), LiveSkip::kNoUsableGrid},
      {"adif record without grid", LoggedAdifDatagram("<call:5>F5XYZ <mode:3>FT8 <eor>"), LiveSkip::kNoUsableGrid},
      {"adif without a record", LoggedAdifDatagram("no adif here"), LiveSkip::kNoUsableGrid},
  };
  for (const Case& c : cases) {
    LiveLog live;
    const LiveChange change = live.TakeDatagram(c.bytes);
    EXPECT_FALSE(change.Any()) << c.name;
    EXPECT_EQ(live.counts().Total(), 1u) << c.name;
    // The session is new for each row and its total is one, so this also shows that no other
    // reason was counted.
    EXPECT_EQ(live.counts()[c.skip], 1u) << c.name << ": " << SkippedText(live.counts());
    EXPECT_TRUE(live.Contacts().empty()) << c.name;
  }
}

// How much must be present depends on the type. The WSPR decode and the configure message pass
// with a bare header and the status may stop after its mode, while a heartbeat without an id is
// counted as truncated above. Reading more of these messages in the decoder can turn short ones
// into counts.
TEST(WsjtxDatagram, KnownMessagesWithNothingForTheMapAreNeitherUsedNorCounted) {
  const std::vector<std::vector<std::uint8_t>> datagrams = {
      DatagramBytes().Header(0).Text("WSJT-X").U32(3).Text("2.6.1").Text("x").bytes,  // heartbeat
      DatagramBytes().Header(1).Text("WSJT-X").U64(14074000).Text("FT8").bytes,       // status, cut short
      DatagramBytes().Header(3).Text("WSJT-X").bytes,                                 // clear
      DatagramBytes().Header(6).Text("WSJT-X").bytes,                                 // close
      DatagramBytes().Header(10).bytes,                                               // a WSPR decode
      DatagramBytes().Header(15, 3).bytes,                                            // configure
  };
  LiveLog live;
  for (const auto& datagram : datagrams) {
    EXPECT_FALSE(live.TakeDatagram(datagram).Any());
  }
  EXPECT_EQ(live.counts().Total(), 0u) << SkippedText(live.counts());
}

// Random bytes, and good datagrams cut or with bytes changed: every one is taken
// or counted exactly once, and none adds more than one contact or square.
TEST(WsjtxDatagram, TenThousandRandomDatagrams) {
  // The standard fixes mt19937's sequence, and % is used on its raw output because a
  // distribution's results may differ between libraries. One draw more or less changes the
  // datagrams after it, and with them the counts checked at the end.
  std::mt19937 random(20261225);
  const std::vector<std::vector<std::uint8_t>> seeds = {
      DecodeDatagram("CQ DL1ABC JO62"), QsoLoggedDatagram("F5XYZ", "JN18"),
      LoggedAdifDatagram("<call:5>F5XYZ <gridsquare:4>JN18 <eor>")};
  LiveLog live;
  std::uint64_t taken = 0;
  for (int i = 0; i < 10000; ++i) {
    std::vector<std::uint8_t> bytes;
    // A quarter of the runs, 2500, are noise of 0 to 199 bytes. The wrong-magic count must exceed
    // 2500, so some altered seeds with a damaged magic have to be in it too.
    if (i % 4 == 0) {
      bytes.resize(random() % 200);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    } else {
      bytes = seeds[random() % seeds.size()];
      const int changes = 1 + static_cast<int>(random() % 4);
      // The changes come before the cut, which can leave no bytes, and % by a size of zero is
      // undefined. The right side of the assignment is evaluated first, so the value is drawn
      // before its position.
      for (int n = 0; n < changes; ++n) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
      if (random() % 2 == 0) bytes.resize(random() % (bytes.size() + 1));
    }
    const std::uint64_t before = live.counts().Total();
    const std::size_t contactsBefore = live.udpContacts().size();
    const std::size_t squaresBefore = live.heardSquares().size();
    live.TakeDatagram(bytes);
    const std::uint64_t counted = live.counts().Total() - before;
    // The differences are unsigned, so a net loss would wrap to a huge number and fail the limit
    // of one. A square already heard adds nothing, as the squares are a set.
    const std::size_t added = live.udpContacts().size() - contactsBefore + live.heardSquares().size() - squaresBefore;
    ASSERT_LE(counted, 1u);
    ASSERT_LE(added, 1u);
    if (counted == 0) ++taken;
  }
  EXPECT_EQ(taken + live.counts().Total(), 10000u);
  // Most of them are wrong somewhere; the fixed seed makes these the same on every run.
  EXPECT_GT(live.counts()[LiveSkip::kWrongMagic], 2500u);
  EXPECT_GT(live.counts()[LiveSkip::kLengthPastEnd] + live.counts()[LiveSkip::kTruncated], 1000u);
  EXPECT_GT(taken, 100u) << SkippedText(live.counts());
  // A few thousand altered datagrams cannot make more than a few hundred squares.
  EXPECT_LT(live.heardSquares().size(), 1000u);
}

// A file that cannot be opened gives an empty vector and no error. Callers have to notice that
// themselves; the decoder reports an empty datagram as a fault.
std::vector<std::uint8_t> RealDatagram(const std::string& name) {
  const std::filesystem::path corpus = std::filesystem::path(KORVALINDE_SOURCE_DIR) / "fuzz" / "corpus" / "wsjtx";
  std::ifstream file(corpus / name, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// What WSJT-X 2.6.1 sent under Xvfb for a CQ decoded from a file made with ft8sim and
// then logged, with its heartbeat, status and close (kept as fuzzing seeds).
TEST(WsjtxDatagram, TheRealProgramsDatagrams) {
  const std::vector<std::uint8_t> decode = RealDatagram("wsjtx_2.6.1_decode");
  const WsjtxDatagram heard = DecodeWsjtxDatagram(decode);
  ASSERT_FALSE(heard.fault);
  EXPECT_EQ(std::get<WsjtxDecode>(heard.message).message, "CQ DL1ABC JO62");
  EXPECT_EQ(std::get<WsjtxDecode>(heard.message).deltaFrequencyHz, 1000u);
  const WsjtxDatagram logged = DecodeWsjtxDatagram(RealDatagram("wsjtx_2.6.1_qso_logged"));
  ASSERT_FALSE(logged.fault);
  const auto& qso = std::get<WsjtxQsoLogged>(logged.message);
  EXPECT_EQ(qso.dxCall, "DL1ABC");
  EXPECT_EQ(qso.dxGrid, "JO62");
  EXPECT_EQ(qso.mode, "FT8");
  EXPECT_EQ(qso.dateTimeOn.AdifDate(), "20261225");
  EXPECT_EQ(qso.dateTimeOn.AdifTime(), "115727");

  LiveLog live;
  for (const std::string name : {"wsjtx_2.6.1_heartbeat", "wsjtx_2.6.1_status", "wsjtx_2.6.1_decode",
                                 "wsjtx_2.6.1_qso_logged", "wsjtx_2.6.1_logged_adif", "wsjtx_2.6.1_close"}) {
    const std::vector<std::uint8_t> bytes = RealDatagram(name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(DecodeWsjtxDatagram(bytes).schema, 2u) << name;
    live.TakeDatagram(bytes);
  }
  EXPECT_EQ(live.counts().Total(), 0u) << SkippedText(live.counts());
  // Both the logged QSO and the ADIF record went in, yet one contact must remain. The assertion
  // also guards the index below.
  ASSERT_EQ(live.udpContacts().size(), 1u);
  EXPECT_EQ(live.udpContacts()[0].locator, "JO62LL");
  EXPECT_EQ(live.udpContacts()[0].band, "20m");
  EXPECT_EQ(live.heardSquares(), std::set<std::string>{"JO62"});
  // Cut inside the length of its text it is a truncated datagram.
  live.TakeDatagram(std::span(decode).first(decode.size() - 20));
  EXPECT_EQ(SkippedText(live.counts()), "1 truncated");
}

// 2451604 is 59 days after 1 January 2000, 31 for January and 28 more, so it must land on 29
// February: 2000 is a leap year although it divides by 100.
TEST(WsjtxDatagram, JulianDaysToDates) {
  const struct {
    std::int64_t day;
    CivilDate date;
  } cases[] = {{2440588, {1970, 1, 1}}, {2451545, {2000, 1, 1}}, {2451604, {2000, 2, 29}},
               {2461400, {2026, 12, 25}}, {2299161, {1582, 10, 15}}};
  for (const auto& c : cases) {
    const CivilDate date = CivilDateOfJulianDay(c.day);
    EXPECT_EQ(date.year, c.date.year);
    EXPECT_EQ(date.month, c.date.month);
    EXPECT_EQ(date.day, c.date.day);
  }
}

// The last word must be two capitals from A to R and two digits, which rules out JS62, jo62 and
// JO62AA. RR73 has that shape too but is a sign-off, so it needs its own exception. In a message
// with two calls the second is the sender.
TEST(DecodeText, StandardMessagesNameTheSenderAndItsSquare) {
  const struct {
    std::string_view text;
    std::string_view call, square;  // empty: no station heard
  } cases[] = {
      {"CQ DL1ABC JO62", "DL1ABC", "JO62"},
      {"CQ DX DL1ABC JO62", "DL1ABC", "JO62"},
      {"CQ POTA DL1ABC JO62", "DL1ABC", "JO62"},
      {"CQ 290 DL1ABC JO62", "DL1ABC", "JO62"},
      {"QRZ DL1ABC JO62", "DL1ABC", "JO62"},
      {"DL1ABC F5XYZ JN18", "F5XYZ", "JN18"},
      {"  DL1ABC   F5XYZ JN18 ", "F5XYZ", "JN18"},
      {"<PJ4/K1ABC> DL1ABC JO62", "DL1ABC", "JO62"},
      {"CQ PJ4/K1ABC FK52", "PJ4/K1ABC", "FK52"},
      {"DL1ABC F5XYZ RR73", "", ""},
      {"DL1ABC F5XYZ R-12", "", ""},
      {"DL1ABC F5XYZ -12", "", ""},
      {"DL1ABC F5XYZ 73", "", ""},
      {"CQ DL1ABC JO6", "", ""},
      {"CQ DL1ABC JS62", "", ""},
      {"CQ DL1ABC jo62", "", ""},
      {"CQ DL1ABC JO62AA", "", ""},
      {"CQ TOOLONG DL1ABC JO62", "", ""},
      {"CQ DL1ABC", "", ""},
      {"HELLO WORLD JO62", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const std::optional<HeardStation> heard = HeardStationOf(c.text);
    if (c.call.empty()) {
      EXPECT_FALSE(heard) << c.text;
      continue;
    }
    // Reading through an empty optional is undefined, so this has to stop the test before the
    // fields are compared.
    ASSERT_TRUE(heard) << c.text;
    EXPECT_EQ(heard->call, c.call);
    EXPECT_EQ(heard->square, c.square);
  }
}

}  // namespace
}  // namespace korvalinde
