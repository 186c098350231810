// Unpacking and packing packets with real commands, and the probe of a packet's first ZIP header.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "framework/PACKET.h"
#include "framework/SYSINFO.h"
#include "platform/os/dirs.h"
#include "platform/os/fileinfo.h"
#include "tests/core/packet_support.h"
#include "tests/support/box_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace {

const std::string sep(1, os::kPathSeparator);

// A ZIP local header that promises `stated` name bytes, followed by `name`.
std::string LocalHeader(unsigned stated, const std::string& name) {
  std::string header = "PK\x03\x04";
  header.append(22, '\0');
  header += static_cast<char>(stated & 0xFF);
  header += static_cast<char>(stated >> 8);
  header.append(2, '\0');
  return header + name;
}

std::string FullPath(const std::string& path) {
  std::string full;
  os::GetFullPath(path, full);
  return full;
}

TEST(PacketDirectory, IsThePartBeforeTheLastSeparator) {
  EXPECT_EQ(PacketDirectoryOf("summary.zip"), ".");
  EXPECT_EQ(PacketDirectoryOf("news" + sep + "in" + sep + "summary.zip"), "news" + sep + "in");
  if (os::kPathSeparator == '\\') {
    EXPECT_EQ(PacketDirectoryOf("C:\\news\\summary.zip"), "C:\\news");
    EXPECT_EQ(PacketDirectoryOf("C:\\summary.zip"), "C:");
  } else {
    EXPECT_EQ(PacketDirectoryOf("/summary.zip"), "/");
  }
}

class PacketTest : public testing::Test {
 protected:
  // Unpack commands that record how they were run, so a test sees whether one ran.
  void RecordUnpack() {
    settings.Set("Unpack Command", test::TestCommandPath() + " record " + record);
  }
  void RecordPack() { settings.Set("Pack Command", test::TestCommandPath() + " record " + record); }

  // The recorded arguments, without the recorded directory.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines = test::ReadLines(record);
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  test::PacketSettings settings;
  test::ScratchDir dir;
  std::string record = dir.File("record.txt");
  std::string packet = dir.File("summary.zip");
};

TEST_F(PacketTest, NotAZipFileIsRefusedOnlyWithZipFormatOn) {
  RecordUnpack();
  test::WriteFileBytes(packet, "0123456789");
  {
    test::BoxRecorder boxes;
    QrPacket zip(packet);
    EXPECT_TRUE(zip.Unpack(true).empty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, packet + " is not a ZIP file.");
    EXPECT_EQ(boxes.boxes()[0].help_id, 57425u);
    EXPECT_FALSE(os::FileExists(record));
  }
  settings.SetInt("ZIP Format", 0);
  QrPacket plain(packet);
  EXPECT_EQ(plain.Unpack(true), std::vector<std::string>{"SUMMARY"});
  // The command ran in the packet's directory with the packet's name as its one argument.
  EXPECT_EQ(test::ReadLines(record), (std::vector<std::string>{"cwd=" + dir.path(), packet}));
}

TEST_F(PacketTest, ShortNameIsACorruptZipWhateverTheSetting) {
  RecordUnpack();
  test::WriteFileBytes(packet, LocalHeader(12, "SUMMA"));
  for (int zip_format : {1, 0}) {
    settings.SetInt("ZIP Format", zip_format);
    test::BoxRecorder boxes;
    QrPacket zip(packet);
    EXPECT_EQ(zip.ProcessZipFile(zip_format), 0);
    EXPECT_TRUE(zip.files.empty());
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{packet + " is a corrupt ZIP file and cannot be read."});
  }
  EXPECT_FALSE(os::FileExists(record));
}

// The probe of a packet's first bytes in memory (what the fuzz target drives) is the probe of
// the file: the same answer, the same member path and the same reports.
TEST_F(PacketTest, TheProbeOfBytesInMemoryAnswersAsTheProbeOfTheFile) {
  for (const std::string& bytes :
       {std::string("0123456789"), LocalHeader(12, "SUMMA"), LocalHeader(7, "SUMMARY"),
        LocalHeader(9, "../SUMMARY"), LocalHeader(0, "")}) {
    test::WriteFileBytes(packet, bytes);
    for (int zip_format : {1, 0}) {
      test::BoxRecorder file_boxes;
      QrPacket from_file(packet);
      const int file_result = from_file.ProcessZipFile(zip_format);
      const std::vector<std::string> file_texts = file_boxes.texts();
      test::BoxRecorder memory_boxes;
      QrPacket from_memory(packet);
      EXPECT_EQ(from_memory.ProcessZipBytes(bytes, zip_format), file_result) << bytes;
      EXPECT_EQ(from_memory.files, from_file.files) << bytes;
      EXPECT_EQ(memory_boxes.texts(), file_texts) << bytes;
    }
  }
}

