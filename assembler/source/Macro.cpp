#include "Macro.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "AsmContext.h"
#include "AssemblerCore.h"
#include "CharTable.h"
#include "Lexer.h"
#include "Messages.h"
#include "Parser.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Sections.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

#include "Mnemonic.h"

namespace LibAsm {

namespace {

struct MacroTable {
  std::vector<MacroFrame> frames;
  std::map<std::string, MacroDefinition> definitions;
  std::map<std::string, std::string> inlineLocals;
  bool readingLocal = false;
  uint32_t replayCounter = 0x80000000u; // statement identities of replayed lines
  uint64_t replayedStatements = 0;       // statements replayed from bodies
  uint64_t recordingStatements = 0;      // replayed statements that made records to stay
  uint64_t irregularStatements = 0;      // statements that may make other records when replayed
  // Words replaced in the current statement (word as read, replacement), for the listing.
  std::vector<std::pair<std::string, std::string>> substitutions;
  // Rebuilt line texts; records point at them until the next file starts.
  std::deque<std::string> rebuiltLines;
};

MacroTable g_table;

// The statement ended its line itself: pass 1 checks nothing more of it.
void line_done() {
  pass1_state().lineSkipped = true;
}

// A record of code 0 for a line that only the listing shows.
// The lines of bodies and the repetition statements themselves only show in the listing:
// without one they make no records, so nested repetitions do not copy their bodies per level.
bool listing_wanted() {
  return assembly_settings().listingStream != nullptr;
}

void record_line(int line, const char *text) {
  if (!listing_wanted())
    return;
  StatementRecord r;
  r.line = line;
  r.lineText = text;
  r.fromInclude = innermost_include_name() != nullptr;
  intermediate_code().append(r);
}

// The statement's own record (code 0) with its pending label.
void record_statement_line() {
  stmt_record().setCode(kCodeNothing);
  // A pending label still needs its record.
  if (listing_wanted() || stmt_record().label)
    put_icode(record_count());
  stmt_record().label = nullptr;
}

bool word_char(int c) {
  if (c < 0)
    return false;
  int cls = char_row(c).charClass;
  return cls == CharIdent || cls == CharDigit || c == '$' || c == '~';
}

int keyword_of(const std::string &word) {
  if (word.empty())
    return 0;
  SymbolLink link = lookup(word.c_str(), 0);
  return link.tag == 1 ? link.row()->token & 0xFFFF : 0;
}

struct LineHead {
  bool atEnd = false;
  int token = 0;
  const char *lineStart = nullptr;
  const char *afterKeyword = nullptr;
  bool unknownWord = false; // a statement word that is no keyword (a macro call)
};

// The keyword that heads the line at the reading position (after a label, or after the name
// of a name-taking keyword); the position moves to the next line.
LineHead scan_line() {
  SourceReader &reader = source_reader();
  LineHead head;
  head.lineStart = reader.position();
  if (reader.peekChar() < 0) {
    head.atEnd = true;
    return head;
  }
  auto blanks = [&] {
    while (reader.peekChar() == ' ' || reader.peekChar() == '\t')
      reader.getChar();
  };
  auto word = [&] {
    std::string w;
    while (word_char(reader.peekChar()))
      w.push_back(static_cast<char>(reader.getChar()));
    return w;
  };
  // A word led by `$` is joined with the name after it and must be a keyword.
  bool refused = false;
  auto keyword_of_head = [&](const std::string &w) {
    if (w.empty() || w[0] != '$')
      return keyword_of(w);
    std::string name = w.substr(1);
    if (name.empty()) {
      blanks();
      name = word();
    }
    if (!make_dollar_text(Tok::Dollar, name)) {
      refused = true;
      return 0;
    }
    int token = keyword_of(value_record().name);
    if (token == 0) {
      put_message(50249);
      refused = true;
    }
    return token;
  };
  blanks();
  std::string first = word();
  head.token = keyword_of_head(first);
  if (head.token == 0 && !first.empty() && !refused) {
    blanks();
    bool afterLabel = reader.peekChar() == ':';
    if (afterLabel) {
      reader.getChar();
      blanks();
    }
    // Behind a name without `:` a `$` word is an argument, not the head.
    std::string second = word();
    head.token = afterLabel ? keyword_of_head(second) : keyword_of(second);
    head.unknownWord = head.token == 0 && !refused;
  }
  head.afterKeyword = reader.position();
  for (;;) {
    int c = reader.getChar();
    if (c < 0) {
      reader.ungetChar();
      break;
    }
    if (c == '\n')
      break;
  }
  return head;
}

struct Body {
  const char *start;
  const char *end;          // start of the `.endm` line
  const char *afterKeyword; // just behind the `.endm` keyword
  bool mayEndEarly;         // it holds an exit, an include or a macro call
};

// Collects the body that starts at the reading position, up to its `.endm` line; every line
// is recorded for the listing.
Body skip_body(int token) {
  Body body{source_reader().position(), nullptr, nullptr, false};
  int nesting = 0;
  for (;;) {
    bool counted = !pass1_state().continuation;
    if (counted)
      ++source_line_number();
    LineHead head = scan_line();
    if (head.atEnd) {
      if (counted)
        --source_line_number();
      put_message_text(50513, token == Tok::MacroDef ? ".macro" : ".rept/.irp");
    }
    if (head.token == Tok::Exitm || head.token == Tok::Exitma || head.token == Tok::Include ||
        head.unknownWord)
      body.mayEndEarly = true;
    if (head.token >= Tok::MacroDef && head.token <= Tok::Irp) {
      ++nesting;
    } else if (head.token == Tok::Endm) {
      if (nesting == 0) {
        body.end = head.lineStart;
        body.afterKeyword = head.afterKeyword;
        record_line(source_line_number(), head.lineStart);
        return body;
      }
      --nesting;
    }
    record_line(source_line_number(), head.lineStart);
  }
}

// The rest of the `.endm` line must be empty or a comment; the position moves behind it.
void finish_endm_line(const char *afterKeyword) {
  SourceReader &reader = source_reader();
  reader.setPosition(afterKeyword);
  while (reader.peekChar() == ' ' || reader.peekChar() == '\t')
    reader.getChar();
  int c = reader.peekChar();
  if (!(c < 0 || c == '\n' || c == '\r' || c == ';'))
    put_message(50249);
  for (;;) {
    c = reader.getChar();
    if (c < 0) {
      reader.ungetChar();
      break;
    }
    if (c == '\n')
      break;
  }
  line_done();
}

// Leaves the rest of a body early: up to the `.endm` that closes the construct being left, or
// the end of the replayed range; `$endif` of conditional blocks opened in the part already
// replayed closes them.
void skip_to_endm() {
  int nesting = 0, conditionals = 0;
  for (;;) {
    LineHead head = scan_line();
    if (head.atEnd)
      return;
    int t = head.token;
    if (t >= Tok::MacroDef && t <= Tok::Irp) {
      ++nesting;
    } else if (t == Tok::Endm) {
      if (nesting == 0)
        return;
      --nesting;
    } else if (t == 892 || t == 893 || t == 897 || t == 898) {
      ++conditionals;
    } else if (t == Tok::Endif) {
      if (conditionals > 0) {
        --conditionals;
      } else {
        if (get_asm_context()->conditionalStack.empty())
          put_message_text(50510, "$endif");
        cond_pop();
      }
    }
  }
}

void push_frame(const std::string &name, int kind) {
  if (g_table.frames.size() + 1 > kMaxMacroFrames)
    put_message(51610);
  MacroFrame frame;
  frame.name = name;
  frame.kind = kind;
  g_table.frames.push_back(std::move(frame));
}

// Replays the statements of a body up to `end`; the result of the statement that ended the
// replay early (end of input, failure, `.exitm`, `.exitma`), else 0.
int replay(const char *end, bool repetition) {
  SourceReader &reader = source_reader();
  Pass1State &state = pass1_state();
  TokenContainer &terms = token_container();
  for (;;) {
    if (reader.position() >= end || reader.peekChar() < 0)
      return 0;
    state.continuation = !assembly_settings().macroListing;
    terms.clear();
    terms.setReplay(true, ++g_table.replayCounter);
    g_table.substitutions.clear();
    StatementRecord *before = intermediate_code().tail();
    size_t recordsBefore = intermediate_code().count();
    ++g_table.replayedStatements;
    int result = chk_stmt();
    terms.clear();
    if (result == kEndOfFile)
      return result;
    if (result == kStatementFailed) {
      if (!state.lineSkipped)
        skip_rest_of_line();
      if (repetition)
        skip_to_endm();
      return result;
    }
    if (result == kExitRepetition || result == kExitMacro) {
      skip_to_endm();
      return result;
    }
    record_statement(result);
    // Bytes of an open packed record may join an earlier one when replayed again.
    if (intermediate_code().count() > recordsBefore &&
        !is_open_packed_record(intermediate_code().tail()))
      ++g_table.recordingStatements;
    if (assembly_settings().macroListing)
      rebuild_expanded_line(before);
  }
}

// The text of a name read in name mode.
std::string name_text(const OperandTerm &t) {
  const SymbolEntry *s = t.record();
  if (!s || !s->name)
    return std::string();
  return s->length ? std::string(s->name, s->length) : std::string(s->name);
}

// The text that replaces a parameter: the argument as written.
std::string argument_text(const OperandTerm &t) {
  if (t.kind == 1)
    return t.row()->name;
  const SymbolEntry *s = t.record();
  return s && s->name ? std::string(s->name) : std::string();
}

// Reads the arguments up to the end of the statement; false after reporting `message`.
bool read_argument_list(std::vector<std::string> &arguments, uint32_t message) {
  enum { Start, AfterComma, AfterMinus, AfterArgument } state = Start;
  TokenContainer &terms = token_container();
  for (;;) {
    OperandTerm t = terms.next(0);
    if (t.kind == 2 && is_statement_end_term(t)) {
      if (state == Start || state == AfterArgument)
        return true;
      put_message(message);
      return false;
    }
    if (is_comma_term(t)) {
      if (state != AfterArgument) {
        put_message(message);
        return false;
      }
      state = AfterComma;
      continue;
    }
    if (t.isCode(Tok::Minus) || t.isCode(Tok::UMinus)) {
      if (state == Start || state == AfterComma) {
        state = AfterMinus;
        continue;
      }
      if (state == AfterMinus) {
        state = AfterComma;
        continue;
      }
      put_message(message);
      return false;
    }
    if (state == AfterArgument) {
      put_message(message);
      return false;
    }
    std::string text;
    if (t.kind == 2) {
      const SymbolEntry *s = t.record();
      bool number = s->valueRecord && is_value_kind(s->kind()) && s->name &&
                    s->name[0] >= '0' && s->name[0] <= '9';
      if (number) {
        text = argument_text(t);
        if (state == AfterMinus)
          text = "-" + text;
      } else if (state == AfterMinus || s->kind() == Tok::MacroName) {
        put_message(message);
        return false;
      } else {
        text = argument_text(t);
      }
    } else if (t.kind == 1) {
      if (state == AfterMinus) {
        put_message(50236);
        return false;
      }
      text = argument_text(t);
    } else {
      if (t.kind != 0 || as_error().errorCount == as_error().savedErrorCount)
        put_message(message);
      return false;
    }
    arguments.push_back(text);
    state = AfterArgument;
  }
}

void finish_replay(int savedLine, bool savedContinuation) {
  source_reader().savePreviousSrc();
  source_line_number() = savedLine;
  g_table.frames.pop_back();
  pass1_state().continuation = savedContinuation;
  line_done();
}

// What a replayed stretch of a body left behind, to tell whether it only added packed bytes.
struct ReplayMark {
  uint64_t replayed, joined, recording, irregular;
  PackedMark packed;
  size_t records;
  const StatementRecord *tail;
  uint32_t errors, warnings;
};

ReplayMark replay_mark() {
  IntermediateCode &code = intermediate_code();
  return {g_table.replayedStatements, joined_statements(), g_table.recordingStatements,
          g_table.irregularStatements, packed_mark(), code.count(), code.tail(),
          output_message().errorCount, output_message().warningCount};
}

// Every statement replayed since `mark` joined its bytes to the packed record that was the
// last record then and still is: no record, symbol or message came of them.
bool only_added_bytes(const ReplayMark &mark) {
  IntermediateCode &code = intermediate_code();
  return g_table.replayedStatements - mark.replayed == joined_statements() - mark.joined &&
         code.count() == mark.records && code.tail() == mark.tail &&
         is_open_packed_record(code.tail()) &&
         output_message().errorCount == mark.errors &&
         output_message().warningCount == mark.warnings;
}

// Every statement replayed since `mark`, but the `open` ones still running, made records or
// joined bytes, without a message: no conditional, assignment or exit among them, and every
// repetition among them counted by a number, so replaying them again makes as many records.
bool regular_since(const ReplayMark &mark, uint64_t open) {
  return g_table.replayedStatements - mark.replayed ==
             g_table.recordingStatements - mark.recording + joined_statements() - mark.joined +
                 open &&
         g_table.irregularStatements == mark.irregular &&
         output_message().errorCount == mark.errors &&
         output_message().warningCount == mark.warnings;
}

// The repetitions running, innermost last.
struct RepetitionLevel {
  size_t frame;      // its macro frame
  bool counted;      // a `.rept` whose body holds no exit, include or macro call
  uint64_t count;    // its passes
  uint64_t pass;     // the pass running
  ReplayMark start;  // where that pass began
};
std::vector<RepetitionLevel> g_repetitions;

// After a regular first pass of the innermost repetition: the records it and the enclosing
// repetitions will still make at least (each enclosing pass left replays it again, as long
// as their passes so far were regular too); F0550534 at once when the file would pass its
// limit, instead of after building the records up to it.
void check_records_ahead() {
  const uint64_t limit = kMaxRecordsPerFile;
  auto times = [&](uint64_t a, uint64_t b) { return b != 0 && a > limit / b ? limit + 1 : a * b; };
  const RepetitionLevel &inner = g_repetitions.back();
  uint64_t made = intermediate_code().count() - inner.start.records;
  if (made == 0 || !regular_since(inner.start, 0))
    return;
  uint64_t whole = times(made, inner.count);
  uint64_t ahead = times(made, inner.count - 1);
  uint64_t open = 1;
  for (size_t j = g_repetitions.size() - 1; j > 0 && ahead <= limit; --j, ++open) {
    const RepetitionLevel &outer = g_repetitions[j - 1];
    if (!outer.counted || outer.frame + 1 != g_repetitions[j].frame ||
        !regular_since(outer.start, open))
      break;
    ahead = std::min(ahead + times(whole, outer.count - outer.pass - 1), limit + 1);
    whole = times(whole, outer.count);
  }
  if (intermediate_code().count() + ahead > limit)
    put_message(50534);
}

// Runs a repetition over its collected body once per argument set. A `.rept` body that only
// added packed bytes in one pass adds the same bytes for the passes left, without replaying.
int repeat_body(const Body &body, const std::string &parameter,
                const std::vector<std::string> &arguments, size_t count) {
  bool savedContinuation = pass1_state().continuation;
  int savedLine = source_line_number();
  source_reader().pushSource(body.start, body.end);
  push_frame("", 1);
  int result = 0;
  // An empty body replays nothing, however often.
  if (body.start >= body.end)
    count = 0;
  ReplayMark whole = replay_mark();
  g_repetitions.push_back(
      {g_table.frames.size() - 1, parameter.empty() && !body.mayEndEarly, count, 0, whole});
  for (size_t i = 0; i < count; ++i) {
    MacroFrame &frame = g_table.frames.back();
    if (!parameter.empty())
      frame.arguments[parameter] = arguments[i];
    frame.locals.clear();
    source_line_number() = savedLine;
    source_reader().setPosition(body.start);
    ReplayMark pass = replay_mark();
    g_repetitions.back().pass = i;
    g_repetitions.back().start = pass;
    result = replay(body.end, true);
    if (result != 0)
      break;
    if (parameter.empty() && i + 1 < count && only_added_bytes(pass)) {
      repeat_packed_bytes(pass.packed, count - i - 1);
      break;
    }
    // Listing lines are records of their own, conditionals among them.
    if (g_repetitions.back().counted && i == 0 && count > 1 && !listing_wanted())
      check_records_ahead();
  }
  g_repetitions.pop_back();
  // For an enclosing repetition, a repetition of bytes only is a statement that added bytes.
  if (result == 0 && only_added_bytes(whole))
    ++joined_statements();
  finish_replay(savedLine, savedContinuation);
  return result == kExitMacro && in_repetition() ? kExitMacro : 0;
}

} // namespace

void rebuild_expanded_line(StatementRecord *before) {
  const char *line = current_line_text();
  if (g_table.substitutions.empty() || !line)
    return;
  auto word_class = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '@' || c == '_' || c == '~';
  };
  // The first substitution of a word holds.
  std::unordered_map<std::string, const std::string *> replacements;
  for (const auto &s : g_table.substitutions)
    replacements.emplace(s.first, &s.second);
  std::string text;
  const char *p = line;
  while (*p && *p != '\n') {
    const char *start = p;
    if (word_class(*p)) {
      while (*p && word_class(*p))
        ++p;
      std::string run(start, p);
      auto found = replacements.find(run);
      text += found != replacements.end() ? *found->second : run;
    } else {
      bool quote = *p == '"';
      while (*p && *p != '\n' && !word_class(*p) && ((*p == '"') == quote))
        ++p;
      text.append(start, p);
    }
  }
  text += '\n';
  g_table.rebuiltLines.push_back(std::move(text));
  g_table.substitutions.clear();
  const char *rebuilt = g_table.rebuiltLines.back().c_str();
  StatementRecord *r = before ? before->next.get() : intermediate_code().head();
  for (; r; r = r->next)
    if (r->lineText == line)
      r->lineText = rebuilt;
}

