// qklink_mutate QKLINK FOLDER READER COUNT [SEED [JOBS]]: runs the real qklink on COUNT
// mutations of the seed inputs of one reader (objects, libraries, maps, images, debug,
// devices) in FOLDER.
// A mutation flips bits, puts a boundary value into a header field, or changes a symbol's
// info byte or a section name; every run must end
// within 20 s and 1 GB with exit code 0, or 1 and a numbered message, never by a signal.
// Prints one summary line per reader, then each internal error met with its count (the
// first input of each is kept as internal-<n>); the exit code is 1 when a run broke the
// rule (its input is kept in FOLDER as failure-<n>).
#include "fuzz/Seeds.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace qklinkseeds;

namespace {

constexpr rlim_t memoryLimit = rlim_t(1) << 30;
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_MUTATE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QK_MUTATE_SANITIZED 1
#endif
#ifdef QK_MUTATE_SANITIZED
constexpr bool sanitizerBuild = true;
#else
constexpr bool sanitizerBuild = false;
#endif
constexpr int secondsLimit = 20;

struct Input {
  std::string name;  // the file the mutation goes into
  std::string bytes; // the seed
  bool text = false; // HEX or S-records
  std::vector<std::string> words;
};

void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An object with a "$iop" section naming the map "t.bls", and one that refers to the
// names the library seeds define.
std::string objectNamingMap() {
  ElfBuilder b = richObject(36, 0xF0000000, false);
  b.add("$iop", 0x80000000u, 0, iopNamingMap(false), 4);
  return b.bytes();
}

std::string referringObject(uint16_t machine, bool bigEndian) {
  ElfBuilder b;
  b.machine = machine;
  b.bigEndian = bigEndian;
  if (machine != 36)
    b.flags = machine == 173 ? 0x21 : 0x300; // as the library seeds' members
  uint32_t text = b.text(".text", 8);
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("main", 1, 0, 0);
  b.sym("counter", 1, 0, 0);
  return b.bytes();
}

pid_t start(const std::string &qklink, const std::string &folder,
            const std::vector<std::string> &arguments);

// The map qklink writes for the object of objectNamingMap without its "$iop" section, at
// the addresses the map seed link gives: the map the mutated links read then matches
// their layout. binaryMap() when the link fails.
std::string linkedMap(const std::string &qklink, const std::string &folder) {
  writeFile(folder + "/plain.o", richObject(36, 0xF0000000, false).bytes());
  pid_t pid = start(qklink, folder,
                    {"-input=plain.o", "-output=plain.abs", "-start=.text,.data,.bss/1000",
                     "-map", "-change_message=warning=2310"});
  int status = 0;
  waitpid(pid, &status, 0);
  std::string map = readFile(folder + "/plain.bls");
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !map.empty())
    return map;
  std::printf("maps: the seed link failed, the map seed is written by hand\n%s",
              readFile(folder + "/err.txt").c_str());
  return binaryMap();
}

// The merge files of a seed: a mode byte, then the files separated by 0xFF bytes.
std::vector<std::string> splitImages(const std::string &seed) {
  std::vector<std::string> files;
  size_t at = 1;
  while (at <= seed.size()) {
    size_t end = seed.find('\xFF', at);
    if (end == std::string::npos)
      end = seed.size();
    files.push_back(seed.substr(at, end - at));
    at = end + 1;
  }
  return files;
}

