// The linker's option table: one row per option word.
#pragma once

#include <cstdint>

enum class CDValueKind : uint8_t {
  None,     // a flag: "-name"
  Optional, // "-name" or "-name=value"
  Required, // "-name=value"
};

struct CDCommandRow {
  int id;            // option id of the registry; -1 for words of the command line itself
  const char *name;  // as written in messages
  uint8_t minAbbrev; // shortest accepted abbreviation (the full length when none is given)
  CDValueKind value;
  bool list;          // repeated options add to the values (else the last one counts)
  bool split;         // a value is a comma-separated list of items
  const char *preset; // value that the word itself stands for ("nodebug" is debug=0); null for none
};

extern const CDCommandRow cdCommandTable[];
extern const unsigned cdCommandTableSize;

// Highest option id of the registry.
constexpr int CD_MAX_COMMAND_ID = 102;

// Ids of the options the frame itself reads.
enum CDCommandId {
  CD_INPUT = 0,
  CD_LIBRARY = 1,
  CD_BINARY = 2,
  CD_EXTRACT = 7,
  CD_CPU = 12,
  CD_MESSAGE = 13,
  CD_CHANGE_MESSAGE = 14,
  CD_DEBUG = 16,
  CD_SDEBUG = 17,
  CD_STRIP = 18,
  CD_OUTPUT = 20,
  CD_FORM = 21,
  CD_LIST = 32,
  CD_SHOW = 33,
  CD_STACK = 37,
  CD_INVESTIGATE = 40,
  CD_MAP = 42,
  CD_MEMORY = 43,
  CD_MAKEUD = 92,
};
