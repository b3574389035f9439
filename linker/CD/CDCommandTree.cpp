/*
 * Creates and owns the option objects and hands them out by id. The constructor first places the
 * options that have a class of their own, then fills the other ids found in the table with plain
 * CDBuiltinCommand objects. Lookups by id, including the typed accessors, go through operator[],
 * which raises an internal error before a bad index or an empty slot can be used.
 */
#include "CD/CDCommandTree.h"

#include "CD/CDBinaryCommand.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDCrcCommand.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDImageOptionCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDMessageCommand.h"
#include "CD/CDOriginalAbsCommand.h"
#include "CD/CDShowCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMMessage.h"

CDCommandTree::CDCommandTree() {
  tree_commands[CD_INPUT] = std::make_unique<CDInputCommand>();
  // Takes a reference to the input option's object, so CD_INPUT has to be created before this
  // line.
  tree_commands[CD_BINARY] =
      std::make_unique<CDBinaryCommand>(static_cast<CDInputCommand &>(*tree_commands[CD_INPUT]));
  tree_commands[CD_OUTPUT] = std::make_unique<CDOutputCommand>();
  tree_commands[CD_FORM] = std::make_unique<CDFormCommand>();
  tree_commands[CD_INVESTIGATE] = std::make_unique<CDInvestigateCommand>();
  tree_commands[CD_SHOW] = std::make_unique<CDShowCommand>();
  tree_commands[44] = std::make_unique<CDSpaceCommand>();
  tree_commands[45] = std::make_unique<CDByteCountCommand>();
  tree_commands[12] = std::make_unique<CDCpuCommand>();
  tree_commands[49] = std::make_unique<CDCrcCommand>();
  tree_commands[85] = std::make_unique<CDOriginalAbsCommand>();
  tree_commands[86] = std::make_unique<CDUpdateFunctionCommand>();
  tree_commands[CD_MESSAGE] = std::make_unique<CDMessageCommand>();
  tree_commands[CD_CHANGE_MESSAGE] = std::make_unique<CDChangeMessageCommand>();
  // A braced list of names cannot be deduced through make_unique, hence the explicit new here and
  // for the enum options below.
  tree_commands[CD_MEMORY] =
      std::unique_ptr<CDBuiltinCommand>(new CDEnumCommand(CD_MEMORY, "memory", {"high", "low"}, 0));
  tree_commands[22] = std::unique_ptr<CDBuiltinCommand>(
      new CDEnumCommand(22, "record", {"S1", "S2", "S3", "H16", "H20", "H32"}, -1));
  tree_commands[76] = std::unique_ptr<CDBuiltinCommand>(
      new CDEnumCommand(76, "end_record", {"S7", "S8", "S9"}, -1));
  tree_commands[102] = std::unique_ptr<CDBuiltinCommand>(
      new CDEnumCommand(102, "weak_solver", {"", "CORVANE", "CLANG"}, 0));
  // Every other option of the table keeps its values as written.
  for (unsigned i = 0; i < cdCommandTableSize; ++i) {
    const CDCommandRow &row = cdCommandTable[i];
    // Words with a negative id have no slot in the array. Several rows can share an id, as a
    // preset word does with its option; the first such row names the object and later ones change
    // nothing, as do rows for ids filled above.
    if (row.id >= 0 && !tree_commands[row.id])
      tree_commands[row.id] = std::make_unique<CDBuiltinCommand>(row.id, row.name);
  }
}

CDBuiltinCommand &CDCommandTree::operator[](int id) const {
  if (id < 0 || id > CD_MAX_COMMAND_ID) {
    CMString text = formatString("Invalid Command ID(%d)", id);
    CM_INTERNAL_ERROR(1, text.c_str(), "CDCommandTree::operator[]()");
  }
  if (!tree_commands[id]) {
    CMString text = formatString("Command ID(%d) has no object", id);
    CM_INTERNAL_ERROR(2, text.c_str(), "CDCommandTree::operator[]()");
  }
  return *tree_commands[id];
}

// Lets a caller test an id that may be out of range or have no object without raising an internal
// error.
bool CDCommandTree::has(int id) const {
  return id >= 0 && id <= CD_MAX_COMMAND_ID && tree_commands[id];
}

// The cast is not checked at run time: the class created for this id in the constructor and the
// type returned here must be changed together. The same holds for the accessors below.
CDInputCommand &CDCommandTree::input() const {
  return static_cast<CDInputCommand &>((*this)[CD_INPUT]);
}
CDOutputCommand &CDCommandTree::output() const {
  return static_cast<CDOutputCommand &>((*this)[CD_OUTPUT]);
}
CDFormCommand &CDCommandTree::form() const {
  return static_cast<CDFormCommand &>((*this)[CD_FORM]);
}
CDEnumCommand &CDCommandTree::memory() const {
  return static_cast<CDEnumCommand &>((*this)[CD_MEMORY]);
}
CDInvestigateCommand &CDCommandTree::investigate() const {
  return static_cast<CDInvestigateCommand &>((*this)[CD_INVESTIGATE]);
}

// The call is virtual, so options with extra state, such as the ranges of CDCpuCommand, clear that
// too. The objects themselves stay, so references obtained from operator[] remain valid.
void CDCommandTree::initialize() {
  for (auto &c : tree_commands)
    if (c)
      c->initialize();
}