TEST_F(PacketTest, FirstMemberOutsideThePacketDirectoryIsRefused) {
  RecordUnpack();
  for (const char* name : {"../SUMMARY", "..\\..\\SUMMARY", "a/../../SUMMARY", "/etc/SUMMARY",
                           "\\SUMMARY", "C:SUMMARY", "C:\\SUMMARY"}) {
    test::WriteFileBytes(packet, LocalHeader(static_cast<unsigned>(std::strlen(name)), name));
    test::BoxRecorder boxes;
    QrPacket zip(packet);
    EXPECT_TRUE(zip.Unpack(true).empty()) << name;
    ASSERT_EQ(boxes.boxes().size(), 1u) << name;
    EXPECT_EQ(boxes.boxes()[0].help_id, 57429u);
    EXPECT_NE(boxes.boxes()[0].text.find(name), std::string::npos);
  }
  EXPECT_FALSE(os::FileExists(record));
  EXPECT_TRUE(IsContainedMemberName("news/./a/../SUMMARY"));
}

TEST_F(PacketTest, MissingPacketCannotBeOpened) {
  test::BoxRecorder boxes;
  QrPacket zip(dir.File("absent.zip"));
  EXPECT_TRUE(zip.Unpack(true).empty());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57356u);
}

TEST_F(PacketTest, RealArchiverPacksAndUnpacks) {
  test::ScratchDir source;
  test::WriteFileBytes(source.File("SUMMARY"), "*** news.test\r\n1\tHello\r\n");
  // A name that follows "SUMMARY" in the archiver's order on both targets.
  test::WriteFileBytes(source.File("topics.txt"), "topics");
  test::WriteFileBytes(packet, "an older packet");
  settings.Set("Pack Command", test::ArchiverPath() + " a -tzip");
  settings.Set("Unpack Command", test::ArchiverPath() + " x -y");

  QrPacket out(packet);
  ASSERT_TRUE(out.Pack({source.File("SUMMARY"), source.File("topics.txt")}));
  EXPECT_EQ(test::ZipMemberNames(test::ReadFileBytes(packet)),
            (std::vector<std::string>{"SUMMARY", "topics.txt"}));
  EXPECT_FALSE(os::FileExists(packet + ".~1")) << "the earlier packet went once the new was made";

  std::string before;
  os::GetCurrentDir(before);
  QrPacket in(packet);
  EXPECT_EQ(in.Unpack(true), std::vector<std::string>{FullPath(dir.File("SUMMARY"))});
  EXPECT_EQ(test::ReadFileBytes(dir.File("SUMMARY")), "*** news.test\r\n1\tHello\r\n");
  std::string after;
  os::GetCurrentDir(after);
  EXPECT_EQ(after, before);
}

TEST_F(PacketTest, UnderWin32sTheSummaryIsDeletedAndWatchedFor) {
  test::ScratchDir source;
  test::WriteFileBytes(source.File("SUMMARY"), "new summary");
  settings.Set("Pack Command", test::ArchiverPath() + " a -tzip");
  settings.Set("Unpack Command", test::ArchiverPath() + " x -y");
  QrPacket out(packet);
  ASSERT_TRUE(out.Pack({source.File("SUMMARY")}));
  test::WriteFileBytes(dir.File("SUMMARY"), "old summary");

  test::TakeLoggedLines();
  runningUnderWin32s = true;
  QrPacket in(packet);
  const std::vector<std::string> files = in.Unpack(true);
  runningUnderWin32s = false;
  const std::string summary = FullPath(dir.File("SUMMARY"));
  EXPECT_EQ(files, std::vector<std::string>{summary});
  const std::string log = test::TakeLoggedLines(true);
  const std::size_t deleting = log.find("deleting " + summary);
  ASSERT_NE(deleting, std::string::npos) << log;
  EXPECT_NE(log.find("Done waiting, go open " + summary, deleting), std::string::npos) << log;
  EXPECT_TRUE(
      test::WaitUntil([&] { return test::ReadFileBytes(dir.File("SUMMARY")) == "new summary"; }));
}