void reset_macro_state() {
  g_table.substitutions.clear();
  g_table.rebuiltLines.clear();
  g_table.frames.clear();
  g_repetitions.clear();
  g_table.definitions.clear();
  g_table.inlineLocals.clear();
  g_table.readingLocal = false;
}

void release_macro_state() {
  // The rebuilt line texts stay until the next file: the records of this one point at them.
  g_table.frames.clear();
  g_repetitions.clear();
  g_table.definitions.clear();
  g_table.inlineLocals.clear();
  g_table.substitutions.clear();
  g_table.readingLocal = false;
}

void note_irregular_statement() {
  ++g_table.irregularStatements;
}

bool macro_frames_active() {
  return !g_table.frames.empty();
}

bool in_repetition() {
  return !g_table.frames.empty() && g_table.frames.back().kind == 1;
}

const MacroDefinition *find_macro(const std::string &name) {
  auto found = g_table.definitions.find(name);
  return found == g_table.definitions.end() ? nullptr : &found->second;
}

void clear_inline_locals() {
  g_table.inlineLocals.clear();
}

int define_macro(SymbolEntry *name) {
  if (macro_frames_active()) {
    put_message_text(50245, ".macro");
    skip_rest_of_line();
    skip_to_endm();
    line_done();
    return 1;
  }
  MacroDefinition *definition = nullptr;
  if (!name) {
    put_message(50235);
    skip_rest_of_line();
  } else if (name->attributes != 0) {
    uint32_t kind = name->kind();
    if (kind >= 1 && kind <= 3)
      put_message_text(50212, "label name");
    else if (is_section_kind(kind) || kind == 843 || kind == 844 || kind == 846)
      put_message_text(50212, "section name");
    else if (name->binding() == 1 || name->binding() == 5)
      put_message_text(50212, "public/extern");
    else if (name->binding() == 2 || name->binding() == 6)
      put_message_text(50212, ".weak");
    else if (kind == Tok::MacroName)
      put_message_text(50212, "macro name");
    else if (kind >= 25 && kind <= 32)
      put_message_text(50220, name->name);
    else
      put_message_text(50214, name->name);
    skip_rest_of_line();
  } else {
    name->setKind(Tok::MacroName);
    definition = &g_table.definitions[name->name];
    // Parameter names, separated by commas.
    TokenContainer &terms = token_container();
    std::unordered_set<std::string> named(definition->parameters.begin(),
                                          definition->parameters.end());
    enum { Start, AfterName, AfterComma } state = Start;
    for (;;) {
      OperandTerm t = terms.next(1);
      if (t.kind == 2 && is_statement_end_term(t)) {
        if (state == AfterComma)
          put_message(50234);
        break;
      }
      if (t.kind == 4 && state != AfterName) {
        std::string parameter = name_text(t);
        bool duplicate = named.count(parameter) != 0;
        if (parameter.empty() || (parameter[0] >= '0' && parameter[0] <= '9')) {
          put_message(50234);
          skip_rest_of_line();
          break;
        }
        if (duplicate) {
          put_message_text(50214, parameter.c_str());
        } else {
          definition->parameters.push_back(parameter);
          named.insert(parameter);
        }
        state = AfterName;
        continue;
      }
      if (is_comma_term(t) && state == AfterName) {
        state = AfterComma;
        continue;
      }
      if (t.kind != 0)
        put_message(50234);
      skip_rest_of_line();
      break;
    }
  }
  record_statement_line();
  Body body = skip_body(Tok::MacroDef);
  if (definition) {
    definition->bodyStart = body.start;
    definition->bodyEnd = body.end;
  }
  finish_endm_line(body.afterKeyword);
  return 0;
}

