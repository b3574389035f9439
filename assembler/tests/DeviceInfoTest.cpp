// The device-information owner over the device-file library, and the rule that no command
// line of qkasm opens a device file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DF/DFDeviceFileReader.h"
#include "DeviceInfo.h"
#include "Driver.h"
#include "OptionManager.h"
#include "RunQkasm.h"

using qkasm_test::ScratchFolder;
using qkasm_test::write_file;

namespace {

void put(std::string &b, size_t at, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i)
    b[at + i] = static_cast<char>(value >> (8 * i));
}

// A version 768 file named "DEVX" with two registers ("SN" P0, "S3" ADM) and one area.
std::string small_device_file() {
  std::string b(80 + 3 * 12, '\0');
  b[0] = 0x1A;
  b[36] = 12;
  put(b, 38, 768, 2);
  put(b, 40, 0x0102, 2);
  b[42] = 'A';
  put(b, 46, 0x4646, 2);
  put(b, 48, 0x9A51, 2);
  b[50] = 3;
  std::memcpy(&b[68], "DEVX", 4);
  put(b, 76, 3, 2);
  auto entry = [&](int n, const char *tag, uint32_t count, size_t recordSize) {
    size_t at = 80 + 12 * n;
    b[at] = tag[0];
    b[at + 1] = tag[1];
    put(b, at + 2, count, 2);
    put(b, at + 4, static_cast<uint32_t>(b.size()), 4);
    size_t first = b.size();
    b.resize(b.size() + count * recordSize, '\0');
    return first;
  };
  size_t sn = entry(0, "SN", 1, 40);
  std::memcpy(&b[sn], "P0", 2);
  put(b, sn + 22, 0xF020, 2);
  size_t s3 = entry(1, "S3", 1, 60);
  std::memcpy(&b[s3], "ADM", 3);
  b[s3 + 17] = 0x10; // hidden
  put(b, s3 + 24, 0xFFF30, 4);
  size_t mi = entry(2, "MI", 1, 16);
  put(b, mi, 0x1000, 4);
  put(b, mi + 4, 0x1FFF, 4);
  put(b, mi + 8, 16, 2);
  return b;
}

} // namespace

TEST(DeviceInfo, CopiesTheHeaderRegistersAndAreasOfALoadedFile) {
  ScratchFolder dir;
  write_file(dir / "dev.dvf", small_device_file());
  LibAsm::DeviceInfo info;
  ASSERT_EQ(info.load(dir / "dev.dvf"), 0);
  EXPECT_TRUE(info.loaded());
  EXPECT_EQ(info.deviceName(), "DEVX");
  EXPECT_EQ(info.header().coreCode, 12);
  EXPECT_EQ(info.header().formatVersion, 768);
  EXPECT_EQ(info.header().deviceVersion, 0x0102);
  EXPECT_EQ(info.header().versionSuffix, 'A');
  EXPECT_EQ(info.header().word46, 0x4646);
  EXPECT_EQ(info.header().word48, 0x9A51);
  EXPECT_EQ(info.header().byte50, 3);
  ASSERT_EQ(info.registers().size(), 2u);
  EXPECT_EQ(info.registers()[0].name, "P0");
  EXPECT_EQ(info.registers()[0].rawAddress, 0x020u);
  EXPECT_EQ(info.registers()[1].addressKind, 1);
  ASSERT_EQ(info.areas().size(), 1u);
  EXPECT_EQ(info.areas()[0].end, 0x1FFFu);
  EXPECT_EQ(info.registerBase(), 0x1000u);
  ASSERT_NE(info.findRegister("p0"), nullptr);
  EXPECT_EQ(info.findRegister("p0")->name, "P0");
  EXPECT_EQ(info.findRegister("ADM"), nullptr); // hidden
}

TEST(DeviceInfo, AFailedLoadGivesTheReadersStatus) {
  ScratchFolder dir;
  std::string good = small_device_file();
  write_file(dir / "short.dvf", good.substr(0, good.size() - 1));
  write_file(dir / "text.dvf", "not a device file");
  std::string v531 = good;
  put(v531, 38, 531, 2);
  write_file(dir / "v531.dvf", v531);
  struct {
    std::string path;
    int status;
  } cases[] = {
      {"", 2},
      {dir / "missing.dvf", 2},
      {dir / "text.dvf", 1},
      {dir / "short.dvf", 3},
      {dir / "v531.dvf", 4},
  };
  for (auto &c : cases) {
    LibAsm::DeviceInfo info;
    EXPECT_EQ(info.load(c.path), c.status) << c.path;
    EXPECT_FALSE(info.loaded()) << c.path;
    EXPECT_EQ(info.deviceName(), "NONE") << c.path;
  }
}

// Every option of the table, with a device file as its value where it takes one: no run
// makes a device-file reader (the owner keeps its reader until the program ends).
TEST(DeviceInfo, NoCommandLineOfQkasmOpensADeviceFile) {
  ScratchFolder dir;
  write_file(dir / "dev.dvf", small_device_file());
  write_file(dir / "a.s", "\t.text\n_main:\tjmp [lp]\n");
  for (size_t n = 0; n < LibAsm::option_table_size(); ++n) {
    const LibAsm::OptionTableRow &row = LibAsm::optionTable[n];
    std::string option = std::string(row.plus ? "+" : "-") + (row.letter ? std::string(1, row.letter) : row.name);
    if (row.letter ? row.afterLetterKind != 2 : row.valueKind != 2)
      option += row.letter ? "dev.dvf" : "=dev.dvf";
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.path().c_str()) != 0 || !std::freopen(".out", "wb", stdout) ||
          !std::freopen(".err", "wb", stderr))
        _exit(127);
      std::atexit([] {
        if (DFDeviceFileReader::exists())
          _exit(200);
      });
      const char *argv[] = {"qkasm", option.c_str(), "a.s", nullptr};
      LibAsm::qkasm_main(3, argv);
      std::exit(0);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus)) << option;
    EXPECT_NE(WEXITSTATUS(wstatus), 200) << option;
  }
}