std::vector<Input> inputsOf(const std::string &reader, const std::string &folder,
                            const std::string &qklink) {
  // The seeds refer to a name none of them defines.
  const std::string lowered = "-change_message=warning=2310";
  std::vector<Input> inputs;
  // A list of everything reads each symbol's section and binding and the debug tables.
  const std::vector<std::string> listAll{"-show=all", "-list=o.map"};
  if (reader == "objects") {
    for (const std::string &o : objectSeeds()) {
      inputs.push_back({"m.o", o, false, {"-input=m.o", "-output=o.abs", lowered}});
      inputs.push_back({"m.o", o, false, {"-input=m.o", "-form=hex", "-output=o.hex", lowered}});
      inputs.push_back({"m.o", o, false, {"-input=m.o", "-output=o.abs", lowered}});
      inputs.back().words.insert(inputs.back().words.end(), listAll.begin(), listAll.end());
    }
  } else if (reader == "libraries") {
    // Each library is linked with an object of its members' family and byte order.
    writeFile(folder + "/ref.o", referringObject(36, false));
    writeFile(folder + "/refvt.o", referringObject(173, true));
    for (const std::string &l : librarySeeds()) {
      std::string ref = inputs.size() == 2 ? "-input=refvt.o" : "-input=ref.o";
      inputs.push_back({"l.lib", l, false, {ref, "-library=l.lib", "-output=o.abs", lowered}});
      inputs.push_back({"l.lib", l, false, {ref, "-library=l.lib", "-output=o.abs", lowered}});
      inputs.back().words.insert(inputs.back().words.end(), listAll.begin(), listAll.end());
      inputs.push_back({"l.lib", l, false,
                        {"-library=l.lib", "-form=library", "-output=o.lib", "-list=o.lbp",
                         "-show=symbol,section"}});
    }
  } else if (reader == "debug") {
    // Two objects with DWARF: one mutated, through the debug tables of every option that
    // reads them.
    std::vector<std::string> seeds = debugSeeds();
    writeFile(folder + "/n.o", seeds[1]);
    for (const char *option : {"-delete=_fuzz", "-compress", "-show=struct"})
      inputs.push_back({"m.o", seeds[0], false,
                        {"-input=m.o,n.o", "-output=o.abs", "-list=o.map", option, lowered,
                         "-change_message=warning=2300"}});
    inputs.push_back({"m.o", seeds[0], false,
                      {"-input=m.o,n.o", "-output=o.rel", "-form=relocate", "-delete=_g",
                       lowered, "-change_message=warning=2300"}});
  } else if (reader == "devices") {
    writeFile(folder + "/z.o", minimalObject(197, 0x100)); // the seeds' 8-bit core
    for (const std::string &d : deviceSeeds())
      inputs.push_back({"d.dvf", d, false,
                        {"-input=z.o", "-output=o.hex", "-form=hex", "-start=.text/100",
                         "-device=d.dvf", "-check_output_rom_area"}});
  } else if (reader == "maps") {
    std::string map = linkedMap(qklink, folder);
    writeFile(folder + "/u.o", objectNamingMap());
    writeFile(folder + "/t.bls", map);
    const std::vector<std::string> words{"-input=u.o", "-output=o.abs",
                                         "-start=.text,.data,.bss/1000", "-map", lowered};
    inputs.push_back({"t.bls", map, false, words});
    // The "$iop" section that names the map, mutated in its object.
    inputs.push_back({"u.o", objectNamingMap(), false, words});
  } else {
    for (const std::string &seed : imageSeeds()) {
      std::vector<std::string> files = splitImages(seed);
      bool stype = seed[0] & 1;
      // The first file is mutated; the others stay as they are.
      std::vector<std::string> words;
      std::string list = "-input=";
      for (size_t i = 0; i < files.size(); ++i) {
        std::string name = "i" + std::to_string(i) + (stype ? ".mot" : ".hex");
        if (i > 0)
          writeFile(folder + "/" + name, files[i]);
        list += (i ? "," : "") + name;
      }
      words.push_back(list);
      words.push_back(stype ? "-form=stype" : "-form=hexadecimal");
      words.push_back(stype ? "-output=o.mot" : "-output=o.hex");
      if (seed[0] & 2)
        words.push_back("-change_message=warning");
      if (seed[0] & 4)
        words.push_back("-s9");
      inputs.push_back({stype ? "i0.mot" : "i0.hex", files[0], true, words});
    }
  }
  return inputs;
}

const uint32_t boundaryValues[] = {0,          1,          2,          3,          4,
                                   0x7F,       0x80,       0xFF,       0x100,      0x7FFF,
                                   0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000,
                                   0xFFFFFFF0, 0xFFFFFFFE, 0xFFFFFFFF};

