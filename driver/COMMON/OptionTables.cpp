// The short options, input files, debug keywords and exit-phase names of qkcc
// (the long options are in LongOptionTable.cpp).
#include "COMMON/OptionTables.h"

#include "COMMON/OptionAnalyzer.h"

using A = OptionAnalyzer;

// Rows are grouped for processing by the second column, not by their place here: -P, -M, -S and -c
// share GROUP_EXIT_PHASE, for example. The terminating row carries real callbacks too, checkNone
// and actUnknown, so no row holds a null member pointer.
const OptionRow SHORT_OPTION_TABLE[] = {
    {L"-V", GROUP_VERSION, &A::checkNoArgument, &A::actVersion},
    {L"-v", GROUP_VERBOSE, &A::checkNoArgument, &A::actVerbose},
    {L"-h", GROUP_HELP, &A::checkNoArgument, &A::actHelp},
    {L"-o", GROUP_OTHER, &A::checkOutputFile, &A::actOutput},
    {L"-g", GROUP_OTHER, &A::checkNoArgument, &A::actDebug},
    {L"-P", GROUP_EXIT_PHASE, &A::checkNoArgument, &A::actPreprocessOnly},
    {L"-M", GROUP_EXIT_PHASE, &A::checkNoArgument, &A::actDependencies},
    {L"-S", GROUP_EXIT_PHASE, &A::checkNoArgument, &A::actAssemblyOnly},
    {L"-c", GROUP_EXIT_PHASE, &A::checkNoArgument, &A::actObjectOnly},
    {L"-D", GROUP_MACRO, &A::checkArgumentRequired, &A::actDefine},
    {L"-U", GROUP_MACRO, &A::checkListRequired, &A::actUndefine},
    {L"-I", GROUP_OTHER, &A::checkFolderList, &A::actInclude},
    {L"-O", GROUP_OTHER, &A::checkOptionalList, &A::actOptimize},
    {nullptr, GROUP_UNKNOWN, &A::checkNone, &A::actUnknown},
};
// sizeof works here because the array's length is known in this file; the header declares it
// without a bound. 14 rows less the terminating one give 13.
const size_t SHORT_OPTION_ROWS = sizeof SHORT_OPTION_TABLE / sizeof SHORT_OPTION_TABLE[0] - 1;

// The single row is the entry itself although its name is nullptr, so a loop that stops at a null
// name would never use it.
const OptionRow INPUT_FILE_TABLE[] = {
    {nullptr, GROUP_INPUT, &A::checkNone, &A::actInputFile},
};

// Names are stored without a leading dash. The terminating row has checkNone in both callback
// slots, which share one type.
const OptionRow DEBUG_KEYWORD_TABLE[] = {
    {L"ignore_fe_warning", GROUP_OTHER, &A::checkDebugFlag, &A::actIgnoreFeWarning},
    {L"remove_temp_file", GROUP_OTHER, &A::checkDebugFlag, &A::actRemoveTempFile},
    {L"do_not_clean_old_work", GROUP_OTHER, &A::checkDebugFlag, &A::actDoNotCleanOldWork},
    {L"dump_phase_before", GROUP_OTHER, &A::checkDebugFlag, &A::actDumpPhaseBefore},
    {L"dump_phase_after", GROUP_OTHER, &A::checkDebugFlag, &A::actDumpPhaseAfter},
    {L"dump_command_table_phase1", GROUP_OTHER, &A::checkDebugFlag, &A::actDumpCommandTable1},
    {L"dump_command_table_phase2", GROUP_OTHER, &A::checkDebugFlag, &A::actDumpCommandTable2},
    {L"redirect_stdout", GROUP_OTHER, &A::checkOutputFile, &A::actRedirectStdout},
    {L"fake_execute", GROUP_OTHER, &A::checkDebugFlag, &A::actFakeExecute},
    {L"fe_bug", GROUP_OTHER, &A::checkNumber, &A::actFeBug},
    {L"be_bug", GROUP_OTHER, &A::checkNumber, &A::actBeBug},
    {L"asm_bug", GROUP_OTHER, &A::checkNumber, &A::actAsmBug},
    {L"lk_bug", GROUP_OTHER, &A::checkNumber, &A::actLkBug},
    {L"quit_fe", GROUP_EXIT_PHASE, &A::checkDebugFlag, &A::actQuitFe},
    {nullptr, GROUP_UNKNOWN, &A::checkNone, &A::checkNone},
};
// 15 rows less the terminating one give 14.
const size_t DEBUG_KEYWORD_ROWS = sizeof DEBUG_KEYWORD_TABLE / sizeof DEBUG_KEYWORD_TABLE[0] - 1;

// The numbers repeat Param::exit_phase_no and must change together with it: 3 is EXIT_ASSEMBLY and
// maps to -S. EXIT_LINK, 5, has no name, and its null pointer ends the table.
const ExitPhaseName EXIT_PHASE_NAMES[] = {
    {0, L"-P"}, {1, L"-Xquit=fe"}, {2, L"-Xquit=opt"}, {3, L"-S"}, {4, L"-c"}, {5, nullptr},
};
