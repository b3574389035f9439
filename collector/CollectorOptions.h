#pragma once
// Command line and subcommand files of qkusage.
#include <string>
#include <vector>

struct CollectorOptions {
  std::vector<std::string> inputs; // in command-line order, duplicates kept
  std::string output;              // collection file; empty until -output= is seen
  bool dump = false;               // -dump
  bool messages = false;           // -v anywhere on the command line

  // Exits with code 0 when there is no argument (and after -V); ends the run with a
  // message on a bad option or a missing -output=.
  void parse(int argc, char **argv);
  void analyze(const std::vector<std::string> &args);
  void readSubcommandFile(const std::string &path);
};

extern CollectorOptions collectorOptions;

void printVersion();
