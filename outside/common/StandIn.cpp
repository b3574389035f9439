#include "outside/common/StandIn.h"

#include "platform/AtomicOutputFile.h"
#include "platform/FileTests.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace outside {

int fail(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": error: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kFailureExit;
}

bool readWholeFile(const std::string &path, std::string &contents, std::string &error) {
  if (!platform::isRegularFile(path)) {
    error = platform::pathExists(path) ? "'" + path + "' is not a file"
                                       : "cannot find file '" + path + "'";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  if (in)
    buffer << in.rdbuf();
  if (!in || in.bad()) {
    error = "cannot read file '" + path + "'";
    return false;
  }
  contents = buffer.str();
  return true;
}

bool writeWholeFile(const std::string &path, std::string_view contents, std::string &error) {
  if (platform::writeFileAtomically(path, contents))
    return true;
  error = "cannot write file '" + path + "': " + std::strerror(errno);
  return false;
}

bool unescape(std::string_view text, std::string &out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size())
      return false;
    switch (text[i]) {
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case '0':
      out += '\0';
      break;
    case '\\':
      out += '\\';
      break;
    case 'x': {
      if (i + 2 >= text.size())
        return false;
      std::string hex(text.substr(i + 1, 2));
      if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
          !std::isxdigit(static_cast<unsigned char>(hex[1])))
        return false;
      out += static_cast<char>(std::strtoul(hex.c_str(), nullptr, 16));
      i += 2;
      break;
    }
    default:
      return false;
    }
  }
  return true;
}

bool readTestHooks(std::string_view prefix, TestHooks &hooks, std::string &error) {
  auto get = [&](const char *suffix) -> const char * {
    std::string name(prefix);
    name += suffix;
    return std::getenv(name.c_str());
  };
  auto bad = [&](const char *suffix, const char *value) {
    error = "bad value '" + std::string(value) + "' in " + std::string(prefix) + suffix;
    return false;
  };
  if (const char *v = get("_TEST_STDOUT"); v && !unescape(v, hooks.stdoutText))
    return bad("_TEST_STDOUT", v);
  if (const char *v = get("_TEST_STDERR"); v && !unescape(v, hooks.stderrText))
    return bad("_TEST_STDERR", v);
  if (const char *v = get("_TEST_SLEEP"); v && *v) {
    char *end = nullptr;
    hooks.sleepSeconds = std::strtod(v, &end);
    if (*end != '\0' || !(hooks.sleepSeconds >= 0) || hooks.sleepSeconds > 86400)
      return bad("_TEST_SLEEP", v);
  }
  if (const char *v = get("_TEST_IGNORE_SIGINT"); v && *v) {
    if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)
      return bad("_TEST_IGNORE_SIGINT", v);
    hooks.ignoreSigint = *v == '1';
  }
  if (const char *v = get("_TEST_EXIT"); v && *v) {
    char *end = nullptr;
    long code = std::strtol(v, &end, 10);
    if (*end != '\0' || code < 0 || code > 255)
      return bad("_TEST_EXIT", v);
    hooks.exitCode = static_cast<int>(code);
  }
  return true;
}

void runTestHooks(const TestHooks &hooks) {
  if (hooks.ignoreSigint)
    std::signal(SIGINT, SIG_IGN);
  if (!hooks.stdoutText.empty()) {
    std::fwrite(hooks.stdoutText.data(), 1, hooks.stdoutText.size(), stdout);
    std::fflush(stdout);
  }
  if (!hooks.stderrText.empty()) {
    std::fwrite(hooks.stderrText.data(), 1, hooks.stderrText.size(), stderr);
    std::fflush(stderr);
  }
  if (hooks.sleepSeconds > 0) {
    timespec left;
    left.tv_sec = static_cast<time_t>(hooks.sleepSeconds);
    left.tv_nsec = static_cast<long>((hooks.sleepSeconds - static_cast<double>(left.tv_sec)) * 1e9);
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
}

int finalExitCode(const TestHooks &hooks, int result) {
  if (result != 0)
    return result;
  return hooks.exitCode >= 0 ? hooks.exitCode : 0;
}

} // namespace outside