int expand_macro(SymbolEntry *name) {
  const MacroDefinition *definition = find_macro(name->name);
  if (!definition) {
    put_message_arg(50808, current_source_line(), "expand_macro");
    return kStatementFailed;
  }
  for (const MacroFrame &frame : g_table.frames)
    if (frame.kind == 0 && frame.name == name->name)
      put_message(51610);
  if (g_table.frames.size() + 1 > kMaxMacroFrames)
    put_message(51610);
  std::vector<std::string> arguments;
  if (!read_argument_list(arguments, 50236))
    return kStatementFailed;
  if (arguments.size() < definition->parameters.size()) {
    put_message(50236);
    return kStatementFailed;
  }
  if (arguments.size() > definition->parameters.size())
    put_message(50001);

  record_statement_line();
  bool savedContinuation = pass1_state().continuation;
  int savedLine = source_line_number();
  source_reader().pushSource(definition->bodyStart, definition->bodyEnd);
  push_frame(name->name, 0);
  MacroFrame &frame = g_table.frames.back();
  for (size_t i = 0; i < definition->parameters.size(); ++i)
    frame.arguments[definition->parameters[i]] = arguments[i];
  int result = replay(definition->bodyEnd, false);
  finish_replay(savedLine, savedContinuation);
  return result == kExitRepetition || result == kExitMacro ? result : 0;
}