uint32_t little4(const std::string &b, size_t at) {
  return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// In the first little-endian ELF image of the bytes (an object, or a library's first
// member), the info byte of a symbol or a byte of the section names; false when there is
// none to change.
bool mutateTables(std::string &b, std::mt19937 &rng) {
  size_t elf = b.find("\x7F" "ELF");
  if (elf == std::string::npos || elf + 52 > b.size() || b[elf + 5] != 1)
    return false;
  size_t shoff = elf + little4(b, elf + 32);
  uint32_t count = uint8_t(b[elf + 48]) | uint8_t(b[elf + 49]) << 8;
  uint32_t names = uint8_t(b[elf + 50]) | uint8_t(b[elf + 51]) << 8;
  if (count == 0 || shoff + 40ull * count > b.size())
    return false;
  bool symbols = rng() & 1;
  for (uint32_t i = 0; i < count; ++i) {
    size_t h = shoff + 40ull * i;
    uint32_t type = little4(b, h + 4);
    size_t offset = elf + little4(b, h + 16), size = little4(b, h + 20);
    if (offset + size > b.size() || (symbols ? type != 2 || size < 32 : i != names || size == 0))
      continue;
    if (symbols)
      b[offset + 16 * (1 + rng() % (size / 16 - 1)) + 12] = static_cast<char>(rng());
    else
      b[offset + rng() % size] = static_cast<char>(rng());
    return true;
  }
  return false;
}

// Bit flips anywhere, or a boundary value in a field: a 1-, 2- or 4-byte field at an
// aligned place, mostly in the first 64 bytes (file headers) or in a header table, or a
// symbol's binding and type or a section name changed.
std::string mutate(const Input &input, std::mt19937 &rng) {
  std::string b = input.bytes;
  if (b.empty())
    return b;
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  if (input.text) {
    // A hex digit pair of a record (count, address, type, data or checksum) becomes a
    // boundary byte, a line is dropped or repeated, or a character changes.
    switch (pick(4)) {
    case 0: {
      static const char *pairs[] = {"00", "01", "7F", "80", "FE", "FF"};
      size_t at = pick(b.size());
      while (at + 1 < b.size() && !std::isxdigit(static_cast<unsigned char>(b[at])))
        ++at;
      if (at + 1 < b.size())
        b.replace(at, 2, pairs[pick(6)]);
      break;
    }
    case 1: {
      size_t at = b.find('\n', pick(b.size()));
      if (at != std::string::npos && at + 1 < b.size()) {
        size_t end = b.find('\n', at + 1);
        std::string line = b.substr(at + 1, end == std::string::npos ? std::string::npos
                                                                     : end - at);
        if (rng() & 1)
          b.erase(at + 1, line.size());
        else
          b.insert(at + 1, line);
      }
      break;
    }
    case 2:
      b[pick(b.size())] = "0123456789ABCDEFS:\r\n \xFFz"[pick(22)];
      break;
    default:
      b.resize(pick(b.size() + 1));
      break;
    }
    return b;
  }
  if (rng() % 5 == 0 && mutateTables(b, rng))
    return b;
  if (rng() % 3 == 0) {
    int flips = 1 + static_cast<int>(pick(8));
    for (int i = 0; i < flips; ++i)
      b[pick(b.size())] ^= static_cast<char>(1u << pick(8));
    return b;
  }
  size_t width = size_t(1) << pick(3);
  size_t at;
  switch (pick(3)) {
  case 0:
    at = pick(std::min<size_t>(b.size(), 64));
    break;
  case 1:
    at = pick(b.size());
    break;
  default: {
    // ELF section header table, or the library directory after its 20-byte header.
    size_t table = 20;
    if (b.size() >= 52 && b.compare(0, 4, "\x7F" "ELF") == 0)
      table = uint8_t(b[32]) | uint8_t(b[33]) << 8 | uint8_t(b[34]) << 16 |
              size_t(uint8_t(b[35])) << 24;
    at = table < b.size() ? table + pick(b.size() - table) : pick(b.size());
    break;
  }
  }
  at -= at % width;
  uint32_t value = boundaryValues[pick(sizeof boundaryValues / sizeof boundaryValues[0])];
  if (value == 0xFFFFFFF0)
    value = static_cast<uint32_t>(b.size() + pick(3) - 1);
  bool big = rng() & 1;
  for (size_t i = 0; i < width && at + i < b.size(); ++i)
    b[at + i] = static_cast<char>(value >> (8 * (big ? width - 1 - i : i)));
  return b;
}

struct Outcome {
  int exitCode = -1; // -1: signal or hang
  int signal = 0;
  bool hang = false;
  long maxRssKb = 0;
  double seconds = 0;
  std::string err;
};

struct Running {
  pid_t pid;
  int index;
  std::string folder;
  std::chrono::steady_clock::time_point begun;
};

pid_t start(const std::string &qklink, const std::string &folder,
            const std::vector<std::string> &arguments) {
  pid_t pid = fork();
  if (pid != 0)
    return pid;
  if (chdir(folder.c_str()) != 0)
    _exit(126);
  int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(err, 2);
  // A sanitizer build reserves terabytes of shadow memory: its runs are judged by their
  // peak resident size alone.
  if (!sanitizerBuild) {
    struct rlimit memory = {memoryLimit, memoryLimit};
    setrlimit(RLIMIT_AS, &memory);
  }
  struct rlimit cpu = {secondsLimit, secondsLimit};
  setrlimit(RLIMIT_CPU, &cpu);
  struct rlimit core = {0, 0};
  setrlimit(RLIMIT_CORE, &core);
  std::vector<std::string> words{qklink, "-nologo"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);
  execv(qklink.c_str(), argv.data());
  _exit(127);
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: qklink_mutate QKLINK FOLDER objects|libraries|maps|images|debug|devices "
                         "COUNT [SEED [JOBS]]\n");
    return 2;
  }
  std::string folder = argv[2], reader = argv[3];
  // The runs happen in their folders: the program is named by its full path.
  char *full = realpath(argv[1], nullptr);
  std::string qklink = full ? full : argv[1];
  std::free(full);
  long count = std::atol(argv[4]);
  unsigned seed = argc > 5 ? static_cast<unsigned>(std::atol(argv[5])) : 1;
  int jobs = argc > 6 ? std::max(1, std::atoi(argv[6])) : 1;
  mkdir(folder.c_str(), 0755);
  std::vector<std::string> slots;
  for (int j = 0; j < jobs; ++j) {
    std::string slot = folder + "/" + reader + std::to_string(j);
    mkdir(slot.c_str(), 0755);
    slots.push_back(slot);
  }
  // Every slot gets the fixed files of the reader.
  std::vector<Input> inputs;
  for (const std::string &slot : slots)
    inputs = inputsOf(reader, slot, qklink);
  // The seeds as they are: a seed that fails on its own leaves its mutations nothing past
  // the first check to reach (some fail on purpose: overlapping images, an empty library).
  long seedsLinked = 0;
  for (const Input &input : inputs) {
    for (const Input &other : inputs)
      if (!other.text)
        writeFile(slots[0] + "/" + other.name, other.bytes);
    writeFile(slots[0] + "/" + input.name, input.bytes);
    int status = 0;
    pid_t pid = start(qklink, slots[0], input.words);
    waitpid(pid, &status, 0);
    seedsLinked += WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::printf("%s: %ld of %zu seeds link as they are\n", reader.c_str(), seedsLinked,
              inputs.size());
  std::mt19937 rng(seed);
  std::regex numbered("(^|\n)[MWEFC]056[0-9]{4}:");
  long exits0 = 0, exits1 = 0, internal = 0, memory = 0, broken = 0, longest = 0;
  long maxRss = 0;
  double maxSeconds = 0;
  std::map<int, std::string> mutated;
  std::map<std::string, long> internalCauses; // by the message line
  std::vector<Running> running;
  std::vector<bool> busy(slots.size(), false);
  long next = 0, done = 0;
  while (done < count) {
    while (next < count && static_cast<long>(running.size()) < jobs) {
      int slot = static_cast<int>(std::find(busy.begin(), busy.end(), false) - busy.begin());
      const Input &input = inputs[next % inputs.size()];
      std::string bytes = mutate(input, rng);
      // The files another input mutates are read here as they were.
      for (const Input &other : inputs)
        if (other.name != input.name && !other.text)
          writeFile(slots[slot] + "/" + other.name, other.bytes);
      writeFile(slots[slot] + "/" + input.name, bytes);
      for (const char *stale : {"o.abs", "o.hex", "o.mot", "o.lib", "o.lbp", "o.map"})
        unlink((slots[slot] + "/" + stale).c_str());
      mutated[static_cast<int>(next)] = bytes;
      pid_t pid = start(qklink, slots[slot], input.words);
      busy[slot] = true;
      running.push_back({pid, static_cast<int>(next), slots[slot], std::chrono::steady_clock::now()});
      ++next;
    }
    int status = 0;
    struct rusage usage {};
    pid_t pid = wait4(-1, &status, WNOHANG, &usage);
    auto now = std::chrono::steady_clock::now();
    if (pid <= 0) {
      for (Running &r : running)
        if (now - r.begun > std::chrono::seconds(secondsLimit))
          kill(r.pid, SIGKILL);
      usleep(1000);
      continue;
    }
    auto it = std::find_if(running.begin(), running.end(), [&](const Running &r) { return r.pid == pid; });
    if (it == running.end())
      continue;
    Running r = *it;
    running.erase(it);
    busy[std::find(slots.begin(), slots.end(), r.folder) - slots.begin()] = false;
    ++done;
    double seconds = std::chrono::duration<double>(now - r.begun).count();
    maxSeconds = std::max(maxSeconds, seconds);
    maxRss = std::max(maxRss, usage.ru_maxrss);
    std::string err = readFile(r.folder + "/err.txt");
    std::string why;
    if (WIFSIGNALED(status)) {
      bool hang = seconds >= secondsLimit || WTERMSIG(status) == SIGXCPU;
      why = hang ? "hang" : std::string("signal ") + strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) == 0) {
      ++exits0;
    } else if (WEXITSTATUS(status) == 1 && std::regex_search(err, numbered)) {
      ++exits1;
      size_t at = err.find("C0564000:");
      if (at != std::string::npos) {
        ++internal;
        // The first input of each cause is kept for a look.
        if (internalCauses[err.substr(at, err.find('\n', at) - at)]++ == 0)
          writeFile(folder + "/internal-" + std::to_string(r.index), mutated[r.index]);
      }
      if (err.find("F0563320") != std::string::npos)
        ++memory;
    } else {
      why = "exit " + std::to_string(WEXITSTATUS(status)) + " without a numbered message";
    }
    if (usage.ru_maxrss > long(memoryLimit / 1024))
      why = "over 1 GB";
    if (!why.empty()) {
      ++broken;
      std::string keep = folder + "/failure-" + std::to_string(r.index);
      writeFile(keep, mutated[r.index]);
      std::printf("%s: mutation %d: %s (kept as %s)\n%s", reader.c_str(), r.index, why.c_str(),
                  keep.c_str(), err.c_str());
    }
    if (seconds > 5)
      ++longest;
    mutated.erase(r.index);
  }
  std::printf("%s: %ld mutations, exit 0: %ld, exit 1 with a numbered message: %ld (internal "
              "errors %ld, memory overflow %ld), broken: %ld, runs over 5 s: %ld, longest "
              "%.2f s, peak %.1f MB\n",
              reader.c_str(), count, exits0, exits1, internal, memory, broken, longest,
              maxSeconds, maxRss / 1024.0);
  for (const auto &cause : internalCauses)
    std::printf("%s: %ld x %s\n", reader.c_str(), cause.second, cause.first.c_str());
  return broken ? 1 : 0;
}
