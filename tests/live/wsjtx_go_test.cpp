// Our decoder on datagrams that the wsjtx-go package made: every message the live
// session uses or understands, as WSJT-X 2.6 lays it out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "log/live_log.h"
#include "log/wsjtx_datagram.h"
#include "support/child_process.h"

namespace korvalinde {
namespace {

namespace fs = std::filesystem;

// Writes the script to a file, runs the sender with that file as its standard input, and reads
// back 001.bin, 002.bin and so on until a number is missing. A failed run is only recorded, with
// the sender's error text, so the caller still gets whatever was written and must check the count
// itself.
std::vector<std::vector<std::uint8_t>> MadeByWsjtxGo(const std::string& script) {
  const fs::path dir = fs::path(::testing::TempDir()) / "wsjtx_go_datagrams";
  // Numbered files left by an earlier run would be read back as if this script had made them.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // child opens it.
  std::ofstream(dir / "script") << script;
  testing::ChildOptions options;
  options.dir = dir;
  options.stdinFile = "script";
  options.stderrFile = "errors";
  const int status = testing::RunChild({KORVALINDE_WSJTX_SENDER, "-dir", dir.string()}, options);
  std::ifstream errors(dir / "errors");
  EXPECT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(errors), {});
  std::vector<std::vector<std::uint8_t>> datagrams;
  for (int n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.bin", n);
    std::ifstream file(dir / name, std::ios::binary);
    if (!file) break;
    datagrams.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return datagrams;
}

TEST(WsjtxGoDatagrams, DecodedAsTheyWereMade) {
  const auto datagrams = MadeByWsjtxGo(
      "decode CQ DX DL1ABC JO62\n"
      "qso F5XYZ JN18 14074000 FT8 20261225 103015\n"
      "adif F5XYZ JN18 14074000 FT8 20261225 103015\n"
      "heartbeat\nstatus\nclear\nclose\n");
  // Stops the test here on a wrong count, since fixed indexes into the results follow.
  ASSERT_EQ(datagrams.size(), 7u);
  std::vector<WsjtxDatagram> read;
  for (const auto& bytes : datagrams) {
    read.push_back(DecodeWsjtxDatagram(bytes));
    EXPECT_FALSE(read.back().fault) << "type " << read.back().type;
    EXPECT_EQ(read.back().schema, 2u);
  }
  EXPECT_EQ(std::get<WsjtxDecode>(read[0].message).message, "CQ DX DL1ABC JO62");
  const auto& qso = std::get<WsjtxQsoLogged>(read[1].message);
  EXPECT_EQ(qso.dxCall, "F5XYZ");
  EXPECT_EQ(qso.dxGrid, "JN18");
  EXPECT_EQ(qso.txFrequencyHz, 14074000u);
  EXPECT_EQ(qso.mode, "FT8");
  EXPECT_EQ(qso.dateTimeOn.AdifDate(), "20261225");
  EXPECT_EQ(qso.dateTimeOn.AdifTime(), "103015");
  // The script names one time only, 103015; the end time arrives one minute later.
  EXPECT_EQ(qso.dateTimeOff.AdifTime(), "103115");
  EXPECT_NE(std::get<WsjtxLoggedAdif>(read[2].message).adif.find("<call:5>F5XYZ"), std::string::npos);
  // The types in script order: decode 2, qso 5, adif 12, heartbeat 0, status 1, clear 3, close 6.
  const std::uint32_t types[] = {2, 5, 12, 0, 1, 3, 6};
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].type, types[i]);

  LiveLog live;
  for (const auto& bytes : datagrams) live.TakeDatagram(bytes);
  // The qso and adif datagrams describe the same contact, so two datagrams must give one entry,
  // which clear and close leave in place.
  EXPECT_EQ(live.udpContacts().size(), 1u);
  EXPECT_EQ(live.heardSquares().size(), 1u);
  EXPECT_EQ(live.counts().Total(), 0u) << SkippedText(live.counts());
}

}  // namespace
}  // namespace korvalinde