namespace {

// Whether the operand of the `.rept` line `line` is written with numbers alone.
bool count_of_numbers_only(const char *line) {
  if (!line)
    return false;
  const char *p = line;
  while (*p == ' ' || *p == '\t')
    ++p;
  while (word_char(static_cast<unsigned char>(*p)) || *p == '.')
    ++p; // the keyword
  for (; *p && *p != '\n' && *p != ';'; ++p) {
    if (*p == '.')
      return false;
    if (!word_char(static_cast<unsigned char>(*p)))
      continue;
    if (*p < '0' || *p > '9')
      return false;
    while (word_char(static_cast<unsigned char>(p[1])))
      ++p;
  }
  return true;
}

} // namespace

int do_rept(int token) {
  OperandTerm value = evaluateOperandExpression(token);
  int64_t count = 0;
  // A count written with names (symbols, the location counter) may differ when the
  // statement is replayed again.
  if (!count_of_numbers_only(current_line_text()))
    ++g_table.irregularStatements;
  if (value.kind == 2 && is_value_kind(value.record()->kind())) {
    count = static_cast<int32_t>(value.record()->value);
  } else if (value.kind == 3) {
    const ExpressionEntry *e = value.entry();
    if (e->first && e->second && e->first->section && e->first->section == e->second->section)
      count = static_cast<int32_t>(e->first->value + e->firstConstant + e->value -
                                   e->second->value - e->secondConstant);
    else
      put_message(50202);
  } else if (value.kind != 0) {
    put_message(50202);
  }
  OperandTerm end = token_container().next(0);
  if (!(end.kind == 2 && is_statement_end_term(end))) {
    if (end.kind != 0)
      put_message(50249);
    skip_rest_of_line();
    count = 0;
  }
  if (count < 0) {
    put_message(50225);
    count = 0;
  }
  record_statement_line();
  Body body = skip_body(token);
  finish_endm_line(body.afterKeyword);
  return repeat_body(body, "", {}, static_cast<size_t>(count));
}

