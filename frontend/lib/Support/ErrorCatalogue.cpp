// The IR library's message catalogue, by number.
#include "lib/Support/ErrorHandling.h"

#include <iterator>

namespace llvm {

namespace {

#define Q "\""
#define A1 "\x01"
#define A2 "\x02"
const char *const internalEn = "Internal Error.";
const char *const internalJa = "内部エラーが発生しました。";

const CatalogueEntry catalogue[] = {
    {30001, 6, internalEn, internalJa, nullptr, nullptr},
    {30002, 5, internalEn, internalJa, nullptr, nullptr},
    {30003, 5, internalEn, internalJa, nullptr, nullptr},
    {30004, 5, internalEn, internalJa, nullptr, nullptr},
    {30005, 5, internalEn, internalJa, nullptr, nullptr},
    {30006, 5, internalEn, internalJa, nullptr, nullptr},
    {30320, 3, "Duplicate symbol " Q A1 Q ".", "シンボル " Q A1 Q " が重複しています。", nullptr, nullptr},
    {30321, 3, "Section " Q A1 Q " exists in multiple files.",
     "セクション " Q A1 Q " が存在するファイルを複数入力しました。", nullptr, nullptr},
    {30800, 3, "Type of symbol " Q A1 Q " differs between files.",
     Q A1 Q " で示すシンボルの型がファイル間で異なっています。", nullptr, nullptr},
    {30808, 3, "Alignment of variable " Q A1 Q " differs between files.",
     Q A1 Q " で示す変数のアライメントがファイル間で異なっています。", nullptr, nullptr},
    {30809, 1, "const qualifier for variable " Q A1 Q " differs between files.",
     Q A1 Q " で示す変数の const 修飾がファイル間で異なっています。", nullptr, nullptr},
    {30810, 3, "#pragma directive for symbol " Q A1 Q " differs between files.",
     Q A1 Q " で示すシンボルの#pragma指定がファイル間で異なっています。", nullptr, nullptr},
    {30811, 1, "Type of symbol " Q A1 Q " differs between files.",
     Q A1 Q " で示すシンボルの型がファイル間で異なっています。", nullptr, nullptr},
    {33021, 3, "Out of memory.", "メモリが足りません。", nullptr, nullptr},
    {33301, 3, "Cannot close an intermediate file.", "中間ファイルをクローズできません。", nullptr, nullptr},
    {40301, 3, "Cannot close an intermediate file.", "中間ファイルをクローズできません。", nullptr, nullptr},
    {33302, 3, "Cannot read an intermediate file.", "中間ファイルの読み込み中にエラーが生じました。", nullptr, nullptr},
    {40302, 3, "Cannot read an intermediate file.", "中間ファイルの読み込み中にエラーが生じました。", nullptr, nullptr},
    {44302, 3, "Cannot read an intermediate file.", "中間ファイルの読み込み中にエラーが生じました。", nullptr, nullptr},
    {33303, 3, "Cannot write to an intermediate file.", "中間ファイルの書き込み中にエラーが生じました。", nullptr, nullptr},
    {40303, 3, "Cannot write to an intermediate file.", "中間ファイルの書き込み中にエラーが生じました。", nullptr, nullptr},
    {33306, 4, "Compilation was interrupted.", "コンパイル処理を中断しました。", nullptr, nullptr},
    {33330, 3, "Cannot open an intermediate file.", "中間ファイルをオープンできません。", nullptr, nullptr},
    {40300, 3, "Cannot open an intermediate file.", "中間ファイルをオープンできません。", nullptr, nullptr},
    {36001, 0, "control register is written. (id=" A1 ", 0x" A2 ")", "制御レジスタを更新します。(id=" A1 ", 0x" A2 ")",
     "control register is written. (0x" A2 ")", "制御レジスタを更新します。(0x" A2 ")"},
    {40027, 3, "Cannot read file " Q A1 Q ".", "ファイル " Q A1 Q " が読み込みできません。", nullptr, nullptr},
    {40204, 3, "Illegal stack access.", "関数内で使用するスタックのサイズが大きすぎます。", nullptr, nullptr},
    {40400, 3, "Different parameters are set for the same #pramga " Q A1 Q ".",
     "#pragma " Q A1 Q " に異なるパラメータが設定されています。", nullptr, nullptr},
    {41004, 2, "Addition/subtraction of __sectop/__secend and a constant are not allowed.",
     "__sectop/__secendで取得した値と定数との加減算をしています。", nullptr, nullptr},
    {41240, 2, "Illegal naming of section " Q A1 Q ".",
     Q A1 Q " セクションの命名に誤りがあります。用途の異なるセクションに同じ名前を付けています。", nullptr, nullptr},
    {44240, 2, "Illegal naming of section " Q A1 Q ".",
     Q A1 Q " セクションの命名に誤りがあります。用途の異なるセクションに同じ名前を付けています。", nullptr, nullptr},
    {41854, 2, "Illegal address was specified with #pragma address.", "#pragma addressで指定したアドレスが不正です。",
     nullptr, nullptr},
    {44854, 2, "Illegal address was specified with #pragma address.", "#pragma addressで指定したアドレスが不正です。",
     nullptr, nullptr},
    {44001, 1, "Alignment of " Q A1 Q " sections is inconsistent. " Q A2 Q " is assumed.",
     Q A1 Q " セクションのアライメント数が一致しません。アライメント数は " Q A2 Q " になります。", nullptr, nullptr},
    {44002, 1, "Endian of " Q A1 Q " sections is inconsistent. " Q A2 Q " is assumed.",
     Q A1 Q " セクションのエンディアンが一致しません。エンディアンは " Q A2 Q " になります。", nullptr, nullptr},
    {44003, 2, "The size of " Q A1 Q " section exceeds the limit.", Q A1 Q " セクションのサイズが上限値を超えています。",
     nullptr, nullptr},
    {44802, 3, "The value of the parameter for the in-line function is outside the defined range.",
     "組み込み関数に指定可能範囲外の引数を指定しています。", nullptr, nullptr},
    {45002, 2, "The function " Q A1 Q " requires " A2 " bytes as stack, but it exceeds a limit.",
     "関数 " Q A1 Q " で " A2 " バイトのスタックを確保しようとしていますが、スタックのサイズの上限値を超えています。", nullptr,
     nullptr},
    {45003, 2, "Number of uniform entries requested is greater than given number(" A1 ") of uniform entries.",
     "要求されたUniform領域のエントリ数が、指定されたUniform領域のエントリ数(" A1 ")を超えています。", nullptr, nullptr},
    {45004, 2, "Usage of __setStackPointer() built-in function in function " Q A1 Q " is improper.",
     "関数 " Q A1 Q " における組込関数__setStackPointer()の使用が不適切です。", nullptr, nullptr},
};

} // namespace

const CatalogueEntry *catalogueEntry(int32_t number) {
  for (const CatalogueEntry &entry : catalogue)
    if (entry.number == number)
      return &entry;
  return nullptr;
}

unsigned catalogueSize() {
  return static_cast<unsigned>(std::size(catalogue));
}

} // namespace llvm