TEST_F(PacketTest, PackReplacesThePacketAndNamesEveryFile) {
  settings.Set("Pack Command", test::TestCommandPath() + " pack " + record + " 0");
  test::WriteFileBytes(packet, "old");
  const std::string spaced = dir.File("my topics.txt");
  QrPacket out(packet);
  ASSERT_TRUE(out.Pack({dir.File("a.txt"), spaced}));
  EXPECT_EQ(test::ZipMemberNames(test::ReadFileBytes(packet)), std::vector<std::string>{"packed"});
  // A path with a blank still reaches the command as one word.
  EXPECT_EQ(Arguments(), (std::vector<std::string>{packet, dir.File("a.txt"), spaced}));

  ASSERT_TRUE(out.Pack({}));
  EXPECT_EQ(Arguments(), std::vector<std::string>{packet});
  EXPECT_FALSE(os::FileExists(packet + ".~1"));
}

// The new packet is on the disk before the copy of the earlier one goes: a power cut between
// the two leaves one of them whole.
TEST_F(PacketTest, PackPutsTheNewPacketOnTheDiskBeforeTheEarlierOneGoes) {
  settings.Set("Pack Command", test::TestCommandPath() + " pack " + record + " 0");
  test::WriteFileBytes(packet, "earlier packet");
  test::TakeLoggedLines();
  QrPacket out(packet);
  ASSERT_TRUE(out.Pack({dir.File("a.txt")}));
  const std::string log = test::TakeLoggedLines(true);
  std::size_t at = 0;
  for (const std::string& step :
       {"earlier packet kept as " + packet + ".~1", std::string("SpawnCommand: "),
        "packet on the disk: " + packet, "earlier packet dropped: " + packet + ".~1"}) {
    at = log.find(step, at);
    ASSERT_NE(at, std::string::npos) << step << "\n" << log;
  }
  EXPECT_FALSE(os::FileExists(packet + ".~1"));
}

// A whole ZIP archive as the probe and the pack step judge one: a local header at the start and
// the end record at the end, with `tag` between them to tell archives apart.
std::string WholeZip(const std::string& tag) {
  return LocalHeader(7, "SUMMARY") + tag + "PK\x05\x06" + std::string(18, '\0');
}

// What a save cut short leaves beside the packet is settled at the next open or save: a packet
// missing, empty or cut short gets the copy back, and the user is told; a whole one stays, and
// the copies go.
TEST_F(PacketTest, CopiesLeftBesideThePacketAreSettled) {
  const std::string earlier = WholeZip("earlier");
  const std::string whole = WholeZip("new");
  const struct {
    const char* name;
    bool present;
    std::string bytes;
    int zip_format;
    bool put_back;
  } cases[] = {
      {"missing", false, "", 1, true},
      {"empty", true, "", 1, true},
      {"cut short", true, whole.substr(0, whole.size() - 5), 1, true},
      {"whole", true, whole, 1, false},
      {"cut short, not judged without ZIP Format", true, whole.substr(0, 20), 0, false},
      {"empty without ZIP Format", true, "", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.SetInt("ZIP Format", c.zip_format);
    os::RemoveFile(packet);
    if (c.present) test::WriteFileBytes(packet, c.bytes);
    test::WriteFileBytes(packet + ".~1", earlier);
    test::BoxRecorder boxes;
    QrPacket in(packet);
    EXPECT_EQ(in.SettleEarlierPackets(), c.put_back);
    EXPECT_EQ(test::ReadFileBytes(packet), c.put_back ? earlier : c.bytes);
    EXPECT_FALSE(os::FileExists(packet + ".~1"));
    if (c.put_back) {
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].help_id, 57436u);
      EXPECT_EQ(boxes.boxes()[0].text,
                "The packet " + packet +
                    " was missing or incomplete after a save that did not finish. The earlier "
                    "packet, kept as " +
                    packet + ".~1, has taken its place again.");
    } else {
      EXPECT_TRUE(boxes.boxes().empty());
    }
  }
}

