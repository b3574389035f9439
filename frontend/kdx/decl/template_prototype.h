// The prototype of a template: its definition read once where it stands, with its
// parameters bound to stand-ins, to report the errors that no argument list can mend.
#pragma once

#include "error.h"

struct a_symbol;

// Runs read(data) in a forked child, so that nothing the reading declares, marks or
// instantiates reaches the unit, with only the messages that do not depend on the
// template's parameters kept: syntax errors, and the other errors at a position that
// independent (when given) finds independent of the parameters. The kept messages are
// written and counted here. A reading that crashes, hangs or stops is taken as reporting
// nothing. Returns the errors reported.
int report_prototype_errors(void (*read)(void *data), void *data,
                            a_boolean (*independent)(an_error_code number,
                                                     const a_source_position *pos) = nullptr);

// A function that a prototype's reading chose for a call or an operator bound where the
// template is defined (record_dependent_lookup_result): in the child it is handed to the
// unit (only one the unit declared before the reading; for one the reading made, made_from
// when the unit declared that, the function template the instance is made again from, or
// when it is left_operand_member_binding()); elsewhere it is recorded.
void keep_binding_from_prototype(a_symbol *function, unsigned long site, unsigned long detail,
                                 a_symbol *made_from = nullptr);

// While a prototype is read, whether its messages are kept (a reading that first makes
// what it needs, quietly, turns them off).
void keep_prototype_messages(a_boolean keep);
