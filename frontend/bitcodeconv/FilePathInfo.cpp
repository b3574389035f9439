/*
 * Turns the front end's path and language settings into named constants in the current module, all
 * through theLLVMUtil().newGlobalVariable. The methods are static and keep no state, so
 * theModule() and the option globals have to be set before a call.
 */
#include "bitcodeconv/FilePathInfo.h"

#include <llvm/IR/Constants.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/LLVMUtil.h"
#include "code_pages.h"
#include "fe_options.h"
#include "host.h"

namespace llvm {

namespace {

void pathGlobal(const char *name, const std::string &text) {
  LLVMContext &context = theModule()->getContext();
  // The last argument appends a terminating NUL, so "a.c" becomes an array of four bytes and an
  // empty path still has one.
  Constant *bytes = ConstantDataArray::getString(context, text, true);
  theLLVMUtil().newGlobalVariable(bytes->getType(), true, false, bytes, name, 0);
}

} // namespace

void FilePathInfo::createPathGlobals() {
  // Both paths are turned into std::string below, which is undefined for a null pointer.
  CONV_CHECK(src_full_path != nullptr, "src_full_pathがNULL");
  CONV_CHECK(obj_full_path != nullptr, "obj_full_pathがNULL");
  pathGlobal(".info_fullpath_source", src_full_path);
  pathGlobal(".info_fullpath_object", obj_full_path);
  if (bls_full_path != nullptr && bls_full_path[0] != '\0')
    pathGlobal(".info_fullpath_bls", bls_full_path);
  // An unset name still gets its global, holding an empty string, whereas the bls global is left
  // out.
  const char *source = primary_source_file_name != nullptr ? primary_source_file_name : "";
  pathGlobal(".info_path_source", source);
  // The same name converted from the host code page into the source encoding.
  pathGlobal(".info_convert_path_source", primary_source_name_in_source_encoding());
  pathGlobal(".info_fullpath_current_directory",
             startup_directory != nullptr ? startup_directory : "");
}

std::string FilePathInfo::inlineAsmFileName(const a_source_position &position) {
  // The inline-assembler routine's body is in the file "--inl_asm" names.
  if (inl_asm_file == nullptr)
    ConvertCommonFunc::catastrophicError(3129, position.seq, "--inl_asm", "#pragma inline_asm");
  return inl_asm_file;
}

void FrontIopInfo::createCompileSourceType() {
  Type *i8 = Type::getInt8Ty(theModule()->getContext());
  // One byte: 1 for C++, 0 for any other language mode.
  Constant *value = ConstantInt::get(i8, language_mode == lm_cplusplus ? 1 : 0);
  theLLVMUtil().newGlobalVariable(i8, false, false, value, ".info_compile_source_type", 0);
}

} // namespace llvm