int do_irp(int token) {
  TokenContainer &terms = token_container();
  OperandTerm parameter = terms.next(2);
  std::vector<std::string> arguments;
  bool good = true;
  // The rest of the line is tokenized with lookup: a symbol entry stands for its name.
  bool plainName = parameter.kind == 4 ||
                   (parameter.kind == 2 && !parameter.record()->valueRecord &&
                    parameter.record()->kind() == 0);
  if (!plainName) {
    put_message(50238);
    good = false;
  } else if (!read_argument_list(arguments, 50237) || arguments.empty()) {
    good = false;
  }
  if (!good)
    skip_rest_of_line();
  record_statement_line();
  Body body = skip_body(token);
  finish_endm_line(body.afterKeyword);
  if (!good)
    return 0;
  std::string name = name_text(parameter);
  return repeat_body(body, name, arguments, arguments.size());
}

int do_local() {
  if (!macro_frames_active() && !pass1_state().inlineAsmOpen) {
    put_message_text(51207, ".local");
    skip_rest_of_line();
    return 1;
  }
  std::map<std::string, std::string> &table =
      macro_frames_active() ? g_table.frames.back().locals : g_table.inlineLocals;
  TokenContainer &terms = token_container();
  g_table.readingLocal = true;
  enum { Start, AfterName, AfterComma } state = Start;
  for (;;) {
    OperandTerm t = terms.next(1);
    if (t.kind == 2 && is_statement_end_term(t)) {
      if (state == AfterComma)
        put_message(50232);
      break;
    }
    if (t.kind == 4) {
      std::string name = name_text(t);
      if (table.count(name))
        put_message(50232);
      else
        table[name] = "";
      state = AfterName;
    } else if (is_comma_term(t)) {
      if (state != AfterName)
        put_message(50232);
      state = AfterComma;
    } else if (t.kind == 2) {
      put_message(50232);
    } else {
      if (t.kind != 0)
        put_message(50232);
      skip_rest_of_line();
      break;
    }
  }
  g_table.readingLocal = false;
  stmt_record().setCode(kCodeNothing);
  return record_count();
}

