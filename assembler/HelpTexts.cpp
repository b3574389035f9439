// Help texts of -h and +h. The Japanese texts are UTF-8 here and converted to the console
// code page when printed.

#include "HelpTexts.h"

namespace LibAsm {

// Adjacent literals join into one string, so each row carries its own line end and no comma stands
// between rows. Descriptions start after 23 columns: -h is followed by 21 blanks, and
// -Xobj_path[=path], 17 characters long, by 6. An option too long for that, such as the -Xwarning
// forms, has its description on the next row behind 23 blanks. A const pointer at namespace scope
// would be local to this file; the extern declaration in HelpTexts.h is what lets other files link
// to it.
const char *const helpTextEnglish1 =
    "-------------------------------------------------------------------------------\n"
    "-V                     Print version and copyright.\n"
    "-h                     Print help message.\n"
    "-ofile                 Specify output file name.\n"
    "-Xobj_path[=path]      Output object files.\n"
    "-Xprn_path[=path]      Output assembler listing files.\n"
    "-g                     Generate debugging information.\n"
    "-Xcommon=series        Output \"common\" object files.\n"
    "-Xcpu=core             Select target cpu core.\n"
    "-goptimize             Generate additional information\n"
    "                       for inter-module optimization.\n"
    "-Dname[=def][,name[=def]]...\n"
    "                       Define preprocessor or assembler symbol 'name'.\n"
    "-Uname[,name]...       Invalidate definition of symbol 'name'\n"
    "                       previously defined with -D.\n"
    "-Ipath[,path]...       Add extra folder to include file search path.\n"
    "-Xcharacter_set=code   Select encoding of multi-byte character sequence.\n"
    "-Xreg_mode=mode        Specify register-mode\n"
    "-Xasm_far_jump         Generate \"far jump\" instructions for\n"
    "                       assembly files.\n"
    "-Xerror_file=file      Output error messages to both stderr and file 'file'.\n"
    "-Xwarning=num[,num]... or -Xwarning=num1-num2\n"
    "                       Enable warning with number 'num'.\n"
    "-Xno_warning=num[,num]... or -Xno_warning=num1-num2\n"
    "                       Disable warning with number 'num'.\n"
    "-Xreserve_r2           Specify reservation of r2 register.\n"
    "-Xep=mode              Specify directions for ep register.\n"
    "-pic                   Generate PIC code.\n"
    "-pirod                 Generate PIROD code.\n"
    "-pid                   Generate PID code.\n"
    "-------------------------------------------------------------------------------\n"
    "@file                  Read sub command file 'file'\n";

// Holds just the rows that +h adds, so an option listed in both texts would show twice there. It
// opens with a ruler of its own to set it off from the first text, which already finishes with a
// line end. The indented -db2 row belongs to -Xasm_option above it, as an argument passed on
// through that option.
const char *const helpTextEnglish2 =
    "-------------------------------------------------------------------------------\n"
    "+h                     Print help message (including developer's options).\n"
    "-version               Print version. \n"
    "-Xmsg_lang={ japanese | english }\n"
    "                       Select language for messages.\n"
    "-Xasm_option=arg1[,arg2]...\n"
    "                       Pass option to assembler.\n"
    "  -db2=file            Specify input db2 file 'file'\n";

// The rows keep the order of helpTextEnglish1, so an option added there needs its row here too.
// The file has to stay saved as UTF-8: in code page 932 the second byte of 表 and of ソ is 0x5C, a
// backslash, which a compiler reading plain bytes would take for the start of an escape.
const char *const helpTextJapanese1 =
    "-------------------------------------------------------------------------------\n"
    "-V                     バージョン表示\n"
    "-h                     オプションの説明の表示\n"
    "-ofile                 出力ファイル名の指定\n"
    "-Xobj_path[=path]      オブジェクト・ファイルの保存先指定\n"
    "-Xprn_path[=path]      アセンブル・リスト・ファイルの保存先指定\n"
    "-g                     ソース・デバッグ用情報の出力\n"
    "-Xcommon=series        マイクロコントローラ共通オブジェクト生成の指定\n"
    "-Xcpu=core            CPUコアの指定\n"
    "-goptimize             モジュール間最適化\n"
    "-Dname[=def][,name[=def]]...\n"
    "                       プリプロセッサ・マクロ／アセンブラ・シンボルの定義\n"
    "-Uname[,name]...       -Dオプションの無効化\n"
    "-Ipath[,path]...       インクルード・ファイルを検索するフォルダの指定\n"
    "-Xcharacter_set=code   文字コードの指定\n"
    "-Xreg_mode=mode        レジスタ・モードの指定\n"
    "-Xasm_far_jump         アセンブラ・ソース・ファイルに対する\n"
    "                       far jump出力制御\n"
    "-Xerror_file=file      エラー・メッセージのファイル出力\n"
    "-Xwarning=num[,num]...または-Xwarning=num1-num2\n"
    "                       警告メッセージの個別出力指定\n"
    "-Xno_warning=num[,num]...または-Xno_warning=num1-num2\n"
    "                       警告メッセージの個別抑止指定\n"
    "-Xreserve_r2           r2レジスタの予約指定\n"
    "-Xep=mode              epレジスタの使い方指定\n"
    "-pic                   PICコードの生成\n"
    "-pirod                 PIRODコードの生成\n"
    "-pid                   PIDコードの生成\n"
    "-------------------------------------------------------------------------------\n"
    "@file                  サブコマンド・ファイルの指定の指定\n";

// Counterpart of helpTextEnglish2, row for row, again starting with a ruler so that it can follow
// helpTextJapanese1 directly. Option names and the values japanese and english are what the user
// types, so they stay in ASCII and only the descriptions are translated.
const char *const helpTextJapanese2 =
    "-------------------------------------------------------------------------------\n"
    "+h                     全オプションの説明の表示\n"
    "-version               バージョンの簡易表示 \n"
    "-Xmsg_lang={ japanese | english }\n"
    "                       メッセージ言語の指定\n"
    "-Xasm_option=arg1[,arg2]...\n"
    "                       アセンブラ・オプションの指定\n"
    "  -db2=file            db2入力ファイル指定\n";

} // namespace LibAsm
