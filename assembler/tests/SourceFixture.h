#pragma once
// In-process set-up for pass 1: a symbol table with the keywords, the lexer and a
// source text in memory, with the printed messages collected.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "AsmContext.h"
#include "Lexer.h"
#include "Messages.h"
#include "Options.h"
#include "Parser.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Sections.h"
#include "SourceReader.h"
#include "SymbolTable.h"
#include "TokenContainer.h"

namespace qkasm_test {

class SourceFixture : public ::testing::Test {
protected:
  virtual bool predefineSections() const { return true; }
  void SetUp() override {
    LibAsm::as_error().errorCount = 0; // counted per input file
    LibAsm::set_current_options(&options_);
    LibAsm::create_symbol_table();
    LibAsm::reset_symbol_table();
    LibAsm::create_lexer();
    LibAsm::init_pass_state();
    context_.reset(new LibAsm::QK500AsmContext(&options_));
    LibAsm::set_asm_context(context_.get());
    if (predefineSections()) {
      LibAsm::def_sections_qk500();
      LibAsm::open_default_section();
    }
    previous_ = LibAsm::error_stream().setCopyBuffer(&messages);
  }
  void TearDown() override {
    LibAsm::set_current_options(nullptr);
    LibAsm::error_stream().setCopyBuffer(previous_);
    LibAsm::set_asm_context(nullptr);
    LibAsm::source_reader().releaseLoadedTexts();
    LibAsm::lexer()->clearScanPositions();
    LibAsm::token_container().clear();
    LibAsm::release_pass_state();
    LibAsm::release_symbol_table();
  }

  // Makes `text` (plus a line end) the current source line.
  void load(const std::string &text) {
    LibAsm::source_reader().loadText(text + "\n");
    LibAsm::token_container().clear();
    LibAsm::source_line_number() = 1;
  }

  // Evaluates `text` as the operand of a statement with `token` (the line starts with a
  // keyword, as statements do; `.db` lines with `.db` so that strings take escapes).
  LibAsm::OperandTerm evaluate(const std::string &text, int token) {
    load((token == 847 ? ".db " : "nop ") + text);
    LibAsm::token_container().next(0);
    try {
      return LibAsm::evaluateOperandExpression(token);
    } catch (const LibAsm::AssemblyStop &) {
      stopped = true;
      return LibAsm::OperandTerm();
    }
  }

  LibAsm::SymbolEntry *symbol(const char *name) {
    return LibAsm::lookup(name, static_cast<uint32_t>(std::strlen(name))).symbol();
  }

  std::string messages;
  bool stopped = false;
  LibAsm::AssemblyOptions options_;

private:
  std::unique_ptr<LibAsm::AsmContext> context_;
  std::string *previous_ = nullptr;
};

} // namespace qkasm_test
