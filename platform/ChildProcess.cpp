#include "platform/ChildProcess.h"

#include "platform/UniqueFile.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

extern char **environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The output pipe of one stream, read end ours.
struct OutputPipe {
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
  const OutputSink *sink = nullptr;
  bool open = false;

  bool create() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
      return false;
    readEnd = FileDescriptor(fds[0]);
    writeEnd = FileDescriptor(fds[1]);
    fcntl(readEnd.get(), F_SETFL, fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    open = true;
    return true;
  }

  // Reads what is there now, one chunk per read; stops at EOF or when nothing is left.
  void drain() {
    char buffer[kChildChunkSize];
    while (open) {
      ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
      if (n > 0) {
        if (*sink)
          (*sink)(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        open = false;
      return;
    }
  }
};

int openProcessFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

// Starts the child: fork, then only async-signal-safe calls until execve. The child gets a
// process group of its own (Ctrl-C is forwarded to it explicitly) and the parent-death
// signal SIGTERM, so that it ends when we end, however we end (kill -9 of our group
// included); every program of the toolchain ends on SIGTERM, removing its work files.
// A failure between fork and execve reaches us as the errno through a close-on-exec pipe.
int spawnChild(const ChildRequest &request, OutputPipe *out, OutputPipe *err, pid_t &pid) {
  std::vector<char *> argv;
  for (const auto &arg : request.arguments)
    argv.push_back(const_cast<char *>(arg.c_str()));
  if (argv.empty())
    argv.push_back(const_cast<char *>(request.program.c_str()));
  argv.push_back(nullptr);
  const char *program = request.program.c_str();
  const char *folder = request.folder.empty() ? nullptr : request.folder.c_str();
  int outFd = out ? out->writeEnd.get() : -1;
  int errFd = err ? err->writeEnd.get() : -1;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return errno;
  // No handler of ours may run in the child before execve resets the dispositions.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0) {
    ::close(report[0]);
    int failure = 0;
    if (::setpgid(0, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
      failure = errno;
    if (failure == 0 && getppid() != parent) // we ended before the signal was armed
      _exit(127);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
      ::sigaction(sig, &defaultAction, nullptr);
    if (failure == 0 && outFd >= 0 &&
        (::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0))
      failure = errno;
    if (failure == 0 && folder && ::chdir(folder) != 0)
      failure = errno;
    if (failure == 0) {
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(program, argv.data(), environ);
      failure = errno;
    }
    ssize_t ignored = ::write(report[1], &failure, sizeof failure);
    (void)ignored;
    _exit(127);
  }
  int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return forkError;
  }
  int failure = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &failure, sizeof failure);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof failure)) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return failure != 0 ? failure : ECHILD;
  }
  return 0;
}

void recordStatus(ChildResult &result, int status) {
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.exitCode = 128 + result.signal;
  } else if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else {
    result.exitCode = 255;
  }
}

// Reaps the child when it has ended; true then.
bool tryReap(pid_t pid, ChildResult &result) {
  int status = 0;
  pid_t rc;
  do {
    rc = waitpid(pid, &status, WNOHANG);
  } while (rc < 0 && errno == EINTR);
  if (rc == pid) {
    recordStatus(result, status);
    return true;
  }
  if (rc < 0) { // not our child any more (SIGCHLD ignored by the caller): nothing to wait for
    result.exitCode = 255;
    return true;
  }
  return false;
}

} // namespace

ChildResult runChild(const ChildRequest &request, const OutputSink &onStdout,
                     const OutputSink &onStderr, const InterruptPolicy &policy) {
  ChildResult result;
  OutputPipe out, err;
  out.sink = &onStdout;
  err.sink = &onStderr;
  if (request.captureOutput && (!out.create() || !err.create())) {
    result.startError = result.exitCode = errno;
    return result;
  }

  pid_t pid = 0;
  int spawnError = spawnChild(request, request.captureOutput ? &out : nullptr,
                              request.captureOutput ? &err : nullptr, pid);
  if (spawnError != 0) {
    result.startError = result.exitCode = spawnError;
    return result;
  }
  result.started = true;
  out.writeEnd.reset();
  err.writeEnd.reset();

  // pidfd tells us when the child ends; without it (old kernels) we look every 50 ms.
  FileDescriptor processFd(openProcessFd(pid));
  const std::chrono::milliseconds slice = std::max(policy.slice, std::chrono::milliseconds(1));
  const std::chrono::milliseconds pollCap =
      processFd ? slice : std::min(slice, std::chrono::milliseconds(50));

  int countdown = 0;
  bool ended = false;
  auto nextSlice = Clock::now() + slice;
  while (!ended) {
    pollfd fds[3];
    nfds_t count = 0;
    int outIndex = -1, errIndex = -1;
    if (processFd)
      fds[count++] = {processFd.get(), POLLIN, 0};
    if (out.open) {
      outIndex = static_cast<int>(count);
      fds[count++] = {out.readEnd.get(), POLLIN, 0};
    }
    if (err.open) {
      errIndex = static_cast<int>(count);
      fds[count++] = {err.readEnd.get(), POLLIN, 0};
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSlice - Clock::now());
    if (wait.count() < 0)
      wait = std::chrono::milliseconds(0);
    if (wait > pollCap)
      wait = pollCap;
    int ready = ::poll(fds, count, static_cast<int>(wait.count()));
    if (ready < 0 && errno != EINTR)
      ready = 0;
    if (ready > 0) {
      if (outIndex >= 0 && fds[outIndex].revents)
        out.drain();
      if (errIndex >= 0 && fds[errIndex].revents)
        err.drain();
    }

    if (tryReap(pid, result)) {
      ended = true;
      break;
    }

    if (policy.flag && policy.flag->load() != 0 && countdown == 0) {
      result.interrupted = true;
      countdown =
          ::kill(-pid, SIGINT) == 0 ? policy.countdownAfterSignal : policy.countdownWhenSignalFails;
      countdown = std::max(countdown, 1);
      nextSlice = Clock::now() + slice;
      continue;
    }
    if (Clock::now() < nextSlice)
      continue;
    nextSlice += slice;
    if (countdown == 0)
      continue;
    if (countdown == policy.killAt) {
      ::kill(-pid, SIGKILL);
      result.killed = true;
      countdown = policy.killAt - 1;
    } else if (countdown == 1) {
      break;
    } else {
      --countdown;
    }
  }

  if (!ended) {
    // The countdown gave up: make sure nothing of the group survives, reap if we can.
    ::kill(-pid, SIGKILL);
    result.killed = true;
    for (int i = 0; i < 20 && !ended; ++i) {
      ended = tryReap(pid, result);
      if (!ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      result.abandoned = true;
      result.exitCode = 255;
    }
  }
  // Output written just before the end is still in the pipes.
  out.drain();
  err.drain();
  return result;
}

} // namespace platform
