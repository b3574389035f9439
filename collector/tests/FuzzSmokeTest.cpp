// Smoke run of the record-reader fuzz entry: the fuzz corpus, every truncation of
// each corpus record, single-byte corruptions and pseudo-random bytes must neither
// crash nor produce an unreadable collection.
#include "CollectorTestSupport.h"

#include "RecordFuzzEntry.h"

#include <dirent.h>
#include <random>

using namespace testsupport;

namespace {

std::vector<std::string> corpus() {
  std::string dir = std::string(QK_SOURCE_DIR) + "/collector/fuzz/corpus";
  std::vector<std::string> records;
  DIR *d = opendir(dir.c_str());
  if (!d)
    return records;
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.')
      records.push_back(readFile(dir + "/" + e->d_name));
  closedir(d);
  return records;
}

int feed(const std::string &bytes) {
  return fuzzRecordReader(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

TEST(FuzzSmoke, CorpusTruncationsCorruptionsAndNoise) {
  std::vector<std::string> records = corpus();
  ASSERT_GE(records.size(), 8u);
  std::mt19937 rng(12345);
  for (const std::string &rec : records) {
    EXPECT_EQ(feed(rec), 0);
    for (size_t n = 0; n < rec.size(); ++n)
      feed(rec.substr(0, n));
    for (size_t i = 0; i < rec.size(); ++i)
      for (int v : {0x00, 0x7F, 0x80, 0xFF, static_cast<int>(rng() & 0xFF)}) {
        std::string bad = rec;
        bad[i] = static_cast<char>(v);
        feed(bad);
      }
  }
  for (int i = 0; i < 2000; ++i) {
    std::string noise(rng() % 64, '\0');
    for (char &c : noise)
      c = static_cast<char>(rng());
    // Keep a readable header now and then so that every reader gets noise.
    if (i % 2 == 0)
      noise = std::string("\x0A\x02\x10", 3) + static_cast<char>(1 + i % 6) + noise;
    feed(noise);
  }
}

} // namespace
