/*
 * Gives tests a complete DriverContext whose console output goes to memory, and a temporary folder
 * that cleans up after itself. The context holds plain pointers into its TestContext, so it must
 * not be used after that object is gone. Output is read back as everything written since
 * construction.
 */
#pragma once
// A driver context over in-memory console streams, for tests of worker objects.
#include "COMMON/OutputStream.h"
#include "qkcc/DriverObjectBase.h"
#include "qkcc/MessageDB.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

class TestContext {
public:
  TestContext() {
    errFile_ = open_memstream(&errBuf_, &errSize_);
    outFile_ = open_memstream(&outBuf_, &outSize_);
    err_ = std::make_unique<OutputStream>(errFile_);
    out_ = std::make_unique<OutputStream>(outFile_);
    printer_ = std::make_unique<OutputMessage>(&db_, err_.get());
    filter_ = std::make_unique<ShowMessage>(*printer_);
    context.messageDB = &db_;
    context.errorStream = err_.get();
    context.outputStream = out_.get();
    context.messagePrinter = printer_.get();
    context.messageFilter = filter_.get();
    context.interruptFlag = &flag;
  }
  // Users go before what they use: the filter, the printer, the streams, then the files. The
  // buffers are freed last, since closing a memory stream may still write to them.
  ~TestContext() {
    filter_.reset();
    printer_.reset();
    err_.reset();
    out_.reset();
    std::fclose(errFile_);
    std::fclose(outFile_);
    std::free(errBuf_);
    std::free(outBuf_);
  }
  std::string errorText() {
    // Two steps are needed: the first passes pending text to the file, and the second makes the
    // buffer pointer and size current.
    err_->flushPending();
    std::fflush(errFile_);
    return std::string(errBuf_, errSize_);
  }
  std::string outputText() {
    out_->flushPending();
    std::fflush(outFile_);
    return std::string(outBuf_, outSize_);
  }

  DriverContext context;
  std::atomic<int> flag{0};

private:
  MessageDB db_;
  char *errBuf_ = nullptr, *outBuf_ = nullptr;
  size_t errSize_ = 0, outSize_ = 0;
  std::FILE *errFile_ = nullptr, *outFile_ = nullptr;
  std::unique_ptr<OutputStream> err_, out_;
  std::unique_ptr<OutputMessage> printer_;
  std::unique_ptr<ShowMessage> filter_;
};

// A fresh empty folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qkcc_test_XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};
