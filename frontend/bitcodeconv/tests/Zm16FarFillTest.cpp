// ZM16 zero fill of an object behind a far address: no memory-set intrinsic reaches far
// data, so each element is cleared through the far store with the address's page, a far
// pointer held in the object to the null far pointer and the zero page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/Support/raw_ostream.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/LLVMUtil.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"

namespace {

// Fills an array of `count` elements of the IL type `element` (IR: an integer of `bits`, or
// the far-pointer pair when 0) behind a far parameter whose page is the function's first
// argument; prints what was created.
void printFarFill(a_type *element, unsigned bits, unsigned count) {
  fe_preinit();
  error_output = stderr;
  backend_verbose = 1;
  target_family = tf_zm16;
  little_endian = 1;
  llvm::BitcodeControlData data;
  data.createModule();
  data.setDataLayout();
  llvm::setTheModule(&data);
  llvm::LLVMContext &context = data.getContext();
  a_type array{};
  array.kind = tk_array;
  array.size = element->size * count;
  array.alignment = element->alignment;
  array.variant.array.element_type = element;
  array.variant.array.number_of_elements = count;
  llvm::Type *irElement = bits != 0
                              ? static_cast<llvm::Type *>(llvm::Type::getIntNTy(context, bits))
                              : llvm::ConvertType().farPointerStruct(
                                    llvm::PointerType::get(llvm::Type::getInt16Ty(context), 1));
  llvm::Type *irArray = llvm::ArrayType::get(irElement, count);
  auto *type = llvm::FunctionType::get(
      llvm::Type::getVoidTy(context),
      {llvm::Type::getInt8Ty(context), llvm::PointerType::get(irArray, 1)}, false);
  llvm::Function *function =
      llvm::Function::Create(type, llvm::GlobalValue::ExternalLinkage, "f", data.getModule());
  llvm::BasicBlock *entry = llvm::BasicBlock::Create(context, "entry", function);
  llvm::Argument *page = function->getArg(0);
  llvm::Argument *address = function->getArg(1);
  page->setName("page");
  address->setName("p");
  llvm::theLLVMUtil().recordPage(address, page);
  llvm::AnalysisData record(entry, nullptr, nullptr, nullptr, nullptr, null_source_position, 0,
                            true, false, nullptr);
  llvm::theLLVMUtil().fillZero(&record, address, &array, llvm::LoadStoreInstParams::typed(&array));
  std::string text;
  llvm::raw_string_ostream out(text);
  for (llvm::Instruction *instruction : record.createdInstructions)
    out << *instruction << "\n";
  out.flush();
  std::fputs(text.c_str(), stderr);
  std::exit(0);
}

TEST(Zm16FarFill, ClearsEachElementThroughTheFarStoreWithTheAddressesPage) {
  EXPECT_EXIT(
      {
        a_type word{};
        word.kind = tk_integer;
        word.size = 2;
        word.alignment = 2;
        printFarFill(&word, 16, 3);
      },
      ::testing::ExitedWithCode(0),
      "(farptr\\.store\\.i16\\(i16 0, i16 %tmp, i8 %page, i8 2\\)\n.*){2}"
      "%p, i32 0, i32 2\n.*\n.*farptr\\.store\\.i16\\(i16 0, i16 %tmp, i8 %page, i8 2\\)\n$");
}

TEST(Zm16FarFill, ClearsAFarPointerToTheNullPointerWithTheZeroPage) {
  EXPECT_EXIT(
      {
        a_type pointer{};
        pointer.kind = tk_pointer;
        pointer.size = 4;
        pointer.alignment = 2;
        printFarFill(&pointer, 0, 2);
      },
      ::testing::ExitedWithCode(0),
      "%p, i32 0, i32 1\n(.*\n){3}"
      ".*farptr\\.store\\.i16\\(i16 0, i16 %tmp, i8 %page, i8 2\\)\n"
      ".*\n.*farptr\\.store\\.i8\\(i8 0, i16 %tmp, i8 %page, i8 1\\)\n$");
}

} // namespace
