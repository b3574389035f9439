/*
 * Filters a child's output chunk by chunk on its way to the caller's sinks and folds the platform
 * layer's result into one signed number.
 */
#include "qkcc/ChildProcess.h"

#include "platform/ChildProcess.h"

std::string compactChunk(const char *data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0')
      continue;
    // The look-ahead stops at the end of the chunk, so a CR there stays even when the next chunk
    // starts with LF.
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
      continue;
    out += data[i];
  }
  return out;
}

int runChildProcess(const ChildRun &run) {
  platform::ChildRequest request;
  request.program = run.program;
  request.arguments.push_back(run.program);
  request.arguments.insert(request.arguments.end(), run.arguments.begin(), run.arguments.end());
  request.folder = run.folder;
  auto forward = [](const std::function<void(const std::string &)> &sink) {
    // Holds the sink by reference: it is a member of `run`, which outlives the blocking runChild
    // call.
    return [&sink](const char *data, std::size_t size) {
      std::string chunk = compactChunk(data, size);
      if (!chunk.empty() && sink)
        sink(chunk);
    };
  };
  platform::InterruptPolicy policy;
  policy.flag = run.interruptFlag;
  platform::ChildResult result =
      platform::runChild(request, forward(run.onStdout), forward(run.onStderr), policy);
  if (!result.started)
    return -result.startError;
  return result.exitCode;
}
