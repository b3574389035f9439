#pragma once
// Numbers of the driver messages that the option model prints (texts are in the
// run frame's message database; the printed code is the severity letter, "05" and
// the number, as in E0511113).
#include <cstdint>

enum OptionMessage : uint32_t {
  MSG_INPUT_IS_FOLDER_OPTION = 11101,  // E "%2%" ... is a folder. Specify an input file.
  MSG_INPUT_NOT_FOUND_OPTION = 11102,  // E The file "%2%" ... is not found.
  MSG_OUTPUT_IS_FOLDER = 11103,        // E
  MSG_OUTPUT_FOLDER_MISSING = 11104,   // E
  MSG_FOLDER_IS_FILE = 11105,          // W
  MSG_FOLDER_NOT_FOUND = 11106,        // W
  MSG_OUTPUT_PATH_NOT_FOUND = 11107,   // E
  MSG_NOT_RECOGNIZED = 11108,          // E
  MSG_NO_ARGUMENT_ALLOWED = 11109,     // E
  MSG_ARGUMENT_REQUIRED = 11110,       // E
  MSG_INVALID_ARGUMENT = 11113,        // E
  MSG_INVALID_O_ARGUMENT = 11114,      // E
  MSG_INVALID_O_OPTION = 11115,        // E
  MSG_O_NOT_RECOGNIZED = 11116,        // E
  MSG_INVALID_PARAMETER = 11117,       // E
  MSG_MULTIPLE_WITH_O = 11121,         // E
  MSG_IGNORED_WITH = 11123,            // W
  MSG_COMMAND_FILE_TWICE = 11129,      // E
  MSG_COMMAND_FILE_UNREADABLE = 11130, // E
  MSG_COMMAND_FILE_SYNTAX = 11131,     // E
  MSG_MUST_BE_FOLDER = 11133,          // E
  MSG_INPUT_NOT_FOUND = 11134,         // E
  MSG_INPUT_IS_FOLDER = 11135,         // E
  MSG_NO_FPU = 11143,                  // W
  MSG_MACRO_NOT_AVAILABLE = 11145,     // E
  MSG_MACRO_ASSEMBLER_ONLY = 11146,    // W
  MSG_SPECIFIED_TWICE = 11147,         // W
  MSG_IGNORED_INCONSISTENT = 11149,    // W
  MSG_INCONSISTENT = 11150,            // E
  MSG_IGNORED_WITHOUT = 11151,         // W
  MSG_NEEDS = 11152,                   // E
  MSG_O_ITEMS_CLEARED = 11153,         // W
  MSG_COMPONENT_MISSING = 11154,       // E
  MSG_DUPLICATE_FILE = 11164,          // W
  MSG_EFFECTIVE_BECAUSE = 11184,       // W
};

// Internal error numbers raised by the option model.
enum OptionInternalError : uint32_t {
  IERR_PASS_THROUGH_ROW = 225,
  IERR_ENUM_TYPE = 534,
  IERR_BIT_ORDER = 536,
  IERR_REG_MODE = 537,
  IERR_OLEVEL = 557,
  IERR_PREDEFINED_STATE = 558,
  IERR_PREDEFINED_TWICE = 559,
};