TEST_F(PacketTest, TheNewestWholeCopyIsPutBackAndTheOthersGo) {
  os::RemoveFile(packet);
  test::WriteFileBytes(packet + ".~3", WholeZip("oldest"));
  test::WriteFileBytes(packet + ".~2", "");  // a packet a power cut had emptied before
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  test::WriteFileBytes(packet + ".~1", WholeZip("newest"));
  test::WriteFileBytes(dir.File("summary.zip.~x"), "not a copy");
  test::BoxRecorder boxes;
  QrPacket in(packet);
  EXPECT_TRUE(in.SettleEarlierPackets());
  EXPECT_EQ(test::ReadFileBytes(packet), WholeZip("newest")) << "newer, though its number is lower";
  EXPECT_EQ(boxes.boxes().size(), 1u);
  for (const char* copy : {".~1", ".~2", ".~3"}) EXPECT_FALSE(os::FileExists(packet + copy));
  EXPECT_TRUE(os::FileExists(dir.File("summary.zip.~x")));

  // With no whole copy to put back, nothing is touched.
  os::RemoveFile(packet);
  test::WriteFileBytes(packet + ".~1", "");
  QrPacket again(packet);
  EXPECT_FALSE(again.SettleEarlierPackets());
  EXPECT_FALSE(os::FileExists(packet));
  EXPECT_TRUE(os::FileExists(packet + ".~1"));
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

// Every way a pack can go wrong leaves the earlier packet as it was (or no packet, when there
// was none) and says why.
TEST_F(PacketTest, FailedPackPutsTheEarlierPacketBack) {
  test::ScratchDir source;
  const std::string summary = source.File("SUMMARY");
  test::WriteFileBytes(summary, "*** news.test\r\n1\tHello\r\n");
  const std::string args = " " + packet + " " + summary;
  const std::string archiver = test::ArchiverPath() + " a -tzip -no-such-option";
  const std::string failing = test::TestCommandPath() + " pack " + record + " 3";
  const std::string idle = test::TestCommandPath() + " record " + record;
  const std::string endless = test::TestCommandPath() + " linger " + dir.File("started") + " " +
                              dir.File("stop") + " " + dir.File("done");
  const struct {
    std::string command;
    unsigned help_id;
    std::string text;
  } cases[] = {
      {"nimbrel-no-such-command", 57362u, "Failed to run command nimbrel-no-such-command" + args},
      {archiver, 57430u, "The command " + archiver + args + " failed with exit status 7."},
      {failing, 57430u, "The command " + failing + args + " failed with exit status 3."},
      {idle, 57431u, "The command " + idle + args + " ended without making the packet " + packet},
      {endless, 57432u, "The command " + endless + args + " has not finished. Keep waiting?"},
  };
  for (const auto& c : cases) {
    settings.Set("Pack Command", c.command);
    // The endless command is asked about after a second; the others are given time to end,
    // which starting the archiver under Wine on a busy machine can take.
    const bool asks = c.help_id == 57432u;
    settings.SetInt("Command Wait Limit", asks ? 1 : 60);
    for (bool earlier : {true, false}) {
      if (earlier)
        test::WriteFileBytes(packet, "earlier packet");
      else
        os::RemoveFile(packet);
      test::BoxRecorder boxes;
      QrPacket out(packet);
      EXPECT_FALSE(out.Pack({summary})) << c.command;
      ASSERT_EQ(boxes.boxes().size(), 1u) << c.command;
      EXPECT_EQ(boxes.boxes()[0].help_id, c.help_id);
      EXPECT_EQ(boxes.boxes()[0].text.rfind(c.text, 0), 0u) << boxes.boxes()[0].text;
      if (earlier)
        EXPECT_EQ(test::ReadFileBytes(packet), "earlier packet") << c.command;
      else
        EXPECT_FALSE(os::FileExists(packet)) << "what the command left went: " << c.command;
      EXPECT_FALSE(os::FileExists(packet + ".~1"));
    }
  }
}

// A full volume: the test run mounts a small one and names it in NIMBREL_SMALL_VOLUME.
TEST_F(PacketTest, PackOnAFullVolumeKeepsTheEarlierPacket) {
  const std::string volume = test::SmallVolumePath();
  if (volume.empty()) GTEST_SKIP() << "no small volume was mounted for this run (needs root)";
  const std::string on_volume = os::JoinPath(volume, "summary.zip");
  const std::string filler = os::JoinPath(volume, "filler");
  test::WriteFileBytes(on_volume, "earlier packet");
  if (!test::FillVolume(filler)) GTEST_SKIP() << volume << " is no small volume";
  test::ScratchDir source;
  test::WriteFileBytes(source.File("SUMMARY"), test::Incompressible(512 * 1024));
  settings.Set("Pack Command", test::ArchiverPath() + " a -tzip");
  test::BoxRecorder boxes;
  QrPacket out(on_volume);
  EXPECT_FALSE(out.Pack({source.File("SUMMARY")}));
  os::RemoveFile(filler);
  // The archiver ignores the full disk and ends with status 0: what it made is no whole ZIP.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57435u);
  EXPECT_EQ(boxes.boxes()[0].text, "The command " + test::ArchiverPath() + " a -tzip " + on_volume +
                                       " " + source.File("SUMMARY") +
                                       " made an incomplete packet " + on_volume + ".");
  EXPECT_EQ(test::ReadFileBytes(on_volume), "earlier packet");
  EXPECT_FALSE(os::FileExists(on_volume + ".~1"));
  os::RemoveFile(on_volume);
}

// A ZIP cut off inside its data: the archiver writes part of the summary and fails; nothing of
// it is offered as the summary.
TEST_F(PacketTest, UnpackThatFailsHalfwayYieldsNothing) {
  test::ScratchDir source;
  test::WriteFileBytes(source.File("SUMMARY"), test::Incompressible(64 * 1024));
  settings.Set("Pack Command", test::ArchiverPath() + " a -tzip");
  const std::string unpack = test::ArchiverPath() + " x -y";
  settings.Set("Unpack Command", unpack);
  QrPacket out(packet);
  ASSERT_TRUE(out.Pack({source.File("SUMMARY")}));
  const std::string whole = test::ReadFileBytes(packet);
  test::WriteFileBytes(packet, whole.substr(0, whole.size() / 2));

  test::BoxRecorder boxes;
  QrPacket in(packet);
  EXPECT_TRUE(in.Unpack(true).empty());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57430u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "The command " + unpack + " " + packet + " failed with exit status 2.");
}

