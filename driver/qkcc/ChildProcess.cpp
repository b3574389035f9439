#include "qkcc/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr size_t kChunk = 2048;
constexpr int kSliceMs = 500;

// Countdown values in 500 ms slices after the interrupt was seen.
constexpr int kAfterSignalSent = 121;
constexpr int kAfterSignalFailed = 61;
constexpr int kKillAt = 60;

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  return -1;
#endif
}

// Reads what is available from a pipe; false at end of file.
bool drain(int &fd, const std::function<void(const std::string &)> &sink) {
  char buf[kChunk];
  while (fd >= 0) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      std::string chunk = compactChunk(buf, static_cast<size_t>(n));
      if (!chunk.empty() && sink)
        sink(chunk);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return true;
    ::close(fd);
    fd = -1;
  }
  return false;
}

int exitCodeOf(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return 255;
}

} // namespace

std::string compactChunk(const char *data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0')
      continue;
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
      continue;
    out += data[i];
  }
  return out;
}

int runChildProcess(const ChildRun &run) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0)
    return -errno;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    int e = errno;
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return -e;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!run.folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);

  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(run.program.c_str()));
  for (const std::string &a : run.arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, run.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  int outFd = outPipe[0], errFd = errPipe[0];
  if (rc != 0) {
    ::close(outFd);
    ::close(errFd);
    return -rc;
  }
  fcntl(outFd, F_SETFL, O_NONBLOCK);
  fcntl(errFd, F_SETFL, O_NONBLOCK);

  int pidFd = openPidFd(pid);
  int countdown = 0;
  int status = 0;
  bool exited = false;
  while (!exited) {
    pollfd fds[3];
    nfds_t n = 0;
    int pidSlot = -1;
    if (pidFd >= 0) {
      pidSlot = static_cast<int>(n);
      fds[n++] = {pidFd, POLLIN, 0};
    }
    int outSlot = -1, errSlot = -1;
    if (outFd >= 0) {
      outSlot = static_cast<int>(n);
      fds[n++] = {outFd, POLLIN, 0};
    }
    if (errFd >= 0) {
      errSlot = static_cast<int>(n);
      fds[n++] = {errFd, POLLIN, 0};
    }
    // Without a pidfd the exit is noticed by polling waitpid in short slices.
    int timeout = pidFd >= 0 ? kSliceMs : 50;
    int ready = ::poll(fds, n, timeout);
    if (ready < 0 && errno != EINTR)
      ready = 0;
    if (ready > 0) {
      if (outSlot >= 0 && fds[outSlot].revents)
        drain(outFd, run.onStdout);
      if (errSlot >= 0 && fds[errSlot].revents)
        drain(errFd, run.onStderr);
    }
    if (pidFd < 0 || (pidSlot >= 0 && ready > 0 && fds[pidSlot].revents)) {
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        exited = true;
        break;
      }
    }
    if (run.interruptFlag && *run.interruptFlag) {
      if (countdown == 0)
        countdown = ::kill(-pid, SIGINT) == 0 ? kAfterSignalSent : kAfterSignalFailed;
      if (ready == 0) {
        if (countdown == kKillAt) {
          ::kill(-pid, SIGKILL);
          countdown = kKillAt - 1;
        } else if (countdown == 1) {
          break;
        } else {
          --countdown;
        }
      }
    }
  }
  if (pidFd >= 0)
    ::close(pidFd);
  // Output written just before the exit is still forwarded.
  drain(outFd, run.onStdout);
  drain(errFd, run.onStderr);
  if (outFd >= 0)
    ::close(outFd);
  if (errFd >= 0)
    ::close(errFd);
  if (!exited) {
    // The waiting was given up: make sure the child is gone before reaping it.
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return 255;
  }
  return exitCodeOf(status);
}