int check_exit(int token) {
  if (in_repetition())
    return token;
  put_message_text(50510, token == Tok::Exitm ? ".exitm" : ".exitma");
  return kStatementFailed;
}

bool substitute_macro_arguments(std::string &word) {
  if (g_table.frames.empty())
    return false;
  if (word[0] == '~') {
    put_message(51200);
    return false;
  }
  std::string result;
  bool substituted = false;
  size_t start = 0;
  for (;;) {
    size_t tilde = word.find('~', start);
    std::string piece = word.substr(start, tilde == std::string::npos ? tilde : tilde - start);
    const std::string *argument = nullptr;
    for (auto f = g_table.frames.rbegin(); f != g_table.frames.rend() && !argument; ++f) {
      auto found = f->arguments.find(piece);
      if (found != f->arguments.end())
        argument = &found->second;
    }
    if (argument) {
      if (!result.empty() && !argument->empty() && (*argument)[0] == '.')
        put_message(50236);
      result += *argument;
      substituted = true;
    } else {
      result += piece;
    }
    if (tilde == std::string::npos)
      break;
    start = tilde + 1;
  }
  if (!substituted)
    return false;
  g_table.substitutions.emplace_back(word, result);
  word = result;
  return true;
}

bool replace_local_name(std::string &word) {
  if (g_table.readingLocal)
    return false;
  std::string *generated = nullptr;
  for (auto f = g_table.frames.rbegin(); f != g_table.frames.rend() && !generated; ++f) {
    auto found = f->locals.find(word);
    if (found != f->locals.end())
      generated = &found->second;
  }
  if (!generated && pass1_state().inlineAsmOpen) {
    auto found = g_table.inlineLocals.find(word);
    if (found != g_table.inlineLocals.end())
      generated = &found->second;
  }
  if (!generated)
    return false;
  if (generated->empty())
    *generated = next_local_label_name();
  g_table.substitutions.emplace_back(word, *generated);
  word = *generated;
  return true;
}

} // namespace LibAsm