TEST_F(PacketTest, SummaryOfAnEarlierRunGoesBeforeUnpacking) {
  RecordUnpack();  // a command that unpacks nothing
  test::WriteFileBytes(packet, LocalHeader(7, "SUMMARY"));
  const std::string stale = dir.File("SUMMARY");
  test::WriteFileBytes(stale, "\r\n*** stale.group\r\n1:Old\r\n");
  QrPacket in(packet);
  EXPECT_EQ(in.Unpack(true), std::vector<std::string>{FullPath(stale)});
  EXPECT_FALSE(os::FileExists(stale)) << "nothing may take it for this run's summary";

  // One that cannot be deleted stops the unpacking before the command runs.
  os::RemoveFile(record);
  ASSERT_TRUE(os::CreateDir(stale));
  test::WriteFileBytes(os::JoinPath(stale, "inside"), "x");
  test::BoxRecorder boxes;
  QrPacket again(packet);
  EXPECT_TRUE(again.Unpack(true).empty());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].help_id, 57354u);
  EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not delete file " + FullPath(stale) + ".", 0), 0u);
  EXPECT_FALSE(os::FileExists(record));
}

TEST_F(PacketTest, PacketThatCannotBeDeletedIsNotPacked) {
  RecordPack();
  std::vector<std::string> undeletable = {dir.File("folder.zip")};
  os::CreateDir(undeletable[0]);
  test::WriteFileBytes(os::JoinPath(undeletable[0], "inside"), "x");
  if (os::kPathSeparator == '\\') {
    // On Win32 a read-only file cannot be deleted either.
    undeletable.push_back(dir.File("readonly.zip"));
    test::WriteFileBytes(undeletable[1], "old");
    ASSERT_TRUE(os::SetReadOnly(undeletable[1], true));
  }
  for (const std::string& name : undeletable) {
    test::BoxRecorder boxes;
    QrPacket out(name);
    EXPECT_FALSE(out.Pack({dir.File("a.txt")})) << name;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].help_id, 57412u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind("Could not create packet " + name + ".\n\n", 0), 0u);
    EXPECT_FALSE(os::FileExists(record));
  }
  if (undeletable.size() > 1) os::SetReadOnly(undeletable[1], false);
}

TEST_F(PacketTest, UnpackTracesItsSteps) {
  RecordUnpack();
  settings.SetInt("ZIP Format", 0);
  test::WriteFileBytes(packet, "x");
  test::TakeLoggedLines();
  QrPacket zip(packet);
  zip.Unpack(true);
  const std::string log = test::TakeLoggedLines(true);
  std::size_t at = 0;
  for (const std::string& line :
       {std::string("ProcessZipFile called"), std::string("packet opened"), packet,
        std::string("ProcessZipFile done"), "unpack_command=" + test::TestCommandPath(),
        "packet_name=" + packet,
        "SpawnCommand: " + test::TestCommandPath() + " record " + record + " " + packet,
        std::string("CreateProcess succeeded\n"), std::string("Spawn succeeded\n"),
        std::string("QrPacket #")}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
  }
}

}  // namespace
