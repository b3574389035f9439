// The demo's link: the example start-up source assembled by qkasm and linked by qklink to an
// absolute file whose sections and symbols an independent reader (llvm-readobj-14) finds at
// the placed addresses, with the data relocation solved.
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <map>
#include <string>

namespace {

TEST(DemoLink, ExampleStartupPlacedAndRelocated) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  writeFile(dir + "/start.s", readFile(std::string(QK_SOURCE_DIR) + "/examples/start.s"));
  std::string assembled =
      shellWithErrors("cd " + dir + " && " + binFolder() + "/qkasm start.s -ostart.obj; echo rc=$?");
  ASSERT_NE(assembled.find("rc=0"), std::string::npos) << assembled;
  LinkerRun r = runLinker({"-nologo", "-input=start.obj", "-output=start.abs",
                           "-start=.text/1000,.data/100000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/start.abs"), "");
  Readobj elf = readobj(dir + "/start.abs");
  const ReadobjBlock *text = elf.named("Section", ".text");
  const ReadobjBlock *data = elf.named("Section", ".data");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(text->number("Address"), 0x1000);
  EXPECT_EQ(data->number("Address"), 0x100000);
  std::map<std::string, long long> values;
  for (const ReadobjBlock *s : elf.all("Symbol"))
    values[s->word("Name")] = s->number("Value");
  EXPECT_EQ(values["_start"], 0x1000);
  EXPECT_EQ(values["tick"], 0x1008);
  EXPECT_EQ(values["counter"], 0x100000);
  EXPECT_EQ(values["counter_address"], 0x100004);
  // counter_address holds the address of counter.
  std::string bytes = readFile(dir + "/start.abs");
  ASSERT_GE(bytes.size(), size_t(data->number("Offset") + 8));
  EXPECT_EQ(word(bytes, static_cast<size_t>(data->number("Offset")) + 4), 0x100000u);
}

} // namespace
